#pragma once
// EventData: the base of event payloads. Its message is the key of the EventAttribute that
// the object's own class carries (type.attribute() where it registers); base classes are not
// looked at.
#include <typeindex>

#include "game/foundation/event_attributes.h"

class EventData {
  public:
    virtual ~EventData() = default;

    EventKey message = EventKey::AssignPlayer;

  protected:
    // Derived classes pass their own class: typeid(TheirClass).
    explicit EventData(std::type_index own_class);
};
