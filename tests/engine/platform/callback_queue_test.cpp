// The SDK-event queue: delivered once per frame on the main thread, in due order, on real
// time; a callback whose owner was destroyed is dropped, never called.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/callback_queue.h"
#include "engine/platform/sdk_event.h"

using namespace engine;

namespace {

struct Recorder : Component {};

TEST(CallbackQueue, DeliversOncePerFrameInDueOrderAndLaterPostsWaitAFrame) {
    World world;
    CallbackQueue& queue = CallbackQueue::of(world);
    std::vector<std::string> calls;
    // Posted first but due last: its 0.05 s delay, not the posting order, decides when it runs.
    queue.post([&] { calls.push_back("late"); }, 0.05);
    queue.post([&] {
        calls.push_back("first");
        // This post has no delay, so it is due at once, yet it must wait for the second step.
        // Otherwise a callback that posts itself again could keep one frame from ending.
        queue.post([&] { calls.push_back("posted by a callback"); });
    });
    queue.post([&] { calls.push_back("second"); });
    world.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    world.step();
    EXPECT_EQ(calls.back(), "posted by a callback");
    world.step_frames(2);  // 0.05 s at 60 frames per second is the third frame after the post
    EXPECT_EQ(calls.back(), "late");
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(CallbackQueue, DelaysCountRealTimeWhileTheGameIsPaused) {
    World world;
    world.time().set_time_scale(0.0f);
    bool called = false;
    CallbackQueue::of(world).post([&] { called = true; }, 0.5);
    // Time scale zero stops game time, so real time alone can bring the callback due: 0.45 s falls
    // short of 0.5 s, and the next 0.1 s makes 0.55 s.
    world.step_seconds(0.45);
    EXPECT_FALSE(called);
    world.step_seconds(0.1);
    EXPECT_TRUE(called);
}

TEST(CallbackQueue, DropsCallbacksOfDestroyedOwners) {
    World world;
    SceneObject& object = world.create_object("Listener");
    Recorder& owner = object.add_component<Recorder>();
    SdkEvent<int> event;
    int heard = 0;
    event.subscribe(owner, [&](int value) { heard += value; });
    event.emit(world, 0.0, 1);
    world.step();
    EXPECT_EQ(heard, 1);
    // Queued, then the owner goes before delivery.
    event.emit(world, 0.1, 10);
    // Two routes to the same owner are now pending: the event's delivery with a 0.1 s delay and
    // this post without one. If either ran, heard would be 11 or 101 instead of 1.
    CallbackQueue::of(world).post(owner, [&] { heard += 100; });
    world.destroy_immediate(object);
    world.step_seconds(0.5);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(event.listener_count(), 0u);
}

TEST(CallbackQueue, CallbacksPostedOnOtherThreadsRunOnTheMainThread) {
    World world;
    CallbackQueue& queue = CallbackQueue::of(world);
    const std::thread::id main_thread = std::this_thread::get_id();
    std::vector<std::thread::id> ran_on;
    std::vector<std::thread> sdk_threads;
    for (int i = 0; i < 4; ++i)
        sdk_threads.emplace_back([&] {
            for (int n = 0; n < 50; ++n)
                queue.post([&] { ran_on.push_back(std::this_thread::get_id()); });
        });
    // Joining first means that the 200 posts are complete before anything is checked. The
    // callbacks append to ran_on without a lock, which works only because the step runs them one
    // after another on this thread.
    for (std::thread& t : sdk_threads) t.join();
    EXPECT_TRUE(ran_on.empty());
    world.step();
    ASSERT_EQ(ran_on.size(), 200u);
    for (const std::thread::id& id : ran_on) EXPECT_EQ(id, main_thread);
}

}  // namespace
