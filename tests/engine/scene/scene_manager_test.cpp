// Scene loads by build index and name: at the end of the requesting frame, persistent roots
// kept; background loads with held activation; errors reported before the old scene goes.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using scene_test::SceneProbe;
using scene_test::TempContent;

namespace {

// Asks for a load from inside a frame, as a button would.
class LoadOnUpdate : public Component {
  public:
    // A value of 0 or more is one waiting request; -1 means there is none.
    int index = -1;
    void on_update() override {
        // std::exchange puts -1 back before load is called, so each index set by a test gives one
        // request, however many updates follow.
        if (index >= 0) SceneManager::of(world()).load(std::exchange(index, -1));
    }
};

// One of many components; the one marked loads a scene at once from its per-frame call, and
// every one counts its update.
int g_updates = 0;
class LoadNowOnUpdate : public Component {
  public:
    // Set on a single component by the test and cleared by the update that acts on it.
    bool loads = false;
    void on_update() override {
        // Counted before the load is asked for, so the loading component is part of the total as
        // well.
        ++g_updates;
        if (std::exchange(loads, false)) SceneManager::of(world()).load_now("second");
    }
    ENGINE_DESCRIBED(LoadNowOnUpdate)
};
ENGINE_REGISTER_COMPONENT(LoadNowOnUpdate, Component) {}

// Calls the whole-world operation a load is made of, which a frame does not allow.
class BeginSceneOnUpdate : public Component {
  public:
    // Updates run while the world is locked, which is the state this call must be refused in.
    void on_update() override { world().begin_new_scene(); }
    ENGINE_DESCRIBED(BeginSceneOnUpdate)
};
ENGINE_REGISTER_COMPONENT(BeginSceneOnUpdate, Component) {}

// A service some component adds the first time it is created.
struct LateService : Subsystem {
    // One per run of the end-of-frame hook, so a test can tell whether the service takes part in
    // each frame and runs once in it.
    int frames = 0;
    Phase phase() const override { return Phase::EndOfFrame; }
    void run(World&) override { ++frames; }
};
class NeedsService : public Component {
  public:
    // This runs while a load is creating the scene's components, so the service joins the world in
    // the middle of that load.
    void on_create() override { world().ensure_subsystem<LateService>(); }
    ENGINE_DESCRIBED(NeedsService)
};
// The registered name is what scenes/service.json gives as the component's type.
ENGINE_REGISTER_COMPONENT(NeedsService, Component) {}

// Gives each test its own content folder and world. The folder holds four scenes, two of them in
// the build list, and no scene is loaded yet; a test begins by loading the one it needs.
class SceneManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The position in this list is the build index: first is 0 and second is 1. The scenes
        // extra and service are left out, so they can be loaded by name only.
        dir.write("build.json", R"({"scenes": ["first", "second"]})");
        dir.write("scenes/first.json", R"({"objects": [{"name": "One"}]})");
        dir.write("scenes/second.json",
                  R"({"objects": [{"name": "Two", "components": [{"type": "SceneProbe"}]}]})");
        dir.write("scenes/extra.json", R"({"objects": [{"name": "Three"}]})");
        dir.write("scenes/service.json",
                  R"({"objects": [{"name": "S", "components": [{"type": "NeedsService"}]}]})");
        scenes.set_content(dir.content());
    }

    // Members are destroyed in reverse order, so the world goes before the folder its content came
    // from. The scenes reference is taken from world and must stay declared after it.
    TempContent dir;
    World world;
    SceneManager& scenes = SceneManager::of(world);
};

TEST_F(SceneManagerTest, DirectLoadHappensAtTheEndOfTheFrameAndKeepsPersistentRoots) {
    // Outside a frame load_now takes effect before it returns, so the active scene can be checked
    // without a step.
    scenes.load_now(0);
    EXPECT_EQ(scenes.active_build_index(), 0);
    EXPECT_EQ(scenes.active_scene_name(), "first");
    SceneObject& keeper = world.create_object("Keeper");
    keeper.set_persistent(true);
    world.create_object("Keeper/Child", &keeper.transform());
    // The requesting component sits on an object of the scene it replaces, so its own update must
    // finish before that scene is destroyed.
    world.find_object("One")->add_component<LoadOnUpdate>().index = 1;

    // Within this one step the update asks for scene 1 and the end of the frame carries it out.
    // One is gone and Two is created, but Two has not had a frame of its own yet.
    world.step();
    EXPECT_EQ(world.find_object("One"), nullptr);
    SceneObject* two = world.find_object("Two");
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->get_component<SceneProbe>()->is_created());
    EXPECT_FALSE(two->get_component<SceneProbe>()->is_started()) << "it starts in the next frame";
    EXPECT_TRUE(keeper.is_alive());
    EXPECT_EQ(keeper.transform().child_count(), 1u);
    EXPECT_EQ(scenes.active_build_index(), 1);
    EXPECT_EQ(scenes.active_scene_name(), "second");
    world.step();
    EXPECT_TRUE(two->get_component<SceneProbe>()->is_started());

    // A request made between frames waits as well: it is carried out at the end of the next step.
    // The pointer two is not used after that step, since its object goes with the scene.
    scenes.load("extra");
    EXPECT_NE(world.find_object("Two"), nullptr) << "not before the end of the frame";
    world.step();
    EXPECT_NE(world.find_object("Three"), nullptr);
    EXPECT_EQ(scenes.active_build_index(), -1) << "not in the build list";
    EXPECT_EQ(scenes.active_scene_name(), "extra");
}

TEST_F(SceneManagerTest, LoadNowFromInsideAnUpdateWaitsForTheEndOfTheFrame) {
    scenes.load_now(0);
    // Many components on many objects, so that the live list a load compacts is long and the
    // loading one sits in its middle.
    std::vector<Ref<LoadNowOnUpdate>> components;
    // 200 objects with 3 components each make 600 components, added in order, so components[i] is
    // number i % 3 on Walker i / 3.
    for (int i = 0; i < 200; ++i) {
        SceneObject& object = world.create_object("Walker" + std::to_string(i));
        for (int c = 0; c < 3; ++c)
            components.emplace_back(&object.add_component<LoadNowOnUpdate>());
    }
    world.step();  // every one has started
    // 301 is 100 * 3 + 1: the second of the three components on Walker100. It has neighbours
    // before and after it on the same object, and whole objects on both sides.
    components[301]->loads = true;

    // The counter is a global that earlier steps have already raised, so it starts again from 0
    // for the frame under test.
    g_updates = 0;
    world.step();
    // An immediate load would destroy the components still waiting for their update and leave the
    // count below 600; a component visited twice would push it above.
    EXPECT_EQ(g_updates, 600);
    // Every component of the old scene had its update in that frame, the loading one's
    // neighbours after it too; then the new scene appeared.
    EXPECT_EQ(scenes.active_scene_name(), "second");
    EXPECT_NE(world.find_object("Two"), nullptr);
    EXPECT_EQ(world.find_object("One"), nullptr);
    // A Ref tests false once its component is destroyed, so these can be held across the load
    // where plain pointers would dangle.
    for (const Ref<LoadNowOnUpdate>& c : components) EXPECT_FALSE(c) << "destroyed by the load";
    EXPECT_FALSE(world.locked());
    world.step();
    EXPECT_TRUE(world.find_object("Two")->get_component<SceneProbe>()->is_started());
}

TEST_F(SceneManagerTest, TheWorldIsLockedWhileAFrameWalksItsObjects) {
    struct Probe : Subsystem {
        Phase phase() const override { return Phase::Late; }
        // The lock can only be seen from within the frame, so the value is kept in a member and
        // checked after step returns.
        void run(World& world) override { locked_in_late = world.locked(); }
        bool locked_in_late = false;
    };
    auto& probe = world.add_subsystem<Probe>();
    EXPECT_FALSE(world.locked());
    world.step();
    EXPECT_TRUE(probe.locked_in_late);
    // Both the lock and the current phase must be given back when the step ends, or later
    // whole-world operations between frames would be refused.
    EXPECT_FALSE(world.locked());
    EXPECT_FALSE(world.current_phase().has_value());
}

TEST_F(SceneManagerTest, BeginningASceneInsideAFrameIsStoppedInDebugBuilds) {
    scenes.load_now(0);
    world.find_object("One")->add_component<BeginSceneOnUpdate>();
    // In a debug build the statement runs in a child process that must die with this message. With
    // NDEBUG defined, gtest simply runs the statement in this process and expects no death.
    EXPECT_DEBUG_DEATH(world.step(), "begin_new_scene inside a frame");
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsAtPointNineUntilActivationIsAllowed) {
    scenes.load_now("first");
    // Loading fills the first 0.9 of the progress, so with 4 frames each step adds 0.9 / 4 =
    // 0.225.
    scenes.set_background_load_frames(4);
    auto load = scenes.load_async(1);
    // Set before the first step, so the load cannot activate its scene by itself once the four
    // frames are over.
    load->allow_scene_activation = false;
    std::vector<float> progress;
    // Two steps more than the load needs: the fifth and sixth show that progress stays at 0.9
    // while activation is held.
    for (int i = 0; i < 6; ++i) {
        world.step();
        progress.push_back(load->progress());
    }
    const float expected[] = {0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f};
    for (std::size_t i = 0; i < progress.size(); ++i)
        EXPECT_FLOAT_EQ(progress[i], expected[i]) << i;
    EXPECT_FALSE(load->is_done());
    EXPECT_NE(world.find_object("One"), nullptr) << "the old scene stays while held";
    EXPECT_EQ(world.find_object("Two"), nullptr);

    // One further step is enough: the scene is swapped, and progress goes from 0.9 to exactly 1.
    load->allow_scene_activation = true;
    world.step();
    EXPECT_TRUE(load->is_done());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world.find_object("One"), nullptr);
    EXPECT_NE(world.find_object("Two"), nullptr);
    EXPECT_EQ(scenes.active_build_index(), 1);
    EXPECT_FALSE(scenes.load_pending());
}

TEST_F(SceneManagerTest, BadRequestsFailAtOnceAndLeaveTheSceneStanding) {
    scenes.load_now(0);
    // The file exists but its JSON is cut off, so the request gets past the check for the file and
    // fails in parsing. It is written after set_content, so scene files are looked up when they
    // are asked for.
    dir.write("scenes/broken.json", R"({"objects": [)");
    struct Case {
        std::function<void()> request;
        std::string file;
        std::string expected;
    };
    // With two scenes listed, 2 is the first index out of range. "../build" would lead to a file
    // that exists, yet it is refused as a name, and the error then gives the scenes folder as its
    // file.
    const Case cases[] = {
        {[&] { scenes.load(2); }, dir.file("build.json"), "a build index from 0 to 1 (got 2)"},
        {[&] { scenes.load(-1); }, dir.file("build.json"), "(got -1)"},
        {[&] { scenes.load_async(7); }, dir.file("build.json"), "(got 7)"},
        {[&] { scenes.load("missing"); }, dir.file("scenes/missing.json"), "an existing file"},
        {[&] { scenes.load("../build"); }, dir.file("scenes"), "a scene name"},
        {[&] { scenes.load("broken"); }, dir.file("scenes/broken.json"), "valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        try {
            // The exception must come out of the request itself, not out of a later step.
            c.request();
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), c.file);
            EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
        }
        // A request left pending after its error would be carried out here and replace the first
        // scene.
        world.step();
        EXPECT_NE(world.find_object("One"), nullptr);
        EXPECT_EQ(scenes.active_scene_name(), "first");
    }
}

TEST_F(SceneManagerTest, ASceneAppearsUnderTheLayerCollisionsOfItsContent) {
    scenes.load_now(0);
    EXPECT_EQ(world.subsystem<PhysicsWorld>(), nullptr) << "no physics.json, no collider";

    dir.write("physics.json", R"({"collides_with": {"8": [0, 9]}})");
    // The new physics.json is handed over with a fresh content object, and the load that follows
    // applies it.
    scenes.set_content(dir.content());
    scenes.load_now("second");
    ASSERT_NE(world.subsystem<PhysicsWorld>(), nullptr);
    const LayerCollisions& layers = world.subsystem<PhysicsWorld>()->layer_collisions();
    // Layers 0 and 9 give bits 0 and 9: 0x001 + 0x200 = 0x201.
    EXPECT_EQ(layers.collides_with(8).bits, 0x201u);
    // Layer 0 has no entry of its own and is in the list of layer 8, so it still collides with
    // every layer.
    EXPECT_EQ(layers.collides_with(0), LayerMask::all());

    // A broken file is reported at the request, as a broken scene is, and nothing changes.
    for (const char* broken :
         {R"({"collides_with": {"8": "all"}})", R"({"layers": {}})", R"({"collides_with": )"}) {
        SCOPED_TRACE(broken);
        // In turn: a text where a list of layers belongs, an object without collides_with, and
        // JSON that is cut off.
        dir.write("physics.json", broken);
        scenes.set_content(dir.content());
        try {
            scenes.load("first");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), dir.file("physics.json"));
        }
        world.step();
        EXPECT_EQ(scenes.active_scene_name(), "second");
    }
}

TEST_F(SceneManagerTest, ComponentsOfALoadedSceneMayAddServices) {
    // The load runs inside the end-of-frame hooks; a service added there joins them safely.
    scenes.load("service");
    world.step();
    ASSERT_NE(world.subsystem<LateService>(), nullptr);
    // Whether the service already ran in the frame that added it is left open. Only the growth is
    // checked: two more frames must add exactly 2, so a service that was skipped or had joined
    // twice would show.
    const int before = world.subsystem<LateService>()->frames;
    world.step_frames(2);
    EXPECT_EQ(world.subsystem<LateService>()->frames, before + 2);
}

TEST(SceneBuildListTest, ListsOnlyExistingScenesAndIsNotNeededByName) {
    TempContent dir;
    dir.write("scenes/a.json", R"({"objects": []})");
    World world;
    SceneManager& scenes = SceneManager::of(world);
    scenes.set_content(dir.content());
    // Without build.json a scene can still be loaded by name; only an index needs the list.
    scenes.load_now("a");
    EXPECT_EQ(scenes.active_build_index(), -1) << "no build list";
    EXPECT_THROW(scenes.load(0), ContentError);

    dir.write("build.json", R"({"scenes": ["a", "ghost"]})");
    scenes.set_content(dir.content());
    try {
        // Index 0 is scene a, which exists, yet the request fails: the list is checked as a whole,
        // and the error points at its second entry, /scenes/1.
        scenes.load(0);
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.json_path(), "/scenes/1");
        EXPECT_NE(e.expected().find("ghost.json does not exist"), std::string::npos) << e.what();
    }
}

}  // namespace
