// One frame of the train battle (the battle_test scene): the fire button held, bullets in
// flight, the boss alive. Heap allocations through operator new are counted per frame once the
// bullet pool has grown to its steady size.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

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
std::atomic<long long> allocations{0};
}  // namespace

// Counting allocator for this binary only. Not inlined: the compiler would take the malloc()
// and free() it sees inside for a mismatch with new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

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
        const long long before = allocations.load(std::memory_order_relaxed);
        battle->world->step();
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
    state.counters["bullets_in_flight"] = benchmark::Counter(
        static_cast<double>(GunControl::instance->cur_gun->bullet_pool->actives.size()));
}
BENCHMARK(BM_BattleFrameFiring)->Unit(benchmark::kMicrosecond);

}  // namespace
