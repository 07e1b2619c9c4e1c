#pragma once
// RectMask: clips the maskable graphics under its object to its rectangle, for drawing and
// for catching pointers alike.
#include "engine/core/component.h"
#include "engine/reflect/described.h"

namespace engine {

class RectMask : public Component {
  public:
    ENGINE_DESCRIBED(RectMask)
};

}  // namespace engine
