#include "game/foundation/event_manager.h"

#include "engine/reflect/registry.h"

#include <algorithm>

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

void ListenEventMethods(engine::Trackable& owner, std::type_index type) {
    // EventManager is an EventClass itself: it is only asked for when there is something to add.
    for (const auto& l : ClassRegistry::instance().event_listeners(type, owner))
        EventManager::Instance().Listen(l.key, owner, l.method);
}

void RemoveEventMethods(engine::Trackable& owner, std::type_index type) {
    for (const auto& l : ClassRegistry::instance().event_listeners(type, owner))
        EventManager::Instance().Remove(l.key, owner, l.method);
}
