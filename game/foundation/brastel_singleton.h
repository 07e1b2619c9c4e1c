#pragma once
// Brastel_Singleton<T>: a component found in the loaded scenes, or made on a new object, on
// first use. Every one created takes over the instance; earlier ones stay alive.
#include <string>

#include "engine/core/world.h"
#include "engine/reflect/registry.h"

namespace VORLOSDK::Singleton {

// The stored instance, else the first T on an active object, else a T on a new object
// (whose creation step runs at once).
template <class T>
T* FindOrCreate(engine::Ref<T>& stored) {
    if (stored) return stored.get();
    engine::World* world = engine::World::current();
    if (!world) return nullptr;
    stored = world->find_first<T>();
    if (!stored) {
        const engine::TypeInfo* type = engine::Registry::instance().find(typeid(T));
        engine::SceneObject& object = world->create_object(type ? type->name() : "Singleton");
        stored = &object.add_component<T>();
    }
    return stored.get();
}

template <class T>
class Brastel_Singleton : public engine::Component {
  public:
    // Never nullptr while a world runs.
    static T* Instance() { return FindOrCreate(_instance); }

    // Derived classes that override it call it first.
    void on_create() override { _instance = static_cast<T*>(this); }

  protected:
    static inline engine::Ref<T> _instance;
};

}  // namespace VORLOSDK::Singleton
