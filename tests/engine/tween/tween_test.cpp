// Tweens and delayed calls: timing, easing, control, and ends by kill or by a lost target.
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/sequence/timeline.h"

using namespace engine;

namespace {

TEST(EaseTest, CurvesAtSamplePoints) {
    struct Point {
        Ease ease;
        float t;
        float value;
    };
    // Values are not clamped to 0..1: OutElastic overshoots to 1.25 and InBack dips below 0.
    // OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and OutCubic at 0.5 is 1 - 0.125 = 0.875.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutElastic, 0.1f, 1.25f},     {Ease::OutElastic, 0.25f, 0.911612f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(evaluate_ease(p.ease, p.t), p.value, 1e-5f)
            << static_cast<int>(p.ease) << " at " << p.t;
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    // Exact equality at both ends, for each named ease. The usual elastic formula alone gives
    // about 1.0005 at t = 1, so such a curve needs its end set apart or a tween would stop beside
    // its target.
    for (const auto& [ease, name] : EnumNames<Ease>::values) {
        EXPECT_EQ(evaluate_ease(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(evaluate_ease(ease, 1.0f), 1.0f) << name;
    }
}

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() : object(world.create_object("o")), t(object.transform()) {
        world.time().set_target_frame_rate(50);  // 0.02 s per frame
    }
    // Frames of 0.02 s.
    void frames(int n) { world.step_frames(n); }

    World world;
    SceneObject& object;
    // Taken from the object, which comes from the world, so these three members must keep this
    // order.
    Transform& t;
};

TEST_F(TweenTest, RunsFromTheNextFrameAlongTheDefaultEaseToTheExactEnd) {
    int completed = 0;
    // One second is 50 frames, and the first step already moves the object. Halfway the default
    // ease gives 1 - 0.5 * 0.5 = 0.75, thus 7.5 of 10. Frame 49 must still be short of the end and
    // frame 50 must land on it exactly.
    Tween tween = tween_local_position(t, Vec3(10, 0, 0), 1.0f).on_complete([&] { ++completed; });
    frames(25);
    EXPECT_NEAR(t.local_position().x, 7.5f, 1e-4f) << "out-quad at half time";
    frames(24);
    EXPECT_LT(t.local_position().x, 10.0f);
    EXPECT_TRUE(tween.is_active());
    frames(1);
    EXPECT_EQ(t.local_position(), Vec3(10, 0, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.is_active());
    // Further frames show that the completion callback does not run again for an ended tween.
    frames(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ValuesAndColoursFollowElasticAndLinearCurves) {
    float value = 0.0f;
    // The getter and setter hold references to locals of this test, so these tweens must not be
    // stepped once the locals are gone.
    tween_value(
        object, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
        .set_ease(Ease::OutElastic);
    frames(5);
    EXPECT_NEAR(value, 1.25f, 1e-4f);
    t.set_local_scale(Vec3(0.0f));
    tween_local_scale(t, Vec3(1), 1.0f).set_ease(Ease::Linear);
    Color colour{0, 0, 0, 1};
    tween_value(
        object, [&] { return colour; }, [&](const Color& c) { colour = c; }, Color{1, 0.5f, 0, 0},
        1.0f)
        .set_ease(Ease::Linear);
    // Ten frames are 0.2 of the two linear tweens. Each channel runs on its own: green goes a
    // fifth of the way to 0.5, and alpha falls from 1 towards 0, reaching 0.8.
    frames(10);
    EXPECT_NEAR(t.local_scale().x, 0.2f, 1e-5f);
    EXPECT_NEAR(colour.r, 0.2f, 1e-5f);
    EXPECT_NEAR(colour.g, 0.1f, 1e-5f);
    EXPECT_NEAR(colour.a, 0.8f, 1e-5f);
}

TEST_F(TweenTest, StartDelayReadsTheStartValueWhenItStarts) {
    // A recoil: out to 0.3 over 0.1 s, back to 0 over 0.1 s after 0.1 s.
    auto z = [this] { return t.local_position().z; };
    auto set_z = [this](float v) { t.set_local_position({0, 0, v}); };
    tween_value<float>(t, z, set_z, 0.3f, 0.1f).set_ease(Ease::Linear);
    // The delay ends after frame 5, just as the first tween reaches 0.3, and frame 6 covers a
    // fifth of the way back: 0.3 - 0.06 = 0.24. A start read at creation would be 0, the same as
    // the target, and the recoil would snap back at once. While it waits, this tween must not
    // write z either.
    tween_value<float>(t, z, set_z, 0.0f, 0.1f).set_ease(Ease::Linear).set_delay(0.1f);
    frames(5);
    EXPECT_NEAR(t.local_position().z, 0.3f, 1e-5f);
    frames(1);
    EXPECT_NEAR(t.local_position().z, 0.24f, 1e-5f) << "the second starts from 0.3, not from 0";
    frames(4);
    EXPECT_EQ(t.local_position().z, 0.0f);
}

TEST_F(TweenTest, GameTimeRealTimeAndOwnTimeScale) {
    // Each frame is now 0.02 s real but 0.01 s of game time. The 4x tween gains 0.04 s per frame
    // and ends at frame 25, the real-time one ends at frame 50 and the plain one at frame 100.
    world.time().set_time_scale(0.5f);
    Transform& real = world.create_object("real").transform();
    Transform& fast = world.create_object("fast").transform();
    tween_local_position(t, Vec3(1), 1.0f);
    tween_local_position(real, Vec3(1), 1.0f).set_real_time();
    Tween doubled = tween_local_position(fast, Vec3(1), 1.0f).set_time_scale(4.0f);
    EXPECT_EQ(doubled.time_scale(), 4.0f);
    frames(25);
    EXPECT_EQ(fast.local_position(), Vec3(1)) << "0.25 s of game time at 4x";
    EXPECT_NE(real.local_position(), Vec3(1));
    frames(25);
    EXPECT_EQ(real.local_position(), Vec3(1)) << "1 s of real time";
    EXPECT_NE(t.local_position(), Vec3(1));
    frames(50);
    EXPECT_EQ(t.local_position(), Vec3(1)) << "1 s of game time is 2 s of real time";
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween tween = tween_local_position(t, Vec3(1), 1.0f).set_ease(Ease::Linear);
    frames(10);
    tween.pause();
    EXPECT_TRUE(tween.is_paused());
    // Paused frames do not count towards the duration: 10 before and 40 after make up the 50 the
    // tween needs, whatever the length of the pause. A paused tween is still active.
    frames(100);
    EXPECT_NEAR(t.local_position().x, 0.2f, 1e-5f);
    EXPECT_TRUE(tween.is_active());
    tween.play();
    frames(39);
    EXPECT_NEAR(t.local_position().x, 0.98f, 1e-5f);
    frames(1);
    EXPECT_FALSE(tween.is_active());
}

TEST_F(TweenTest, KillStaysKillWithCompletionJumpsToTheEnd) {
    int completed = 0;
    Tween stopped = tween_local_position(t, Vec3(1), 1.0f).on_complete([&] { ++completed; });
    frames(10);
    const Vec3 where = t.local_position();
    // A plain kill neither moves the target to the end nor runs the completion callback.
    stopped.kill();
    frames(10);
    EXPECT_EQ(t.local_position(), where);
    EXPECT_EQ(completed, 0);

    // The lambda refers to the handle being initialised by this same statement. That works because
    // it is read only when the callback runs, after the assignment.
    Tween finished = tween_local_scale(t, Vec3(3), 1.0f).set_delay(5.0f).on_complete([&] {
        ++completed;
        finished.kill(true);  // from inside its own callback: nothing more
    });
    // Completing skips the 5 s delay and writes the end value at once. The callback kills its own
    // tween with completion again, which must not run the callback a second time or recurse.
    finished.kill(true);
    EXPECT_EQ(t.local_scale(), Vec3(3)) << "completed at once, even before its delay";
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(finished.is_active());
    Tween().kill(true);  // an empty handle does nothing
}

TEST_F(TweenTest, KillTweensOfATargetKillsOnlyThose) {
    Transform& other = world.create_object("other").transform();
    int calls = 0;
    tween_local_position(t, Vec3(1), 1.0f);
    tween_local_scale(t, Vec3(2), 1.0f);
    delay_call(t, 0.5f, [&] { ++calls; });
    Tween others = tween_local_position(other, Vec3(1), 1.0f);
    // Its target is the object itself, whose transform is a separate target for kill_tweens.
    Tween objects = tween_value(
        object, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    // The delayed call counts as well, so it can be cancelled by target just like the two tweens.
    EXPECT_EQ(kill_tweens(t), 3);
    EXPECT_TRUE(others.is_active());
    EXPECT_TRUE(objects.is_active()) << "the object's own tweens are not the transform's";
    // 1.2 s, long enough for both killed tweens and the 0.5 s call to have shown themselves had
    // they lived on.
    frames(60);
    EXPECT_EQ(t.local_position(), Vec3(0));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(kill_tweens(t), 0);

    tween_local_scale(t, Vec3(4), 1.0f);
    // With completion the scale jumps to its end even though no frame has run since the tween was
    // made.
    EXPECT_EQ(kill_tweens(t, true), 1);
    EXPECT_EQ(t.local_scale(), Vec3(4));
}

// A component that can be destroyed while a tween writes to it, with a plain field as the tweened
// value.
class Gauge : public Component {
  public:
    float value = 0.0f;
};

TEST_F(TweenTest, TweensAndCallsOfADestroyedTargetEndSilently) {
    SceneObject& holder = world.create_object("holder");
    Gauge& gauge = holder.add_component<Gauge>();
    int sets = 0, calls = 0;
    // The getter and setter reach into the component by reference. Calling either after its
    // destruction would touch freed memory, so the tween has to be dropped along with its target.
    Tween tween = tween_value(
                      gauge, [&] { return gauge.value; },
                      [&](float v) {
                          ++sets;
                          gauge.value = v;
                      },
                      1.0f, 1.0f)
                      .on_complete([&] { ++calls; });
    delay_call(gauge, 0.5f, [&] { ++calls; }).set_real_time();
    frames(5);
    EXPECT_EQ(sets, 5);
    world.destroy(holder);
    frames(1);  // still there during this frame
    EXPECT_EQ(sets, 6);
    // Runs past the ends of both the 1 s tween and the 0.5 s real-time call, so a missed drop
    // would show in the counters.
    frames(60);
    EXPECT_EQ(sets, 6);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(tween.is_active());
    tween.kill(true);  // nothing to complete on a dead target
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, DelayedCallsRunOnceOnGameOrRealTimeUnlessKilled) {
    // At half speed 0.5 s of game time takes 50 frames and 0.5 s of real time takes 25, which is
    // why "real" comes before "game" although it was made later.
    world.time().set_time_scale(0.5f);
    std::vector<std::string> calls;
    delay_call(object, 0.5f, [&] { calls.push_back("game"); });
    delay_call(object, 0.5f, [&] { calls.push_back("real"); }).set_real_time();
    Tween cancelled = delay_call(object, 0.1f, [&] { calls.push_back("cancelled"); });
    Tween now = delay_call(object, 10.0f, [&] { calls.push_back("now"); });
    cancelled.kill();
    // Completing a delayed call runs it on the spot instead of after its 10 s.
    now.kill(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"now"}));
    frames(25);
    EXPECT_EQ(calls, (std::vector<std::string>{"now", "real"}));
    frames(24);
    EXPECT_EQ(calls.size(), 2u);
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"now", "real", "game"}));
    frames(100);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenTest, RotationsTakeTheShortestWay) {
    t.set_local_euler_angles({0, 350, 0});
    tween_local_rotation(t, {0, 10, 0}, 1.0f).set_ease(Ease::Linear);
    // Halfway from 350 to 10 the angle may read as just under 360 or just over 0. Adding 180
    // before the remainder brings both near 180, while the long way round, passing 180, would give
    // a value near 0 or 360.
    frames(25);
    EXPECT_NEAR(std::fmod(t.local_euler_angles().y + 180.0f, 360.0f), 180.0f, 1e-2f)
        << "through 0, not through 180";
    frames(25);
    EXPECT_NEAR(t.local_euler_angles().y, 10.0f, 1e-3f);

    Transform& body = world.create_object("body").transform();
    body.set_euler_angles({0, 90, 0});
    // The axis is in the body's own space; after the yaw its forward is world x. A half turn has
    // two equally short ways, so the check at the quarter turn settles the direction: up must pass
    // +z, not -z.
    tween_rotate_by(body, {0, 0, 1}, 180.0f, 1.0f).set_ease(Ease::Linear);
    frames(25);
    EXPECT_NEAR(glm::dot(body.up(), Vec3(0, 0, 1)), 1.0f, 1e-4f)
        << "a quarter turn about its own forward (world x after the yaw)";
    frames(25);
    EXPECT_NEAR(glm::dot(body.up(), Vec3(0, -1, 0)), 1.0f, 1e-4f) << "lying on its back";
    EXPECT_NEAR(glm::dot(body.forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(TweenTest, LoopsReplayFromTheStartValue) {
    int completed = 0;
    // Two loops mean two plays in all, 10 frames each. The second goes back to 0 instead of
    // starting from the reached 1, and completion is reported once, after the last play.
    Tween tween = tween_local_position(t, Vec3(1, 0, 0), 0.2f)
                      .set_ease(Ease::Linear)
                      .set_loops(2)
                      .on_complete([&] { ++completed; });
    frames(15);
    EXPECT_NEAR(t.local_position().x, 0.5f, 1e-5f) << "halfway through the second play";
    frames(5);
    EXPECT_EQ(t.local_position().x, 1.0f);
    EXPECT_EQ(completed, 1);
}

// Shake of the local position: strength 0.05, vibrato 500, randomness 90, fading out.
Tween shake(Transform& t, float duration) {
    return shake_local_position(t, duration, Vec3(0.05f), 500, 90.0f, false, true);
}

TEST_F(TweenTest, ShakeEndsAtItsStartUnlessKilledWithoutCompletion) {
    const Vec3 start(1, 2, 3);
    t.set_local_position(start);
    int completed = 0;
    shake(t, 0.5f).on_complete([&] { ++completed; });
    float furthest = 0.0f;
    for (int i = 0; i < 24; ++i) {
        frames(1);
        const Vec3 offset = t.local_position() - start;
        // The strength limits each axis, not the length of the offset, which could reach about
        // 0.087 with all three axes at 0.05. The small margin is for float rounding.
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(offset[axis]), 0.05f + 1e-6f);
        furthest = std::max(furthest, glm::length(offset));
    }
    // Without this, a shake that never moved would pass the limits above.
    EXPECT_GT(furthest, 0.01f) << "it does move";
    frames(1);
    EXPECT_EQ(t.local_position(), start);
    EXPECT_EQ(completed, 1);

    Tween killed = shake(t, 0.5f);
    frames(3);
    const Vec3 where = t.local_position();
    EXPECT_NE(where, start);
    killed.kill();
    frames(30);
    EXPECT_EQ(t.local_position(), where) << "a killed shake stays where it was";

    // The killed shake left the transform displaced. A shake returns to the position it began
    // from, so the start has to be restored before the next one.
    t.set_local_position(start);
    Tween completed_early = shake(t, 0.5f);
    frames(3);
    completed_early.kill(true);
    EXPECT_EQ(t.local_position(), start);
}

TEST_F(TweenTest, ShakeIsReproducibleFromTheWorldSeedAndSnapsWhenAsked) {
    // Each call builds its own world, so two runs can share only the seed. Equal paths for equal
    // seeds then mean that the shake's randomness comes from the world and not from state outside
    // it.
    auto trajectory = [](std::uint64_t seed, bool snapping) {
        World w(std::make_unique<VirtualClock>(), seed);
        Transform& s = w.create_object("s").transform();
        shake_local_position(s, 1.0f, Vec3(3.0f), 10, 90.0f, snapping, false);
        std::vector<Vec3> path;
        for (int i = 0; i < 60; ++i) {
            w.step();
            path.push_back(s.local_position());
        }
        return path;
    };
    EXPECT_EQ(trajectory(7, false), trajectory(7, false));
    EXPECT_NE(trajectory(7, false), trajectory(8, false));
    for (const Vec3& p : trajectory(7, true)) EXPECT_EQ(p, glm::round(p));
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensWhileTheyRun) {
    // The camera shake's pattern: each completion starts the next one after killing the rest.
    int shakes = 0;
    // Held in a named std::function so that it can hand itself on as the next callback. It
    // captures itself by reference and must therefore outlive the shakes it starts.
    std::function<void()> next = [&] {
        ++shakes;
        // Runs from within the completion of a tween on this same target, so the kill must cope
        // with a tween that is just ending and must not call it again.
        kill_tweens(t);
        if (shakes < 3) shake(t, 0.1f).on_complete(next);
    };
    shake(t, 0.1f).on_complete(next);
    // Three shakes of 5 frames each leave room to spare in 30 frames. The third starts no other,
    // so no active tween may remain.
    frames(30);
    EXPECT_EQ(shakes, 3);
    EXPECT_EQ(world.subsystem<Timeline>()->tweens().active_count(), 0u);
}

TEST_F(TweenTest, AHandleOutlivesItsTweenWhenTheStorageHoldsTheNextOne) {
    // An ended tween's storage holds the next tween made: the old handle must not reach it.
    Tween first = tween_local_position(t, Vec3(1, 0, 0), 0.02f);
    // The tween lasts a single frame, so after two its storage is free for the next one.
    frames(2);
    ASSERT_FALSE(first.is_active());
    int completed = 0;
    Tween second = tween_local_scale(t, Vec3(2), 0.1f).on_complete([&] { ++completed; });
    first.kill();
    // Had these calls reached the second tween, a time scale of 0 and a pause would freeze it. On
    // an ended tween they do nothing, and chaining still works.
    first.set_time_scale(0.0f).pause();
    EXPECT_TRUE(second.is_active());
    EXPECT_FALSE(second.is_paused());
    frames(6);
    EXPECT_EQ(t.local_scale(), Vec3(2));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(first.is_active());
}

}  // namespace
