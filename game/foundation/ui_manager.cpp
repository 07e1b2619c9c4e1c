#include "game/foundation/ui_manager.h"

ENGINE_REGISTER_COMPONENT(UIManager, EventBehaviour) {}
