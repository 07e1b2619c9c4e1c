/*
 * Registers the text component's fields and its SetText operation, so both can be reached by name.
 */
#include "engine/ui/text.h"

#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text, Graphic) {
    type.field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment);
    type.operation("SetText", &Text::SetText);
}

}  // namespace engine
