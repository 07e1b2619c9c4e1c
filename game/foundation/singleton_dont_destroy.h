#pragma once
// SingletonDontDestroy<T>: the first component of T created keeps its scene object across
// scene loads; every later one removes its own object.
#include "engine/core/world.h"
#include "game/foundation/event_behaviour.h"

template <class T>
class SingletonDontDestroy : public EventBehaviour {
  public:
    static inline engine::Ref<T> Instance;

    // Derived classes that override it call it first.
    void on_create() override {
        if (Instance) {
            world().destroy(object());
            return;
        }
        Instance = static_cast<T*>(this);
        object().set_persistent(true);
    }
};
