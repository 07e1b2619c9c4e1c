// The train battle headless (the battle_test scene at level 5, whose boss outlasts what is
// measured), the fire button pressed through the input layer as a player holds it:
//   - a frame with the fire held, once every kind of event of a battle has happened (as the
//     allocation test counts it): the median, 90th and 99th percentiles of 600 frames, and the
//     heap allocations per frame (operator new);
//   - a frame with 300 bullets in flight: besides the gun's fire, one more shot a frame, each
//     turned to fly up, so that the 5 s of a bullet's flight keep 300 in the air (the same
//     figures);
//   - the scene's first load, to its first frame, on a fresh world;
//   - 30 s of battle from the load, as a multiple of real time, with and without the load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/counting_allocator.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script.h"
#include "game/data/pref_data.h"
#include "game/foundation/pool.h"
#include "game/train/boss.h"
#include "game/train/gun_control.h"
#include "game/train/train_control.h"
#include "game/train/train_gun_shoot.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kGun = 1;  // the gatling: the most bullets in the air
constexpr int kFrames = 600;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void run_script(engine::World& world, const std::string& text) {
    std::ostringstream out, report;
    engine::ScriptRunner(world, out, report).run_text(text, "battle.script");
}

// A fresh world, the level and the gun at its highest rate set.
std::unique_ptr<engine::World> battle_world() {
    engine::log::set_sink(nullptr);
    auto world = std::make_unique<engine::World>();
    run_script(*world, "store clear\nseed 1");
    PrefData::cur_level(5);
    PrefData::SetOwnedGun(kGun);
    PrefData::cur_gun_train(kGun);
    PrefData::SetGunRateLevel(kGun, 4);
    return world;
}

// Loaded, the lever pulled, the battle started; the fire held when asked.
void start_battle(engine::World& world, bool fire) {
    run_script(world, std::string("load battle_test\nframes 1\ncall TurnOnTrain.TurnOn\nwait 1\n"
                                  "call TrainBattle.StartBattle\n") +
                          (fire ? "press CanvasTrain/FireButton\n" : "frames 1\n"));
}

bool battle_over() { return TrainControl::instance->dead || Boss::instance->dead; }

// Per-frame figures over the frames timed: median, 90th and 99th percentiles (µs); the
// benchmark's own time is the mean.
void report_frames(benchmark::State& state, std::vector<double>& frame_seconds) {
    std::sort(frame_seconds.begin(), frame_seconds.end());
    const auto at = [&](double q) {
        return frame_seconds[static_cast<std::size_t>(
                   q * static_cast<double>(frame_seconds.size() - 1))] *
               1e6;
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p90_us"] = at(0.9);
    state.counters["p99_us"] = at(0.99);
}

void BM_BattleFrameFireHeld(benchmark::State& state) {
    auto world = battle_world();
    start_battle(*world, true);
    world->step_seconds(18.0);  // the pools grown, the boss's first attacks and shakes seen
    std::vector<double> frame_seconds;
    frame_seconds.reserve(kFrames);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::allocations.load(std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        world->step();
        const double seconds = seconds_since(start);
        allocations += bench::allocations.load(std::memory_order_relaxed) - before;
        state.SetIterationTime(seconds);
        frame_seconds.push_back(seconds);
    }
    if (battle_over()) state.SkipWithError("the battle ended while it was measured");
    report_frames(state, frame_seconds);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["bullets_in_flight"] =
        static_cast<double>(GunControl::instance->cur_gun->bullet_pool->actives.size());
}
BENCHMARK(BM_BattleFrameFireHeld)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One more bullet from the gun, turned to fly straight up (away from the boss): it stays in
// flight for its whole life.
void shoot_up() {
    TrainGunShoot& gun = *GunControl::instance->cur_gun;
    gun.Shoot();
    const auto& actives = gun.bullet_pool->actives;
    if (!actives.empty() && actives.back())
        actives.back()->transform().set_euler_angles(engine::Vec3(90.0f, 0.0f, 0.0f));
}

void BM_BattleFrameBulletsInFlight(benchmark::State& state) {
    const auto in_flight = static_cast<std::size_t>(state.range(0));
    auto world = battle_world();
    start_battle(*world, true);
    auto& actives = GunControl::instance->cur_gun->bullet_pool->actives;
    // One more shot a frame until `in_flight` fly; then as many as come back, for longer than
    // a bullet's flight (the pool grown to what it keeps in the air) and until the boss's
    // first attacks and shakes are seen, as above.
    int frames = 0;
    const auto keep_in_flight = [&] {
        if (actives.size() < in_flight) shoot_up();
        world->step();
        ++frames;
    };
    while (actives.size() < in_flight && !battle_over()) keep_in_flight();
    const int filled = frames;
    while ((frames < filled + 6 * 60 || frames < 18 * 60) && !battle_over()) keep_in_flight();
    std::vector<double> frame_seconds;
    frame_seconds.reserve(kFrames);
    long long allocations = 0;
    for (auto _ : state) {
        if (actives.size() < in_flight) shoot_up();
        const long long before = bench::allocations.load(std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        world->step();
        const double seconds = seconds_since(start);
        allocations += bench::allocations.load(std::memory_order_relaxed) - before;
        state.SetIterationTime(seconds);
        frame_seconds.push_back(seconds);
    }
    if (battle_over()) state.SkipWithError("the battle ended while it was measured");
    report_frames(state, frame_seconds);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["bullets_in_flight"] = static_cast<double>(actives.size());
}
BENCHMARK(BM_BattleFrameBulletsInFlight)
    ->Arg(300)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_BattleSceneFirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = battle_world();
        // The files read and parsed afresh, as on a start of the game.
        engine::Content::set_default_root(engine::Content::default_root());
        state.ResumeTiming();
        engine::SceneManager::of(*world).load_now("battle_test");
        world->step();
        state.PauseTiming();
        world.reset();  // tearing it down is not the load
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BattleSceneFirstLoad)->Unit(benchmark::kMillisecond);

void BM_BattleHeadless30s(benchmark::State& state) {
    constexpr double kSeconds = 30.0;
    double wall = 0.0;
    double battle_wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = battle_world();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        start_battle(*world, true);
        const Clock::time_point battle = Clock::now();
        world->step_seconds(kSeconds - 1.0);  // with the second before the battle: 30 s
        wall += seconds_since(start);
        battle_wall += seconds_since(battle);
        if (battle_over()) state.SkipWithError("the battle ended before its 30 s");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = kSeconds * runs / wall;
    // The battle's own frames, without the load and the second before it.
    state.counters["x_real_time_battle"] = (kSeconds - 1.0) * runs / battle_wall;
}
BENCHMARK(BM_BattleHeadless30s)->Unit(benchmark::kMillisecond);

}  // namespace
