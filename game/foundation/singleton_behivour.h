#pragma once
// SingletonBehivour<T>: a component found in the loaded scenes on first use. Once found, a
// component of T created later removes its own scene object; before that, duplicates live.
#include "engine/core/world.h"
#include "game/foundation/event_behaviour.h"

template <class T>
class SingletonBehivour : public EventBehaviour {
  public:
    // The first T on an active object, or nullptr when there is none; nothing is created.
    static T* Instance() {
        if (!instance)
            if (engine::World* world = engine::World::current()) instance = world->find_first<T>();
        return instance.get();
    }

    // Derived classes that override it call it first.
    void on_create() override {
        if (instance && instance.get() != this) world().destroy(object());
    }

  protected:
    static inline engine::Ref<T> instance;
};
