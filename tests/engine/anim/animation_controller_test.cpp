// The animation controller on game time: states, layers and events that call operations.
#include "engine/anim/animation_controller.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"

using namespace engine;

namespace {

// Receives events and records them as "Operation" or "Operation:argument".
class AnimEventReceiver : public Component {
  public:
    // Kept in firing order, so a test can compare the whole sequence at once. Numbers go through
    // std::to_string, which prints floats with six decimals: 0.5f is recorded as "Scale:0.500000".
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    void Scale(float f) { calls.push_back("Scale:" + std::to_string(f)); }
    void Say(std::string text) { calls.push_back("Say:" + text); }
    // Changes state from inside an event, while the controller is still working through the events
    // of the old state. The controller must sit on the same object, since the pointer is used
    // without a check.
    void Finish() {
        calls.push_back("Finish");
        object().get_component<AnimationController>()->play("after");
    }
    // Disables the controller from inside one of its own events, to show whether the events after
    // it in the same frame are held back.
    void SwitchOff() {
        calls.push_back("SwitchOff");
        object().get_component<AnimationController>()->set_enabled(false);
    }
    // What the controller said its state was while the event ran.
    std::vector<float> seen_times;
    // Adds to seen_times and not to calls, so a Look event leaves no trace in the expected call
    // lists.
    void Look() {
        seen_times.push_back(object().get_component<AnimationController>()->normalized_time());
    }
    ENGINE_DESCRIBED(AnimEventReceiver)
};

// Events find their operation by these strings, so a method added above can't be reached from an
// event until it is registered here under the name the event uses.
ENGINE_REGISTER_COMPONENT(AnimEventReceiver, Component) {
    type.operation("Hit", &AnimEventReceiver::Hit);
    type.operation("Count", &AnimEventReceiver::Count);
    type.operation("Scale", &AnimEventReceiver::Scale);
    type.operation("Say", &AnimEventReceiver::Say);
    type.operation("Finish", &AnimEventReceiver::Finish);
    type.operation("SwitchOff", &AnimEventReceiver::SwitchOff);
    type.operation("Look", &AnimEventReceiver::Look);
}

// The defaults describe a plain state: it doesn't loop, fires nothing and, with an empty next, is
// held at its end instead of going on to another state.
AnimationState state(std::string name, float length, bool loop = false,
                     std::vector<AnimationEvent> events = {}, std::string next = {}) {
    AnimationState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    s.events = std::move(events);
    s.next = std::move(next);
    return s;
}

// The type of the value in the braces decides what the event carries: {7} an int, {0.5f} a float,
// {true} a bool. Left out, the argument is empty, as for Hit.
AnimationEvent event(float time, std::string operation, EventArgument argument = {}) {
    return {time, std::move(operation), std::move(argument)};
}

class AnimationControllerTest : public ::testing::Test {
  protected:
    AnimationControllerTest() {
        world.time().set_target_frame_rate(50);  // 0.02 s a frame
        // The captured log isn't part of the world and outlives a test, so it is emptied here;
        // otherwise the tests that count messages would count those of earlier tests too.
        log::clear_captured();
    }
    // A new object with a receiver and a controller of these layers, loaded the way a scene
    // is, so the default states begin when it is created.
    AnimationController& controller(std::vector<AnimationLayer> layers) {
        // Declared first, the batch closes last, when this function returns. By then the layers
        // are assigned, so the controller finds its default states when it starts, and
        // current_state() is right before a frame is stepped.
        World::LoadBatch batch(world);
        SceneObject& object = world.create_object("boss");
        // Each call points receiver at the newest object. After a second call in one test, calls()
        // reads the new receiver and what the first one recorded is out of reach.
        receiver = &object.add_component<AnimEventReceiver>();
        auto& anim = object.add_component<AnimationController>();
        anim.layers = std::move(layers);
        return anim;
    }
    void frames(int n) { world.step_frames(n); }
    // The calls the last object's receiver got.
    std::vector<std::string>& calls() { return receiver->calls; }

    World world;
    AnimEventReceiver* receiver = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(AnimationControllerTest, AnEventFiresOnceAtItsTimeAndAgainOnlyWhenReplayed) {
    auto& anim =
        controller({{{state("notify", 1.0f, false,
                            {event(0.0f, "Say", {std::string("start")}), event(0.5f, "Hit"),
                             event(1.0f, "Say", {std::string("end")})})},
                     ""}});
    // The layer names no default state, so nothing plays until play() is called.
    EXPECT_EQ(anim.current_state(), "");
    anim.play("notify");
    frames(1);
    EXPECT_EQ(calls(), (Calls{"Say:start"})) << "an event at the start fires on the first frame";
    // With the first frame this makes 24 frames, 0.48 s. The checks stand one frame before and one
    // after 0.5 s, so rounding in the summed frame times can't decide whether Hit has fired.
    frames(23);  // 0.48 s
    EXPECT_EQ(calls().size(), 1u);
    frames(2);  // 0.52 s
    EXPECT_EQ(calls(), (Calls{"Say:start", "Hit"}));
    frames(40);  // long past the end: held there
    EXPECT_EQ(calls(), (Calls{"Say:start", "Hit", "Say:end"}));
    EXPECT_EQ(anim.current_state(), "notify");
    EXPECT_FLOAT_EQ(anim.normalized_time(), 1.0f);

    anim.play("notify");  // already playing: goes on, held at the end
    frames(30);
    EXPECT_EQ(calls().size(), 3u);

    calls().clear();
    // The start time is a fraction of the length. From 0.25, 30 frames reach 0.85 s, which passes
    // Hit at 0.5 but neither the start nor the end event.
    anim.play("notify", 0, 0.25f);  // from a time before the hit: it fires again, once
    frames(30);
    EXPECT_EQ(calls(), (Calls{"Hit"}));
    // An explicit start of 0 restarts even a playing state, and the event at time 0 fires again.
    // The list isn't cleared before this, so the Hit of the previous replay stays in front.
    anim.play("notify", 0, 0.0f);
    frames(60);
    EXPECT_EQ(calls(), (Calls{"Hit", "Say:start", "Hit", "Say:end"}));
}

TEST_F(AnimationControllerTest, PlayingAPlayingStateGoesOnUnlessAStartTimeIsGiven) {
    auto& anim = controller({{{state("suggest", 2.0f, true), state("normal", 2.0f, true)}, ""}});
    anim.play("suggest");
    // Half a second of a 2 s state is a normalized time of 0.25.
    frames(25);  // 0.5 s
    EXPECT_NEAR(anim.normalized_time(), 0.25f, 1e-5f);
    anim.play("suggest");
    EXPECT_NEAR(anim.normalized_time(), 0.25f, 1e-5f);
    frames(25);
    EXPECT_NEAR(anim.normalized_time(), 0.5f, 1e-5f);
    // A given start time takes effect at once; the next line reads it without stepping a frame.
    anim.play("suggest", 0, 0.0f);
    EXPECT_FLOAT_EQ(anim.normalized_time(), 0.0f);
    anim.play("suggest", 0, 0.75f);
    EXPECT_FLOAT_EQ(anim.normalized_time(), 0.75f);
    anim.play("normal");
    EXPECT_TRUE(anim.is_playing("normal"));
    EXPECT_FALSE(anim.is_playing("suggest"));
    EXPECT_FLOAT_EQ(anim.normalized_time(), 0.0f) << "another state starts from its beginning";

    // An unknown state or layer changes nothing.
    anim.play("no_such_state");
    anim.play("suggest", 3);
    EXPECT_EQ(anim.current_state(), "normal");
    // One message for the unknown state and one for the missing layer 3.
    EXPECT_EQ(log::captured().size(), 2u);
}

TEST_F(AnimationControllerTest, LoopsWrapAndFireTheirEventsOnEveryLoop) {
    auto& anim = controller(
        {{{state("shake", 0.2f, true, {event(0.1f, "Count", {7}), event(0.2f, "Hit")})}, "shake"}});
    EXPECT_EQ(anim.current_state(), "shake") << "the default state begins on creation";
    // One loop is ten frames. The 51st frame goes just past the fifth end, so the event at exactly
    // 0.2 s, the end of the loop, has fired five times, while the sixth Count at 1.1 s is still
    // ahead.
    frames(51);  // 1.02 s: five loops
    Calls expected;
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {"Count:7", "Hit"});
    EXPECT_EQ(calls(), expected);
    // Normalized time isn't wrapped in a looping state: 1.02 s over 0.2 s gives 5.1, the whole
    // part being the loops completed.
    EXPECT_NEAR(anim.normalized_time(), 5.1f, 1e-4f);
}

TEST_F(AnimationControllerTest, SwitchedOffNothingAdvancesAndNoEventFires) {
    auto& anim = controller({{{state("shake", 1.0f, true, {event(0.5f, "Hit")})}, "shake"}});
    frames(10);
    anim.set_enabled(false);
    frames(50);
    EXPECT_TRUE(calls().empty());
    EXPECT_NEAR(anim.normalized_time(), 0.2f, 1e-5f);
    anim.play("shake", 0, 0.4f);  // may be set while off; still nothing advances
    frames(10);
    EXPECT_FLOAT_EQ(anim.normalized_time(), 0.4f);
    anim.set_enabled(true);
    // From 0.4 to 0.6 s, past Hit at 0.5. The 50 frames spent switched off aren't caught up, or
    // there would be more calls.
    frames(10);
    EXPECT_EQ(calls(), (Calls{"Hit"}));

    // An event that switches the controller off stops it right there.
    auto& other = controller(
        {{{state("intro", 1.0f, false, {event(0.3f, "SwitchOff"), event(0.3f, "Hit")})}, "intro"}});
    // Both events lie at 0.3 s and fire in list order, so SwitchOff keeps back the Hit beside it.
    // Time stays at 0.3 although the frames cover 0.6 s.
    frames(30);
    EXPECT_EQ(calls(), (Calls{"SwitchOff"}));
    EXPECT_NEAR(other.normalized_time(), 0.3f, 1e-5f);
}

TEST_F(AnimationControllerTest, LayersPlayIndependentlyAndPlainStatesHoldOrGoOn) {
    auto& anim = controller({
        {{state("walk", 1.0f, true)}, "walk"},
        {{state("idle", 1.0f, true), state("attack", 0.4f, false, {}, "idle"), state("die", 0.6f)},
         "idle"},
    });
    frames(10);
    anim.play("attack", 1);
    EXPECT_EQ(anim.current_state(0), "walk");
    EXPECT_NEAR(anim.normalized_time(0), 0.2f, 1e-5f);
    // 0.2 s is half of the 0.4 s attack, while walk on layer 0 has run 0.4 s of its 1 s.
    frames(10);
    EXPECT_EQ(anim.current_state(1), "attack");
    EXPECT_NEAR(anim.normalized_time(1), 0.5f, 1e-5f);
    EXPECT_NEAR(anim.normalized_time(0), 0.4f, 1e-5f);
    // Attack has 0.2 s left, so 0.1 s carries over into idle, which stands at 0.1 and not at 0.
    frames(15);  // 0.3 s: attack ends at 0.4 and idle takes the rest
    EXPECT_EQ(anim.current_state(1), "idle");
    EXPECT_NEAR(anim.normalized_time(1), 0.1f, 1e-4f);
    EXPECT_EQ(anim.current_state(0), "walk");

    anim.play("die", 1);
    // 1 s is well past the 0.6 s of die, which has no next and is held at 1.
    frames(50);
    EXPECT_EQ(anim.current_state(1), "die");
    EXPECT_FLOAT_EQ(anim.normalized_time(1), 1.0f);
    EXPECT_EQ(anim.current_state(0), "walk");
    EXPECT_EQ(anim.current_state(5), "") << "no such layer";
}

TEST_F(AnimationControllerTest, EventsPassTheirArgumentAndReportWhatCannotBeCalled) {
    auto& anim = controller(
        {{{state("cut", 1.0f, false,
                 {event(0.1f, "Count", {3}), event(0.1f, "Scale", {2}),
                  event(0.2f, "Scale", {0.5f}), event(0.3f, "Hit", {true}),
                  event(0.4f, "Count", {std::string("three")}), event(0.5f, "NoSuchOperation"),
                  event(0.6f, "Look"), event(0.7f, "Finish"), event(0.8f, "Hit")}),
           state("after", 1.0f)},
          ""}});
    // Int 2 is widened for Scale, and Hit takes no parameter, so its true is dropped. The text for
    // Count and the unknown operation are logged and playback goes on. Finish at 0.7 s leaves the
    // state, so Hit at 0.8 s doesn't fire though the frames run to 1 s.
    anim.play("cut");
    frames(50);
    EXPECT_EQ(calls(), (Calls{"Count:3", "Scale:2.000000", "Scale:0.500000", "Hit", "Finish"}))
        << "an event that plays another state ends the old one's events";
    EXPECT_EQ(anim.current_state(), "after");
    ASSERT_EQ(receiver->seen_times.size(), 1u);
    EXPECT_NEAR(receiver->seen_times[0], 0.6f, 1e-5f) << "events see the state at their time";
    ASSERT_EQ(log::captured().size(), 2u);
    EXPECT_NE(log::captured()[0].text.find("Count"), std::string::npos);
    EXPECT_NE(log::captured()[1].text.find("no receiver"), std::string::npos);
}

TEST_F(AnimationControllerTest, LoadsFromASceneDescription) {
    const TypeInfo* type = Registry::instance().find("AnimationController");
    ASSERT_NE(type, nullptr);
    // The component belongs to this pointer until add_component takes it over. Its layers are read
    // before that, so the default state can begin as it joins the object.
    auto component = type->create_component();
    ReadContext context("scene.json");
    SceneObject& object = world.create_object("notice");
    receiver = &object.add_component<AnimEventReceiver>();
    type->field("layers")->read(component.get(), Json::parse(R"([
        {"default_state": "idle", "states": [
            {"name": "idle", "length": 1, "loop": true},
            {"name": "open", "length": 0.5, "next": "idle",
             "events": [{"time": 0.5, "operation": "Say", "argument": "opened"}]}]}])"),
                                context);
    auto& anim = static_cast<AnimationController&>(object.add_component(std::move(component)));
    EXPECT_EQ(anim.current_state(), "idle");
    // Only the state name is passed; the layer and start time are left to their defaults.
    type->operation("play")->call(anim, Argument(std::string("open")));
    // 0.52 s: open ends at 0.5, its event at the very end still fires, and next leads back to
    // idle.
    frames(26);
    EXPECT_EQ(calls(), (Calls{"Say:opened"}));
    EXPECT_EQ(anim.current_state(), "idle");
    // One name per layer, here a single one.
    EXPECT_EQ(type->field("current_states")->write(&anim, WriteContext()),
              Json::parse(R"(["idle"])"));

    EXPECT_THROW(type->field("layers")->read(
                     type->create_component().get(),
                     Json::parse(R"([{"states": [{"name": "x", "events": [{"argument": [1]}]}]}])"),
                     context),
                 ContentError);
}

}  // namespace
