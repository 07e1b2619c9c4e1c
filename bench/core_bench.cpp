// Per-frame cost of the world loop with many trivial components.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

class Trivial : public engine::Component {
  public:
    void on_update() override { ++updates; }
    int updates = 0;
};

void BM_WorldFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < count; ++i) world.create_object("c").add_component<Trivial>();
    world.step();  // past the first-frame starts
    for (auto _ : state) world.step();
    // Seconds per component and frame, shown as a time per item.
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
