// Per-frame cost of the world loop with many trivial components, beside its floor: a plain
// loop of virtual calls over as many objects, each allocated on its own as components are.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

class Updatable {
  public:
    virtual ~Updatable() = default;
    virtual void update() = 0;
};

class Counter final : public Updatable {
  public:
    void update() override { ++updates; }
    int updates = 0;
};

void BM_VirtualCallLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Updatable>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<Counter>());
    for (auto _ : state)
        for (const auto& object : objects) object->update();
    benchmark::DoNotOptimize(objects.data());
}
BENCHMARK(BM_VirtualCallLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Beside the floor, not instead of it. The compiler sees that Counter is the only Updatable
// there is and turns the floor's calls into inlined increments: the floor makes no call. This
// loop makes one per object (not inlined), over objects as large as the trivial component (a
// component carries its object, its liveness for Refs, its list slots and flags), each
// allocated on its own: what the world's walk would cost if it made a virtual call for each
// component (it calls a run of components of one type in one loop, without them). A hierarchy
// of its own, so that the floor's code stays as it was.
class SizedUpdatable {
  public:
    virtual ~SizedUpdatable() = default;
    virtual void update() = 0;
};

class SizedCounter final : public SizedUpdatable {
  public:
    [[gnu::noinline]] void update() override { ++updates; }
    int updates = 0;
    char rest[sizeof(Trivial) - sizeof(void*) - sizeof(int)] = {};
};

void BM_CalledLoopComponentSized(benchmark::State& state) {
    std::vector<std::unique_ptr<SizedUpdatable>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<SizedCounter>());
    for (auto _ : state)
        for (const auto& object : objects) object->update();
    benchmark::DoNotOptimize(objects.data());
}
BENCHMARK(BM_CalledLoopComponentSized)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
