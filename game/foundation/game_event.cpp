/*
 * Runs the authored bindings before the code listeners, and writes or reads a GameEvent as its
 * binding list alone, leaving the listeners untouched.
 */
#include "game/foundation/game_event.h"

#include "engine/reflect/registry.h"

void GameEvent::Invoke() {
    for (const engine::EventBinding& binding : bindings) binding.invoke();
    listeners_.invoke();
}

engine::Json engine::FieldTraits<GameEvent>::write(const GameEvent& v, const WriteContext& w) {
    return FieldTraits<std::vector<EventBinding>>::write(v.bindings, w);
}

void engine::FieldTraits<GameEvent>::read(const Json& j, GameEvent& v, ReadContext& c) {
    FieldTraits<std::vector<EventBinding>>::read(j, v.bindings, c);
}
