#pragma once
// Brastel_PersistentSingleton<T>: a component found in the loaded scenes, or made on a new
// object, on first use; the first one created keeps its object across scene loads and later
// ones remove theirs.
#include "engine/core/world.h"
#include "game/foundation/brastel_singleton.h"

namespace VORLOSDK::Singleton {

template <class T>
class Brastel_PersistentSingleton : public engine::Component {
  public:
    // Never nullptr while a world runs.
    static T* Instance() { return FindOrCreate(_instance); }

    // Derived classes that override it call it first.
    void on_create() override {
        if (!_instance) {
            _instance = static_cast<T*>(this);
            object().set_persistent(true);
        } else if (_instance.get() != this) {
            world().destroy(object());
        }
    }

  protected:
    static inline engine::Ref<T> _instance;
};

}  // namespace VORLOSDK::Singleton
