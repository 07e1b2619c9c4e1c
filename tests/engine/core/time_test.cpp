// Frame time, time scale and the order of one frame's phases.
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

class StepCounter : public Component {
  public:
    void on_fixed_update() override { ++steps; }
    int steps = 0;
};

// One row of the table below; the length of steps_per_frame also sets how many frames are run.
struct StepCase {
    int frame_rate;
    float time_scale;
    std::vector<int> steps_per_frame;
};

TEST(TimeTest, PhysicsStepsFollowAccumulatedGameTime) {
    // A step is due whenever 0.02 s of game time has gathered, and the rest carries over. At 60
    // fps a frame adds 0.0167 s: the first gives no step, the second reaches 0.033 s, gives one
    // and leaves 0.013 s. At 1 fps the cut frame of 0.333 s gives 16 steps and leaves 0.013 s,
    // which lifts the next frame to 17.
    const std::vector<StepCase> cases = {
        {50, 1.0f, {1, 1, 1, 1}},
        {60, 1.0f, {0, 1, 1, 1, 1, 1, 0, 1}},  // 5 steps in every 0.1 s
        {10, 1.0f, {5, 5}},
        {60, 0.2f, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {60, 0.0f, {0, 0, 0}},
        {1, 1.0f, {16, 17, 17}},  // a long frame is cut to 1/3 s of game time
    };
    for (const StepCase& c : cases) {
        // A new world for each case, so no leftover time from the case before shifts the pattern.
        World world;
        world.time().set_target_frame_rate(c.frame_rate);
        world.time().set_time_scale(c.time_scale);
        auto& counter = world.create_object("counter").add_component<StepCounter>();
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.steps_per_frame.size(); ++i) {
            const int before = counter.steps;
            world.step();
            seen.push_back(counter.steps - before);
        }
        EXPECT_EQ(seen, c.steps_per_frame) << c.frame_rate << " fps at scale " << c.time_scale;
    }
}

TEST(TimeTest, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
    World world;
    world.time().set_time_scale(0.5f);
    world.step_seconds(2.0);
    // 2 s of real time are 120 frames of 1/60 s, each adding half of that to game time: 1 s in
    // all.
    EXPECT_NEAR(world.time().time(), 1.0, 1e-6);
    EXPECT_NEAR(world.time().unscaled_time(), 2.0, 1e-6);
    EXPECT_FLOAT_EQ(world.time().delta_time(), 0.5f / 60.0f);
    EXPECT_FLOAT_EQ(world.time().unscaled_delta_time(), 1.0f / 60.0f);

    world.time().set_time_scale(0.0f);
    world.step_seconds(1.0);
    EXPECT_NEAR(world.time().time(), 1.0, 1e-6) << "time scale 0 stops game time";
    // Real time goes on from the 2 s reached before the scale changed: 2 + 1 = 3.
    EXPECT_NEAR(world.time().unscaled_time(), 3.0, 1e-6);
    EXPECT_EQ(world.time().delta_time(), 0.0f);
}

class Host : public Component {};

// The frame (counted from 1) in which a sequence resumes after `wait`.
template <class Wait>
int frame_resumed(float time_scale, Wait wait) {
    World world;
    world.time().set_time_scale(time_scale);
    Host& host = world.create_object("host").add_component<Host>();
    int frame = 0;
    // The coroutine reads its captures through this lambda object, not from copies of its own, so
    // `run` has to stay alive for as long as the world is stepped.
    auto run = [&]() -> Sequence {
        co_await wait();
        frame = static_cast<int>(world.time().frame_count());
    };
    start_sequence(host, run());
    // Frames count from 1, so 0 can stand for "not resumed yet". The limit of 1000 frames ends the
    // loop for a wait that doesn't finish, and 0 is returned.
    for (int i = 0; i < 1000 && frame == 0; ++i) world.step();
    return frame;
}

TEST(TimeTest, GameTimeWaitsStretchWithTheScaleAndRealTimeWaitsDoNot) {
    EXPECT_EQ(frame_resumed(0.2f, [] { return wait_seconds(1.0f); }), 300)
        << "1 s of game time at scale 0.2: 5 s of real time";
    EXPECT_EQ(frame_resumed(0.2f, [] { return wait_real_seconds(1.0f); }), 60);
    EXPECT_EQ(frame_resumed(0.0f, [] { return wait_seconds(0.5f); }), 0)
        << "never, while game time stands";
    EXPECT_EQ(frame_resumed(0.0f, [] { return wait_real_seconds(0.5f); }), 30);
}

TEST(TimeTest, TimeScaleZeroHoldsGameTweensAndDelaysButNotRealTimeOnes) {
    World world;
    world.time().set_time_scale(0.0f);
    Transform& t = world.create_object("t").transform();
    int game_calls = 0, real_calls = 0;
    tween_local_position(t, Vec3(1, 0, 0), 0.5f);
    tween_local_scale(t, Vec3(2), 0.5f).set_real_time();
    delay_call(t, 0.1f, [&] { ++game_calls; });
    delay_call(t, 0.1f, [&] { ++real_calls; }).set_real_time();
    // One second outlasts the 0.5 s tweens and the 0.1 s delays, so whatever is still unfinished
    // was held by the time scale and not by its own length.
    world.step_seconds(1.0);
    EXPECT_EQ(t.local_position(), Vec3(0));
    EXPECT_EQ(t.local_scale(), Vec3(2));
    EXPECT_EQ(game_calls, 0);
    EXPECT_EQ(real_calls, 1);
}

// Records every phase of the frame it takes part in.
std::vector<std::string> g_phases;

class PhaseRecorder : public Component {
  public:
    void on_start() override {
        // Captures nothing and uses only the global list: the sequence goes on after on_start has
        // returned and this lambda object is gone.
        auto each_frame = []() -> Sequence {
            for (;;) {
                // Waiting before the first entry keeps the sequence silent in the frame that
                // starts it.
                co_await wait_frame();
                g_phases.push_back("sequence");
            }
        };
        start_sequence(*this, each_frame());
        tween_value(
            *this, [] { return 0.0f; }, [](float) { g_phases.push_back("tween"); }, 1.0f, 100.0f);
    }
    void on_fixed_update() override { g_phases.push_back("fixed"); }
    void on_update() override {
        g_phases.push_back("update");
        // Asked for in the update, yet "destroy" is expected last, after the sequence and the
        // tween, because removal waits for the end of the frame.
        if (victim) world().destroy(*victim);
    }
    SceneObject* victim = nullptr;
};

class Victim : public Component {
  public:
    void on_destroy() override { g_phases.push_back("destroy"); }
};

TEST(TimeTest, FrameRunsPhysicsThenUpdatesThenSequencesThenTweensThenDestroys) {
    World world;
    world.time().set_target_frame_rate(50);  // one physics step per frame
    auto& recorder = world.create_object("recorder").add_component<PhaseRecorder>();
    world.step();  // starts the sequence and the tween; they run from the next frame
    SceneObject& victim = world.create_object("victim");
    victim.add_component<Victim>();
    recorder.victim = &victim;
    // Drops what the warm-up frame recorded, so that the list holds exactly one frame.
    g_phases.clear();
    world.step();
    EXPECT_EQ(g_phases,
              (std::vector<std::string>{"fixed", "update", "sequence", "tween", "destroy"}));
    g_phases.clear();
}

}  // namespace
