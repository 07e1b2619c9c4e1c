// Layout of rect transforms under a scaled canvas; expected pixels worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/reflect/registry.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;

namespace {

// Compares in screen pixels with y growing upwards. The tolerance is there because factors such as
// 2/3 give edges like 1453.333, which neither the table nor a float holds exactly.
void expect_rect(const Rect& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.min.x, x0, 1e-3f);
    EXPECT_NEAR(r.min.y, y0, 1e-3f);
    EXPECT_NEAR(r.max.x, x1, 1e-3f);
    EXPECT_NEAR(r.max.y, y1, 1e-3f);
}

TEST(CanvasScalerTest, BlendsWidthAndHeightRatiosLogarithmically) {
    struct Case {
        Vec2 screen;
        float match;
        float factor;
    };
    const Case cases[] = {
        {{1080, 2340}, 0.0f, 1.0f},             // by width: 1080 / 1080
        {{1080, 2340}, 1.0f, 1.21875f},         // by height: 2340 / 1920
        {{720, 1560}, 0.0f, 2.0f / 3.0f},       // 720 / 1080
        {{1440, 2560}, 1.0f, 4.0f / 3.0f},      // 2560 / 1920
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)},  // sqrt(2 x 1)
        {{2160, 1920}, 7.0f, 1.0f},             // match clamped to 1
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.match_width_or_height = c.match;
        EXPECT_NEAR(scaler.scale_factor(c.screen), c.factor, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // One zero side is enough to make the reference unusable: the factor falls back to 1, even
    // though the height ratio could still be worked out.
    scaler.reference_resolution = {0, 1920};
    EXPECT_EQ(scaler.scale_factor({1080, 1920}), 1.0f) << "a broken reference does not divide by 0";
}

// A button anchored to the top-right corner and a bar stretched along the bottom.
struct AnchoredScreen {
    int width, height;
    float match;
    // Expected rectangles in screen pixels, that is, canvas units already multiplied by the scale
    // factor.
    Rect corner, bar;
};

// The layout stays the same and only the screen changes. At 720 x 1560 the canvas is 1080 x 2340
// units, so the corner's right edge is (1080 - 40) x 2/3 = 693.333 and its top (2340 - 60) x 2/3 =
// 1520; its 200 x 100 units become 133.333 x 66.667 pixels.
TEST(RectLayoutTest, SameAnchoredLayoutResolvesOnEveryScreen) {
    const AnchoredScreen screens[] = {
        // 1080 x 2340 by width: factor 1, canvas 1080 x 2340 units.
        {1080, 2340, 0.0f, {{840, 2180}, {1040, 2280}}, {{50, 30}, {1030, 110}}},
        // 1080 x 1920 by height: factor 1, canvas 1080 x 1920.
        {1080, 1920, 1.0f, {{840, 1760}, {1040, 1860}}, {{50, 30}, {1030, 110}}},
        // 720 x 1560 by width: factor 2/3, canvas 1080 x 2340 units.
        {720,
         1560,
         0.0f,
         {{560, 1453.333f}, {693.333f, 1520}},
         {{33.333f, 20}, {686.667f, 73.333f}}},
        // 1440 x 2560 by height: factor 4/3, canvas 1080 x 1920 units.
        {1440,
         2560,
         1.0f,
         {{1120, 2346.667f}, {1386.667f, 2480}},
         {{66.667f, 40}, {1373.333f, 146.667f}}},
    };
    for (const AnchoredScreen& s : screens) {
        // A failure inside expect_rect reports the helper's own line, so the trace is what tells
        // which screen it came from.
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        World world;
        SceneObject& canvas = make_canvas(world, s.width, s.height, s.match);
        // Pivot at its top-right corner, 40 units in from the right and 60 down from the top.
        SceneObject& corner =
            make_element(canvas, "corner", {{1, 1}, {1, 1}, {1, 1}, {-40, -60}, {200, 100}});
        // Full width less 50 units a side, 80 high, its bottom 30 above the screen's.
        SceneObject& bar =
            make_element(canvas, "bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 80}});
        const Rect c = corner.get_component<RectTransform>()->screen_rect();
        const Rect b = bar.get_component<RectTransform>()->screen_rect();
        expect_rect(c, s.corner.min.x, s.corner.min.y, s.corner.max.x, s.corner.max.y);
        expect_rect(b, s.bar.min.x, s.bar.min.y, s.bar.max.x, s.bar.max.y);
    }
}

// The anchors span the whole canvas, so size_delta is added to 1080 x 1920 and gives 880 x 1820.
// With the pivot in the middle, offset_min is position - size_delta / 2 = (30 + 100, -10 + 50) =
// (130, 40), and offset_max is position + size_delta / 2 = (30 - 100, -10 - 50) = (-70, -60).
TEST(RectLayoutTest, OffsetsAreTheCornersDistancesFromTheAnchors) {
    World world;
    SceneObject& canvas = make_canvas(world, 1080, 1920, 1.0f);
    SceneObject& panel =
        make_element(canvas, "panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {30, -10}, {-200, -100}});
    RectTransform& rt = *panel.get_component<RectTransform>();
    EXPECT_EQ(rt.offset_min(), Vec2(130, 40));
    EXPECT_EQ(rt.offset_max(), Vec2(-70, -60));
    expect_rect(rt.screen_rect(), 130, 40, 1010, 1860);

    // Zero offsets: the element fills what its anchors give it.
    rt.set_offset_min({0, 0});
    rt.set_offset_max({0, 0});
    expect_rect(rt.screen_rect(), 0, 0, 1080, 1920);
    // The offsets are not stored apart: setting them rewrites size_delta and anchored_position,
    // which both come back to zero here.
    EXPECT_EQ(rt.size_delta, Vec2(0, 0));
    EXPECT_EQ(rt.anchored_position, Vec2(0, 0));

    // Setting one corner keeps the other where it is.
    rt.set_offset_min({100, 200});
    expect_rect(rt.screen_rect(), 100, 200, 1080, 1920);
}

// The panel covers 240..840 by 760..1160 with its pivot at (540, 960). The label hangs from the
// panel's top-left corner (240, 1160), 20 units in and 20 down, which puts its own top-left corner
// at (260, 1140).
TEST(RectLayoutTest, TransformScaleAndPositionApplyAboutThePivotToTheWholeSubtree) {
    World world;
    SceneObject& canvas = make_canvas(world, 1080, 1920, 1.0f);
    SceneObject& panel = make_element(
        canvas, "panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400}});
    SceneObject& label =
        make_element(panel, "label", {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {100, 50}});
    expect_rect(label.get_component<RectTransform>()->screen_rect(), 260, 1090, 360, 1140);

    panel.transform().set_local_scale({0.5f, 0.5f, 1});  // a popup halfway through its scale-in
    expect_rect(panel.get_component<RectTransform>()->screen_rect(), 390, 860, 690, 1060);
    // The label shrinks about the panel's pivot, not its own: its left edge goes to 540 + (260 -
    // 540) x 0.5 = 400 and its bottom to 960 + (1090 - 960) x 0.5 = 1025.
    expect_rect(label.get_component<RectTransform>()->screen_rect(), 400, 1025, 450, 1050);

    // The local position is added to the place the anchors give, and the panel's own scale does
    // not halve it: the label moves up by the full 100.
    panel.transform().set_local_position({0, 100, 0});
    expect_rect(label.get_component<RectTransform>()->screen_rect(), 400, 1125, 450, 1150);

    // Outside any canvas there is no layout.
    SceneObject& loose = world.create_object("loose");
    EXPECT_FALSE(loose.add_component<RectTransform>().frame().has_value());
}

// The group takes over the panel's rectangle, 100..500 on both axes. The child's anchor and pivot
// are both the top-right corner, so it ends at (500, 500) and starts 50 units before that.
TEST(RectLayoutTest, ObjectWithoutRectTransformFillsItsParent) {
    World world;
    SceneObject& canvas = make_canvas(world, 1080, 1920, 1.0f);
    SceneObject& panel =
        make_element(canvas, "panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400}});
    SceneObject& group = world.create_object("group", &panel.transform());
    SceneObject& child = make_element(group, "child", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    expect_rect(child.get_component<RectTransform>()->screen_rect(), 450, 450, 500, 500);
}

TEST(ImageTest, FilledPartFollowsMethodOriginAndAmount) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        Rect expected;
    };
    // The sides differ in length, so a fill along the wrong axis cannot give the expected
    // rectangle by chance.
    const Rect whole{{0, 0}, {100, 10}};
    const Case cases[] = {
        {FillMethod::None, FillOrigin::Start, 0.3f, whole},
        {FillMethod::Horizontal, FillOrigin::Start, 0.25f, {{0, 0}, {25, 10}}},
        {FillMethod::Horizontal, FillOrigin::End, 0.25f, {{75, 0}, {100, 10}}},
        {FillMethod::Vertical, FillOrigin::Start, 0.5f, {{0, 0}, {100, 5}}},
        {FillMethod::Vertical, FillOrigin::End, 0.5f, {{0, 5}, {100, 10}}},
        {FillMethod::Horizontal, FillOrigin::Start, 1.5f, whole},
        {FillMethod::Horizontal, FillOrigin::Start, -1.0f, {{0, 0}, {0, 10}}},
        // cur / max with max 0
        {FillMethod::Horizontal,
         FillOrigin::Start,
         std::numeric_limits<float>::quiet_NaN(),
         {{0, 0}, {0, 10}}},
    };
    Image image;
    for (const Case& c : cases) {
        image.fill_method = c.method;
        image.fill_origin = c.origin;
        // Plain assignment stores the amount as it is, so filled_rect has to cope with values out
        // of range: 1.5 fills the whole, while -1 and NaN leave a rectangle of zero width.
        image.fill_amount = c.amount;
        EXPECT_EQ(image.filled_rect(whole), c.expected) << "amount " << c.amount;
    }
    // The setter, unlike assignment to the field, clamps before it stores.
    image.SetFillAmount(2.0f);
    EXPECT_EQ(image.fill_amount, 1.0f);
}

TEST(SpriteTest, RegistryLoadsSpritesAndRejectsBrokenEntries) {
    SpriteRegistry& sprites = SpriteRegistry::instance();
    sprites.load(
        Json::parse(R"([{"name": "layout_test.star", "texture": [256, 128], "size": [64, 32]},
                                 {"name": "layout_test.plain", "texture": [16, 8]}])"),
        "sprites.json");
    const Sprite* star = sprites.find("layout_test.star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->texture_width, 256);
    EXPECT_EQ(star->width, 64);
    EXPECT_EQ(sprites.find("layout_test.plain")->height, 8) << "size defaults to the texture's";

    // Each entry pairs a broken list with the path the error must name. For a missing key that is
    // the path it would have had, and an unknown key such as "sise" is an error of its own.
    const std::pair<const char*, const char*> broken[] = {
        {R"([{"name": "x"}])", "/0/texture"},
        {R"([{"name": "x", "texture": [0, 5]}])", "/0/texture"},
        {R"([{"name": "x", "texture": [4, 4], "size": "big"}])", "/0/size"},
        {R"([{"name": "", "texture": [4, 4]}])", "/0/name"},
        {R"([{"name": "x", "texture": [4, 4], "sise": [1, 1]}])", "/0/sise"},
        {R"([{"name": "x", "texture": [4, 4]}, {"name": "y"}])", "/1/texture"},  // x not kept
    };
    // ADD_FAILURE is reached only if load does not throw. A ContentError then has to carry both
    // the file name passed in and the exact path.
    for (const auto& [text, where] : broken) {
        try {
            sprites.load(Json::parse(text), "sprites.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "sprites.json");
            EXPECT_EQ(e.json_path(), where) << text;
        }
    }
    EXPECT_THROW(sprites.load(Json::parse(R"({"name": "x"})"), "sprites.json"), ContentError)
        << "not a list";
    // Several of the lists name "x", one of them in a valid entry ahead of a broken one. Finding
    // nothing shows that a failed load adds none of its entries.
    EXPECT_EQ(sprites.find("x"), nullptr);

    // Scene fields name sprites; an unknown name is a content error.
    World world;
    SceneObject& canvas = make_canvas(world, 1080, 1920, 1.0f);
    SceneObject& icon = make_element(canvas, "icon", {});
    Image& image = *icon.get_component<Image>();
    const FieldInfo* field = Registry::instance().find("Image")->field("sprite");
    ReadContext context("scene.json");
    field->read(&image, "layout_test.star", context);
    // Compares pointers: the field resolves the name to the very sprite that find returned, and
    // that pointer has outlived the failed loads in between.
    EXPECT_EQ(image.sprite, star);
    EXPECT_THROW(field->read(&image, "no_such_sprite", context), ContentError);
    // The failed read left the earlier sprite in place. The native size is the sprite's declared
    // 64 x 32, not its 256 x 128 texture, and it lands in size_delta unchanged because the
    // element's anchors coincide.
    image.SetNativeSize();
    EXPECT_EQ(icon.get_component<RectTransform>()->size_delta, Vec2(64, 32));
}

}  // namespace
