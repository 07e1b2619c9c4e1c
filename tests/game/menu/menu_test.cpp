// The menu's pieces that scripts cannot reach: fitting a picture into its box, the level of an
// entry following its place under the list, the menu scene's lists against the authored
// records, the quit request, and the self-starting loading screen over the small content of
// tests/fixtures/menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/button_effect_logic.h"
#include "game/menu/gun_train_select.h"
#include "game/menu/level_select.h"
#include "game/menu/scene_data.h"
#include "game/menu/set_native_ui.h"
#include "game/menu/train_select.h"
#include "game/menu/ui_click.h"
#include "tests/game/foundation/foundation_fixture.h"

namespace {

const std::string kFixture = std::string(MORVATH_CONTENT_DIR) + "/../tests/fixtures/menu";

TEST(SetNativeUITest, FitsTheTextureIntoTheBoxKeepingItsAspect) {
    struct Case {
        int texture_w, texture_h;
        engine::Vec2 best_size, expected;
    };
    const Case cases[] = {
        {200, 100, {150, 150}, {150, 75}},  // wider than the box: its width fills it
        {100, 200, {150, 150}, {75, 150}},  // taller: its height fills it
        {100, 100, {150, 150}, {150, 150}},
        {300, 100, {400, 100}, {300, 100}},  // as wide as the box's shape goes: by height
        {64, 64, {300, 120}, {120, 120}},
    };
    engine::World world;
    engine::SceneObject& object = world.create_object("Picture");
    auto& rect = object.add_component<engine::RectTransform>();
    auto& image = object.add_component<engine::Image>();
    for (const Case& c : cases) {
        // The sprite's own rectangle is smaller: only the texture's size counts.
        const engine::Sprite sprite{"gun", c.texture_w, c.texture_h, 10, 30};
        rect.size_delta = {1, 1};
        SetNativeUI::SetNative(image, &sprite, c.best_size);
        EXPECT_EQ(image.sprite, &sprite);
        EXPECT_FLOAT_EQ(rect.size_delta.x, c.expected.x) << c.texture_w << "x" << c.texture_h;
        EXPECT_FLOAT_EQ(rect.size_delta.y, c.expected.y) << c.texture_w << "x" << c.texture_h;
    }
    SetNativeUI::SetNative(image, nullptr, {150, 150});
    EXPECT_EQ(image.sprite, nullptr);
    EXPECT_FLOAT_EQ(rect.size_delta.x, 120) << "no picture: the size stays";
}

class MenuTest : public foundation_test::FoundationTest {};

TEST_F(MenuTest, AnEntryStartsTheLevelOfItsPlaceUnderTheList) {
    engine::SceneObject& list = world.create_object("List");
    std::vector<LevelSelect*> entries;
    {
        engine::World::LoadBatch batch(world);
        for (const char* name : {"A", "B", "C", "Soon"}) {
            engine::SceneObject& entry = world.create_object(name, &list.transform());
            entry.add_component<ButtonEffectLogic>();
            entries.push_back(&entry.add_component<LevelSelect>());
        }
        entries[3]->coming_soon = true;
        // Reordered before the entries are created: C first, then A, then B.
        entries[2]->transform().set_sibling_index(0);
        entries[3]->transform().set_sibling_index(1);
    }
    EXPECT_EQ(entries[2]->cur_lv, 0);
    EXPECT_EQ(entries[0]->cur_lv, 2);
    EXPECT_EQ(entries[1]->cur_lv, 3);
    EXPECT_EQ(entries[3]->cur_lv, 0) << "a placeholder has no level";
}

// The train and gun indices are the same in every list of the game: the menu's selectors hold
// every authored record in the records' order, with a model or picture each, and its level
// list holds the 15 levels in order.
TEST_F(MenuTest, TheMenuSceneListsEveryTrainGunAndLevelInOrder) {
    engine::SceneManager& scenes = engine::SceneManager::of(world);
    scenes.load_now(0);
    ASSERT_EQ(scenes.active_scene_name(), "menu");
    const engine::RecordDatabase& records = scenes.content().records();
    auto names = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& ref : list) out.push_back(ref.name());
        return out;
    };
    const std::vector<std::string> trains = records.names("TrainData");
    const std::vector<std::string> guns = records.names("GunData");
    ASSERT_FALSE(trains.empty());

    const auto selectors = world.find_all<TrainSelect>(true);
    const auto gun_selectors = world.find_all<GunTrainSelect>(true);
    ASSERT_EQ(selectors.size(), 1u);
    ASSERT_EQ(gun_selectors.size(), 1u);
    EXPECT_EQ(names(selectors[0]->data), trains);
    EXPECT_EQ(selectors[0]->models.size(), trains.size());
    EXPECT_EQ(names(gun_selectors[0]->data), guns);
    EXPECT_EQ(gun_selectors[0]->img_guns.size(), guns.size());

    engine::SceneObject* list = world.find_object("CanvasMenu/SelectLevel/List");
    ASSERT_NE(list, nullptr);
    list->transform().parent()->object().set_active(true);  // creates the entries
    int levels = 0;
    for (engine::Transform* child : list->transform().children()) {
        const LevelSelect* entry = child->object().get_component<LevelSelect>();
        ASSERT_NE(entry, nullptr) << child->object().name();
        if (entry->coming_soon) continue;
        EXPECT_EQ(entry->cur_lv, levels) << child->object().name();
        ++levels;
    }
    EXPECT_EQ(levels, 15);
}

TEST_F(MenuTest, OutGameAsksTheDeviceToQuit) {
    engine::Device& device = engine::Device::current();
    device.quit_requested = false;
    world.create_object("Buttons").add_component<UIClick>().OutGame();
    EXPECT_TRUE(device.quit_requested);
    device.quit_requested = false;
}

TEST(SceneDataTest, LoadingTextCutsThePercentTowardZero) {
    EXPECT_EQ(SceneData::LoadingText(0.4567f), "Loading 45%");
    EXPECT_EQ(SceneData::LoadingText(0.0f), "Loading 0%");
    EXPECT_EQ(SceneData::LoadingText(0.8999f), "Loading 89%");
}

// The loader's progress, as its registered field shows it.
float Progress(const SceneData& loader) {
    const engine::FieldInfo* field =
        engine::Registry::instance().type_of(loader)->field("progress");
    return field->write(&loader, engine::WriteContext{}).get<float>();
}

// Over the fixture's build list: 3 s after its start the loader loads build index 1 in the
// background, counting per cent; from 0.9 on it shows 100% for one frame, then lets level_01
// in and stays, hidden.
TEST_F(MenuTest, TheLoaderWaitsThenCountsThenLetsTheSceneIn) {
    engine::SceneManager& scenes = engine::SceneManager::of(world);
    scenes.set_content(std::make_shared<engine::Content>(kFixture));
    scenes.set_background_load_frames(2000);  // progress steps of 0.00045
    scenes.load_now("loader");
    SceneData* loader = world.find_object("Loader")->get_component<SceneData>();
    engine::SceneObject* screen = world.find_object("Loader/Screen");
    engine::Text* text = world.find_object("Loader/Screen/Text")->get_component<engine::Text>();
    ASSERT_TRUE(loader && screen && text);

    world.step_seconds(2.95);
    EXPECT_FALSE(screen->active_self());
    EXPECT_TRUE(loader->object().persistent());
    EXPECT_EQ(scenes.active_scene_name(), "loader");

    // The sequence writes the text from the progress the previous frame ended with.
    int counted = 0, full = 0;
    bool showed_45_at_4567 = false;
    for (int frame = 0; frame < 3000 && scenes.active_scene_name() != "level_01"; ++frame) {
        const float progress = Progress(*loader);
        world.step();
        if (!screen->active_self()) continue;
        if (text->text == "Loading 100%") {
            ++full;
            EXPECT_GE(progress, 0.9f - 1e-6f);
            continue;
        }
        ++counted;
        EXPECT_EQ(text->text, SceneData::LoadingText(progress));
        const int percent = std::stoi(text->text.substr(8));
        EXPECT_LT(percent, 90) << "never 90 to 99";
        if (progress >= 0.4567f && progress < 0.46f)
            showed_45_at_4567 |= text->text == "Loading 45%";
    }
    EXPECT_EQ(scenes.active_scene_name(), "level_01");
    EXPECT_GT(counted, 1900);
    EXPECT_EQ(full, 1) << "100% stays for one frame";
    EXPECT_TRUE(showed_45_at_4567);
    // The loader outlived the change of scene, its screen hidden; the splash did not.
    EXPECT_EQ(world.find_object("Loader"), &loader->object());
    EXPECT_FALSE(screen->active_self());
    EXPECT_EQ(world.find_object("Splash"), nullptr);
    EXPECT_NE(world.find_object("Level01"), nullptr);
}

}  // namespace
