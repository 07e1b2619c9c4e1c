// CoinArrow's zones: a zone tagged "coin_x" is named after its factor, and a name that is not a
// decimal integer is a content error where it is written, never a factor of 0.
#include "game/train/coin_arrow.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/scene/scene_test_support.h"
#include "tests/game/foundation/foundation_fixture.h"

namespace {

class CoinArrowTest : public foundation_test::FoundationTest {
  protected:
    // Loads a multiplier of three zones with these names; the error text, or "" when it loads.
    std::string load_zones(const std::string& middle_name, const std::string& instance_name = "") {
        dir.write("prefabs/Zone.json", R"({"name": "2", "tag": "coin_x"})");
        std::string middle = R"({"name": ")" + middle_name + R"(", "tag": "coin_x"})";
        if (!instance_name.empty())
            middle = R"({"prefab": "Zone", "name": ")" + instance_name + R"("})";
        const std::string text =
            R"({"name": "Multiplier", "children": [{"name": "3", "tag": "coin_x"}, )" + middle +
            R"(, {"name": "Label"}]})";
        dir.write("prefabs/Multiplier.json", text);
        auto content = dir.content();
        engine::SceneLoader loader(world, *content);
        try {
            loader.load_template(
                content->template_document(engine::TemplateFolder::Prefabs, "Multiplier"),
                dir.file("prefabs/Multiplier.json"), nullptr);
        } catch (const engine::ContentError& error) {
            return error.what();
        }
        return "";
    }

    scene_test::TempContent dir;
};

TEST_F(CoinArrowTest, AZoneNamedOtherThanByADecimalIntegerIsAContentError) {
    EXPECT_EQ(load_zones("5"), "");
    EXPECT_EQ(load_zones("10"), "");
    for (const std::string bad : {"x3", "", "3x", "-2", "2.5", "99999999999"}) {
        const std::string error = load_zones(bad);
        EXPECT_NE(error.find("Multiplier.json"), std::string::npos) << error;
        EXPECT_NE(error.find("/children/1/name"), std::string::npos) << error;
        EXPECT_NE(error.find("\"" + bad + "\""), std::string::npos) << error;
        EXPECT_NE(error.find("decimal integer"), std::string::npos) << error;
    }
    // An instance that renames a zone is checked where it renames it.
    EXPECT_EQ(load_zones("", "4"), "");
    const std::string error = load_zones("", "four");
    EXPECT_NE(error.find("/children/1/name"), std::string::npos) << error;
    EXPECT_NE(error.find("\"four\""), std::string::npos) << error;
}

TEST_F(CoinArrowTest, OnlyZonesSetTheFactorAndEachSettingRunsOnChange) {
    CoinArrow& arrow = world.create_object("Arrow").add_component<CoinArrow>();
    EXPECT_EQ(arrow.factor, 1) << "before any zone";
    int changes = 0;
    arrow.onChange = [&] { ++changes; };
    auto collider = [&](const std::string& name, const std::string& tag) -> engine::Collider& {
        engine::SceneObject& zone = world.create_object(name);
        zone.set_tag(tag);
        return zone.add_component<engine::BoxCollider>();
    };
    arrow.on_trigger_enter(collider("3", "coin_x"));
    EXPECT_EQ(arrow.factor, 3);
    arrow.on_trigger_enter(collider("7", "Untagged"));
    EXPECT_EQ(arrow.factor, 3) << "not a zone";
    arrow.on_trigger_enter(collider("5", "coin_x"));
    EXPECT_EQ(arrow.factor, 5);
    EXPECT_EQ(changes, 2);
}

}  // namespace
