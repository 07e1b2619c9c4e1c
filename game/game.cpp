#include "game/game.h"

namespace game {

const char* title() { return "Morvath"; }

}  // namespace game
