// Scene files and templates: fields of every kind, references by path and id, prefab
// instances with overrides, and content errors that leave nothing behind.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using scene_test::SceneProbe;
using scene_test::SceneProbeMode;
using scene_test::TempContent;

namespace {

// Gives each test a content folder with two linked records, the content read from it, and an empty
// world. The members are destroyed in reverse order, so the world goes before the content and the
// folder.
class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("data/items.json", R"({"type": "SceneProbeItem", "records": [
            {"name": "sword", "value": {"title": "Sword", "next": "shield"}},
            {"name": "shield", "value": {"title": "Shield"}}]})");
        // Taken once the records are on disk. Templates that a test writes afterwards are still
        // found through this content.
        content = dir.content();
    }
    // Parses the text and loads it with a fresh loader, returning the root objects in file order.
    // file is only the name that errors report; nothing is read from it.
    std::vector<SceneObject*> load(const std::string& text,
                                   const std::string& file = "scene.json") {
        return SceneLoader(world, *content).load_scene(parse_json_text(text, file), file);
    }
    // The path must name an object that carries a SceneProbe. A path that finds nothing is
    // reported by name before the object is used.
    SceneProbe& probe(const std::string& path) {
        SceneObject* o = world.find_object(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->get_component<SceneProbe>();
    }

    TempContent dir;
    std::shared_ptr<Content> content;
    World world;
};

TEST_F(SceneLoaderTest, ReadsEveryFieldKindAndResolvesReferencesBeforeCreate) {
    // A refers to B and B/Child, which come later in the file, and B refers back to A. References
    // can therefore be resolved only when all objects of the file exist, and still before any
    // on_create runs.
    const auto roots = load(R"({"objects": [
      {"name": "A", "tag": "Player", "layer": 3,
       "transform": {"position": [1, 2, 3], "euler_angles": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [{"type": "SceneProbe", "fields": {
          "flag": true, "count": 7, "ratio": 0.5, "label": "hi", "mode": "Busy",
          "size": [1, 2], "offset": [1, 2, 3], "tint": "#ff000080",
          "levels": [{"price": 5, "value": 1.5}, {"price": 9}],
          "other": "B/Child", "partner": {"id": "b"}, "anchor": "A/Pivot",
          "items": ["B", null, {"id": "b"}], "item": "sword",
          "on_fire": [{"target": {"id": "b"}, "type": "SceneProbe", "operation": "Add", "argument": 4}]}}],
       "children": [{"name": "Pivot"}]},
      {"name": "B", "id": "b", "active": false,
       "components": [{"type": "SceneProbe", "enabled": false, "fields": {"mode": 1, "partner": "A"}}],
       "children": [{"name": "Child"}]}
    ]})");
    ASSERT_EQ(roots.size(), 2u);
    SceneObject& a = *roots[0];
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_EQ(a.layer(), 3);
    // Compared with a tolerance, since the angle need not come back from the stored rotation as
    // exactly 90.
    EXPECT_NEAR(a.transform().local_euler_angles().y, 90.0f, 1e-3f);
    EXPECT_EQ(a.transform().local_scale(), Vec3(2.0f));
    SceneProbe& p = *a.get_component<SceneProbe>();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.mode, SceneProbeMode::Busy);
    EXPECT_EQ(p.size, Vec2(1, 2));
    // The last two digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p.tint.a, 128.0f / 255.0f, 1e-6f);
    ASSERT_EQ(p.levels.size(), 2u);
    EXPECT_EQ(p.levels[1].price, 9);
    EXPECT_EQ(p.other.get(), world.find_object("B/Child"));
    // The file names an object, here by id, but the field holds a component, so the loader looks
    // up the SceneProbe on that object.
    EXPECT_EQ(p.partner.get(), roots[1]->get_component<SceneProbe>());
    EXPECT_EQ(p.anchor.get(), &world.find_object("A/Pivot")->transform());
    ASSERT_EQ(p.items.size(), 3u);
    // A path and an id lead to the same object, and the null between them keeps its place in the
    // list.
    EXPECT_EQ(p.items[0].get(), roots[1]);
    EXPECT_EQ(p.items[1], nullptr);
    EXPECT_EQ(p.items[2].get(), roots[1]);
    ASSERT_TRUE(p.item);
    EXPECT_EQ(p.item->title, "Sword");
    EXPECT_EQ(p.item->next->title, "Shield") << "records name records";
    // The probe records these flags in its create step, so they show the state at that moment and
    // not after the load.
    EXPECT_TRUE(p.other_set_at_create && p.partner_set_at_create);
    EXPECT_EQ(p.creates, 1);

    SceneProbe& b = *roots[1]->get_component<SceneProbe>();
    EXPECT_FALSE(roots[1]->active_self());
    EXPECT_FALSE(b.enabled());
    // A's file gives the mode as "Busy" and B's gives it as 1; both must end up as the same
    // constant.
    EXPECT_EQ(b.mode, SceneProbeMode::Busy) << "enumerations by value";
    EXPECT_EQ(b.creates, 0) << "an inactive object is created on first activation";

    // The binding targets B by id and passes 4. B is inactive, its component is disabled and has
    // not been created, yet the operation still runs and takes count from 0 to 4.
    p.Fire();
    EXPECT_EQ(b.count, 4) << "the bound operation ran on B's component";
}

TEST_F(SceneLoaderTest, PrefabInstancesGetOverridesAndKeepTheirOwnReferences) {
    // Inside the template, paths start at the template's own root name, "Panel", even when an
    // instance is renamed. Its id "title" belongs to the template, so two instances in one scene
    // do not clash over it.
    dir.write("prefabs/Ui/Panel.json", R"({"name": "Panel",
      "components": [{"type": "SceneProbe", "fields": {"count": 1, "other": "Panel/Title", "partner": {"id": "title"}}}],
      "children": [{"name": "Title", "id": "title", "components": [{"type": "SceneProbe", "fields": {"label": "default"}}]}]})");
    // Left changes its copy in three ways. "fields" sets values on the component the template
    // already has, "overrides" reaches a child by its path below the root, and "components" adds a
    // further one. The override also gives Title the id "left_title", under which the scene's own
    // references can find it.
    load(R"({"objects": [
      {"prefab": "Ui/Panel", "name": "Left", "id": "left", "fields": {"SceneProbe": {"count": 2}},
       "overrides": {"Title": {"fields": {"SceneProbe": {"label": "left"}}, "id": "left_title"}},
       "children": [{"name": "Extra"}], "components": [{"type": "SceneProbe", "fields": {"other": {"id": "left_title"}}}]},
      {"prefab": "Ui/Panel", "name": "Right", "active": false},
      {"name": "Pointer", "components": [{"type": "SceneProbe", "fields": {"other": "Left/Title", "partner": {"id": "left"}}}]}
    ]})");
    SceneObject* left = world.find_object("Left");
    SceneObject* right = world.find_object("Right");
    ASSERT_TRUE(left && right);
    // The template's component comes first and the added one second; the checks below rely on that
    // order.
    const auto left_probes = left->get_components<SceneProbe>();
    ASSERT_EQ(left_probes.size(), 2u) << "the instance added a component";
    EXPECT_EQ(left_probes[0]->count, 2);
    EXPECT_EQ(left_probes[0]->other.get(), world.find_object("Left/Title")) << "its own child";
    EXPECT_EQ(left_probes[1]->other.get(), world.find_object("Left/Title")) << "by the scene's id";
    EXPECT_EQ(probe("Left/Title").label, "left");
    EXPECT_NE(world.find_object("Left/Extra"), nullptr);
    // Right has no overrides, so it shows the template's value 1. The 2 set for Left must not leak
    // into the template or into another instance.
    EXPECT_EQ(right->get_component<SceneProbe>()->count, 1);
    EXPECT_EQ(right->get_component<SceneProbe>()->other.get(), world.find_object("Right/Title"))
        << "each instance references its own children";
    EXPECT_EQ(probe("Right/Title").label, "default");
    EXPECT_FALSE(right->active_self());
    EXPECT_EQ(probe("Pointer").other.get(), world.find_object("Left/Title"));
    // Left has two SceneProbe components, and a reference that names only the object takes the
    // first of them.
    EXPECT_EQ(probe("Pointer").partner.get(), left_probes[0]);
}

TEST_F(SceneLoaderTest, ContentErrorsNameFileAndPathAndLeaveNothingBehind) {
    // Three templates for the cases below: one that contains itself, one that is valid but has no
    // child "No/Such", and one with a text where a number belongs.
    dir.write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    dir.write("prefabs/Good.json", R"({"name": "Good", "children": [{"name": "No"}]})");
    dir.write(
        "prefabs/Broken.json",
        R"({"name": "Broken", "components": [{"type": "SceneProbe", "fields": {"count": "x"}}]})");
    // path is a JSON pointer inside the file that the error names. For a fault in a template it
    // therefore starts at the template's root and not at the scene object that uses it.
    struct Case {
        const char* text;
        const char*
            file;  // the file the error names, relative to the content folder ("" = scene.json)
        const char* path;
        const char* expected;
    };
    // Text that cannot be parsed has an empty path, and that includes 55e5556, a number too large
    // for a double. In the last case "No/Such" appears as "No~1Such", because a JSON pointer
    // writes a slash within a key as ~1.
    const Case cases[] = {
        {R"({"objects": [{"name": "A"})", "", "", "valid JSON"},
        {R"({"objects": [{"layer": 55e5556}]})", "", "", "valid JSON (number overflow"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "",
         "/objects/0/components/0/type", "a registered component type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "AbstractSceneProbe"}]}]})", "",
         "/objects/0/components/0/type", "abstract"},
        {R"({"objects": [{"components": [{"type": "SceneProbe", "fields": {"count": "seven"}}]}]})",
         "", "/objects/0/components/0/fields/count", "a whole number"},
        {R"({"objects": [{"components": [{"type": "SceneProbe", "fields": {"speed": 1}}]}]})", "",
         "/objects/0/components/0/fields/speed", "a field of SceneProbe"},
        {R"({"objects": [{"components": [{"type": "SceneProbe", "fields": {"fired": 1}}]}]})", "",
         "/objects/0/components/0/fields/fired", "run-time state"},
        {R"({"objects": [{"name": "A", "children": [{"components": [{"type": "SceneProbe", "fields": {"other": "A/Nope"}}]}]}]})",
         "", "/objects/0/children/0/components/0/fields/other", "nothing is named \"A/Nope\""},
        {R"({"objects": [{"components": [{"type": "SceneProbe", "fields": {"items": [{"id": "ghost"}]}}]}]})",
         "", "/objects/0/components/0/fields/items/0", "a reference to an object"},
        {R"({"objects": [{"components": [{"type": "SceneProbe", "fields": {"other": 5}}]}]})", "",
         "/objects/0/components/0/fields/other", "an object reference"},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", "",
         "/objects/1/id", "an id unique in the file"},
        {R"({"objects": [{"name": "A"}, {"components": [{"type": "SceneProbe", "fields": {"partner": "A"}}]}]})",
         "", "/objects/1/components/0/fields/partner", "the referenced component type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"on_fire": [{"target": "A", "type": "SceneProbe", "operation": "Jump"}]}}]}]})",
         "", "/objects/0/components/0/fields/on_fire/0/operation", "an operation of SceneProbe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"on_fire": [{"target": "A", "type": "SceneProbe", "operation": "Add", "argument": "two"}]}}]}]})",
         "", "/objects/0/components/0/fields/on_fire/0/argument", "a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"on_fire": [{"target": "A", "type": "SceneProbe", "operation": "Pair", "argument": "A/B"}]}}], "children": [{"name": "B"}]}]})",
         "", "/objects/0/components/0/fields/on_fire/0/argument", "the argument's component type"},
        {R"({"objects": [{"components": [{"type": "SceneProbe", "fields": {"item": "axe"}}]}]})",
         "", "/objects/0/components/0/fields/item", "a SceneProbeItem record"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "", "/objects/0/colour",
         "one of the keys"},
        {R"({"objects": [{"prefab": "Missing"}]})", "", "/objects/0/prefab",
         "a template that exists"},
        {R"({"objects": [{"prefab": "../build"}]})", "", "/objects/0/prefab", "a template path"},
        {R"({"objects": [{"prefab": "Loop"}]})", "prefabs/Loop.json", "/children/0/prefab",
         "does not contain itself"},
        {R"({"objects": [{"name": "Ok"}, {"prefab": "Broken"}]})", "prefabs/Broken.json",
         "/components/0/fields/count", "a whole number"},
        {R"({"objects": [{"prefab": "Good", "overrides": {"No/Such": {}}}]})", "",
         "/objects/0/overrides/No~1Such", "a child of the template's root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty name stands for the scene text itself; any other is turned into the full path,
        // as the error reports it.
        const std::string file = *c.file ? dir.file(c.file) : "scene.json";
        try {
            load(c.text);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            // The file shows where the fault lies. For Broken and Loop it must be the template,
            // although the load started from the scene.
            EXPECT_EQ(e.file(), file);
            EXPECT_EQ(e.json_path(), c.path);
            EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
        }
        // The same world serves each case, and the step lets pending destruction finish first. One
        // case creates "Ok" before the broken template fails, so objects already made have to go
        // as well.
        world.step();
        EXPECT_TRUE(world.objects().empty()) << "a failed load leaves no object behind";
    }
}

TEST_F(SceneLoaderTest, NestingDeeperThanTheLimitIsAnErrorNotACrash) {
    std::string text = R"({"objects": [)";
    // Opens 5000 objects, each inside the children of the one before, and the next loop closes
    // them in turn. The text is valid JSON, so the depth alone causes the error; unlimited
    // recursion could overflow the stack instead.
    for (int i = 0; i < 5000; ++i) text += R"({"children": [)";
    for (int i = 0; i < 5000; ++i) text += "]}";
    text += "]}";
    try {
        load(text);
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(e.expected().find("nested at most"), std::string::npos) << e.what();
    }
    // Runs a frame so that anything still waiting to be destroyed is gone before the world is
    // checked.
    world.step();
    EXPECT_TRUE(world.objects().empty());
}

// Each template includes two copies of the next: 2^20 objects at the bottom, far past the
// budget of one load, which stops it with a content error and leaves nothing behind.
TEST_F(SceneLoaderTest, ALoadPastTheObjectBudgetIsAContentError) {
    // Level0 to Level18 each hold two copies of the next, and Level19 is a plain leaf. A full load
    // would make 1 + 2 + 4 + ... + 2^19 = 1048575 objects from only 20 small files, with no
    // template containing itself.
    const int levels = 20;
    for (int i = 0; i < levels; ++i) {
        const std::string next = "Level" + std::to_string(i + 1);
        // The last level must not name a further template. Otherwise the load could fail on a
        // missing file before it reaches the budget.
        dir.write("prefabs/Level" + std::to_string(i) + ".json",
                  i + 1 < levels ? R"({"children": [{"prefab": ")" + next + R"("}, {"prefab": ")" +
                                       next + R"("}]})"
                                 : R"({"name": "Leaf"})");
    }
    // Takes the content again now that the templates have been written.
    content = dir.content();
    try {
        load(R"({"objects": [{"prefab": "Level0"}]})");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(e.expected().find("at most 100000 objects in one load"), std::string::npos)
            << e.what();
        // Which level is being read when the count passes the limit depends on the order in which
        // the tree is built, so only the common start of the template names is checked.
        EXPECT_NE(e.file().find("prefabs/Level"), std::string::npos) << e.what();
    }
    world.step();
    EXPECT_TRUE(world.objects().empty());

    // Just within the budget, a wide tree loads; destroying it is linear in its size.
    std::string wide = R"({"objects": [{"name": "Crowd", "children": [)";
    // Adds kMaxObjects - 1 empty children, so that with Crowd itself the load makes exactly
    // kMaxObjects objects: the limit is allowed, and only going past it is an error. A comma goes
    // before each child but the first. An empty {} is a valid object, since its keys are optional.
    for (std::size_t i = 0; i + 1 < SceneLoader::kMaxObjects; ++i) wide += i ? ",{}" : "{}";
    wide += "]}]}";
    const std::vector<SceneObject*> roots = load(wide);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->transform().child_count(), SceneLoader::kMaxObjects - 1);
    // Unlike destroy_immediate, this takes effect with the next step, so the world is checked for
    // emptiness only after it. Destroying the root takes its children along.
    world.destroy(*roots[0]);
    world.step();
    EXPECT_TRUE(world.objects().empty());
}

}  // namespace
