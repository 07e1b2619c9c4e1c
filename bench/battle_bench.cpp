// One frame of the train battle (the battle_test scene): the fire button held, bullets in
// flight, the boss alive. Heap allocations through operator new are counted per frame once the
// bullet pool has grown to its steady size.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/counting_allocator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/data/pref_data.h"
#include "game/foundation/button_effect_logic.h"
#include "game/train/boss.h"
#include "game/train/gun_control.h"
#include "game/train/train_battle.h"
#include "game/train/train_control.h"
#include "game/train/turn_on_train.h"

namespace {

// A battle under way: the lever pulled, the battle started, the fire button held.
struct Battle {
    Battle() {
        engine::SceneManager::of(*world).load_now("battle_test");
        TurnOnTrain::instance->TurnOn();
        world->step_seconds(1.0);
        TrainBattle::instance->StartBattle();
        world->step();
        GunControl::instance->cur_gun->btn_fire->onDown.Invoke();
        // Five seconds of fire: the pool has grown to the bullets a gun keeps in the air.
        world->step_seconds(5.0);
    }
    bool over() const { return TrainControl::instance->dead || Boss::instance->dead; }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

void BM_BattleFrameFiring(benchmark::State& state) {
    engine::log::set_sink(nullptr);
    // The machine gun at a high rate level: many bullets in flight.
    PrefData::cur_gun_train(1);
    PrefData::SetOwnedGun(1);
    PrefData::SetGunRateLevel(1, 2);
    auto battle = std::make_unique<Battle>();
    long long counted = 0;
    for (auto _ : state) {
        if (battle->over()) {
            state.PauseTiming();
            battle.reset();
            battle = std::make_unique<Battle>();
            state.ResumeTiming();
        }
        const long long before = bench::allocations.load(std::memory_order_relaxed);
        battle->world->step();
        counted += bench::allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
    state.counters["bullets_in_flight"] = benchmark::Counter(
        static_cast<double>(GunControl::instance->cur_gun->bullet_pool->actives.size()));
}
BENCHMARK(BM_BattleFrameFiring)->Unit(benchmark::kMicrosecond);

}  // namespace
