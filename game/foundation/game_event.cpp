#include "game/foundation/game_event.h"

void GameEvent::Invoke() {
    for (const engine::EventBinding& binding : bindings) binding.invoke();
    listeners_.invoke();
}
