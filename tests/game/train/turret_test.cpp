// GunControl: the angle limit, the drag by the first touch outside the HUD, the pull back
// inside the limits, and the swap across owned guns.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "game/data/pref_data.h"
#include "game/foundation/button_effect_logic.h"
#include "game/foundation/sound_control.h"
#include "game/train/gun_control.h"
#include "game/train/train_control.h"
#include "game/train/train_gun_shoot.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/game/foundation/foundation_fixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// A signed angle in -180..180 for comparisons.
float signed_angle(float degrees) {
    // fmod keeps the sign of its input and leaves less than a full turn, so one correction either
    // way is enough: 280 becomes -80. A result of -180 becomes 180, so both spellings of a half
    // turn compare equal.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// The rows fix the form of the result: an angle in 0..360, whatever turn the input was on. 450 is
// 90 and stops at 80; -15 is within 20 below zero and comes back as 345. Exactly 180 counts as
// positive and stops at 80, while 181 is -179 and stops at -80, given as 280.
TEST(GunControlLimitTest, KeepsAnglesWithinTheLimits) {
    const struct {
        // `negative` is a size, not a signed angle: 20 allows down to -20, which is 340.
        float angle, positive, negative, limited;
    } cases[] = {
        {10, 80, 80, 10},   {85, 80, 80, 80},   {180, 80, 80, 80}, {181, 80, 80, 280},
        {350, 80, 80, 350}, {270, 80, 80, 280}, {65, 60, 20, 60},  {335, 60, 20, 340},
        {-15, 60, 20, 345}, {-90, 80, 80, 280}, {370, 80, 80, 10}, {450, 80, 80, 80},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GunControl::LimitAngle(c.angle, c.positive, c.negative), c.limited)
            << c.angle;
}

class TurretTest : public foundation_test::FoundationTest {
  protected:
    TurretTest() {
        // The touch positions in the tests are pixels of this screen, and the HUD test makes its
        // canvas the same size.
        world.set_screen_size(1080, 1920);
        {
            engine::World::LoadBatch batch(world);  // the sources are set before it is created
            sound = &world.create_object("Sound").add_component<SoundControl>();
            sound->sound_sources.emplace_back(&world.create_object("Shot", &sound->transform())
                                                   .add_component<engine::AudioSource>());
        }
        sound->swap_gun = foundation_test::make_clip("swap_gun");
        train = &world.create_object("Train").add_component<TrainControl>();
        // The turret turns only once this is set, so the drag tests need it from the start; the
        // idle test clears it first.
        train->start_fire = true;

        gun_record.powers = {{false, 0, 10}};
        gun_record.rates = {{false, 0, 2}};
        fire = &world.create_object("BtnFire").add_component<ButtonEffectLogic>();
        // This batch lasts to the end of the constructor, so the list of guns, their data and
        // their button are all filled in by the time it closes.
        engine::World::LoadBatch batch(world);
        engine::SceneObject& turret_object = world.create_object("Turret");
        turret = &turret_object.add_component<GunControl>();
        // Three guns, so that a gun not owned can stand between two owned ones.
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& gun =
                world.create_object("Gun" + std::to_string(i), &turret_object.transform());
            // Every gun starts inactive, so the one found active later was mounted by the turret.
            gun.set_active(false);
            TrainGunShoot& shoot = gun.add_component<TrainGunShoot>();
            shoot.data = engine::RecordRef<GunData>(&gun_record, "gun");
            // All the guns share one button, which is why a swap has to take the old gun off it.
            shoot.btn_fire = *fire;
            turret->guns.emplace_back(&gun);
        }
    }

    Vec3 angles() const { return turret->transform().local_euler_angles(); }
    void turn_to(float pitch, float yaw) {
        turret->transform().set_local_euler_angles(Vec3(pitch, yaw, 0.0f));
    }
    engine::Input& input() { return engine::Input::of(world); }
    // The index of the first active gun, or -1 with none: a 2 also shows that guns 0 and 1 are
    // off.
    int mounted() const {
        for (std::size_t i = 0; i < turret->guns.size(); ++i)
            if (turret->guns[i]->active_self()) return static_cast<int>(i);
        return -1;
    }

    GunData gun_record;
    SoundControl* sound = nullptr;
    TrainControl* train = nullptr;
    ButtonEffectLogic* fire = nullptr;
    GunControl* turret = nullptr;
};

TEST_F(TurretTest, ADragTurnsTheTurretOneDegreePerTenPixelsWithinItsLimits) {
    const struct {
        float pitch, yaw;
        Vec2 drag;
        float expected_pitch, expected_yaw;
    } cases[] = {
        {0, 0, {100, 0}, 0, 10},      // right raises the yaw
        {0, 75, {100, 0}, 0, 80},     // stops at the yaw limit
        {0, 350, {-900, 0}, 0, 280},  // -10 - 90 stops at -80
        {55, 0, {0, 100}, 60, 0},     // up raises the pitch, up to 60
        {345, 0, {0, -100}, 340, 0},  // -15 - 10 stops at -20
    };
    world.step();
    for (const auto& c : cases) {
        turn_to(c.pitch, c.yaw);
        const Vec2 start(500, 900);
        input().queue_touch_begin(1, start);
        world.step();
        EXPECT_NEAR(signed_angle(angles().y), signed_angle(c.yaw), 1e-3f)
            << "the frame a touch begins turns nothing";
        // The move goes in a frame of its own, after the one that began the touch, so the whole
        // drag counts: 100 pixels give 10 degrees.
        input().queue_touch_move(1, start + c.drag);
        world.step();
        EXPECT_NEAR(signed_angle(angles().x), signed_angle(c.expected_pitch), 1e-3f)
            << c.pitch << " " << c.yaw;
        EXPECT_NEAR(signed_angle(angles().y), signed_angle(c.expected_yaw), 1e-3f)
            << c.pitch << " " << c.yaw;
        // The next row uses the same touch id, so this touch is ended and a further frame runs
        // before it begins again.
        input().queue_touch_end(1, start + c.drag);
        world.step();
        world.step();
    }
}

TEST_F(TurretTest, ATouchOverTheHudIsSkippedAndTheNextOneDrives) {
    engine::SceneObject& canvas = ui_test::make_canvas(world, 1080, 1920, 1.0f);
    ui_test::make_element(canvas, "Button", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
    world.step();

    input().queue_touch_begin(1, Vec2(100, 100));  // on the button
    world.step();
    // Touch 1 moves 50 pixels but stays on the button. Were it counted, its 5 degrees would add to
    // the 20 that touch 2 makes with its 200 pixels.
    input().queue_touch_move(1, Vec2(150, 100));
    input().queue_touch_begin(2, Vec2(600, 900));
    world.step();
    input().queue_touch_move(2, Vec2(800, 900));
    world.step();
    EXPECT_NEAR(angles().y, 20.0f, 1e-3f) << "only the drag outside the button turns";

    input().queue_touch_end(2, Vec2(800, 900));
    world.step();
    // Touch 1 is now the only one left, and its 40 pixels must not turn the turret by 4 degrees.
    input().queue_touch_move(1, Vec2(190, 100));
    world.step();
    EXPECT_NEAR(angles().y, 20.0f, 1e-3f) << "every touch over the HUD: the turret stays";
}

TEST_F(TurretTest, TheTurretIdlesBeforeTheBattleAndIsPulledBackInsideItsLimitsAfter) {
    train->start_fire = false;
    world.step();
    // Both angles are past their limits of 60 and 80, and no touch is made in this test, so the
    // pull back cannot depend on a drag.
    turn_to(70, 120);
    world.step();
    EXPECT_NEAR(angles().y, 120.0f, 1e-3f);
    train->start_fire = true;
    world.step();
    EXPECT_NEAR(angles().x, 60.0f, 1e-3f);
    EXPECT_NEAR(angles().y, 80.0f, 1e-3f);
}

TEST_F(TurretTest, SwapMountsTheNextOwnedGunAndHandsTheFireButtonOver) {
    // Gun 0 is owned without being set here, so the owned guns are 0 and 2.
    PrefData::SetOwnedGun(2);
    world.step();
    ASSERT_EQ(mounted(), 0) << "the saved gun is mounted before the first frame";
    EXPECT_EQ(turret->cur_gun.get(), turret->guns[0]->get_component<TrainGunShoot>());

    turret->SwapGun();
    EXPECT_EQ(mounted(), 2) << "gun 1 is not owned";
    EXPECT_EQ(turret->cur_gun.get(), turret->guns[2]->get_component<TrainGunShoot>());
    fire->onDown.Invoke();
    EXPECT_TRUE(turret->guns[2]->get_component<TrainGunShoot>()->shooting);
    EXPECT_FALSE(turret->guns[0]->get_component<TrainGunShoot>()->shooting)
        << "an inactive gun no longer answers the fire button";
    // The button is let go before the next swap, so gun 2 is not left with a press held.
    fire->onUp.Invoke();

    // Gun 2 is the last in the list, so this swap also covers the wrap to the start.
    turret->SwapGun();
    EXPECT_EQ(mounted(), 0);
    EXPECT_EQ(PrefData::cur_gun_train(), 0) << "the swap is for this battle only";
    EXPECT_EQ(played_clips(), (std::vector<std::string>{"swap_gun", "swap_gun"}));
}

// No gun is added here, so the test relies on the gun owned in the test above not carrying over.
TEST_F(TurretTest, WithOnlyOneOwnedGunSwapPlaysItsSoundAndChangesNothing) {
    world.step();
    turret->SwapGun();
    EXPECT_EQ(mounted(), 0);
    EXPECT_EQ(played_clips(), (std::vector<std::string>{"swap_gun"}));
}

}  // namespace
