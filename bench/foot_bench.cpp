// One frame on foot (the foot_test scene) with 20 enemies chasing the player and the monster
// after it: the player walks a wide circle, so that every agent's destination moves each frame;
// the pistol's aim ray, the ground ray and the physics step run as in play. Heap allocations
// (operator new and Bullet's allocator) are counted per frame, apart from those of the frames
// in which the monster catches the player and the level ends (the end screen starts there).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/counting_allocator.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/joystick.h"
#include "game/data/pref_data.h"
#include "game/foot/enemy_controller.h"
#include "game/foot/game_controller.h"
#include "game/foot/player_cam.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_manager.h"
#include "game/foot/trailer_cam_level.h"

namespace {

constexpr int kEnemies = 20;

// The foot test scene with 17 more enemies spread over the map, all chasing (no attack range,
// so none ever stops), and the monster's path walk ended so that it chases too.
struct OnFoot {
    OnFoot() {
        PrefData::start_game(true);  // past the first start's trailer
        engine::SceneManager::of(*world).load_now("foot_test");
        world->step();
        // The level intro cut short: the player has the controls.
        if (TrailerCamLevel* intro = world->find_first<TrailerCamLevel>()) intro->Complete();
        GameController& game = *GameController::Instance;
        engine::SceneObject& first = game.listEnemies.front()->object();
        for (int i = static_cast<int>(game.listEnemies.size()); i < kEnemies; ++i) {
            engine::SceneObject& copy = engine::instantiate(first, first.transform().parent());
            copy.transform().set_position(engine::Vec3(-34.0f + 3.0f * static_cast<float>(i % 10),
                                                       0, i < 10 ? -14.0f : 14.0f));
            EnemyController& enemy = *copy.get_component<EnemyController>();
            enemy.id = i;
            game.listEnemies.emplace_back(enemy);
        }
        for (const auto& enemy : game.listEnemies) enemy->distanceAttackPlayer = 0;
        game.taskManager->TarroTarroFollowPlayer();
        player = PlayerController::instance.get();
        world->find_first<engine::Joystick>()->set_axes({0, 1});
        world->step_seconds(1.0);
    }
    // A step of the player's circle: the view turns a little, as a finger would turn it.
    void turn() {
        PlayerCam& cam = *player->playerCam;
        cam.yRotation += 0.75f;
        cam.SetCam();
    }
    bool over() const { return player->statePlayer != PlayerController::StatePlayer::Living; }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    PlayerController* player = nullptr;
};

void BM_FootFrameChased(benchmark::State& state) {
    engine::log::set_sink(nullptr);
    auto foot = std::make_unique<OnFoot>();
    long long counted = 0, at_deaths = 0;
    long long restarts = 0;
    for (auto _ : state) {
        if (foot->over()) {
            state.PauseTiming();
            foot.reset();
            foot = std::make_unique<OnFoot>();
            ++restarts;
            state.ResumeTiming();
        }
        foot->turn();
        const long long before = bench::allocations.load(std::memory_order_relaxed);
        foot->world->step();
        const long long made = bench::allocations.load(std::memory_order_relaxed) - before;
        (foot->over() ? at_deaths : counted) += made;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
    state.counters["allocs_at_deaths"] = benchmark::Counter(static_cast<double>(at_deaths));
    state.counters["enemies"] =
        benchmark::Counter(static_cast<double>(GameController::Instance->listEnemies.size()));
    state.counters["restarts"] = benchmark::Counter(static_cast<double>(restarts));
}
BENCHMARK(BM_FootFrameChased)->Unit(benchmark::kMicrosecond);

}  // namespace
