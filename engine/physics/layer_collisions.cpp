/*
 * Turns the content object of layers into a LayerCollisions, starting from every layer meeting
 * every other and replacing the mask of each layer named.
 */
#include "engine/physics/layer_collisions.h"

#include <charconv>
#include <string>

#include "engine/reflect/registry.h"

namespace engine {

LayerCollisions read_layer_collisions(const Json& j, ReadContext& c) {
    if (!j.is_object())
        c.fail("an object of layers (\"0\" to \"31\") to the layers they collide with");
    LayerCollisions read;
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        ReadContext::Scope scope(c, key);
        int layer = -1;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), layer);
        // from_chars may stop early without an error, so the end is checked too: "8x" parses as 8
        // but is refused.
        if (error != std::errc() || end != key.data() + key.size() || layer < 0 || layer > 31)
            c.fail("a layer from \"0\" to \"31\" as the key");
        LayerMask collides_with;
        FieldTraits<LayerMask>::read(item.value(), collides_with, c);
        read.set_collides_with(layer, collides_with);
    }
    return read;
}

}  // namespace engine
