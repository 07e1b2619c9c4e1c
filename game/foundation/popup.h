#pragma once
// Popup: a plain popup: Show scales its panel in from 0.2 over 0.2 s of game time and shows
// it; Hide hides it. No sound. Derived popups override both and call these.
#include <any>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/reflect/described.h"

class Popup : public engine::Component {
  public:
    // The panel that is scaled in.
    engine::Ref<engine::Transform> main;

    // `data` is for derived popups; the base ignores it.
    virtual void Show(const std::any& data = {});
    virtual void Hide();

    ENGINE_DESCRIBED(Popup)
};
