// The popup bases: scale-in and sounds, Back logging, the close button, and loading popups
// from their resource templates under the right UI root.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/base_popup.h"
#include "game/foundation/event_attributes.h"
#include "game/foundation/popup.h"
#include "game/foundation/sound_control.h"
#include "game/foundation/ui_manager.h"
#include "game/foundation/ui_manager_dont_destroy_onload.h"
#include "tests/game/foundation/foundation_fixture.h"

using namespace engine;
using namespace foundation_test;
namespace fs = std::filesystem;

namespace {

// Counts calls to its own Hide, so a test can tell whether a caller went through the override or
// straight to the base.
class ToastPopup : public BasePopup<ToastPopup> {
  public:
    int hides = 0;
    void Hide() override {
        ++hides;
        BasePopup::Hide();
    }
    ENGINE_DESCRIBED(ToastPopup)
};
ENGINE_REGISTER_COMPONENT(ToastPopup, EventBehaviour) {
    BasePopup<ToastPopup>::DescribeFields(type);
}

// Placed under the persistent UI root.
class KeptPopup : public BasePopup<KeptPopup> {
    ENGINE_DESCRIBED(KeptPopup)
};
ENGINE_REGISTER_COMPONENT(KeptPopup, EventBehaviour) {
    BasePopup<KeptPopup>::DescribeFields(type);
    // The attribute sits on the type, so the root can be chosen before any instance of the popup
    // exists.
    type.attribute(ContDestroyOnloadAttribute(true));
}

// Marked, but with the flag off: an ordinary popup.
class LoosePopup : public BasePopup<LoosePopup> {
    ENGINE_DESCRIBED(LoosePopup)
};
ENGINE_REGISTER_COMPONENT(LoosePopup, EventBehaviour) {
    BasePopup<LoosePopup>::DescribeFields(type);
    type.attribute(ContDestroyOnloadAttribute(false));
}

// Its template is missing, or has no such component on its root.
class MissingPopup : public BasePopup<MissingPopup> {
    ENGINE_DESCRIBED(MissingPopup)
};
ENGINE_REGISTER_COMPONENT(MissingPopup, EventBehaviour) {}
// Differs from MissingPopup in how it fails: its template exists and loads, but the root carries
// another component.
class EmptyPopup : public BasePopup<EmptyPopup> {
    ENGINE_DESCRIBED(EmptyPopup)
};
ENGINE_REGISTER_COMPONENT(EmptyPopup, EventBehaviour) {}

// Adds a SoundControl with one source and a clip named "click", so a popup that makes a sound
// leaves a trace the tests can count.
class PopupTest : public FoundationTest {
  protected:
    PopupTest() {
        SoundControl* sound = nullptr;
        {
            // The source and the clip are assigned while the batch is open, and the batch closes
            // with this block, before any test body runs.
            World::LoadBatch batch(world);
            SceneObject& root = world.create_object("Sounds");
            sound = &root.add_component<SoundControl>();
            sound->sound_sources = {
                &world.create_object("Shot", &root.transform()).add_component<AudioSource>()};
            sound->click = make_clip("click", 0.05);
        }
    }
    // Looks at every clip started since the world was made, so the number only grows; tests
    // compare running totals.
    int clicks() {
        const auto names = played_clips();
        return static_cast<int>(std::count(names.begin(), names.end(), "click"));
    }
    // An object with a popup component of T and its panel, "Panel".
    template <class T>
    T& make_popup(const std::string& name) {
        SceneObject& object = world.create_object(name);
        SceneObject& panel = world.create_object("Panel", &object.transform());
        T& popup = object.add_component<T>();
        // Set after the component is added but before the caller can call Show. The scale-in works
        // on this panel, not on the popup's own object.
        popup.main = &panel.transform();
        return popup;
    }
};

TEST_F(PopupTest, BattlePopupScalesInOnRealTimeWhileTheGameIsPaused) {
    BasePopup<>& popup = make_popup<BasePopup<>>("PopupWinTrain");
    popup.object().set_active(false);
    // With game time stopped, the scale can only move if the popup runs on real time.
    world.time().set_time_scale(0.0f);
    popup.Show();
    EXPECT_TRUE(popup.object().active_self());
    // Read before any step: Show itself puts the panel at 0.2, so no frame is drawn at full size
    // first.
    EXPECT_FLOAT_EQ(popup.main->local_scale().x, 0.2f);
    EXPECT_EQ(clicks(), 1);
    // Half of the 0.2 s. The checks ask only for a value between start and end, which leaves the
    // easing curve free to change.
    world.step_seconds(0.1);
    const float halfway = popup.main->local_scale().y;
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 1.0f);
    world.step_seconds(0.1);
    EXPECT_FLOAT_EQ(popup.main->local_scale().z, 1.0f) << "full size after 0.2 s of real time";

    popup.Hide();
    EXPECT_FALSE(popup.object().active_self());
    // Showing and hiding each play one click, so the total is 2 here and 3 after the next Show.
    EXPECT_EQ(clicks(), 2);
    popup.Show();
    EXPECT_FLOAT_EQ(popup.main->local_scale().x, 0.2f) << "showing again repeats the scale jump";
    EXPECT_EQ(clicks(), 3);
}

TEST_F(PopupTest, PlainPopupScalesInOnGameTimeWithoutSound) {
    Popup& popup = make_popup<Popup>("Plain");
    // Paused before Show, so no part of the scale-in can have run when the panel is read after 0.3
    // s.
    world.time().set_time_scale(0.0f);
    popup.Show();
    world.step_seconds(0.3);
    EXPECT_FLOAT_EQ(popup.main->local_scale().x, 0.2f) << "stands still while paused";
    world.time().set_time_scale(1.0f);
    world.step_seconds(0.3);
    EXPECT_FLOAT_EQ(popup.main->local_scale().x, 1.0f);
    popup.Hide();
    EXPECT_FALSE(popup.object().active_self());
    // The fixture's SoundControl is present and able to play, so the silence comes from the popup
    // itself.
    EXPECT_EQ(clicks(), 0);
}

TEST_F(PopupTest, GenericPopupShowFillsItsAnchorsAndHideLogsBack) {
    ToastPopup& popup = make_popup<ToastPopup>("Toast");
    RectTransform& rect = popup.object().add_component<RectTransform>();
    // Position and size start away from zero, so the zero offsets checked below can only come from
    // Show.
    rect.anchored_position = {30, 40};
    rect.size_delta = {-100, 200};
    popup.object().set_active(false);

    EXPECT_EQ(popup.Show(), &popup);
    EXPECT_TRUE(popup.object().active_self());
    EXPECT_EQ(rect.offset_min(), Vec2(0.0f));
    EXPECT_EQ(rect.offset_max(), Vec2(0.0f));
    // This base starts its panel at 0.67, not at the 0.2 of the other two, and has reached full
    // size after 0.35 s.
    EXPECT_FLOAT_EQ(popup.main->local_scale().x, 0.67f);
    world.step_seconds(0.35);
    EXPECT_FLOAT_EQ(popup.main->local_scale().x, 1.0f);

    popup.Hide();
    EXPECT_FALSE(popup.object().active_self());
    // The text ends in the object's name, "Toast", and not the class name, ToastPopup.
    EXPECT_TRUE(logged(LogLevel::Debug, "Back Toast"));
    EXPECT_EQ(clicks(), 0);
}

TEST_F(PopupTest, PressingTheCloseButtonHidesThroughTheOverride) {
    ToastPopup* popup = nullptr;
    ButtonEffectLogic* close = nullptr;
    {
        World::LoadBatch batch(world);
        SceneObject& object = world.create_object("Toast");
        close =
            &world.create_object("Close", &object.transform()).add_component<ButtonEffectLogic>();
        popup = &object.add_component<ToastPopup>();
        // Assigned before the batch closes. The test never calls Show, so the button has to be
        // connected as part of the popup's creation.
        popup->btnClose = close;
    }
    // The popup closes on the press, not on a completed click, so invoking `onDown` alone is
    // enough.
    close->onDown.Invoke();
    EXPECT_EQ(popup->hides, 1);
    EXPECT_FALSE(popup->object().active_self());
}

// Writes real template files to a temporary folder and makes that folder the world's content, so
// Instance goes through the whole load from disk.
class PopupLoadTest : public PopupTest {
  protected:
    // The process id keeps test processes that run side by side out of each other's folder. Within
    // one process, each fixture removes the folder before the next one makes it again.
    PopupLoadTest()
        : dir_(fs::temp_directory_path() / ("morvath_popups_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_ / "resources" / "Popup");
        write("ToastPopup", "ToastPopup");
        write("KeptPopup", "KeptPopup");
        write("LoosePopup", "LoosePopup");
        // The file is named for EmptyPopup but its component is an Image, which is what makes the
        // root check fail. MissingPopup gets no file at all.
        write("EmptyPopup", "Image");
        SceneManager::of(world).set_content(std::make_shared<Content>(dir_));
    }
    ~PopupLoadTest() override { fs::remove_all(dir_); }

    // An inactive popup placed away from the origin and scaled, with its panel.
    void write(const std::string& name, const std::string& component) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before anything loads it.
        std::ofstream(dir_ / "resources" / "Popup" / (name + ".json")) << R"({"name": ")" << name
                                                                       << R"(", "active": false,
                  "transform": {"position": [5, 6, 7], "scale": [2, 2, 2]},
                  "components": [{"type": ")" << component << R"("}],
                  "children": [{"name": "Panel"}]})";
    }

    fs::path dir_;
};

TEST_F(PopupLoadTest, APopupIsLoadedOnceUnderTheSceneUIRootAndNotShown) {
    SceneObject& ui = world.create_object("UI");
    // The root is moved off the origin so that local and world position differ: a popup at local
    // zero stands at x = 100 in the world.
    ui.transform().set_local_position({100, 0, 0});
    ui.add_component<UIManager>();
    ToastPopup* popup = ToastPopup::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform().parent(), &ui.transform());
    // The template says position (5, 6, 7) and scale 2, so both values were reset when the popup
    // was placed under the root.
    EXPECT_EQ(popup->transform().local_position(), Vec3(0.0f));
    EXPECT_EQ(popup->transform().local_scale(), Vec3(1.0f));
    EXPECT_FALSE(popup->object().active_self()) << "loading does not show it";
    EXPECT_EQ(ToastPopup::Instance(), popup);
    // The argument takes in inactive objects. Without it the hidden popup would not be counted.
    EXPECT_EQ(world.find_all<ToastPopup>(true).size(), 1u);

    // Marked with the flag off: also under the scene's root.
    LoosePopup* loose = LoosePopup::Instance();
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform().parent(), &ui.transform());
}

TEST_F(PopupLoadTest, AMarkedPopupGoesUnderThePersistentUIRoot) {
    // Both roots are present, so the parent found below shows which one the attribute chose and
    // not merely which one existed.
    world.create_object("UI").add_component<UIManager>();
    SceneObject& kept = world.create_object("Kept UI");
    kept.add_component<UIManagerDontDestroyOnload>();
    KeptPopup* popup = KeptPopup::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform().parent(), &kept.transform());
    world.begin_new_scene();
    EXPECT_EQ(KeptPopup::Instance(), popup) << "it survives the scene with its root";
}

TEST_F(PopupLoadTest, AFailedLoadIsReportedAndLeavesTheInstanceEmpty) {
    // The template file is there, so the lack of a UI root is the only reason for this failure.
    EXPECT_EQ(ToastPopup::Instance(), nullptr);
    EXPECT_TRUE(logged(LogLevel::Error, "cannot load the popup Popup/ToastPopup: no UIManager"));

    world.create_object("UI").add_component<UIManager>();
    EXPECT_EQ(MissingPopup::Instance(), nullptr);
    EXPECT_TRUE(logged(LogLevel::Error, "cannot load the popup Popup/MissingPopup"));
    EXPECT_TRUE(logged(LogLevel::Error, "MissingPopup.json"));

    // Counted after the UI root is added and before the load, so that a root left behind by the
    // failed popup would show as one object more.
    const std::size_t objects = world.objects().size();
    EXPECT_EQ(EmptyPopup::Instance(), nullptr);
    EXPECT_TRUE(logged(LogLevel::Error, "Popup/EmptyPopup: its root has no EmptyPopup"));
    EXPECT_EQ(world.objects().size(), objects) << "the half-made popup is removed";

    // An ordinary UI root exists by now. A marked popup does not fall back to it.
    EXPECT_EQ(KeptPopup::Instance(), nullptr) << "no persistent root in the scene";
    EXPECT_TRUE(logged(LogLevel::Error, "no UIManagerDontDestroyOnload"));
}

}  // namespace
