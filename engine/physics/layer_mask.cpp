/*
 * Converts a LayerMask to and from content; writing gives the plain bits, which reading accepts
 * again beside -1 and the list form.
 */
#include "engine/physics/layer_mask.h"

#include "engine/reflect/registry.h"

namespace engine {

Json FieldTraits<LayerMask>::write(const LayerMask& v, const WriteContext&) { return v.bits; }

void FieldTraits<LayerMask>::read(const Json& j, LayerMask& v, ReadContext& c) {
    constexpr const char* expected =
        "a layer mask (bits from 0 to 4294967295, -1, or a list of layers 0 to 31)";
    if (j.is_number_integer()) {
        const long long n = j.get<long long>();
        if (n == -1) {
            v = LayerMask::all();
            return;
        }
        if (n < 0 || n > 0xFFFFFFFFll) c.fail(expected);
        v.bits = static_cast<std::uint32_t>(n);
        return;
    }
    if (!j.is_array()) c.fail(expected);
    // Layers gather in a local mask, so v keeps its value if an entry fails. An empty list gives
    // no layers, a repeated layer changes nothing, and [0, 9] gives 1 | 512 = 513.
    LayerMask mask = LayerMask::none();
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope scope(c, std::to_string(i));
        if (!j[i].is_number_integer()) c.fail("a layer from 0 to 31");
        const long long layer = j[i].get<long long>();
        if (layer < 0 || layer > 31) c.fail("a layer from 0 to 31");
        mask = mask | LayerMask::of(static_cast<int>(layer));
    }
    v = mask;
}

}  // namespace engine
