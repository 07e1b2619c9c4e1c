#include "game/foundation/event_data.h"

#include <string>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "game/foundation/class_info.h"

EventData::EventData(std::type_index own_class) {
    const ClassRegistry& registry = ClassRegistry::instance();
    if (const auto* marker = registry.find_attribute<EventAttribute>(own_class, false)) {
        message = marker->key;
        return;
    }
    // A class that forgot its marker keeps the first key rather than failing.
    const ClassInfo* info = registry.find(own_class);
    engine::log::error("EventData: the class " +
                       (info ? info->name : std::string(own_class.name())) +
                       " carries no EventAttribute");
}
