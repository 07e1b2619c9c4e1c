// The lifecycle order of components, told by a component that records its callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

// The recording components share this one list, so it shows how the calls of different objects
// interleave. RefTest uses Recorder without the fixture, and what it records stays here until the
// next SetUp.
std::vector<std::string> g_calls;

class Recorder : public Component {
  public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void on_create() override { record("create"); }
    void on_enable() override { record("enable"); }
    void on_start() override { record("start"); }
    void on_fixed_update() override { record("fixed"); }
    void on_update() override { record("update"); }
    void on_disable() override { record("disable"); }
    void on_destroy() override { record("destroy"); }

  private:
    // Joins the two parts with a dot: name_ "a" and what "create" give "a.create", the form the
    // expectations compare against.
    void record(const char* what) { g_calls.push_back(name_ + "." + what); }
    std::string name_;
};

// Googletest builds a new fixture object for each test, so each one starts with its own empty
// World and its own frame timing.
class LifecycleTest : public ::testing::Test {
  protected:
    // The previous fixture's World is destroyed after its test body ends, so callbacks from that
    // teardown can still reach the global list. Clearing it here keeps them out of this test's
    // first take().
    void SetUp() override { g_calls.clear(); }
    // Hands over the list and leaves it empty, so each expectation covers only the calls made
    // since the take() before it.
    std::vector<std::string> take() { return std::exchange(g_calls, {}); }
    World world;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, CreatesAtOnceStartsBeforeFirstFrameAndDestroysAtFrameEnd) {
    SceneObject& a = world.create_object("a");
    a.add_component<Recorder>("a");
    EXPECT_EQ(take(), (Calls{"a.create", "a.enable"}));

    world.time().set_target_frame_rate(50);  // one frame = one physics step
    world.step();
    // The start comes ahead of the physics step as well as the update, so on_fixed_update can rely
    // on what on_start has set up.
    EXPECT_EQ(take(), (Calls{"a.start", "a.fixed", "a.update"}));

    world.destroy(a);
    // Reading `a` is still valid here because destroy() only marks the object; after the next step
    // the reference must not be used.
    EXPECT_TRUE(a.is_alive()) << "deferred to the end of the frame";
    world.step();
    // The marked object still gets its fixed step and update in its last frame, and only then the
    // disable and destroy pair.
    EXPECT_EQ(take(), (Calls{"a.fixed", "a.update", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivationOnly) {
    SceneObject& parent = world.create_object("parent");
    // Must come before the component is added: on an active object add_component would run
    // on_create and on_enable at once.
    parent.set_active(false);
    SceneObject& child = world.create_object("child", &parent.transform());
    child.add_component<Recorder>("c");
    world.step();
    EXPECT_TRUE(take().empty()) << "nothing runs under an inactive parent";

    parent.set_active(true);
    // Activation runs the callbacks inside set_active itself, with no step between. No start
    // appears in the rest of this test because the world isn't stepped again.
    EXPECT_EQ(take(), (Calls{"c.create", "c.enable"}));
    parent.set_active(false);
    parent.set_active(true);
    EXPECT_EQ(take(), (Calls{"c.disable", "c.enable"})) << "created once only";

    child.set_active(false);
    parent.set_active(false);
    parent.set_active(true);
    // The one disable comes from the child's own set_active(false). The parent's off and on that
    // follow add no entry, since the child is already off and stays so.
    EXPECT_EQ(take(), (Calls{"c.disable"})) << "the child's own flag keeps it off";
}

TEST_F(LifecycleTest, LoadBatchCreatesEverythingBeforeAnyStart) {
    {
        // The batch lasts as long as this scope: callbacks are held back while it lives and run
        // when it is destroyed at the closing brace.
        World::LoadBatch batch(world);
        world.create_object("x").add_component<Recorder>("x");
        world.create_object("y").add_component<Recorder>("y");
        // Looks at the list directly instead of through take(), before the batch has ended.
        EXPECT_TRUE(g_calls.empty());
    }
    // Creation goes object by object: x is created and enabled before y is created, not all
    // creates followed by all enables.
    EXPECT_EQ(take(), (Calls{"x.create", "x.enable", "y.create", "y.enable"}));
    world.time().set_target_frame_rate(1000);  // no physics step this frame
    world.step();
    // Both starts come before either update, so an on_update can count on the other component of
    // the batch having started.
    EXPECT_EQ(take(), (Calls{"x.start", "y.start", "x.update", "y.update"}));
}

class Spawner : public Component {
  public:
    void on_update() override {
        // destroy() is deferred, so this object remains alive after asking for its own removal;
        // the flag keeps a further update from spawning a second "late".
        if (spawned_) return;
        spawned_ = true;
        world().create_object("late").add_component<Recorder>("late");
        // A component may destroy its own object from inside its update: the removal waits for the
        // end of the frame, so this call returns into a living object.
        world().destroy(object());
    }
    bool spawned_ = false;
};

TEST_F(LifecycleTest, AdditionsDuringAFrameRunFromTheNextFrame) {
    world.time().set_target_frame_rate(1000);
    world.create_object("spawner").add_component<Spawner>();
    world.step();  // spawner starts and updates; "late" is created mid-frame
    // Creating and enabling happen at once even in the middle of a frame; only the start and the
    // update wait for the next one.
    EXPECT_EQ(take(), (Calls{"late.create", "late.enable"}));
    world.step();
    EXPECT_EQ(take(), (Calls{"late.start", "late.update"}));
    EXPECT_EQ(world.find_object("spawner"), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenFirstEnabled) {
    world.time().set_target_frame_rate(1000);
    SceneObject& o = world.create_object("o");
    auto& r = o.add_component<Recorder>("r");
    r.set_enabled(false);
    world.step();
    // The component was enabled when added, so switching it off records a disable. The step then
    // adds nothing: a disabled component gets neither a start nor an update.
    EXPECT_EQ(take(), (Calls{"r.create", "r.enable", "r.disable"}));
    r.set_enabled(true);
    world.step();
    // The enable is recorded by set_enabled itself, the start and the update by the step after it.
    EXPECT_EQ(take(), (Calls{"r.enable", "r.start", "r.update"}));
}

TEST(RefTest, ReadsEmptyAfterDestroyAndComparesEqualToEmpty) {
    World world;
    SceneObject& o = world.create_object("o");
    auto& r = o.add_component<Recorder>("r");
    Ref<Recorder> ref(r);
    Ref<SceneObject> object_ref(o);
    // The object's built-in transform can be referred to like a component, and its Ref empties
    // together with the object's.
    Ref<Transform> transform_ref(o.transform());
    EXPECT_TRUE(ref);
    EXPECT_FALSE(ref == nullptr);
    world.destroy(o);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    world.step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    // A Ref whose target was destroyed equals one that never had a target, so callers need not
    // tell the two apart.
    EXPECT_TRUE(ref == Ref<Recorder>());
    EXPECT_FALSE(object_ref);
    EXPECT_FALSE(transform_ref);

    SceneObject& now = world.create_object("now");
    Ref<SceneObject> now_ref(now);
    // Unlike destroy(), this takes effect before it returns, so the Ref reads empty without a
    // step.
    world.destroy_immediate(now);
    EXPECT_FALSE(now_ref);
}

TEST(WorldTest, NewSceneKeepsPersistentRootsOnly) {
    World world;
    SceneObject& keep = world.create_object("keep");
    // Set on the root only; "child" survives the new scene below because its root does.
    keep.set_persistent(true);
    world.create_object("child", &keep.transform());
    Ref<SceneObject> gone(world.create_object("gone"));
    world.begin_new_scene();
    // No step is needed: the objects that are not kept are gone when begin_new_scene() returns.
    EXPECT_FALSE(gone);
    EXPECT_NE(world.find_object("keep/child"), nullptr);
    EXPECT_EQ(world.roots().size(), 1u);
}

}  // namespace

namespace {
TEST_F(LifecycleTest, LoadBatchCreatesComponentsAddedToEarlierObjects) {
    SceneObject& early = world.create_object("early");
    {
        World::LoadBatch batch(world);
        early.add_component<Recorder>("e");
        world.create_object("late").add_component<Recorder>("l");
        EXPECT_TRUE(g_calls.empty());
    }
    // The batch doesn't follow the order of the add_component calls: "e" was added first, yet the
    // object created inside the batch comes first and the component added to an older object after
    // it.
    EXPECT_EQ(take(), (Calls{"l.create", "l.enable", "e.create", "e.enable"}));
}
}  // namespace

namespace {

// A timer the test moves: each part of a frame spends a known number of seconds.
double g_now = 0.0;
// Passed to the world as its phase timer. g_now is not reset, which does no harm because phase
// times are differences between two readings.
double test_now() { return g_now; }

class Spender : public Subsystem {
  public:
    Spender(Phase phase, double seconds) : phase_(phase), seconds_(seconds) {}
    Phase phase() const override { return phase_; }
    void run(World&) override {
        // Moving the clock by a fixed amount makes the phase's duration exactly predictable,
        // whatever the speed of the machine.
        g_now += seconds_;
        // Counted because the fixed phase can run more than once in a frame, and the expected time
        // is the number of runs times the cost of one.
        ++runs;
    }
    int runs = 0;

  private:
    Phase phase_;
    double seconds_;
};

class SlowUpdate : public Component {
  public:
    void on_update() override { g_now += seconds; }
    double seconds = 0.5;
};

TEST(PhaseTimingTest, EachPhaseOfTheLastFrameHasTheTimeSpentInIt) {
    World world;
    world.set_phase_timer(test_now);
    world.time().set_target_frame_rate(25);  // 0.04 s a frame: fixed steps every frame
    std::vector<Spender*> spenders;
    // Phase i costs i + 1 milliseconds a run, a different amount for each phase, so time booked to
    // the wrong phase shows up as a wrong sum.
    for (std::size_t i = 0; i < kPhaseCount; ++i)
        spenders.push_back(&world.add_subsystem<Spender>(static_cast<Phase>(i), 0.001 * (i + 1)));
    SlowUpdate& slow = world.create_object("slow").add_component<SlowUpdate>();
    for (double update : {0.5, 0.25}) {  // the second frame's times replace the first's
        slow.seconds = update;
        // The world reports the last frame only, so the counts must start again from zero before
        // each step.
        for (Spender* s : spenders) s->runs = 0;
        world.step();
        for (std::size_t i = 0; i < kPhaseCount; ++i) {
            const auto phase = static_cast<Phase>(i);
            // For example, the phase at index 2, run twice, is expected to take 2 * 0.001 * 3 =
            // 0.006 s.
            double expected = spenders[i]->runs * 0.001 * (i + 1);
            if (phase == Phase::Update) expected += update;
            EXPECT_NEAR(world.phase_seconds(phase), expected, 1e-9) << phase_name(phase);
        }
        // Without this the check for the fixed phase would also pass with no run at all, as zero
        // time would match zero runs.
        EXPECT_GT(spenders[static_cast<std::size_t>(Phase::FixedStep)]->runs, 0);
    }
}

}  // namespace

namespace {

// On its first update: disables one component, enables another, destroys a third's object.
class Switcher : public Component {
  public:
    void on_update() override {
        // Recorded ahead of the guard, so the component's place in the order shows in frames where
        // it switches nothing too.
        g_calls.push_back("switch.update");
        if (done) return;
        done = true;
        off->set_enabled(false);
        on->set_enabled(true);
        object().world().destroy_immediate(gone->object());
    }
    // The three pointers are not owned and must be set before `done` is cleared. Afterwards `gone`
    // points at a destroyed component, so `done` has to stay true.
    Component* off = nullptr;
    Component* on = nullptr;
    Component* gone = nullptr;
    bool done = false;
};

// Leaves on_update and on_fixed_update as Component has them.
class Idle : public Component {};

}  // namespace

TEST_F(LifecycleTest, ChangesMadeDuringTheUpdatesTakeEffectAtOnceInCreationOrder) {
    world.time().set_target_frame_rate(1000);  // no fixed step in the frames below
    world.create_object("before").add_component<Recorder>("before");
    auto& later = world.create_object("later").add_component<Recorder>("later");
    world.create_object("idle").add_component<Idle>();
    auto& switcher = world.create_object("switch").add_component<Switcher>();
    auto& off = world.create_object("off").add_component<Recorder>("off");
    auto& on = world.create_object("on").add_component<Recorder>("on");
    auto& gone = world.create_object("gone").add_component<Recorder>("gone");
    world.create_object("last").add_component<Recorder>("last");
    later.set_enabled(false);
    // Holds the switch back during the first frame, while the pointers it would follow are still
    // null.
    switcher.done = true;
    world.step();  // starts (but later's), and one update each
    // By now "on" has started, so when the switcher enables it again it gets an enable and an
    // update but no second start.
    on.set_enabled(false);
    later.set_enabled(true);
    switcher.off = &off;
    switcher.on = &on;
    switcher.gone = &gone;
    switcher.done = false;
    // Drops the first frame's calls along with "on.disable" and "later.enable", which the two
    // set_enabled calls above recorded.
    take();

    world.step();
    // "later.start" leads because starts run before the updates, yet "later.update" keeps the
    // place its creation gave it, after "before". "idle" has no entry, as it records nothing.
    EXPECT_EQ(take(),
              (Calls{"later.start", "before.update", "later.update", "switch.update", "off.disable",
                     "on.enable", "gone.disable", "gone.destroy", "on.update", "last.update"}))
        << "one disabled or destroyed further on is skipped, one enabled further on runs";
    world.step();
    EXPECT_EQ(take(),
              (Calls{"before.update", "later.update", "switch.update", "on.update", "last.update"}))
        << "the same order once the destroyed one's slot is closed";
}

namespace {

struct FirstSystem : Subsystem {
    Phase phase() const override { return Phase::Update; }
};
struct DerivedSystem : FirstSystem {};
// On its destruction, asks for a subsystem added before it.
struct AsksOnTeardown : Subsystem {
    explicit AsksOnTeardown(World& world, bool& saw_first) : world(world), saw_first(saw_first) {}
    // Runs while the world is being torn down, so the lookup must cope with subsystems that are
    // already destroyed.
    ~AsksOnTeardown() override { saw_first = world.subsystem<FirstSystem>() != nullptr; }
    Phase phase() const override { return Phase::Late; }
    World& world;
    bool& saw_first;
};

}  // namespace

TEST(WorldTest, SubsystemsAreFoundByTheirExactTypeAndReadAsGoneOnceDestroyed) {
    // Starts as true so that the final check passes only if the destructor really ran and wrote
    // false. It is declared outside the block because the subsystem holds a reference to it until
    // the world is gone.
    bool saw_first = true;
    {
        World world;
        EXPECT_EQ(world.subsystem<FirstSystem>(), nullptr);
        auto& derived = world.add_subsystem<DerivedSystem>();
        EXPECT_EQ(world.subsystem<FirstSystem>(), nullptr) << "exact types only";
        auto& first = world.add_subsystem<FirstSystem>();
        world.add_subsystem<FirstSystem>();
        EXPECT_EQ(world.subsystem<FirstSystem>(), &first) << "the first one added";
        // An existing subsystem of the type is returned as it is; no second one is made.
        EXPECT_EQ(&world.ensure_subsystem<DerivedSystem>(), &derived);
        world.add_subsystem<AsksOnTeardown>(world, saw_first);
        World other;
        EXPECT_EQ(other.subsystem<FirstSystem>(), nullptr) << "each world its own";
    }
    EXPECT_FALSE(saw_first);
}

namespace {

// A Recorder of its own type whose update is its own; a derived one overrides it again.
class Walker : public Component {
  public:
    // In the initializer the inner `name` is the parameter and the outer one the member, so the
    // argument is moved into the field.
    explicit Walker(std::string name) : name(std::move(name)) {}
    void on_fixed_update() override { g_calls.push_back(name + ".fixed"); }
    void on_update() override { g_calls.push_back(name + ".update"); }
    std::string name;
};
class Runner final : public Walker {
  public:
    using Walker::Walker;
    void on_update() override { g_calls.push_back(name + ".run"); }
};
// On its first fixed step: makes another Walker (at the end of the list) and destroys one.
class Breeder : public Walker {
  public:
    using Walker::Walker;
    void on_fixed_update() override {
        Walker::on_fixed_update();
        if (!victim) return;
        world().create_object("child").add_component<Walker>("child");
        world().destroy(*victim);
        // A frame can hold two fixed steps; clearing the pointer keeps the second from making
        // another child and destroying the victim again.
        victim = nullptr;
    }
    Component* victim = nullptr;
};

}  // namespace

// Consecutive components of one type are called in one loop: the order stays the creation
// order across types and ways of making them, each gets its own type's function, and what a
// call changes in the list is seen as it would be one call at a time.
TEST_F(LifecycleTest, UpdatesKeepTheCreationOrderAcrossTypesAndWaysOfMaking) {
    world.time().set_target_frame_rate(1000);  // no fixed step
    SceneObject& object = world.create_object("o");
    object.add_component<Walker>("a");
    object.add_component<Runner>("b");
    object.add_component<Walker>("c");
    object.add_component(std::make_unique<Walker>("virtual"));  // called through the vtable
    object.add_component(std::make_unique<Runner>("virtual-runner"));
    object.add_component<Walker>("d");
    object.add_component<Walker>("e");
    world.step();
    // A Runner reports "run" whether it was made by type or handed over as a pointer, and the two
    // handed-over components keep their place between "c" and "d".
    EXPECT_EQ(take(), (Calls{"a.update", "b.run", "c.update", "virtual.update",
                             "virtual-runner.run", "d.update", "e.update"}));
}

TEST_F(LifecycleTest, AComponentDestroyedInAFixedStepGetsNoFurtherCallsThatFrame) {
    world.time().set_target_frame_rate(25);  // 0.04 s a frame: two fixed steps of 0.02 s
    SceneObject& object = world.create_object("o");
    auto& breeder = object.add_component<Breeder>("breeder");
    auto& victim = object.add_component<Walker>("victim");
    object.add_component<Walker>("last");
    world.step();  // past the starts
    take();
    // Set only after the first frame, so that the starts and that frame's fixed steps pass without
    // any breeding.
    breeder.victim = &victim;
    world.step();
    EXPECT_EQ(take(), (Calls{"breeder.fixed", "last.fixed", "breeder.fixed", "last.fixed",
                             "breeder.update", "last.update"}))
        << "the victim is skipped from the moment it is destroyed; the child, made at the end "
           "of its run, runs from the next frame";
    world.step();
    // Kept in a variable because two checks read it, and take() would return an empty list the
    // second time.
    const Calls next = take();
    EXPECT_EQ(std::count(next.begin(), next.end(), "child.update"), 1);
    EXPECT_EQ(std::count(next.begin(), next.end(), "victim.update"), 0);
}
