// Draws scenes with the real OpenGL renderer into offscreen pictures and checks what a player
// would see. Needs a display: CTest runs it under xvfb-run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "demo_scene.h"
#include "engine/anim/line_renderer.h"
#include "engine/anim/particle_effect.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/hit_flash.h"
#include "engine/graphics/light.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/reflect/registry.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/gl.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/field_path.h"
#include "engine/script/script.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/shine_effect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/train/boss.h"
#include "game/train/gun_control.h"
#include "game/train/train_battle.h"
#include "game/train/train_gun_shoot.h"
#include "game/train/turn_on_train.h"
#include "tests/support/run_until.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
    int brightness() const { return r + g + b; }
};

Rgb at(const Bitmap& image, Vec2 screen_point) {
    // Screen points count from the bottom, picture rows from the top.
    const int x = static_cast<int>(screen_point.x);
    const int y = image.height - 1 - static_cast<int>(screen_point.y);
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

bool near_color(Rgb pixel, Color c, int tolerance = 3) {
    return std::abs(pixel.r - static_cast<int>(c.r * 255.0f + 0.5f)) <= tolerance &&
           std::abs(pixel.g - static_cast<int>(c.g * 255.0f + 0.5f)) <= tolerance &&
           std::abs(pixel.b - static_cast<int>(c.b * 255.0f + 0.5f)) <= tolerance;
}

// Pixels inside a screen rectangle (y up) for which `test` holds.
template <class Test>
int count_pixels(const Bitmap& image, Rect area, Test test) {
    int n = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y)
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x)
            if (test(at(image, {static_cast<float>(x), static_cast<float>(y)}))) ++n;
    return n;
}

bool is_white(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }

// Mesa's driver keeps some allocations for the life of the process; unloaded at exit, they
// would read as leaks to the sanitizer build's leak checker. Loaded drivers stay loaded.
void keep_gl_driver_loaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name;
            if (name.ends_with("_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

class RenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        WindowOptions options;
        options.visible = false;
        options.width = 270;
        options.height = 480;
        window_ = Window::open(options, error).release();
        ASSERT_NE(window_, nullptr) << error;
        keep_gl_driver_loaded();
        renderer_ = Renderer::create(error).release();
        ASSERT_NE(renderer_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
    }
    void SetUp() override {
        ASSERT_NE(renderer_, nullptr);
        world.set_screen_size(270, 480);
    }

    Camera& add_camera(Vec3 position, Vec3 target, Color clear = {0, 0, 0, 1}) {
        SceneObject& object = world.create_object("Camera");
        object.transform().set_position(position);
        object.transform().look_at(target);
        Camera& camera = object.add_component<Camera>();
        camera.clear_color = clear;
        return camera;
    }
    MeshRenderer& add_shape(PrimitiveShape shape, Vec3 position, Vec3 size, Color color) {
        SceneObject& object = world.create_object("Shape");
        object.transform().set_position(position);
        MeshRenderer& mesh = object.add_component<MeshRenderer>();
        mesh.shape = shape;
        mesh.size = size;
        mesh.color = color;
        return mesh;
    }
    void add_light(Vec3 euler, float intensity = 1.0f) {
        SceneObject& object = world.create_object("Light");
        object.transform().set_euler_angles(euler);
        object.add_component<Light>().intensity = intensity;
    }
    // A canvas scaled from 1080 x 1920, over the whole 270 x 480 screen (4 units a pixel).
    SceneObject& add_canvas() {
        SceneObject& canvas = world.create_object("Canvas");
        canvas.add_component<CanvasScaler>();
        canvas.add_component<Canvas>();
        return canvas;
    }
    // An element at a rectangle of the canvas, in canvas units from its bottom left.
    template <class G>
    G& add_element(SceneObject& parent, Vec2 min, Vec2 size, Color color) {
        SceneObject& object = world.create_object("Element", &parent.transform());
        RectTransform& rt = object.add_component<RectTransform>();
        rt.anchor_min = rt.anchor_max = rt.pivot = Vec2(0.0f);
        rt.anchored_position = min;
        rt.size_delta = size;
        G& graphic = object.add_component<G>();
        graphic.color = color;
        return graphic;
    }

    Bitmap capture() {
        std::optional<Bitmap> image = renderer_->capture(world);
        EXPECT_TRUE(image.has_value());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return image ? *image : Bitmap{};
    }

    static inline Window* window_ = nullptr;
    static inline Renderer* renderer_ = nullptr;
    World world;
};

TEST_F(RenderTest, DemoSceneIsDrawnWhereTheCameraProjectsIt) {
    demo::load_demo(world);
    world.find_object("RenderDemo/Hud")->set_active(false);
    const Bitmap image = capture();
    ASSERT_EQ(image.width, 270);
    ASSERT_EQ(image.height, 480);
    const Camera& camera = *Camera::current(world);
    // The sky: the clear colour at the top.
    EXPECT_TRUE(near_color(at(image, {5, 475}), camera.clear_color));
    // Not blank: many colours, from shapes and shading.
    std::set<int> colors;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        colors.insert(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
    EXPECT_GT(colors.size(), 50u);
    // Each shape is where the camera's projection puts it: the yellow ball, the blue figure,
    // the red wagon.
    const auto projected = [&](const char* path, Vec3 local_point = Vec3(0.0f)) {
        const Transform& t = world.find_object(path)->transform();
        const Vec3 p = camera.world_to_screen_point(t.transform_point(local_point));
        return Vec2(p.x, p.y);
    };
    const Rgb ball = at(image, projected("RenderDemo/Ball", {0.0f, -0.3f, 0.0f}));
    EXPECT_GT(ball.r, ball.b + 60);
    EXPECT_GT(ball.g, ball.b + 40);
    const Rgb figure = at(image, projected("RenderDemo/Figure"));
    EXPECT_GT(figure.b, figure.r + 40);
    // The middle of the wagon body's end towards the camera (its centre is under the roof).
    const Rgb wagon = at(image, projected("RenderDemo/Wagon/Body", {0.0f, -0.1f, -1.5f}));
    EXPECT_GT(wagon.r, wagon.g + 60);

    // With the HUD: its bar across the top, the title's text in it.
    world.find_object("RenderDemo/Hud")->set_active(true);
    const Bitmap with_hud = capture();
    EXPECT_FALSE(near_color(at(with_hud, {5, 475}), camera.clear_color));
    EXPECT_GT(count_pixels(with_hud, {{0, 430}, {270, 480}}, is_white), 100);
}

TEST_F(RenderTest, TheBattleSceneShowsTheChaseUnderItsHud) {
    SceneManager::of(world).load_now("battle_test");
    world.step();
    ASSERT_TRUE(TurnOnTrain::instance && TrainBattle::instance);
    TurnOnTrain::instance->TurnOn();
    world.step_seconds(1.0);
    TrainBattle::instance->StartBattle();
    world.step_seconds(3.0);
    const Bitmap image = capture();

    // Not blank: the sky, the ground, the train and the spider give many colours.
    std::set<int> colours;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) {
            const std::uint8_t* p = image.pixel(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 200u);
    // The HUD's top band holds the boss's and the train's numbers as text.
    EXPECT_GT(count_pixels(image, {{0, 380}, {270, 480}}, is_white), 100);
}

// The opening of the battle test scene, played through its buttons: the lever's button goes
// once used, and the train it starts stays in view while it pulls away from the platform.
TEST_F(RenderTest, AfterTheLeverTheTrainStaysInViewAndItsButtonHides) {
    std::ostringstream out, report;
    ScriptRunner script(world, out, report);
    ASSERT_EQ(script.run_text("load battle_test\n"
                              "frames 2\n"
                              "click StartCanvas/StartPanel/LeverButton\n"
                              "expect active [StartCanvas/StartPanel/LeverButton] false\n"
                              "expect active [StartCanvas/StartPanel/GunButton] true\n",
                              "opening"),
              0)
        << report.str();
    const Transform& train = world.find_object("Train")->transform();
    const Vec3 start = train.position();
    for (int second = 2; second <= 20; second += 2) {
        world.step_seconds(2.0);
        const Vec3 p = Camera::current(world)->world_to_screen_point(train.position());
        EXPECT_GT(p.z, 0.0f) << second << " s after the lever";
        EXPECT_TRUE(p.x > 0 && p.x < 270 && p.y > 0 && p.y < 480)
            << second << " s after the lever, the train is at " << p.x << ", " << p.y;
    }
    EXPECT_GT(glm::length(train.position() - start), 15.0f) << "the train ran";
}

// A bullet's hit shows on the boss in the very frame that takes it: its body is drawn near
// white for a few frames, then in its own colours again.
TEST_F(RenderTest, TheBossFlashesWhiteOnTheFrameOfABulletHit) {
    SceneManager::of(world).load_now("battle_test");
    world.step();
    TurnOnTrain::instance->TurnOn();
    world.step_seconds(1.0);
    TrainBattle::instance->StartBattle();
    world.step_seconds(1.0);
    ASSERT_TRUE(GunControl::instance && GunControl::instance->cur_gun && Boss::instance);
    GunControl::instance->cur_gun->StartShoot();
    const HitFlash* flash = Boss::instance->object().get_component<HitFlash>();
    ASSERT_NE(flash, nullptr);

    // Pale grey to white pixels around the spider on screen (its body is near black, the hit
    // sparks yellow to orange).
    const Transform& spider = Boss::instance->transform();
    const auto pale_pixels = [&](const Bitmap& image) {
        const Vec3 p = Camera::current(world)->world_to_screen_point(spider.position());
        return count_pixels(image, {{p.x - 40, p.y - 20}, {p.x + 40, p.y + 30}},
                            [](Rgb c) { return c.brightness() > 540 && std::abs(c.r - c.b) < 40; });
    };

    const auto boss_hp = [&] { return read_path(world, "Boss.cur_hp").value.get<float>(); };
    const float hp_before = boss_hp();
    ASSERT_GT(test_support::seconds_until(
                  world, [&] { return flash->flashing(); }, 10.0),
              0.0);
    EXPECT_LT(boss_hp(), hp_before) << "the flash is a hit's";
    const int flashed = pale_pixels(capture());
    ASSERT_GT(test_support::seconds_until(
                  world, [&] { return !flash->flashing(); }, 1.0),
              0.0);
    const int plain = pale_pixels(capture());
    EXPECT_GT(flashed, 400) << "its body near white while it flashes";
    EXPECT_LT(plain, flashed / 10) << "in its own dark colours again after a few frames";
}

// A warning's glow draws a shape towards its colour over the light, on the unlit side too; a
// hit's flash shows over the glow.
TEST_F(RenderTest, AGlowTintsAShapeAndAFlashShowsOverIt) {
    add_camera({0, 0, -5}, {0, 0, 0});
    MeshRenderer& shape =
        add_shape(PrimitiveShape::Sphere, {0, 0, 0}, Vec3(2), {0.15f, 0.1f, 0.15f, 1});
    add_light({0, -90, 0});
    const struct {
        Color glow;
        float flash;
        bool red, white;
    } cases[] = {{{1, 0, 0, 0}, 0.0f, false, false},
                 {{1, 0, 0, 0.8f}, 0.0f, true, false},
                 {{1, 0, 0, 0.8f}, 1.0f, false, true}};
    for (const auto& c : cases) {
        shape.glow = c.glow;
        shape.flash = c.flash;
        const Rgb unlit = at(capture(), {135 - 60, 240});
        EXPECT_EQ(unlit.r > 170 && unlit.g < 80, c.red)
            << "glow " << c.glow.a << " flash " << c.flash;
        EXPECT_EQ(unlit.brightness() > 700, c.white) << "glow " << c.glow.a << " flash " << c.flash;
    }
}

TEST_F(RenderTest, FacesTowardsTheLightAreBrighter) {
    add_camera({0, 0, -5}, {0, 0, 0});
    add_shape(PrimitiveShape::Sphere, {0, 0, 0}, Vec3(2), {1, 1, 1, 1});
    add_light({0, -90, 0});  // travelling towards -x: the sphere's right side is lit
    const Bitmap image = capture();
    const Rgb right = at(image, {135 + 60, 240});
    const Rgb left = at(image, {135 - 60, 240});
    EXPECT_GT(right.brightness(), left.brightness() + 150);
    // The unlit side still shows its shape against the black background.
    EXPECT_GT(left.brightness(), 60);
}

TEST_F(RenderTest, OutsideFacesAreDrawnForEveryShapeEvenWhenMirrored) {
    // Light from behind the camera: an outside face turned to the camera is fully lit, an
    // inside face (a winding fault) would be dark.
    add_camera({0, 0, -6}, {0, 0, 0});
    add_light({0, 0, 0});
    const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere,
                                     PrimitiveShape::Cylinder, PrimitiveShape::Capsule};
    for (PrimitiveShape shape : shapes) {
        for (float mirror : {1.0f, -1.0f}) {
            MeshRenderer& mesh = add_shape(shape, {0, 0, 0}, {1.5f, 2.0f, 1.5f}, {1, 1, 1, 1});
            mesh.transform().set_local_scale({mirror, 1, 1});
            const Rgb centre = at(capture(), {135, 240});
            EXPECT_GT(centre.brightness(), 3 * 200)
                << static_cast<int>(shape) << " mirror " << mirror;
            world.destroy_immediate(mesh.object());
        }
    }
    // A plane faces up: seen from above it is lit, from below it is not drawn.
    world.find_object("Camera")->transform().set_position({0, 5, 0.01f});
    world.find_object("Camera")->transform().look_at({0, 0, 0});
    world.find_object("Light")->transform().set_euler_angles({90, 0, 0});
    add_shape(PrimitiveShape::Plane, {0, 0, 0}, {4, 1, 4}, {1, 1, 1, 1});
    EXPECT_GT(at(capture(), {135, 240}).brightness(), 3 * 200);
    world.find_object("Camera")->transform().set_position({0, -5, 0.01f});
    world.find_object("Camera")->transform().look_at({0, 0, 0});
    EXPECT_EQ(at(capture(), {135, 240}).brightness(), 0);
}

TEST_F(RenderTest, TranslucentShapesBlendOverWhatIsBehindThem) {
    add_camera({0, 0, -6}, {0, 0, 0});
    add_light({0, 0, 0});
    add_shape(PrimitiveShape::Box, {0, 0, 2}, {3, 3, 0.1f}, {0, 0, 1, 1});
    add_shape(PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0.5f});
    const Rgb mixed = at(capture(), {135, 240});
    EXPECT_GT(mixed.r, 60);
    EXPECT_GT(mixed.b, 60);
    // An invisible shape leaves the blue wall as it is.
    world.find_all<MeshRenderer>()[1]->color.a = 0.0f;
    const Rgb wall = at(capture(), {135, 240});
    EXPECT_EQ(wall.r, 0);
    EXPECT_GT(wall.b, 200);
}

TEST_F(RenderTest, TheCurrentCameraDecidesTheViewAndWithoutOneThePictureIsBlack) {
    EXPECT_TRUE(near_color(at(capture(), {135, 240}), {0, 0, 0, 1}));
    Camera& low = add_camera({0, 0, -5}, {0, 0, 0}, {1, 0, 0, 1});
    Camera& high = add_camera({0, 0, -5}, {0, 0, 0}, {0, 1, 0, 1});
    high.priority = 1;
    EXPECT_TRUE(near_color(at(capture(), {135, 240}), {0, 1, 0, 1}));
    high.object().set_active(false);
    EXPECT_TRUE(near_color(at(capture(), {135, 240}), low.clear_color));
    // Disabled mesh renderers and those on inactive objects are not drawn.
    MeshRenderer& mesh = add_shape(PrimitiveShape::Box, {0, 0, 0}, Vec3(1), {0, 0, 1, 1});
    mesh.set_enabled(false);
    EXPECT_TRUE(near_color(at(capture(), {135, 240}), low.clear_color));
    mesh.set_enabled(true);
    EXPECT_FALSE(near_color(at(capture(), {135, 240}), low.clear_color));
    mesh.object().set_active(false);
    EXPECT_TRUE(near_color(at(capture(), {135, 240}), low.clear_color));
}

TEST_F(RenderTest, TheHudDrawsPanelsAndTextOverTheScene) {
    demo::load_demo(world);
    world.find_object("RenderDemo/Hud")->set_active(false);
    SceneObject& canvas = add_canvas();
    // A dark bar along the top, 200 units (50 pixels) high, with a white text in it.
    add_element<engine::Image>(canvas, {0, 1720}, {1080, 200}, {0.1f, 0.1f, 0.15f, 1});
    Text& text = add_element<Text>(canvas, {40, 1740}, {1000, 160}, {1, 1, 1, 1});
    text.text = "Coins 1250";
    text.font_size = 80;
    text.alignment = TextAlignment::Left;
    const Bitmap image = capture();
    const Rect hud{{0, 430}, {270, 480}};
    const Rect text_box{{10, 435}, {260, 475}};
    const int text_pixels = count_pixels(image, hud, is_white);
    EXPECT_GT(text_pixels, 150);
    EXPECT_EQ(count_pixels(image, hud, is_white), count_pixels(image, text_box, is_white))
        << "no text outside its rectangle";
    // Left-aligned at 20 pixels per em, "Coins 1250" fits in the left half of the box.
    EXPECT_EQ(count_pixels(image, {{140, 430}, {270, 480}}, is_white), 0);
    // The bar covers the sky it is drawn over.
    EXPECT_TRUE(near_color(at(image, {265, 440}), {0.1f, 0.1f, 0.15f, 1}));

    text.alignment = TextAlignment::Right;
    const Bitmap right = capture();
    EXPECT_EQ(count_pixels(right, {{0, 430}, {130, 480}}, is_white), 0);
    EXPECT_GT(count_pixels(right, hud, is_white), 150);
    // A long text breaks into lines between its words, within its width.
    text.text = "Find the lever and start the train before time runs out";
    text.alignment = TextAlignment::Center;
    const Bitmap wrapped = capture();
    auto rows_with_text = [&](const Bitmap& b) {
        int rows = 0;
        for (int y = 430; y < 480; ++y)
            rows += count_pixels(b, {{0, static_cast<float>(y)}, {270, y + 1.0f}}, is_white) > 0;
        return rows;
    };
    EXPECT_GT(rows_with_text(wrapped), rows_with_text(image) + 10);
    EXPECT_EQ(count_pixels(wrapped, {{0, 430}, {9, 480}}, is_white), 0);
    EXPECT_EQ(count_pixels(wrapped, {{261, 430}, {270, 480}}, is_white), 0);
}

// Pictures and texts are drawn in batches, yet what overlaps keeps the draw list's order: a
// panel drawn after a text covers it, a text drawn after the panel shows on it, and so on
// through several layers (a popup over a labelled button over a bar), and a plain rectangle
// over a rounded panel (they have programs of their own) covers it.
TEST_F(RenderTest, BatchedInterfaceKeepsTheOrderOfWhatOverlaps) {
    SceneObject& canvas = add_canvas();
    const Color grey{0.3f, 0.3f, 0.3f, 1}, blue{0.1f, 0.2f, 0.8f, 1}, red{0.8f, 0.1f, 0.1f, 1};
    const auto label = [&](Vec2 min, const char* words) {
        Text& text = add_element<Text>(canvas, min, {1000, 160}, {1, 1, 1, 1});
        text.text = words;
        text.font_size = 100;
        text.alignment = TextAlignment::Left;
        return &text;
    };
    add_element<engine::Image>(canvas, {0, 1500}, {1080, 400}, grey);  // bar
    label({40, 1620}, "UNDERNEATH");                                   // on the bar
    add_element<engine::Image>(canvas, {0, 1600}, {1080, 200}, blue);  // over the label
    label({40, 1620}, "OVER");                                         // on that
    add_element<engine::Image>(canvas, {0, 1000}, {1080, 400}, red);   // apart
    const Color green{0.1f, 0.7f, 0.2f, 1};
    add_element<engine::Image>(canvas, {0, 200}, {1080, 300}, green).sprite =
        &SpriteRegistry::instance().add({"panel", 64, 64, 64, 64});
    add_element<engine::Image>(canvas, {300, 250}, {400, 200}, grey);  // over the panel
    const Bitmap image = capture();
    // The band of the blue panel (pixels 400 to 450) shows white text only from "OVER": right
    // of where "OVER" ends, nothing of the longer "UNDERNEATH" shows through.
    const Rect band{{0, 402}, {270, 448}};
    EXPECT_GT(count_pixels(image, band, is_white), 100);
    EXPECT_GT(count_pixels(image, band, [&](Rgb p) { return near_color(p, blue, 8); }), 5000);
    EXPECT_EQ(count_pixels(image, {{110, 402}, {270, 448}}, is_white), 0)
        << "the blue panel hides the first label, and the second one is shorter";
    EXPECT_TRUE(near_color(at(image, {135, 300}), red));
    EXPECT_TRUE(near_color(at(image, {135, 380}), grey));
    EXPECT_TRUE(near_color(at(image, {125, 87}), grey)) << "the plain rectangle on the panel";
    EXPECT_TRUE(near_color(at(image, {30, 87}), green));
}

TEST_F(RenderTest, ImagesShowTheirFillMaskAndShine) {
    SceneObject& canvas = add_canvas();
    const Color red{1, 0, 0, 1};
    // A bar 800 x 100 units (200 x 25 pixels) half filled from the left.
    engine::Image& bar = add_element<engine::Image>(canvas, {140, 400}, {800, 100}, red);
    bar.fill_method = FillMethod::Horizontal;
    bar.fill_amount = 0.5f;
    // A panel 400 units wide under a mask 200 units wide: only its left half shows.
    SceneObject& mask = world.create_object("Mask", &canvas.transform());
    RectTransform& mask_rect = mask.add_component<RectTransform>();
    mask_rect.anchor_min = mask_rect.anchor_max = mask_rect.pivot = Vec2(0.0f);
    mask_rect.anchored_position = {140, 1000};
    mask_rect.size_delta = {200, 200};
    mask.add_component<RectMask>();
    add_element<engine::Image>(mask, {0, 0}, {400, 200}, {0, 1, 0, 1})
        .transform()
        .set_local_position({0, 0, 0});
    const Bitmap image = capture();
    EXPECT_TRUE(near_color(at(image, {60, 112}), red));
    EXPECT_TRUE(near_color(at(image, {120, 112}), red));
    EXPECT_TRUE(near_color(at(image, {140, 112}), {0, 0, 0, 1}));
    EXPECT_TRUE(near_color(at(image, {50, 275}), {0, 1, 0, 1}));
    EXPECT_TRUE(near_color(at(image, {100, 275}), {0, 0, 0, 1}));
    bar.fill_amount = 0.0f;
    EXPECT_TRUE(near_color(at(capture(), {60, 112}), {0, 0, 0, 1}));

    // A shine band in the middle of a plain panel lightens its middle, not its ends.
    bar.fill_method = FillMethod::None;
    ShineEffect& shine = bar.object().add_component<ShineEffect>();
    shine.color = {1, 1, 1, 1};
    shine.duration = 2.0f;
    world.step_seconds(1.0);  // half a sweep: the band's centre is in the middle
    ASSERT_NEAR(shine.progress(), 0.5f, 0.05f);
    const Bitmap shining = capture();
    EXPECT_GT(at(shining, {135, 112}).g, 200);
    EXPECT_TRUE(near_color(at(shining, {45, 112}), red));
    EXPECT_TRUE(near_color(at(shining, {230, 112}), red));
}

TEST_F(RenderTest, SpritesAreDrawnAsPicturesOfTheirNamesShape) {
    SceneObject& canvas = add_canvas();
    const Color blue{0, 0, 1, 1};
    // 400 x 400 units: 100 x 100 pixels from (80, 80).
    engine::Image& image = add_element<engine::Image>(canvas, {320, 320}, {400, 400}, blue);
    const struct {
        const char* sprite;  // nullptr: no sprite, a plain rectangle
        bool corner, edge_middle;
    } cases[] = {{nullptr, true, true}, {"panel", false, true}, {"joystick_knob", false, true}};
    for (const auto& c : cases) {
        image.sprite =
            c.sprite ? &SpriteRegistry::instance().add({c.sprite, 64, 64, 64, 64}) : nullptr;
        const Bitmap b = capture();
        EXPECT_TRUE(near_color(at(b, {130, 130}), blue)) << (c.sprite ? c.sprite : "none");
        EXPECT_EQ(near_color(at(b, {81, 81}), blue), c.corner) << (c.sprite ? c.sprite : "none");
        EXPECT_EQ(near_color(at(b, {81, 130}), blue), c.edge_middle)
            << (c.sprite ? c.sprite : "none");
    }
    // A disc is round: a point inside the square but outside the circle stays empty.
    EXPECT_TRUE(near_color(at(capture(), {92, 92}), {0, 0, 0, 1}));
}

TEST_F(RenderTest, PlayingParticleEffectsAndLinesAreDrawn) {
    add_camera({0, 0, -5}, {0, 0, 0});
    SceneObject& sparks = world.create_object("Sparks");
    ParticleEffect& effect = sparks.add_component<ParticleEffect>();
    effect.duration = 1.0f;
    const auto lit = [](Rgb p) { return p.brightness() > 30; };
    const Rect everything{{0, 0}, {270, 480}};
    EXPECT_EQ(count_pixels(capture(), everything, lit), 0) << "not playing";
    effect.play();
    world.step_seconds(0.3);
    const Bitmap playing = capture();
    EXPECT_GT(count_pixels(playing, everything, lit), 100);
    // Sparks leave from the effect's position and fade: gone once the play is over.
    EXPECT_GT(count_pixels(playing, {{95, 200}, {175, 330}}, lit),
              count_pixels(playing, everything, lit) / 2);
    world.step_seconds(1.0);
    EXPECT_EQ(count_pixels(capture(), everything, lit), 0);

    // A textured line across the screen at the camera's height: drawn along its points, with
    // a pattern that moves with the material's offset.
    SceneObject& guide = world.create_object("Guide");
    LineRenderer& line = guide.add_component<LineRenderer>();
    line.width = 0.3f;
    line.color = {1, 1, 1, 1};
    line.material.texture = "arrow";
    line.material.texture_scale = {6, 1};
    line.set_point_count(3);
    line.set_point(0, {-2, 0, 0});
    line.set_point(1, {0, 0, 0});
    line.set_point(2, {2, 0, 0});
    const Bitmap drawn = capture();
    const Rect strip{{40, 232}, {230, 248}};
    EXPECT_GT(count_pixels(drawn, strip, lit), 1000);
    EXPECT_EQ(count_pixels(drawn, {{0, 0}, {270, 220}}, lit), 0);
    EXPECT_EQ(count_pixels(drawn, {{0, 260}, {270, 480}}, lit), 0);
    line.material.texture_offset = {0.25f, 0};
    const Bitmap scrolled = capture();
    int changed = 0;
    for (int x = 40; x < 230; ++x) {
        const float fx = static_cast<float>(x);
        changed +=
            std::abs(at(drawn, {fx, 240}).brightness() - at(scrolled, {fx, 240}).brightness()) > 60;
    }
    EXPECT_GT(changed, 20);
}

// The developer overlays: off until their key, then drawn over the game's picture; the key
// is theirs, not the game's.
TEST_F(RenderTest, DeveloperOverlaysShowWithTheirKeys) {
    std::string error;
    const std::unique_ptr<DevOverlay> overlay = DevOverlay::open(*window_, error);
    ASSERT_NE(overlay, nullptr) << error;
    add_camera({0, 0, -5}, {0, 0, 0});
    OffscreenTarget target(270, 480);
    ASSERT_TRUE(target.complete());
    const auto draw = [&] {
        target.bind();
        renderer_->draw(world, 270, 480);
        FrameParts parts;
        parts.phases[static_cast<std::size_t>(Phase::Update)] = 0.004f;
        parts.phases[static_cast<std::size_t>(Phase::Render)] = 0.011f;
        parts.draw = 0.004f;
        parts.present = 0.002f;
        parts.wait = 0.005f;
        overlay->record(parts);
        overlay->draw(world);
        OffscreenTarget::unbind();
        return target.read();
    };
    const auto lit = [](Rgb p) { return p.brightness() > 60; };
    const Rect corner{{0, 380}, {200, 480}};  // where the frame times open
    EXPECT_EQ(count_pixels(draw(), corner, lit), 0) << "nothing over the game at first";

    SDL_Event f3{};
    f3.type = SDL_KEYDOWN;
    f3.key.keysym.sym = SDLK_F3;
    EXPECT_TRUE(overlay->take(f3));
    EXPECT_TRUE(overlay->visible());
    draw();  // the first frame lays the window out
    EXPECT_GT(count_pixels(draw(), corner, lit), 500) << "the frame times over the game";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_TRUE(overlay->take(f3));
    EXPECT_FALSE(overlay->visible());
    SDL_Event other = f3;
    other.key.keysym.sym = SDLK_f;
    EXPECT_FALSE(overlay->take(other)) << "other keys are the game's";
}

TEST_F(RenderTest, ShadersAlsoBuildAsGlslEs) {
    if (!GLEW_ARB_ES3_compatibility) GTEST_SKIP() << "the driver has no GLSL ES 3.00";
    std::string error;
    EXPECT_NE(Renderer::create(error, GlslDialect::Es300), nullptr) << error;
}

TEST_F(RenderTest, ScreenshotsAreWrittenAsPng) {
    demo::load_demo(world);
    const Bitmap image = capture();
    const std::string path =
        (std::filesystem::temp_directory_path() / "morvath_render_test.png").string();
    std::string error;
    ASSERT_TRUE(save_png(image, path, error)) << error;
    int w = 0, h = 0, channels = 0;
    stbi_uc* read = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, image.width);
    EXPECT_EQ(h, image.height);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), read));
    stbi_image_free(read);
    std::remove(path.c_str());

    EXPECT_FALSE(save_png(image, "/nonexistent-dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
}

}  // namespace
