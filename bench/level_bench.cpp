// Level loads: each of the 15 level scenes from its file to its first frame, the navigation
// mesh built from the level's walkable geometry included (goal: 50 ms or less each), on a fresh
// store, as the game loads it after the menu; and the mesh's own share of it.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace {

void BM_LoadLevel(benchmark::State& state) {
    engine::log::set_sink(nullptr);
    const std::string scene = fmt::format("level_{:02}", state.range(0));
    long long objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Store::install(engine::Store::in_memory());
        engine::Platform::current().reset();
        auto world = std::make_unique<engine::World>();
        state.ResumeTiming();
        engine::SceneManager::of(*world).load_now(scene);
        if (!world->ensure_subsystem<engine::NavigationSystem>().mesh(*world))
            state.SkipWithError("the level has no navigation mesh");
        world->step();
        state.PauseTiming();
        objects = static_cast<long long>(world->objects().size());
        world.reset();  // tearing the level down is not its load
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, 15)->Unit(benchmark::kMillisecond);

// The part of a load that is the navigation mesh: built again from the loaded level.
void BM_LevelNavMesh(benchmark::State& state) {
    engine::log::set_sink(nullptr);
    engine::Store::install(engine::Store::in_memory());
    engine::Platform::current().reset();
    engine::World world;
    engine::SceneManager::of(world).load_now(fmt::format("level_{:02}", state.range(0)));
    auto& navigation = world.ensure_subsystem<engine::NavigationSystem>();
    for (auto _ : state) {
        navigation.request_rebuild();
        benchmark::DoNotOptimize(navigation.mesh(world));
    }
}
BENCHMARK(BM_LevelNavMesh)->DenseRange(1, 15, 7)->Unit(benchmark::kMillisecond);

}  // namespace
