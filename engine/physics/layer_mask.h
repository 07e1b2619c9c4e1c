#pragma once
// LayerMask: a set of object layers (0 to 31) as bits, for ray casts and other queries.
#include <cstdint>

#include "engine/reflect/described.h"

namespace engine {

struct LayerMask {
    std::uint32_t bits = ~0u;

    static constexpr LayerMask all() { return {~0u}; }
    static constexpr LayerMask none() { return {0u}; }
    // Just `layer`; nothing for a layer outside 0 to 31.
    static constexpr LayerMask of(int layer) {
        return {layer >= 0 && layer < 32 ? 1u << layer : 0u};
    }

    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && ((bits >> layer) & 1u);
    }
    constexpr LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
    bool operator==(const LayerMask&) const = default;
};

// In content: the bits as a whole number (-1 for every layer), or a list of layer numbers.
template <>
struct FieldTraits<LayerMask> {
    static Json write(const LayerMask& v, const WriteContext&);
    static void read(const Json& j, LayerMask& v, ReadContext& c);
};

}  // namespace engine
