#pragma once
// EventManager: the event bus. Marked methods of EventBehaviour components (while active)
// and EventClass objects listen to keys; Push calls every method of a key.
//
// A class marks its methods where it registers (engine/reflect/registry.h): each
// EventAttribute on a described method is a key it listens to.
//
//   ENGINE_REGISTER_COMPONENT(Level, EventBehaviour) {
//       type.method("OnEnd", &Level::OnEnd).attribute(EventAttribute(EventKey::Endgame));
//       type.method("OnCheckpoint", &Level::OnCheckpoint)
//           .visibility(engine::Visibility::Private)
//           .attribute(EventAttribute(EventKey::CheckpointEndgame));
//   }
//
// An object listens with every marked method of its runtime class and the public and
// protected ones of its registered bases; an override (described with .overrides()) listens
// to its own keys and those of the declaration it overrides.
#include <any>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/ref.h"
#include "game/foundation/event_attributes.h"
#include "game/foundation/singleton.h"

namespace engine {
struct MethodInfo;
class TypeInfo;
}  // namespace engine

// A marked method of one object: what the event bus holds and calls. The object is reached
// from its runtime class only when called, so that an object may register while it is still
// being constructed.
struct EventMethod {
    const engine::MethodInfo* info = nullptr;
    engine::Trackable* owner = nullptr;
    const engine::TypeInfo* runtime = nullptr;

    // The owner must be alive.
    void Invoke(const std::vector<std::any>& datas) const;
    bool operator==(const EventMethod&) const = default;
};

struct EventListener {
    EventKey key;
    EventMethod method;
};
// The listeners of `owner`, of the runtime class `type` (none for an unregistered class).
std::vector<EventListener> EventListenersOf(std::type_index type, engine::Trackable& owner);

class EventManager : public Singleton<EventManager> {
  public:
    // The methods of one owner, in the order they were added; kept when it empties, so that
    // the owner keeps its place. Owners that no longer exist are dropped.
    struct OwnerMethods {
        engine::LivenessRef owner;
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
