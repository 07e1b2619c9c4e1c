// Train guns and bullets: the fire timing, the shot's sound, animation and recoil, the bullets'
// launch, flight and return, the rocket's arc, and pools shared through a template.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/anim/animation_controller.h"
#include "engine/physics/rigid_body.h"
#include "game/data/pref_data.h"
#include "game/foundation/button_effect_logic.h"
#include "game/foundation/object_pool.h"
#include "game/foundation/sound_control.h"
#include "game/train/bullet.h"
#include "game/train/bullet_rocket.h"
#include "game/train/canvas_train.h"
#include "game/train/train_control.h"
#include "game/train/train_gun_shoot1.h"
#include "tests/game/foundation/foundation_fixture.h"
#include "tests/game/train/battle_fixture.h"

using engine::Vec3;
using train_test::number;

namespace {

// 64 frames a second: each frame is exactly 1/64 s, so sums of frame times are exact.
constexpr int kFps = 64;

// Builds a scene a gun can fire in: a sound control with one source, a train, an object pool, a
// fire button and a turret turned 90 degrees about y. A test makes an inactive bullet template,
// hands it to make_gun, then steps at least one frame before it shoots, either through the button
// or by calling Shoot directly. Expected values follow from the record and from the frame length
// of 1/64 s, so changing either one shifts the numbers in the tests.
class GunTest : public foundation_test::FoundationTest {
  protected:
    GunTest() {
        {
            engine::World::LoadBatch batch(world);  // the sources are set before it is created
            sound = &world.create_object("Sound").add_component<SoundControl>();
            sound->sound_sources.emplace_back(&world.create_object("Shot", &sound->transform())
                                                   .add_component<engine::AudioSource>());
        }
        using foundation_test::make_clip;
        sound->gun_shoot1 = make_clip("gun_shoot1");
        sound->gun_shoot2 = make_clip("gun_shoot2");
        sound->gun_shoot3 = make_clip("gun_shoot3");
        sound->gun_shoot4 = make_clip("gun_shoot4");
        train = &world.create_object("Train").add_component<TrainControl>();
        world.time().set_target_frame_rate(kFps);
        pools = &world.create_object("Pools").add_component<ObjectPool>();
        fire = &world.create_object("BtnFire").add_component<ButtonEffectLogic>();
        turret = &world.create_object("Turret");
        turret->transform().set_local_euler_angles(Vec3(0, 90, 0));

        // The third number of an entry is its value: 25 damage, and 4 shots a second, which puts
        // 0.25 s or 16 frames between shots. The bullet speed is multiplied by the frame time at
        // launch, so 640 gives 640 / 64 = 10 units a second.
        record.type = GunType::Gun;
        record.bullet_speed = 640;
        record.powers = {{false, 0, 25}};
        record.rates = {{false, 0, 4}};
    }

    // An inactive bullet template tagged "bullet" with a body without gravity.
    template <class B = Bullet>
    engine::SceneObject& make_template(const std::string& name, bool gravity = false) {
        engine::SceneObject& bullet = world.create_object(name);
        // The pool clones this object, so the template itself stays switched off; a shot activates
        // the pooled bullet it takes.
        bullet.set_active(false);
        bullet.set_tag("bullet");
        bullet.add_component<engine::RigidBody>().use_gravity = gravity;
        bullet.add_component<B>();
        return bullet;
    }

    TrainGunShoot1& make_gun(const std::string& name, engine::SceneObject& bullet_template,
                             int count = 2) {
        // The batch lasts until the return, so the fields below are set before the gun is created.
        // A test can still change a field such as set_parent between this call and its first
        // frame.
        engine::World::LoadBatch batch(world);
        engine::SceneObject& gun = world.create_object(name, &turret->transform());
        engine::SceneObject& body = world.create_object("Body", &gun.transform());
        engine::SceneObject& muzzle = world.create_object("Muzzle", &body.transform());
        muzzle.transform().set_local_position(Vec3(0, 0, 2));
        TrainGunShoot1& shoot = gun.add_component<TrainGunShoot1>();
        // The gun refers to the fixture's record rather than to a copy, so a test can change
        // record.type between two shots and the next shot follows it.
        shoot.data = engine::RecordRef<GunData>(&record, "gun");
        // Every gun gets a Pool object of its own here. Pools with the same template are merged
        // into one by the time the first frame is over.
        shoot.bullet_pool = std::make_shared<Pool>("bullets", &bullet_template, count);
        shoot.btn_fire = *fire;
        shoot.shoot_pos = muzzle.transform();
        shoot.gun_parent = body.transform();
        engine::SceneObject& effect = world.create_object("Par", &gun.transform());
        effect.set_active(false);
        shoot.par = effect;
        return shoot;
    }

    // Counts the clips played since the fixture was built. Nothing resets it, so the tests compare
    // running totals.
    int shots() { return static_cast<int>(played_clips().size()); }
    void frames(int n) { world.step_frames(n); }

    GunData record;
    SoundControl* sound = nullptr;
    TrainControl* train = nullptr;
    ObjectPool* pools = nullptr;
    ButtonEffectLogic* fire = nullptr;
    engine::SceneObject* turret = nullptr;
};

TEST_F(GunTest, HeldFireShootsOnTheFirstFrameTheRateHasGathered) {
    TrainGunShoot1& gun = make_gun("Gun", make_template("Bullet"));
    frames(kFps);  // 1 s since the gun's first frame
    fire->onDown.Invoke();
    EXPECT_EQ(shots(), 1) << "a press after a pause fires at once";
    EXPECT_TRUE(gun.par->active_self());
    // 15 frames are 0.234 s, one frame short of the 0.25 s between shots; the next frame completes
    // it. The 48 frames after that hold exactly three more shots.
    frames(15);
    EXPECT_EQ(shots(), 1);
    frames(1);
    EXPECT_EQ(shots(), 2) << "0.25 s after the press";
    frames(16 * 3);
    EXPECT_EQ(shots(), 5);

    // Half an interval has gathered when the button is released, and a full second without it adds
    // no shot.
    frames(8);
    fire->onUp.Invoke();
    EXPECT_FALSE(gun.par->active_self());
    frames(kFps);
    EXPECT_EQ(shots(), 5) << "released before the rate: nothing more";

    fire->onDown.Invoke();
    EXPECT_EQ(shots(), 6);
    // The release and the second press come 8 frames after a shot, so that press finds only 0.125
    // s gathered. The shot falls 8 frames later, which shows that letting go does not set the
    // timer back to zero; otherwise it would take 16.
    frames(8);
    fire->onUp.Invoke();
    fire->onDown.Invoke();
    EXPECT_EQ(shots(), 6) << "a press within the rate waits for the per-frame step";
    frames(8);
    EXPECT_EQ(shots(), 7);
}

TEST_F(GunTest, ADeadTrainStopsTheGunAndItsTimer) {
    TrainGunShoot1& gun = make_gun("Gun", make_template("Bullet"));
    frames(kFps);
    fire->onDown.Invoke();
    // Leaves 4/64 s on the timer since the shot. The two dead seconds must add nothing to it, so
    // after the revival 11 frames make 15/64 s and the twelfth reaches 16/64 = 0.25 s.
    frames(4);
    train->dead = true;
    const float timer = number(gun, "rate_time");
    frames(kFps * 2);
    EXPECT_EQ(shots(), 1);
    EXPECT_FLOAT_EQ(number(gun, "rate_time"), timer);
    train->dead = false;  // revived, button still held
    frames(11);
    EXPECT_EQ(shots(), 1);
    frames(1);
    EXPECT_EQ(shots(), 2) << "the timer runs on from where it stood";
}

TEST_F(GunTest, AShotFlashesRecoilsAndLaunchesABulletFromTheMuzzle) {
    engine::SceneObject& bullet_template = make_template("Bullet");
    TrainGunShoot1& gun = make_gun("Gun", bullet_template);
    auto& anim = gun.object().add_component<engine::AnimationController>();
    // The layer needs a state with the name the shot plays. Placing another state before it means
    // that the check below sees a switch and not the first state.
    anim.layers.resize(1);
    anim.layers[0].states.resize(2);
    anim.layers[0].states[0].name = "idle";
    anim.layers[0].states[1].name = "gun_fire";
    gun.gun_fire = anim;
    frames(kFps);

    gun.Shoot();
    EXPECT_EQ(anim.current_state(), "gun_fire");
    ASSERT_EQ(gun.bullet_pool->actives.size(), 1u);
    engine::SceneObject& bullet = *gun.bullet_pool->actives[0];
    EXPECT_TRUE(bullet.active_self());
    EXPECT_EQ(bullet.transform().parent(), gun.shoot_pos.get()) << "a child of the muzzle";
    EXPECT_EQ(bullet.transform().local_position(), Vec3(0.0f));
    Bullet& b = *bullet.get_component<Bullet>();
    EXPECT_FLOAT_EQ(b.damage, 25.0f);
    EXPECT_FLOAT_EQ(number(b, "speed"), 640.0f);

    frames(6);  // 0.09 s: the recoil is near its far end
    EXPECT_GT(gun.gun_parent->local_position().z, 0.25f);
    // Seven frames into the flight the velocity is compared with 640 / 64 = 10 units a second, so
    // the launch speed must neither build up nor fade from frame to frame.
    frames(1);
    // Flying along the negative forward axis, at speed x frame time units per second.
    const Vec3 velocity = bullet.get_component<engine::RigidBody>()->velocity();
    const Vec3 expected = -bullet.transform().forward() * (640.0f / kFps);
    EXPECT_NEAR(glm::length(velocity - expected), 0.0f, 1e-3f);
    // With these 16 frames the gun has had 23 since the shot, about 0.36 s, and its body must be
    // back at its rest position.
    frames(kFps / 4);
    EXPECT_NEAR(gun.gun_parent->local_position().z, 0.0f, 1e-6f) << "the recoil is over";
}

TEST_F(GunTest, ABulletThatHitsNothingReturnsAfterFiveSeconds) {
    TrainGunShoot1& gun = make_gun("Gun", make_template("Bullet"), 1);
    frames(kFps);
    gun.Shoot();
    // The pointer is taken now because the return empties the actives list, and the bullet is
    // still examined after that.
    engine::SceneObject* bullet = gun.bullet_pool->actives[0].get();
    // 319 frames leave the bullet one frame short of 5 s; the 320th sends it back.
    frames(5 * kFps - 1);
    EXPECT_TRUE(bullet->active_self());
    frames(1);
    EXPECT_FALSE(bullet->active_self());
    EXPECT_TRUE(gun.bullet_pool->actives.empty());
    EXPECT_EQ(gun.bullet_pool->deactives.size(), 1u);
    EXPECT_FALSE(train_test::field(*bullet->get_component<Bullet>(), "active").get<bool>());
}

TEST_F(GunTest, EachGunTypePlaysItsShotSound) {
    TrainGunShoot1& gun = make_gun("Gun", make_template("Bullet"));
    frames(1);
    const struct {
        GunType type;
        const char* clip;
    } cases[] = {{GunType::Gun, "gun_shoot1"},
                 {GunType::Machine, "gun_shoot2"},
                 {GunType::Rocket, "gun_shoot3"},
                 {GunType::Fire, "gun_shoot4"},
                 {static_cast<GunType>(9), nullptr}};
    // The shots follow one another without a frame between them, yet each known type is heard:
    // Shoot does not wait for the rate, which is kept by the button and the per-frame step.
    for (const auto& c : cases) {
        record.type = c.type;
        const std::size_t before = played_clips().size();
        gun.Shoot();
        const auto clips = played_clips();
        if (c.clip) {
            ASSERT_EQ(clips.size(), before + 1);
            EXPECT_EQ(clips.back(), c.clip);
        } else {
            EXPECT_EQ(clips.size(), before) << "another type plays no sound";
        }
    }
}

TEST_F(GunTest, GunsWhosePoolsShareATemplateDrawFromOnePool) {
    engine::SceneObject& bullet_template = make_template("Bullet");
    TrainGunShoot1& first = make_gun("Gun0", bullet_template, 2);
    TrainGunShoot1& second = make_gun("Gun1", bullet_template, 2);
    // Set before the first frame, so this gun's bullets stay under the shared pool's object
    // instead of moving to the muzzle.
    second.set_parent = false;
    frames(1);
    EXPECT_EQ(first.bullet_pool, second.bullet_pool);
    EXPECT_EQ(pools->pools.size(), 1u);
    // Each gun asked for two clones; two separate pools would have left four children here.
    EXPECT_EQ(pools->transform().child_count(), 2u) << "the second pool made no clones";
    EXPECT_TRUE(logged(engine::LogLevel::Warning, "existed pool: Bullet"));

    second.Shoot();
    engine::SceneObject& bullet = *second.bullet_pool->actives[0];
    EXPECT_EQ(bullet.transform().parent(), &pools->transform()) << "free, not on the muzzle";
    EXPECT_NEAR(glm::length(bullet.transform().position() - second.shoot_pos->position()), 0.0f,
                1e-4f);
    EXPECT_NEAR(glm::length(bullet.transform().forward() - turret->transform().forward()), 0.0f,
                1e-4f)
        << "turned like the turret";
}

TEST_F(GunTest, ARocketIsThrownUpAndBackAndTurnsItsNoseAlongTheArc) {
    engine::SceneObject& rocket_template = make_template<BulletRocket>("Rocket", true);
    TrainGunShoot1& gun = make_gun("Gun", rocket_template, 1);
    frames(1);
    gun.Shoot();
    engine::SceneObject& rocket = *gun.bullet_pool->actives[0];
    const engine::Transform& t = rocket.transform();
    const Vec3 launch = rocket.get_component<engine::RigidBody>()->velocity();
    // Half a unit up for each unit backwards, times 10: about 5 up and 10 back. The nose then lies
    // off the flight path, with a dot product of 1 / sqrt(1.25) = 0.89, so the check for 1 further
    // down passes only if the rocket has turned.
    const Vec3 expected = (t.up() * 0.5f - t.forward()) * (640.0f / kFps);
    EXPECT_NEAR(glm::length(launch - expected), 0.0f, 1e-3f);

    frames(kFps / 2);
    const Vec3 velocity = rocket.get_component<engine::RigidBody>()->velocity();
    ASSERT_LT(velocity.y, launch.y) << "gravity bends the arc";
    EXPECT_NEAR(glm::dot(t.forward(), -glm::normalize(velocity)), 1.0f, 1e-3f)
        << "the nose, looking backwards, follows the flight";
}

TEST_F(GunTest, StatisticsComeFromTheSavedLevelsAndReachTheHud) {
    record.powers = {{false, 0, 25}, {false, 100, 40}};
    record.rates = {{false, 0, 4}, {false, 100, 5}};
    // The gun takes its levels in its first frame, so they are saved before that. Level 1 picks
    // the second entry of each list: power 40, and 5 shots a second, kept by the gun as 1 / 5 =
    // 0.2 s.
    PrefData::SetGunPowerLevel(0, 1);
    PrefData::SetGunRateLevel(0, 1);
    // The hud must exist with its texts before the gun's first frame, which is when the gun writes
    // its statistics to them.
    auto& hud_object = world.create_object("Hud");
    CanvasTrain& hud = hud_object.add_component<CanvasTrain>();
    hud.txt_gun_power =
        world.create_object("Power", &hud_object.transform()).add_component<engine::Text>();
    hud.txt_gun_rate =
        world.create_object("Rate", &hud_object.transform()).add_component<engine::Text>();
    TrainGunShoot1& gun = make_gun("Gun", make_template("Bullet"));
    frames(1);
    EXPECT_FLOAT_EQ(number(gun, "power"), 40.0f);
    EXPECT_FLOAT_EQ(number(gun, "rate"), 0.2f);
    EXPECT_TRUE(logged(engine::LogLevel::Debug, "rate/s: 5"));
    EXPECT_EQ(hud.txt_gun_power->text, "40");
    EXPECT_EQ(hud.txt_gun_rate->text, "5/s");
}

}  // namespace
