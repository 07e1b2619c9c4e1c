#pragma once
// Graphic: the base of everything a canvas draws (images, texts). Only graphics that are
// raycast targets catch pointers; a maskable graphic is clipped by the RectMasks above it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }

    Color color;
    bool raycast_target = true;
    bool maskable = true;

    // The RectTransform on the same object, or nullptr.
    RectTransform* rect_transform() const;

    ENGINE_DESCRIBED(Graphic)

  protected:
    Graphic() { mark_kind_bit(kind_bit()); }
};

}  // namespace engine
