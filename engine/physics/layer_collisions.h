#pragma once
// LayerCollisions: which layers' colliders meet, as each layer's "collides with" mask. Two
// colliders meet (touch as solids, or pair as a trigger and what enters it) only when each
// one's layer lists the other's. By default every layer meets every layer; a layer outside
// 0 to 31 meets whatever meets every layer.
#include <array>

#include "engine/physics/layer_mask.h"

namespace engine {

class LayerCollisions {
  public:
    LayerMask collides_with(int layer) const {
        return in_range(layer) ? masks_[static_cast<std::size_t>(layer)] : LayerMask::all();
    }
    void set_collides_with(int layer, LayerMask mask) {
        if (in_range(layer)) masks_[static_cast<std::size_t>(layer)] = mask;
    }

    bool meet(int a, int b) const { return lists(a, b) && lists(b, a); }
    bool everything_meets() const { return *this == LayerCollisions(); }
    bool operator==(const LayerCollisions&) const = default;

  private:
    static bool in_range(int layer) { return layer >= 0 && layer < 32; }
    bool lists(int layer, int other) const {
        const LayerMask mask = collides_with(layer);
        return in_range(other) ? mask.contains(other) : mask == LayerMask::all();
    }
    std::array<LayerMask, 32> masks_ = filled();
    static constexpr std::array<LayerMask, 32> filled() {
        std::array<LayerMask, 32> masks{};
        masks.fill(LayerMask::all());
        return masks;
    }
};

// The content form: an object of layers ("0" to "31") to the layer masks they collide with,
// {"8": [0, 9]}; a layer left out collides with every layer. A ContentError when malformed.
LayerCollisions read_layer_collisions(const Json& j, ReadContext& c);

}  // namespace engine
