/*
 * Finds an object's marked methods and calls them later. event_listeners walks from the runtime
 * class up its registered bases and returns one entry per method and key; Invoke climbs the same
 * chain to get the pointer the method needs.
 */
#include "game/foundation/class_info.h"

#include "engine/reflect/registry.h"

#include <algorithm>

ClassRegistry& ClassRegistry::instance() {
    // Built on first use, so classes can register during static initialization in whatever order
    // their files run.
    static ClassRegistry registry;
    return registry;
}

const ClassInfo* ClassRegistry::find(std::type_index type) const {
    const auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second.get();
}

void EventMethod::Invoke(const std::vector<std::any>& datas) const {
    const ClassRegistry& registry = ClassRegistry::instance();
    void* self = runtime->from_owner(*owner);
    // Converting to a base can shift the address, so the pointer climbs one registered class at a
    // time until it fits `declared_in`.
    for (const ClassInfo* c = runtime; c != info->declared_in; c = registry.find(c->base))
        self = c->to_base(self);
    info->invoke(self, datas);
}

std::vector<ClassRegistry::Listener> ClassRegistry::event_listeners(
    std::type_index type, engine::Trackable& owner) const {
    const ClassInfo* runtime = find(type);
    if (!runtime || !runtime->from_owner) return {};
    struct Found {
        const MethodInfo* method;
        std::vector<EventKey> keys;
        bool overrides;  // the declaration last met overrides one further up
    };
    std::vector<Found> found;
    bool own_class = true;
    for (const ClassInfo* c = runtime; c; c = find(c->base)) {
        for (const auto& m : c->methods) {
            // An overridden declaration lends its markers to the override met first.
            const auto overriding = std::find_if(found.begin(), found.end(), [&](const Found& f) {
                // Matched by name alone. Once a declaration that overrides nothing is met, a
                // method of that name further up counts as separate.
                return f.overrides && f.method->name == m->name;
            });
            if (overriding != found.end()) {
                for (const EventAttribute& e : m->events) overriding->keys.push_back(e.key);
                overriding->overrides = m->overrides;
                continue;
            }
            // Private methods of base classes are not seen.
            if (!own_class && m->visibility == Visibility::Private) continue;
            Found f{m.get(), {}, m->overrides};
            for (const EventAttribute& e : m->events) f.keys.push_back(e.key);
            found.push_back(std::move(f));
        }
        own_class = false;
    }
    std::vector<Listener> out;
    // Methods without keys add nothing here; they were kept so that an unmarked override could
    // collect its base's keys.
    for (const Found& f : found)
        for (EventKey key : f.keys) out.push_back({key, {f.method, &owner, runtime}});
    return out;
}
