#include "game/foundation/event_data.h"

#include <string>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"

EventData::EventData(std::type_index own_class) {
    const engine::TypeInfo* info = engine::Registry::instance().find(own_class);
    if (const auto* marker = info ? info->attribute<EventAttribute>(false) : nullptr) {
        message = marker->key;
        return;
    }
    // A class that forgot its marker keeps the first key rather than failing.
    engine::log::error("EventData: the class " +
                       (info ? info->name() : std::string(own_class.name())) +
                       " carries no EventAttribute");
}
