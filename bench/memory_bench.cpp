// Peak memory of a headless run (goal: 64 MB or less): level 1 played from a fresh menu to the
// load of level 2 (the scenario script: menu, on foot, the battle, the popups and an ad), then
// levels 3 to 15 loaded in turn and run for 10 s each. The counter is the process's peak
// resident set, so this binary holds this benchmark alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fmt/format.h>

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script.h"
#include "engine/store/store.h"

#ifndef MORVATH_SOURCE_DIR
#error "MORVATH_SOURCE_DIR names the source tree (bench/CMakeLists.txt)"
#endif

namespace {

double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_PeakMemoryThroughLevels(benchmark::State& state) {
    engine::log::set_sink(nullptr);
    const double before = peak_resident_mb();
    long long frames = 0;
    for (auto _ : state) {
        engine::Store::install(engine::Store::in_memory());
        engine::Platform::current().reset();
        engine::World world;
        std::ostringstream out, report;
        const int status =
            engine::ScriptRunner(world, out, report)
                .run_file(MORVATH_SOURCE_DIR "/tests/scenarios/menu_to_level_2.script");
        if (status != 0) state.SkipWithError(("the scenario failed: " + report.str()).c_str());
        engine::SceneManager& scenes = engine::SceneManager::of(world);
        for (int level = 3; level <= 15; ++level) {
            scenes.load_now(fmt::format("level_{:02}", level));
            world.step_seconds(10.0);
        }
        frames = world.time().frame_count();
    }
    state.counters["peak_rss_mb"] = peak_resident_mb();
    state.counters["peak_rss_before_mb"] = before;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_PeakMemoryThroughLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
