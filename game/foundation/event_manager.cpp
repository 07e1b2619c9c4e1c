#include "game/foundation/event_manager.h"

#include <algorithm>

#include "engine/reflect/registry.h"

void EventManager::Listen(EventKey key, const engine::Trackable& go, const EventMethod& m) {
    std::vector<OwnerMethods>& owners = dic[key];
    // Owners that no longer exist hold nothing a push could call: drop them as we pass.
    std::erase_if(owners, [](const OwnerMethods& o) { return !o.owner->alive; });
    auto it = std::find_if(owners.begin(), owners.end(),
                           [&](const OwnerMethods& o) { return o.owner == go.liveness(); });
    if (it == owners.end()) it = owners.insert(owners.end(), {go.liveness(), {}});
    it->methods.push_back(m);
}

void EventManager::Remove(EventKey key, const engine::Trackable& go, const EventMethod& m) {
    const auto entry = dic.find(key);
    if (entry == dic.end()) return;
    for (OwnerMethods& o : entry->second) {
        if (o.owner != go.liveness()) continue;
        if (const auto it = std::find(o.methods.begin(), o.methods.end(), m); it != o.methods.end())
            o.methods.erase(it);
        return;
    }
}

void EventManager::Push(EventKey key, const std::vector<std::any>& datas) {
    const auto entry = dic.find(key);
    if (entry == dic.end()) return;
    // A listener may listen or remove while we call: walk what was registered at the start.
    const std::vector<OwnerMethods> owners = entry->second;
    for (const OwnerMethods& o : owners)
        for (const EventMethod& m : o.methods)
            if (o.owner->alive) m.Invoke(datas);
}

void EventMethod::Invoke(const std::vector<std::any>& datas) const {
    void* self = runtime->from_trackable(*owner);
    for (const engine::TypeInfo* c = runtime; c != info->declared_in; c = c->base())
        self = c->to_base(self);
    info->invoke(self, datas);
}

std::vector<EventListener> EventListenersOf(std::type_index type, engine::Trackable& owner) {
    const engine::TypeInfo* runtime = engine::Registry::instance().find(type);
    if (!runtime || !runtime->is_trackable()) return {};
    struct Found {
        const engine::MethodInfo* method;
        std::vector<EventKey> keys;
        bool overrides;  // the declaration last met overrides one further up
    };
    const auto add_keys = [](std::vector<EventKey>& keys, const engine::MethodInfo& m) {
        for (const std::any& a : m.attributes)
            if (const auto* marker = std::any_cast<EventAttribute>(&a)) keys.push_back(marker->key);
    };
    std::vector<Found> found;
    bool own_class = true;
    for (const engine::TypeInfo* c = runtime; c; c = c->base()) {
        for (const auto& m : c->methods()) {
            // An overridden declaration lends its markers to the override met first.
            const auto overriding = std::find_if(found.begin(), found.end(), [&](const Found& f) {
                return f.overrides && f.method->name == m->name;
            });
            if (overriding != found.end()) {
                add_keys(overriding->keys, *m);
                overriding->overrides = m->overrides;
                continue;
            }
            // Private methods of base classes are not seen.
            if (!own_class && m->visibility == engine::Visibility::Private) continue;
            Found f{m.get(), {}, m->overrides};
            add_keys(f.keys, *m);
            found.push_back(std::move(f));
        }
        own_class = false;
    }
    std::vector<EventListener> out;
    for (const Found& f : found)
        for (EventKey key : f.keys) out.push_back({key, {f.method, &owner, runtime}});
    return out;
}

void ListenEventMethods(engine::Trackable& owner, std::type_index type) {
    // EventManager is an EventClass itself: it is only asked for when there is something to add.
    for (const EventListener& l : EventListenersOf(type, owner))
        EventManager::Instance().Listen(l.key, owner, l.method);
}

void RemoveEventMethods(engine::Trackable& owner, std::type_index type) {
    for (const EventListener& l : EventListenersOf(type, owner))
        EventManager::Instance().Remove(l.key, owner, l.method);
}
