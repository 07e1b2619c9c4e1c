#pragma once
// Singleton<T>: one plain object of T, made on first use with T's parameterless constructor
// and kept for the whole run.
#include <memory>

#include "game/foundation/event_class.h"

template <class T>
class Singleton : public EventClass<T> {
  public:
    static T& Instance() {
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }

    // For derived classes; the base never calls it.
    virtual void Init() {}

  private:
    static inline std::unique_ptr<T> instance;
};
