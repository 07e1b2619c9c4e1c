/*
 * Passes typeid(*this), the runtime class, so a derived component's marked methods are found
 * without it naming its type.
 */
#include "game/foundation/event_behaviour.h"

#include <typeinfo>

#include "engine/reflect/registry.h"
#include "game/foundation/event_class.h"

ENGINE_REGISTER_COMPONENT(EventBehaviour, engine::Component) {}

// The methods of the runtime class.
void EventBehaviour::on_enable() { ListenEventMethods(*this, typeid(*this)); }

void EventBehaviour::on_disable() { RemoveEventMethods(*this, typeid(*this)); }
