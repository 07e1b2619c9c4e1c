// Particle effects and line renderers: the state they hold for the renderer.
#include <gtest/gtest.h>

#include "engine/anim/line_renderer.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"

using namespace engine;

namespace {

// Durations in these tests are chosen so that the checks fall a frame either side of an end: 24
// frames are 0.48 s, 26 are 0.52 s.
class EffectsTest : public ::testing::Test {
  protected:
    EffectsTest() { world.time().set_target_frame_rate(50); }  // 0.02 s a frame
    World world;
};

TEST_F(EffectsTest, AParticleEffectPlaysForItsDurationOrUntilStopped) {
    auto& burst = world.create_object("hp_up_fx").add_component<ParticleEffect>();
    burst.duration = 0.5f;
    EXPECT_FALSE(burst.is_playing());
    burst.play();
    world.step_frames(24);
    EXPECT_TRUE(burst.is_playing());
    EXPECT_NEAR(burst.time(), 0.48f, 1e-5f);
    burst.play();  // starts over
    EXPECT_EQ(burst.time(), 0.0f);
    // 0.52 s counted from the second play(). Had that call not reset the time, the burst would
    // have ended after two more frames.
    world.step_frames(26);
    EXPECT_FALSE(burst.is_playing());

    // Game time: slow motion makes it last longer.
    world.time().set_time_scale(0.5f);
    burst.play();
    // At half speed a frame adds 0.01 s, so 40 frames make 0.4 s of the 0.5 s duration. At full
    // speed they would make 0.8 s and the burst would be over.
    world.step_frames(40);
    EXPECT_TRUE(burst.is_playing());
    world.time().set_time_scale(1.0f);

    auto& looping = world.create_object("speed_up_fx").add_component<ParticleEffect>();
    looping.loop = true;
    looping.play();
    world.step_frames(200);
    EXPECT_TRUE(looping.is_playing());
    looping.stop();
    EXPECT_FALSE(looping.is_playing());
}

TEST_F(EffectsTest, AParticleEffectStopsWhenHiddenAndCanPlayWhenShown) {
    SceneObject& object = world.create_object("par");
    // Hidden before the component is added, so play_on_enable is already set when set_active(true)
    // enables it for the first time.
    object.set_active(false);
    auto& highlight = object.add_component<ParticleEffect>();
    highlight.play_on_enable = true;
    highlight.duration = 0.0f;  // until stopped
    object.set_active(true);
    EXPECT_TRUE(highlight.is_playing());
    world.step_frames(100);
    EXPECT_TRUE(highlight.is_playing());
    object.set_active(false);
    EXPECT_FALSE(highlight.is_playing());

    auto& manual = world.create_object("fireVfx").add_component<ParticleEffect>();
    EXPECT_FALSE(manual.is_playing()) << "plays on enable only when asked to";
}

TEST_F(EffectsTest, ALineRendererKeepsItsPointsAndMaterial) {
    auto& line = world.create_object("line").add_component<LineRenderer>();
    EXPECT_EQ(line.point_count(), 0);
    line.set_point_count(3);
    line.set_point(1, {1.0f, 0.26f, 2.0f});
    EXPECT_EQ(line.point(1), Vec3(1.0f, 0.26f, 2.0f));
    EXPECT_EQ(line.point(2), Vec3(0.0f));
    // Shrinking to 2 and growing to 4 keeps points 0 and 1; the new ones start at zero.
    line.set_point_count(2);
    line.set_point_count(4);
    EXPECT_EQ(line.point(1), Vec3(1.0f, 0.26f, 2.0f)) << "growing keeps the points there";
    EXPECT_EQ(line.point(3), Vec3(0.0f));
    // A negative count is taken as 0 and empties the line, which makes index 0 out of range for
    // the check below.
    line.set_point_count(-1);
    EXPECT_EQ(line.point_count(), 0);

    log::clear_captured();
    line.set_point(0, {5.0f, 5.0f, 5.0f});
    EXPECT_EQ(line.point_count(), 0);
    EXPECT_EQ(log::captured().size(), 1u) << "an index out of range is reported, not written";

    line.material.texture_scale = {4.0f, 1.0f};
    line.material.texture_offset = {-1.5f, 0.0f};
    const TypeInfo* type = Registry::instance().find("LineRenderer");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(
        type->field("material")->write(&line, WriteContext()),
        Json::parse(R"({"texture": "", "texture_scale": [4, 1], "texture_offset": [-1.5, 0]})"));
    ReadContext context("scene.json");
    // Reading the field sets the count too: the line was empty and now has two points.
    type->field("points")->read(&line, Json::parse("[[0, 0, 0], [1, 2, 3]]"), context);
    EXPECT_EQ(line.point_count(), 2);
    EXPECT_EQ(line.point(1), Vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
