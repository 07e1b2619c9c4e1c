// Cost of one sequence resume and of one tween step, measured over many per frame.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tweens.h"

namespace {

constexpr int kCount = 10000;

class Host : public engine::Component {};

// Never finishes, so each of the kCount sequences is still there to be resumed in every timed
// step. The counter is held by reference and must outlive the stepping.
engine::Sequence every_frame(int& resumes) {
    for (;;) {
        co_await engine::wait_frame();
        ++resumes;
    }
}

void report_per_item(benchmark::State& state) {
    // Time divided by iterations and by kCount: a step of 1 ms over 10,000 items reads as 100 ns.
    state.counters["per_item"] = benchmark::Counter(
        kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SequenceResume(benchmark::State& state) {
    engine::World world;
    Host& host = world.create_object("host").add_component<Host>();
    int resumes = 0;
    for (int i = 0; i < kCount; ++i) engine::start_sequence(host, every_frame(resumes));
    // One step before the timing keeps first-step work out of the measurement.
    world.step();
    for (auto _ : state) world.step();
    benchmark::DoNotOptimize(resumes);
    report_per_item(state);
}
BENCHMARK(BM_SequenceResume)->Unit(benchmark::kMicrosecond);

void BM_TweenStep(benchmark::State& state) {
    engine::World world;
    engine::Transform& t = world.create_object("t").transform();
    // With a duration of 1e9 seconds no tween ends during the run, so the load stays constant.
    for (int i = 0; i < kCount; ++i)
        engine::tween_local_position(t, engine::Vec3(1.0f), 1e9f).set_ease(engine::Ease::OutQuad);
    world.step();
    for (auto _ : state) world.step();
    report_per_item(state);
}
BENCHMARK(BM_TweenStep)->Unit(benchmark::kMicrosecond);

}  // namespace
