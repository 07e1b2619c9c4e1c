#pragma once
// EventBehaviour: a component whose marked methods (event_manager.h) listen on the event bus
// while it is active. Derived classes that override on_enable / on_disable call these first.
#include "engine/core/component.h"
#include "engine/reflect/described.h"

class EventBehaviour : public engine::Component {
  public:
    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(EventBehaviour)

  protected:
    EventBehaviour() = default;
};
