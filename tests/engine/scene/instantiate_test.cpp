// Cloning object trees and instantiating resources: references inside the clone point at the
// clone, others stay; fields are set before on_create; active flags are kept.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using scene_test::SceneProbe;
using scene_test::TempContent;

namespace {

// Gives each test its own content folder and world. dir is declared before world, so the world is
// destroyed first and the folder outlasts it.
class InstantiateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file must exist before dir.content() is called below; the template's "item": "sword"
        // is resolved from it.
        dir.write(
            "data/items.json",
            R"({"type": "SceneProbeItem", "records": [{"name": "sword", "value": {"title": "Sword"}}]})");
        SceneManager::of(world).set_content(dir.content());
    }
    // Loads through the content that the world's scene manager holds, so scenes and instantiated
    // resources draw on the same records and files.
    void load(const std::string& text) {
        SceneLoader(world, SceneManager::of(world).content())
            .load_scene(parse_json_text(text, "s.json"), "s.json");
    }

    TempContent dir;
    World world;
};

TEST_F(InstantiateTest, CloneRemapsReferencesInsideTheTreeAndKeepsOthers) {
    load(R"({"objects": [
      {"name": "Outside", "components": [{"type": "SceneProbe"}]},
      {"name": "Template", "tag": "bullet", "layer": 4, "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
       "components": [{"type": "SceneProbe", "fields": {
           "count": 5, "other": "Template/Inner", "partner": "Outside", "anchor": "Template/Inner",
           "items": ["Template", "Outside", null], "item": "sword",
           "on_fire": [{"target": "Template/Inner", "type": "SceneProbe", "operation": "Add", "argument": 1},
                       {"target": "Outside", "type": "SceneProbe", "operation": "Point", "argument": "Template/Inner"}]}}],
       "children": [{"name": "Inner", "active": false, "components": [{"type": "SceneProbe", "enabled": false}]}]}
    ]})");
    // Looked up before cloning, since the clone gets the same name. Under Holder the clone's child
    // has the path Holder/Template/Inner, which keeps it apart from the original's Template/Inner.
    SceneObject& original = *world.find_object("Template");
    SceneObject& holder = world.create_object("Holder");
    SceneObject& clone = instantiate(original, &holder.transform());

    EXPECT_EQ(clone.name(), "Template");
    EXPECT_EQ(clone.tag(), "bullet");
    EXPECT_EQ(clone.layer(), 4);
    EXPECT_EQ(clone.transform().parent(), &holder.transform());
    EXPECT_EQ(clone.transform().local_position(), Vec3(1, 2, 3)) << "local values are kept";
    EXPECT_EQ(clone.transform().local_scale(), Vec3(2.0f));
    SceneObject* inner = world.find_object("Holder/Template/Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->active_self());
    EXPECT_FALSE(inner->get_component<SceneProbe>()->enabled());
    EXPECT_EQ(inner->get_component<SceneProbe>()->creates, 0) << "inactive: not created yet";

    SceneProbe& p = *clone.get_component<SceneProbe>();
    SceneObject* outside = world.find_object("Outside");
    EXPECT_EQ(p.count, 5);
    // The template's "Template/Inner" was inside the cloned tree, so here it means the clone's
    // Inner, both as an object and, through anchor, as its transform.
    EXPECT_EQ(p.other.get(), inner);
    EXPECT_EQ(p.anchor.get(), &inner->transform());
    EXPECT_EQ(p.partner.get(), outside->get_component<SceneProbe>());
    // One list shows the three outcomes: the template's root becomes the clone, an object outside
    // the tree stays the same, and an empty entry stays empty.
    EXPECT_EQ(p.items[0].get(), &clone);
    EXPECT_EQ(p.items[1].get(), outside);
    EXPECT_EQ(p.items[2], nullptr);
    EXPECT_EQ(p.item->title, "Sword");
    // The probe notes in its create step whether other was already set, so this fails if
    // references were filled in only after on_create.
    EXPECT_TRUE(p.other_set_at_create);
    EXPECT_EQ(p.creates, 1);

    // Fires both copied bindings. Add 1 goes to the clone's Inner and takes its count from 0 to 1,
    // although that object is inactive, while the original's Inner stays at 0. Point goes to
    // Outside, which both trees share.
    p.Fire();
    EXPECT_EQ(inner->get_component<SceneProbe>()->count, 1)
        << "the clone's event calls the clone's child";
    EXPECT_EQ(original.transform().find("Inner")->object().get_component<SceneProbe>()->count, 0);
    EXPECT_EQ(outside->get_component<SceneProbe>()->calls, std::vector<std::string>{"Point Inner"});
}

TEST_F(InstantiateTest, CloneOfAReferenceToADestroyedObjectIsEmpty) {
    load(
        R"({"objects": [{"name": "Gone"}, {"name": "T", "components": [{"type": "SceneProbe", "fields": {"other": "Gone"}}]}]})");
    // T still holds its reference when the target goes. Cloning must then give an empty reference,
    // neither throwing nor copying a link to a destroyed object.
    world.destroy_immediate(*world.find_object("Gone"));
    SceneObject& clone = instantiate(*world.find_object("T"));
    EXPECT_EQ(clone.get_component<SceneProbe>()->other, nullptr);
    EXPECT_EQ(clone.transform().parent(), nullptr);
}

TEST_F(InstantiateTest, UnregisteredComponentsCannotBeCloned) {
    // A local type with no registration: add_component works from the C++ type alone, but cloning
    // needs the registered description and throws std::logic_error.
    struct Unregistered : Component {};
    SceneObject& o = world.create_object("o");
    o.add_component<Unregistered>();
    const std::size_t before = world.objects().size();
    EXPECT_THROW(instantiate(o), std::logic_error);
    // The count is compared after a step, so an object whose destruction waits for the end of a
    // frame has gone by then.
    world.step();
    EXPECT_EQ(world.objects().size(), before) << "the half-made clone is gone";
}

TEST_F(InstantiateTest, ResourcesAreTemplatesByPath) {
    // The resource path leaves out the resources folder and the extension: "Popup/PopupProbe"
    // names this file.
    dir.write("resources/Popup/PopupProbe.json", R"({"name": "PopupProbe", "active": false,
      "components": [{"type": "SceneProbe", "fields": {"label": "popup", "other": "PopupProbe/Main"}}],
      "children": [{"name": "Main"}]})");
    SceneObject& root = world.create_object("UIManager");
    SceneObject& a = instantiate_resource("Popup/PopupProbe", &root.transform());
    // This form is told the world; the one above gets none and has the parent to go by. The world
    // has to be passed when the parent is null, as in the loop below.
    SceneObject& b = instantiate_resource(world, "Popup/PopupProbe", &root.transform());
    EXPECT_EQ(a.transform().parent(), &root.transform());
    EXPECT_FALSE(a.active_self()) << "the template's active flag";
    EXPECT_EQ(a.get_component<SceneProbe>()->label, "popup");
    EXPECT_EQ(a.get_component<SceneProbe>()->other.get(), &a.transform().find("Main")->object());
    // Both instances share a parent and a name, yet each must refer to its own Main and not to the
    // first one found.
    EXPECT_EQ(b.get_component<SceneProbe>()->other.get(), &b.transform().find("Main")->object());

    // A file that does not exist, a path that climbs out of the folder, an absolute path and an
    // empty path segment all end in the same ContentError.
    for (const char* bad : {"Popup/Missing", "../data/items", "/etc/passwd", "Popup//X"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(instantiate_resource(world, bad, nullptr), ContentError);
    }
}

TEST(EventBindingTest, MadeInCodeChecksItsOperationAndReportsAGoneTarget) {
    World world;
    SceneObject& a = world.create_object("a");
    SceneProbe& p = a.add_component<SceneProbe>();
    SceneObject& arg = world.create_object("arg");
    arg.add_component<SceneProbe>();

    // Both mistakes are found when the binding is made, not when it is invoked: an unknown
    // operation, and a text given to Add, which takes a number.
    EXPECT_THROW(EventBinding(&a, "SceneProbe", "Nope"), std::invalid_argument);
    EXPECT_THROW(EventBinding(&a, "SceneProbe", "Add", Argument(std::string("x"))),
                 std::invalid_argument);

    const EventBinding pair(&a, "SceneProbe", "Pair",
                            Argument(static_cast<Component*>(arg.get_component<SceneProbe>())));
    EXPECT_TRUE(pair.invoke());
    EXPECT_EQ(p.calls.back(), "Pair arg");
    // The target stays alive and only the argument goes. invoke() must then return false without
    // calling Pair, so the number of calls stays at 1.
    world.destroy_immediate(arg);
    log::clear_captured();
    EXPECT_FALSE(pair.invoke()) << "its argument is gone";
    EXPECT_EQ(p.calls.size(), 1u);

    const EventBinding add(&a, "SceneProbe", "Add", Argument(3));
    world.destroy_immediate(a);
    EXPECT_FALSE(add.invoke());
    ASSERT_FALSE(log::captured().empty());
    // back() is the latest message, so it must be the one about Add and not one left by the Pair
    // binding above.
    EXPECT_NE(log::captured().back().text.find("SceneProbe.Add"), std::string::npos);
    // A default binding has no target; invoking it returns false and does not throw.
    EXPECT_FALSE(EventBinding().invoke());
}

}  // namespace
