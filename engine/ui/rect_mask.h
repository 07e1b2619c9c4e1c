#pragma once
// RectMask: clips the maskable graphics under its object to its rectangle, for drawing and
// for catching pointers alike.
#include "engine/core/component.h"
#include "engine/reflect/described.h"

namespace engine {

class RectMask : public Component {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }
    RectMask() { mark_kind_bit(kind_bit()); }

    ENGINE_DESCRIBED(RectMask)
};

}  // namespace engine
