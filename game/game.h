#pragma once

namespace game {

// The game's name as it appears in windows and messages.
const char* title();

}  // namespace game
