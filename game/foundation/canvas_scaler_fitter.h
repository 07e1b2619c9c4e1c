#pragma once
// CanvasScalerFitter: on a canvas's scaler, chooses once, before the first frame, how it
// scales: by width on screens taller than 1.8 times their width, by height otherwise.
#include "engine/core/component.h"
#include "engine/reflect/described.h"

class CanvasScalerFitter : public engine::Component {
  public:
    void on_start() override;

    ENGINE_DESCRIBED(CanvasScalerFitter)
};
