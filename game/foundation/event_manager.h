#pragma once
// EventManager: the event bus. Marked methods (class_info.h) of EventBehaviour components
// (while active) and EventClass objects listen to keys; Push calls every method of a key.
#include <any>
#include <map>
#include <memory>
#include <vector>

#include "game/foundation/class_info.h"
#include "game/foundation/singleton.h"

class EventManager : public Singleton<EventManager> {
  public:
    // The methods of one owner, in the order they were added; kept when it empties, so that
    // the owner keeps its place. Owners that no longer exist are dropped.
    struct OwnerMethods {
        std::shared_ptr<const engine::Liveness> owner;
        std::vector<EventMethod> methods;
    };
    // Per key, the owners in the order they were first entered.
    std::map<EventKey, std::vector<OwnerMethods>> dic;

    void Listen(EventKey key, const engine::Trackable& go, const EventMethod& m);
    // Removes the first occurrence of `m` from the owner's list, if there is one.
    void Remove(EventKey key, const engine::Trackable& go, const EventMethod& m);
    // Calls every method of `key` with `datas`, owner by owner. A listener's exception (a
    // wrong argument count or type too) ends the push and reaches the caller.
    void Push(EventKey key, const std::vector<std::any>& datas);
};
