// Timed sequences: when they resume, and when they end for good.
#include "engine/sequence/sequence.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

class Host : public Component {};

// Counts how often a sequence's locals were destroyed: ended sequences release their frame.
struct Guard {
    // Points at the fixture's counter because the guard itself lives in a coroutine frame. It
    // counts a sequence that ran to its end just like one cut off mid-wait.
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

// Sequences write bare texts to trace; step() moves them to timed with a frame number, and
// frame_of() looks them up there. A text recorded before the first step() is stamped with frame 1
// unless the test clears trace. object and host refer into world, so they must stay declared after
// it.
class SequenceTest : public ::testing::Test {
  protected:
    SequenceTest() : object(world.create_object("host")), host(object.add_component<Host>()) {}

    // Records `name` and the step number, then waits a frame; `steps` times.
    Sequence each_frame(std::string name, int steps) {
        // name is a by-value parameter, so the coroutine frame owns a copy; a reference would
        // dangle once the starting statement is over.
        Guard guard{&destroyed};
        for (int i = 0; i < steps; ++i) {
            trace.push_back(name + std::to_string(i));
            co_await wait_frame();
        }
        trace.push_back(name + " done");
    }

    // The frame in which `entry` was recorded, or 0.
    int frame_of(const std::string& entry) const {
        for (const auto& [frame, text] : timed)
            if (text == entry) return frame;
        // Zero can mean "never" because step() stamps after world.step(), so the lowest number
        // stored is 1.
        return 0;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.step();
            for (const auto& text : trace) timed.emplace_back(world.time().frame_count(), text);
            trace.clear();
        }
    }

    // Before the world: its teardown ends the sequences that write to them.
    std::vector<std::string> trace;
    std::vector<std::pair<int, std::string>> timed;
    int destroyed = 0;
    World world;
    SceneObject& object;
    Host& host;
};

TEST_F(SequenceTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    SequenceHandle handle = start_sequence(host, each_frame("a", 2));
    EXPECT_EQ(trace, (std::vector<std::string>{"a0"})) << "the first step runs inside the call";
    EXPECT_TRUE(handle.is_running());
    trace.clear();
    step(1);
    EXPECT_EQ(frame_of("a1"), 1);
    step(1);
    EXPECT_EQ(frame_of("a done"), 2);
    EXPECT_FALSE(handle.is_running());
    EXPECT_EQ(destroyed, 1);
}

// Each wait, started before frame 1 at 60 frames per second: the frame it resumes in.
struct WaitCase {
    const char* name;
    float time_scale;
    // A factory rather than a ready awaiter, so the wait is built inside the coroutine, at its
    // co_await.
    std::function<detail::SequenceAwaiter()> wait;
    int frame;
};

TEST_F(SequenceTest, WaitsResumeInTheFirstFrameTheirTimeHasPassed) {
    // One second of game time is 60 frames at scale 1 and 60 / 0.5 = 120 at half speed; real time
    // ignores the scale and stays at 60.
    const std::vector<WaitCase> cases = {
        {"one frame", 1.0f, [] { return wait_frame(); }, 1},
        {"1 s game time", 1.0f, [] { return wait_seconds(1.0f); }, 60},
        {"0 s still waits a frame", 1.0f, [] { return wait_seconds(0.0f); }, 1},
        {"1 s game time at half speed", 0.5f, [] { return wait_seconds(1.0f); }, 120},
        {"1 s real time at half speed", 0.5f, [] { return wait_real_seconds(1.0f); }, 60},
    };
    for (const WaitCase& c : cases) {
        // A world per case restarts the frame count and keeps one case's time scale out of the
        // next.
        World w;
        w.time().set_time_scale(c.time_scale);
        Host& h = w.create_object("h").add_component<Host>();
        int resumed_at = 0;
        // The lambda is a temporary that dies with this statement, and captures would die with it
        // while the coroutine still waits. Parameters avoid that: wait is copied into the frame,
        // and w and at refer to locals that outlive the stepping.
        start_sequence(
            h, [](World& w, std::function<detail::SequenceAwaiter()> wait, int& at) -> Sequence {
                co_await wait();
                at = static_cast<int>(w.time().frame_count());
            }(w, c.wait, resumed_at));
        // Leaves room beyond the longest case, 120 frames; a wait that never ended would show as
        // 0.
        w.step_frames(200);
        EXPECT_EQ(resumed_at, c.frame) << c.name;
    }
}

TEST_F(SequenceTest, WaitUntilTestsOncePerFrameAndSkipsWhenAlreadyTrue) {
    bool open = false;
    int passed = 0;
    // The captures live in the lambda object, so it has to stay a named local until both waits are
    // over.
    auto gate = [&]() -> Sequence {
        co_await wait_until([&] { return open; });
        ++passed;
        co_await wait_until([] { return true; });
        ++passed;
    };
    start_sequence(host, gate());
    step(3);
    EXPECT_EQ(passed, 0);
    open = true;
    // In this fourth frame a single resume passes the first gate and runs straight through the
    // second, hence 2 and not 1.
    step(1);
    EXPECT_EQ(passed, 2) << "a condition that holds does not cost a frame";
}

TEST_F(SequenceTest, WaitForTweenResumesAfterItCompletesOrIsKilled) {
    float value = 0.0f;
    int resumed_at = 0;
    auto run = [&](Tween tween) -> Sequence {
        co_await wait_for(tween);
        resumed_at = static_cast<int>(world.time().frame_count());
    };
    Tween tween = tween_value(
        host, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f);
    start_sequence(host, run(tween));
    // 0.5 s is 30 frames. The wait was already tested in frame 30 when the tween pass completed
    // the tween, so the sequence goes on in frame 31.
    step(30);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(resumed_at, 0) << "the tween completed in this frame's tween pass";
    step(1);
    EXPECT_EQ(resumed_at, 31);

    Tween killed = tween_value(
        host, [&] { return value; }, [&](float v) { value = v; }, 0.0f, 10.0f);
    start_sequence(host, run(killed));
    // Now at frame 33, far short of the tween's 10 s, so only the kill can end this wait, in frame
    // 34.
    step(2);
    killed.kill();
    step(1);
    EXPECT_EQ(resumed_at, 34);
}

TEST_F(SequenceTest, DeactivationEndsSequencesForGoodButDisablingDoesNot) {
    SceneObject& child = world.create_object("child", &object.transform());
    Host& child_host = child.add_component<Host>();
    SequenceHandle own = start_sequence(host, each_frame("own", 100));
    SequenceHandle childs = start_sequence(child_host, each_frame("child", 100));
    step(2);

    host.set_enabled(false);
    step(1);
    EXPECT_EQ(frame_of("own3"), 3) << "a disabled component's sequences go on";
    host.set_enabled(true);

    object.set_active(false);  // the parent: its child's sequences end too
    EXPECT_FALSE(own.is_running());
    EXPECT_FALSE(childs.is_running());
    // Checked before any further step: both guards ran inside set_active(false).
    EXPECT_EQ(destroyed, 2) << "ended at once, their frames released";
    object.set_active(true);
    step(3);
    EXPECT_EQ(frame_of("own4"), 0) << "never resumed after reactivation";
    EXPECT_EQ(frame_of("child4"), 0);
}

TEST_F(SequenceTest, DeactivatingAnObjectEndsTheSequencesOfItsDisabledComponentsToo) {
    SequenceHandle handle = start_sequence(host, each_frame("a", 100));
    // Disabled first, so ending the sequence cannot depend on the component still being enabled
    // when its object goes inactive.
    host.set_enabled(false);
    object.set_active(false);
    step(1);
    EXPECT_FALSE(handle.is_running());
    object.set_active(true);
    step(1);
    EXPECT_EQ(frame_of("a1"), 0);
    EXPECT_EQ(frame_of("a2"), 0);
}

TEST_F(SequenceTest, DestroyEndsSequencesAtTheDestroyNeverAfter) {
    SequenceHandle handle = start_sequence(host, each_frame("a", 100));
    world.destroy(object);
    step(1);
    EXPECT_EQ(frame_of("a1"), 1) << "deferred destroy: the frame it was asked in still runs";
    EXPECT_FALSE(handle.is_running());
    EXPECT_EQ(destroyed, 1);
    step(2);
    EXPECT_EQ(frame_of("a2"), 0);

    // object and host refer to a destroyed object by now, so the immediate case needs a fresh
    // pair.
    SceneObject& other = world.create_object("other");
    Host& other_host = other.add_component<Host>();
    SequenceHandle immediate = start_sequence(other_host, each_frame("b", 100));
    world.destroy_immediate(other);
    EXPECT_FALSE(immediate.is_running());
    step(1);
    EXPECT_EQ(frame_of("b1"), 0);
}

TEST_F(SequenceTest, StopOneOrAllOfAComponent) {
    SequenceHandle a = start_sequence(host, each_frame("a", 100));
    SequenceHandle b = start_sequence(host, each_frame("b", 100));
    Host& other = world.create_object("other").add_component<Host>();
    SequenceHandle c = start_sequence(other, each_frame("c", 100));
    step(1);
    // a has written "a1" and waits, so "a2" is the first text the stop must hold back, while b on
    // the same host goes on.
    a.stop();
    step(1);
    EXPECT_EQ(frame_of("a2"), 0);
    EXPECT_EQ(frame_of("b2"), 2);
    stop_sequences(host);
    step(1);
    EXPECT_FALSE(b.is_running());
    EXPECT_EQ(frame_of("b3"), 0);
    EXPECT_TRUE(c.is_running()) << "another component's sequence is not touched";
    EXPECT_EQ(frame_of("c3"), 3);
    a.stop();  // again, on an ended sequence: nothing
    SequenceHandle().stop();
}

TEST_F(SequenceTest, ASequenceStartsAnotherAndStopsItself) {
    // Still an empty handle while start_sequence runs the first stretch of the body, so the body
    // may use it only after its first wait.
    SequenceHandle self;
    auto outer = [&]() -> Sequence {
        trace.push_back("outer start");
        start_sequence(host, each_frame("inner", 1));
        trace.push_back("outer after start");
        co_await wait_frame();
        // Stopping the sequence that is executing does not cut the body off here; it ends at the
        // next co_await.
        self.stop();
        trace.push_back("outer runs on to its next wait");
        co_await wait_frame();
        trace.push_back("outer resumed after stop");
    };
    self = start_sequence(host, outer());
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner0", "outer after start"}))
        << "the inner one runs up to its first wait inside the start call";
    trace.clear();
    step(3);
    EXPECT_EQ(frame_of("inner done"), 1);
    EXPECT_EQ(frame_of("outer runs on to its next wait"), 1);
    EXPECT_EQ(frame_of("outer resumed after stop"), 0);
    EXPECT_FALSE(self.is_running());
}

TEST_F(SequenceTest, ASequenceThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    auto run = [&]() -> Sequence {
        co_await wait_frame();
        object.set_active(false);
        trace.push_back("after deactivation");
        co_await wait_frame();
        trace.push_back("never");
    };
    SequenceHandle handle = start_sequence(host, run());
    step(1);
    EXPECT_FALSE(handle.is_running());
    // Reactivated so that a missing "never" proves the sequence ended, not merely that its object
    // was inactive.
    object.set_active(true);
    step(2);
    EXPECT_EQ(frame_of("after deactivation"), 1);
    EXPECT_EQ(frame_of("never"), 0);
}

TEST_F(SequenceTest, StartOnAnInactiveObjectIsRefusedAndAFailureEndsTheSequence) {
    object.set_active(false);
    log::clear_captured();
    SequenceHandle refused = start_sequence(host, each_frame("a", 1));
    EXPECT_FALSE(refused.is_running());
    // The body would have written "a0" had it begun; making the Sequence alone does not run it.
    EXPECT_TRUE(trace.empty());
    ASSERT_FALSE(log::captured().empty());
    EXPECT_EQ(log::captured().back().level, LogLevel::Warning);
    object.set_active(true);

    auto failing = [&]() -> Sequence {
        co_await wait_frame();
        throw std::runtime_error("broken step");
    };
    SequenceHandle handle = start_sequence(host, failing());
    // The exception is thrown while the world steps and must not escape from it; it ends the
    // sequence and its text lands in an error line.
    step(1);
    EXPECT_FALSE(handle.is_running());
    ASSERT_FALSE(log::captured().empty());
    EXPECT_EQ(log::captured().back().level, LogLevel::Error);
    EXPECT_NE(log::captured().back().text.find("broken step"), std::string::npos);
}

}  // namespace
