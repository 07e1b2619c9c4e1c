// Registration of the two interfaces the on-foot half calls in the level's controls and overlay.
#include "game/foot/gameplay_buttons.h"
#include "game/foot/level_hud.h"

ENGINE_REGISTER_COMPONENT(GameplayButtons, engine::Component) {
    type.read_only("pickUpObj", &GameplayButtons::pickUpObj);
}

ENGINE_REGISTER_COMPONENT(LevelHud, engine::Component) {}
