#pragma once
// EventClass<T>: the base of plain objects whose marked methods (event_manager.h) listen on the
// event bus from the moment they are constructed. T is the class the object is made as.
#include <typeindex>
#include <typeinfo>

#include "engine/core/ref.h"

// Every marked method of `owner` (of the runtime class `type`) with its keys, to
// EventManager's Listen or Remove.
void ListenEventMethods(engine::Trackable& owner, std::type_index type);
void RemoveEventMethods(engine::Trackable& owner, std::type_index type);

template <class T>
class EventClass : public engine::Trackable {
  protected:
    // Registers for good: the bus keeps the owner's methods for the whole run (it skips
    // them once the owner is gone).
    EventClass() { ListenEventMethods(*this, typeid(T)); }
};
