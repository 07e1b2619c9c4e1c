#include <cstdio>

#include "engine/core/world.h"
#include "game/game.h"

int main() {
    engine::World world;
    world.step_seconds(1.0);
    std::printf("%s: ran %lld frames headless\n", game::title(),
                static_cast<long long>(world.time().frame_count()));
    return 0;
}
