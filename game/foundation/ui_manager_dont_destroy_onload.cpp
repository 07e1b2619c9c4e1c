/*
 * Registers the persistent UI root, whose on_create replaces the inherited duplicate check.
 */
#include "game/foundation/ui_manager_dont_destroy_onload.h"

#include "engine/reflect/registry.h"

ENGINE_REGISTER_COMPONENT(UIManagerDontDestroyOnload, EventBehaviour) {}

void UIManagerDontDestroyOnload::on_create() { object().set_persistent(true); }
