// Input: queued events become per-frame touch, pointer and key state.
#include <gtest/gtest.h>

#include "engine/input/input.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
  protected:
    World world;
    // Taken from the world, so it has to be declared after it: members are initialised in order of
    // declaration.
    Input& input = Input::of(world);
};

TEST_F(InputTest, TouchPhasesFollowTheFramesAndKeepIndexOrder) {
    // The larger id goes first, so that the order of beginning and the order of ids differ. Queued
    // events change nothing until the next step.
    input.queue_touch_begin(7, {10, 20});
    world.step();
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);

    input.queue_touch_begin(2, {500, 600});
    world.step();
    ASSERT_EQ(input.touch_count(), 2);
    EXPECT_EQ(input.touches()[0].id, 7) << "in the order they began, not by id";
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);

    // Moves of one touch between two frames collapse into the last position, (30, 25).
    input.queue_touch_move(7, {15, 20});
    input.queue_touch_move(7, {30, 25});  // merged into one move
    input.queue_touch_cancel(2);
    world.step();
    EXPECT_EQ(input.find_touch(7)->phase, TouchPhase::Moved);
    EXPECT_EQ(input.find_touch(7)->position, Vec2(30, 25));
    EXPECT_EQ(input.find_touch(2)->phase, TouchPhase::Cancelled);

    input.queue_touch_end(7, {31, 26});
    world.step();
    // Touch 2, cancelled in the frame before, is gone by now; touch 7 is still listed for the
    // frame in which it ends.
    EXPECT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.touches()[0].position, Vec2(31, 26));
    world.step();
    EXPECT_EQ(input.touch_count(), 0) << "finished touches go the frame after";
}

TEST_F(InputTest, ReleaseQueuedWithItsPressWaitsForTheNextFrame) {
    // A tap queued in one go, then another touch: each change is seen for a frame, in order.
    input.queue_touch_begin(0, {100, 100});
    input.queue_touch_move(0, {110, 100});
    input.queue_touch_end(0, {120, 100});
    input.queue_touch_begin(1, {900, 900});
    // One step applies just the begin: the move waits as well, so the position is still (100,
    // 100). The four events take four frames to play out.
    world.step();
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position, Vec2(100, 100));
    world.step();
    EXPECT_EQ(input.find_touch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(input.find_touch(0)->position, Vec2(110, 100));
    world.step();
    EXPECT_EQ(input.find_touch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.find_touch(1), nullptr) << "the pointer it takes went up this frame";
    world.step();
    EXPECT_EQ(input.find_touch(1)->phase, TouchPhase::Began);
    EXPECT_TRUE(input.pointer_went_down());

    input.queue_key_down("space");
    input.queue_key_up("space");
    // Down, up and down again take three frames, one change in each. Applying them all at once
    // would lose the release in the middle.
    input.queue_key_down("space");
    world.step();
    EXPECT_TRUE(input.key_went_down("space"));
    EXPECT_TRUE(input.key_held("space"));
    world.step();
    EXPECT_TRUE(input.key_went_up("space"));
    EXPECT_FALSE(input.key_held("space"));
    world.step();
    EXPECT_TRUE(input.key_went_down("space"));
    // With nothing left in the queue, the went-down flag lasts a single frame while held stays
    // true.
    world.step();
    EXPECT_FALSE(input.key_went_down("space"));
    EXPECT_TRUE(input.key_held("space"));
    EXPECT_FALSE(input.key_held("w")) << "a key never seen";
}

TEST_F(InputTest, PrimaryPointerFollowsTheMouseAndTheFirstTouch) {
    input.queue_pointer_move({40, 50});
    input.queue_pointer_down({40, 50});
    world.step();
    EXPECT_TRUE(input.pointer_went_down());
    EXPECT_TRUE(input.pointer_held());
    EXPECT_EQ(input.pointer_source(), PointerSource::Mouse);
    world.step();
    EXPECT_FALSE(input.pointer_went_down());
    EXPECT_TRUE(input.pointer_held());
    // The release carries a position too, and the pointer moves there in the same frame.
    input.queue_pointer_up({45, 55});
    world.step();
    EXPECT_TRUE(input.pointer_went_up());
    EXPECT_FALSE(input.pointer_held());
    EXPECT_EQ(input.pointer_position(), Vec2(45, 55));

    // The first finger drives the pointer; a second one does not, and the mouse waits.
    input.queue_touch_begin(4, {300, 300});
    world.step();
    input.queue_touch_begin(5, {600, 600});
    // A mouse press during a touch must not take the pointer over: the source stays Touch and the
    // position follows finger 4, not (1, 1).
    input.queue_pointer_down({1, 1});
    input.queue_touch_move(4, {320, 310});
    world.step();
    EXPECT_TRUE(input.pointer_held());
    EXPECT_EQ(input.pointer_source(), PointerSource::Touch);
    EXPECT_EQ(input.pointer_position(), Vec2(320, 310));
    input.queue_touch_end(5, {600, 600});
    world.step();
    EXPECT_TRUE(input.pointer_held()) << "the second finger's end leaves the pointer down";
    // Finger 4 started the pointer press, so its end is what releases it.
    input.queue_touch_end(4, {330, 310});
    world.step();
    EXPECT_TRUE(input.pointer_went_up());
    EXPECT_FALSE(input.pointer_held());
}

TEST_F(InputTest, StrayEventsAreIgnored) {
    // None of these has a matching press. They have to be dropped rather than kept waiting for
    // one, or they would hold up the begin queued after them.
    input.queue_touch_move(9, {1, 1});
    input.queue_touch_end(9, {1, 1});
    input.queue_pointer_up({1, 1});
    input.queue_key_up("a");
    input.queue_touch_begin(3, {5, 5});
    world.step();
    ASSERT_EQ(input.touch_count(), 1) << "the events after the strays still applied";
    // A second begin for a touch that is down is dropped whole, so the position stays (5, 5) and
    // does not become (6, 6).
    input.queue_touch_begin(3, {6, 6});  // already down
    world.step();
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].position, Vec2(5, 5));
    EXPECT_FALSE(input.pointer_went_up());
    EXPECT_FALSE(input.key_went_up("a"));
}

}  // namespace
