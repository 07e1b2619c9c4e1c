/*
 * Registers the component directly under EventBehaviour, with no fields of its own.
 */
#include "game/foundation/ui_manager.h"

#include "engine/reflect/registry.h"

ENGINE_REGISTER_COMPONENT(UIManager, EventBehaviour) {}
