// Boss and CameraTrain: attack timing against the car's spacing, revive delay, hits, coins,
// recoils, death, the slow-down sequence and the camera shake.
#include "game/train/boss.h"
#include "engine/reflect/registry.h"
#include "game/train/boss_lunge_tell.h"

#include <cmath>

#include "engine/motion/spline_trailer.h"
#include "engine/physics/sphere_collider.h"
#include "game/data/pref_data.h"
#include "game/train/bullet.h"
#include "game/train/camera_train.h"
#include "game/train/popup_rate.h"
#include "tests/game/train/battle_fixture.h"

using namespace engine;
using namespace train_test;

namespace {

// The car's distance behind the train at rest, which the slow-down tests use as their baseline.
constexpr float kCarSpacing = 10.0f;
// The same at each level, because attacks() divides the lost hit points by it.
constexpr float kAttackDamage = 30.0f;

// Puts a boss on a car that trails the fixture's train. Attacks are not reported to the test; it
// infers them from the train's lost hit points or from the attack sounds, so nothing else may hurt
// the train while they are being counted.
class BossTest : public BattleTest {
  protected:
    BossTest() {
        // One entry per level, indexed by the current level from 0.
        boss_record.hps = {1000, 1000, 1000};
        boss_record.attack_rates = {4, 4, 4};
        boss_record.damages = {kAttackDamage, kAttackDamage, kAttackDamage};
        train_record.hps[0].value = 100000;  // outlives every attack of a test
        PopupRate::showed = true;            // no rating popup in these battles
    }
    // The flag is static and outlives the fixture, so it is put back for the tests that run next
    // in the process.
    ~BossTest() override { PopupRate::showed = false; }

    // Starts the battle (on a new train when asked) and shows the boss on its car behind the
    // train, through the boss's first frame.
    Boss& start_battle(bool new_train = false) {
        // The train is replaced first, because the car's leader and the boss's player are taken
        // from the current follower and train further down.
        if (new_train) make_train();
        if (car) world.destroy_immediate(*car);
        // A boss still on its car goes with the car, but a killed one has left it (its parent is
        // null) and has to be removed separately.
        if (boss && boss->is_alive()) world.destroy_immediate(boss->object());
        // Comes before the boss is built, so the HUD it reports to is already shown in its first
        // frame.
        train->StartBattle();
        {
            World::LoadBatch batch(world);
            car = &world.create_object("BossCar");
            SplineTrailer& trailer = car->add_component<SplineTrailer>();
            trailer.leader = *follower;
            trailer.offset = kCarSpacing;
            SceneObject& body = world.create_object("Spider", &car->transform());
            body.transform().set_local_position(Vec3(0, 0, 5));
            AnimationState attack, die;
            attack.name = "attack";
            die.name = "die";
            // The boss plays its states on layer 1, so an empty base layer has to stand in front
            // of them.
            AnimationLayer base, layer1;
            layer1.states = {attack, die};
            body.add_component<AnimationController>().layers = {base, layer1};
            boss = &body.add_component<Boss>();
            boss->data = RecordRef<BossData>(&boss_record, "spider");
            boss->player = train->transform();
            boss->wagon_boss = trailer;
            // A new wander target about once a second; the wandering test counts on this rate.
            boss->change_pos_rate = 1.0f;
            for (const char* name : {"Hit0", "Hit1", "Hit2"})
                boss->bullet_pars.emplace_back(
                    &world.create_object(name).add_component<ParticleEffect>());
            SceneObject& dead_par = world.create_object("DeadPar", &car->transform());
            dead_par.set_active(false);
            boss->dead_par = dead_par;
        }
        world.step();
        return *boss;
    }

    float offset() const { return boss->wagon_boss->offset; }
    // Lost hit points divided by the damage of one attack: 100000 - 99940 = 60 gives 2. Rounding
    // absorbs float error. The total means nothing once a test has hurt the train itself, which is
    // why watch_attacks looks only at the change within one step.
    int attacks() const {
        return static_cast<int>(
            std::lround((train_record.hps[0].value - cur_hp()) / kAttackDamage));
    }

    // The attacks over the next `seconds` of game time: when (from the boss's activation), and
    // the car's spacing the boss saw in that frame and in the frame before. The car's offset
    // tweens run after the per-frame calls, so a frame sees the spacing the last one left.
    struct AttackSeen {
        double time;
        float spacing, spacing_before;
    };
    std::vector<AttackSeen> watch_attacks(double seconds) {
        std::vector<AttackSeen> seen;
        const double end = world.time().time() + seconds;
        float left_before = offset(), left = offset();
        while (world.time().time() < end) {
            const int before = attacks();
            world.step();
            // `left` still holds the spacing from the end of the previous step, which is what the
            // boss saw in this one. The two values may therefore shift only after this check.
            if (attacks() > before)
                seen.push_back({world.time().time() - activated_at(), left, left_before});
            left_before = left;
            left = offset();
        }
        return seen;
    }
    // The boss's timer started one frame before the end of start_battle.
    double activated_at() const { return started_at_; }

    BossData boss_record;
    SceneObject* car = nullptr;
    Boss* boss = nullptr;
    // A test sets this itself right after start_battle; left at 0, the attack times would count
    // from the start of the world's clock.
    double started_at_ = 0.0;
};

// One world step. Tolerances of 1.01 frames let an event fall one frame late but not two.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(BossTest, AttacksAtItsRateAndAfterASlowDownOnlyOnceTheCarIsBack) {
    start_battle();
    started_at_ = world.time().time() - kFrame;
    // Long enough for the attacks at 4 and 8 s, and too short for a third at 12 s.
    std::vector<AttackSeen> seen = watch_attacks(8.5);
    ASSERT_EQ(seen.size(), 2u);
    // On the first frame past 4 s; the count starts again on the next frame.
    EXPECT_NEAR(seen[0].time, 4.0, kFrame * 1.01);
    EXPECT_NEAR(seen[1].time - seen[0].time, 4.0, kFrame * 1.01);
    EXPECT_FALSE(train->dead);

    // A speed-up at 8.5 s pushes the car out by 15 for 1 + 5 s, then brings it back over 1 s.
    PrefData::cur_coin(500);
    train->SpeedUp();
    // Past the one second the push takes and well inside the hold, so the car stands at its full
    // 10 + 15 = 25.
    world.step_seconds(1.5);
    EXPECT_NEAR(offset(), kCarSpacing + 15.0f, 1e-3f);
    // Covers 10 to 20 s. The car starts back at 8.5 + 1 + 5 = 14.5 s and is home at 15.5 s, so
    // attacks fall shortly before 15.5 and four seconds later; the next would be due after 19 s
    // plus another four.
    seen = watch_attacks(10.0);
    ASSERT_EQ(seen.size(), 2u);
    // Due at 12 s, the attack waits for the car and comes on its first frame back within 1.
    EXPECT_GT(seen[0].time, 15.0);
    EXPECT_LT(seen[0].time, 15.5);
    // Together the two spacings pin the frame: the boss saw the car within 1 of its place now, and
    // not yet in the frame before.
    EXPECT_LT(std::abs(seen[0].spacing - kCarSpacing), 1.0f);
    EXPECT_GE(std::abs(seen[0].spacing_before - kCarSpacing), 1.0f);
    EXPECT_NEAR(seen[1].time - seen[0].time, 4.0, kFrame * 1.01);
    // Two attacks before the speed-up and two after it, whichever clip each one played.
    EXPECT_EQ(played("boss_attack1") + played("boss_attack2"), 4);
}

// The warning glows for the last `lead` seconds before each lunge and goes out with it, never
// while the train is dead; the lunges come when they come without it.
TEST_F(BossTest, LungeTellGlowsBeforeEachLungeWithoutMovingIt) {
    start_battle();
    started_at_ = world.time().time() - kFrame;
    // The warning is read off this renderer's glow, and each frame checks that it agrees with the
    // tell's own warning().
    MeshRenderer& eye =
        world.create_object("Eye", &boss->transform()).add_component<MeshRenderer>();
    const BossLungeTell& tell = boss->object().add_component<BossLungeTell>();
    std::vector<double> lunges, leads;
    // Negative means dark; times since the boss's activation are not negative, so the two cannot
    // be confused.
    double glowing_since = -1.0;
    for (const double end = world.time().time() + 8.5; world.time().time() < end;) {
        const int before = attacks();
        world.step();
        const double now = world.time().time() - activated_at();
        const bool glowing = eye.glow.a > 0.0f;
        EXPECT_EQ(glowing, tell.warning());
        // Must be tested before the dark case below: the glow is already out in the frame of the
        // lunge, and would otherwise be reported as a warning that ended without one.
        if (attacks() > before) {
            lunges.push_back(now);
            // A lunge with no glow before it is recorded as a lead of zero.
            leads.push_back(glowing_since < 0.0 ? 0.0 : now - glowing_since);
            EXPECT_FALSE(glowing) << "out with the lunge at " << now;
            glowing_since = -1.0;
        } else if (glowing && glowing_since < 0.0) {
            glowing_since = now;
        } else if (!glowing) {
            EXPECT_LT(glowing_since, 0.0) << "the warning went out without a lunge at " << now;
        }
    }
    ASSERT_EQ(lunges.size(), 2u);
    EXPECT_NEAR(lunges[0], 4.0, kFrame * 1.01);
    EXPECT_NEAR(lunges[1] - lunges[0], 4.0, kFrame * 1.01);
    // Wider than one frame, because both ends of the lead are sampled on whole frames.
    for (double lead : leads) EXPECT_NEAR(lead, tell.lead, kFrame * 1.5);

    train->TakeDamage(100000);
    // Five seconds, longer than the four between attacks, so a lunge that came due would fall
    // inside the loop.
    for (int frame = 0; frame < 300; ++frame) {
        world.step();
        ASSERT_EQ(eye.glow.a, 0.0f) << "no lunge comes at a dead train";
    }
}

TEST_F(BossTest, AttacksStayOffWhileTheTrainIsDeadAndComeSevenSecondsAfterARevive) {
    start_battle();
    started_at_ = world.time().time() - kFrame;
    ASSERT_EQ(watch_attacks(4.5).size(), 1u);
    train->TakeDamage(100000);  // dead: the timer runs out without effect
    // Runs to about 8.5 s, past the attack that would have been due at 8 s. The sounds are counted
    // here because the test's own damage has spoilt the count from hit points.
    world.step_seconds(4.0);
    EXPECT_EQ(played("boss_attack1") + played("boss_attack2"), 1);
    train->Revive();
    // The boss is told separately from the train; the delay measured below runs from this call.
    boss->TrainRevive();
    const double revived = world.time().time() - activated_at();
    const int before = played("boss_attack1") + played("boss_attack2");
    // Holds the attack at 7 s but not the one four seconds after it.
    const std::vector<AttackSeen> seen = watch_attacks(7.5);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].time - revived, 7.0, kFrame * 1.01);
    EXPECT_EQ(played("boss_attack1") + played("boss_attack2"), before + 1);
}

TEST_F(BossTest, BulletsAreReturnedAndPlayTheHitEffectOfTheirIdClamped) {
    start_battle();
    // The trigger is called by hand further down, so the test does not depend on physics finding
    // the contact.
    SceneObject& bullet_object = world.create_object("Bullet");
    bullet_object.set_tag("bullet");
    bullet_object.transform().set_position(Vec3(3, 1, 7));
    Bullet& bullet = bullet_object.add_component<Bullet>();
    SphereCollider& volume = bullet_object.add_component<SphereCollider>();
    volume.is_trigger = true;
    struct Case {
        int id;
        std::size_t effect;
    };
    float hp = 1000;
    // With three effects, id 9 is clamped to the last index 2 and id -1 to 0, while 1 is used as
    // it is.
    for (const Case c : {Case{9, 2}, Case{-1, 0}, Case{1, 1}}) {
        // Effects from the previous case may still be playing and would break the check that
        // exactly one plays.
        for (const auto& effect : boss->bullet_pars) effect->stop();
        // A hit returns the bullet by deactivating it, so it has to be switched on again for each
        // case.
        bullet_object.set_active(true);
        bullet.id = c.id;
        bullet.damage = 10;
        boss->on_trigger_enter(volume);
        hp -= 10;
        EXPECT_FALSE(bullet_object.active_self()) << "returned, id " << c.id;
        EXPECT_EQ(number(*boss, "cur_hp"), hp);
        for (std::size_t i = 0; i < boss->bullet_pars.size(); ++i)
            EXPECT_EQ(boss->bullet_pars[i]->is_playing(), i == c.effect) << "id " << c.id;
        // The effect is moved to where the bullet struck.
        EXPECT_EQ(boss->bullet_pars[c.effect]->transform().position(), Vec3(3, 1, 7));
    }

    SceneObject& other = world.create_object("Rock");
    // This object has no bullet tag, so it must neither hurt the boss nor be deactivated.
    SphereCollider& rock = other.add_component<SphereCollider>();
    for (const auto& effect : boss->bullet_pars) effect->stop();
    boss->on_trigger_enter(rock);
    EXPECT_EQ(number(*boss, "cur_hp"), hp) << "only bullets hurt";
    EXPECT_TRUE(other.active_self());
}

TEST_F(BossTest, ABattlePaysTwoHundredPlusEveryHitPlusTheKill) {
    struct Case {
        int level;
        int hps;
        int hits;
        int coins;
    };
    // The killing hit is paid like the others. At level 0 that is 200 + 120 * 2 + 500 = 940; at
    // level 2 a hit pays 6 and the kill 1500, which makes 1760.
    for (const Case c : {Case{0, 120, 120, 940}, Case{2, 30, 10, 200 + 10 * 6 + 1500}}) {
        PrefData::cur_level(c.level);
        boss_record.hps[static_cast<std::size_t>(c.level)] = c.hps;
        // The second case needs a new train because the first one ended with the old train's
        // battle won.
        start_battle(true);
        // 120 / 120 = 1 and 30 / 10 = 3 are exact in floating point, so the last hit lands on zero
        // with no remainder and no earlier hit kills.
        const float damage = static_cast<float>(c.hps) / static_cast<float>(c.hits);
        for (int i = 0; i < c.hits; ++i) {
            EXPECT_FALSE(boss->dead) << "hit " << i;
            boss->TakeDamage(damage);
        }
        EXPECT_TRUE(boss->dead);
        EXPECT_EQ(boss->coin_collected, c.coins) << "level " << c.level;
        boss->TakeDamage(damage);
        EXPECT_EQ(boss->coin_collected, c.coins) << "hits after death pay nothing";
    }
}

TEST_F(BossTest, TheHitOfExactlyItsHitPointsKillsItAndWinsTheBattle) {
    boss_record.hps[0] = 100;
    start_battle();
    const Vec3 before = boss->transform().position();
    boss->TakeDamage(100);
    EXPECT_TRUE(boss->dead);
    EXPECT_EQ(hud->txt_boss_hp->text, "0/100");
    EXPECT_EQ(hud->img_boss_hp->fill_amount, 0.0f);
    EXPECT_EQ(logged_count("Boss Dead"), 1);
    EXPECT_EQ(played("boss_dead"), 1);
    // 200 for the battle, 2 for the single hit and 500 for the kill.
    EXPECT_EQ(boss->coin_collected, 200 + 2 + 500);
    EXPECT_TRUE(field(*train, "win").get<bool>());
    EXPECT_EQ(boss->transform().parent(), nullptr) << "off its car";
    const Vec3 now = boss->transform().position();
    EXPECT_FLOAT_EQ(now.x, before.x);
    // Death puts the body at a fixed height and leaves x and z where they were.
    EXPECT_FLOAT_EQ(now.y, 1.9f);
    EXPECT_FLOAT_EQ(now.z, before.z);
    EXPECT_NEAR(boss->transform().up().y, -1.0f, 1e-5f) << "on its back";
    EXPECT_TRUE(boss->object().get_component<AnimationController>()->is_playing("die", 1));
    EXPECT_TRUE(boss->dead_par->active_self());

    world.step_seconds(1.0);
    EXPECT_EQ(boss->transform().position(), now) << "no more wandering";
    const double shown =
        seconds_until([&] { return hud->popupWinTrain->object().active_self(); }, 5.0);
    // One second was already stepped since the kill, so the popup comes three seconds after it.
    EXPECT_NEAR(shown + 1.0, 3.0, 0.02);
}

TEST_F(BossTest, RecoilsComeAtMostOnceInThreeSecondsAndNeverDuringALunge) {
    // Short enough for many lunges in 20 s, so that hits also land during lunges. The hit points
    // below outlast the 1200 hits of 1.
    boss_record.attack_rates[0] = 1.5f;
    boss_record.hps[0] = 1000000;
    start_battle();
    const float my_z = number(*boss, "my_z");
    std::vector<double> recoils;
    bool lunge_seen = false;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        world.step();
        const bool attacking = field(*boss, "attacking").get<bool>();
        lunge_seen |= attacking;
        const float last_hurt = number(*boss, "last_hurt");
        boss->TakeDamage(1);
        // A recoil is recognised by `last_hurt` changing across the call; a hit that causes none
        // leaves it alone.
        if (number(*boss, "last_hurt") != last_hurt) {
            EXPECT_FALSE(attacking) << "frame " << frame;
            EXPECT_EQ(number(*boss, "my_z_temp"), my_z + 10.0f);
            if (!recoils.empty()) {
                EXPECT_GT(world.time().time() - recoils.back(), 3.0);
            }
            recoils.push_back(world.time().time());
        }
    }
    EXPECT_TRUE(lunge_seen);
    // With gaps of more than 3 s, 20 s have room for recoils at about 0, 3, 6 and so on up to 18,
    // seven at most. The lower bound leaves slack for lunges and bad luck.
    EXPECT_GE(recoils.size(), 4u) << "a chance of one in three on every hit";
    EXPECT_LE(recoils.size(), 7u);
}

TEST_F(BossTest, WandersToWholeStepsAroundItsDepthAndFacesThePlayer) {
    // Keeps lunges out of the ten seconds, so that only the wandering moves the boss.
    boss_record.attack_rates[0] = 1000;
    start_battle();
    const float my_z = number(*boss, "my_z");
    for (int frame = 0; frame < 10 * 60; ++frame) {
        world.step();
        if (played("boss_chase") == 0) continue;  // no target drawn yet
        const Json target = field(*boss, "change_pos");
        const float x = target[0].get<float>(), z = target[2].get<float>() - my_z;
        // Targets are whole numbers, from -2 to 1 across and from -1 to 2 around the boss's own
        // depth.
        EXPECT_TRUE(x == std::round(x) && x >= -2 && x <= 1) << x;
        EXPECT_TRUE(z == std::round(z) && z >= -1 && z <= 2) << z;
        EXPECT_EQ(target[1].get<float>(), 0.0f);
    }
    EXPECT_GE(played("boss_chase"), 9);
    // atan2(x, z) gives the heading from the +z axis. Adding 360 before fmod brings it into 0 to
    // 360, so -90 becomes 270.
    const Vec3 to_player = train->transform().position() - boss->transform().position();
    EXPECT_NEAR(boss->transform().euler_angles().y,
                std::fmod(std::atan2(to_player.x, to_player.z) * 57.29578f + 360.0f, 360.0f),
                1e-2f);
}

TEST_F(BossTest, ASecondSlowDownRestartsTheSequence) {
    start_battle();
    // The sequence is one second out, five seconds held and one second back.
    boss->SlowBoss(15, 5.0f);
    world.step_seconds(3.0);
    ASSERT_NEAR(offset(), kCarSpacing + 15.0f, 1e-3f);
    boss->SlowBoss(15, 5.0f);
    world.step_seconds(3.5);  // the first would be half way back by now
    EXPECT_NEAR(offset(), kCarSpacing + 15.0f, 1e-3f);
    world.step_seconds(2.4);  // 5.9 s after the second
    EXPECT_NEAR(offset(), kCarSpacing + 15.0f, 1e-3f);
    world.step_seconds(0.5);
    EXPECT_LT(offset(), kCarSpacing + 15.0f);
    EXPECT_GT(offset(), kCarSpacing);
    // 3.5 + 2.4 + 0.5 + 0.65 = 7.05 s after the second call, just past its seven seconds.
    world.step_seconds(0.65);
    EXPECT_FLOAT_EQ(offset(), kCarSpacing);
}

TEST_F(BossTest, CameraShakesFadeAndTheLastOneRestoresItsPlace) {
    SceneObject& camera = world.create_object("BattleCamera");
    camera.transform().set_local_position(Vec3(0, 4, -6));
    CameraTrain& shaker = camera.add_component<CameraTrain>();
    ASSERT_EQ(CameraTrain::instance.get(), &shaker);
    shaker.Shake(0.5f);
    world.step_seconds(0.25);
    const Vec3 shaken = camera.transform().local_position() - Vec3(0, 4, -6);
    EXPECT_GT(glm::length(shaken), 0.0f);
    // Half way through the shake, the sideways swing is down to 0.05 at most.
    EXPECT_LE(std::abs(shaken.x), 0.05f + 1e-5f);
    shaker.Shake(0.5f);  // kills the first where it is
    // 0.6 s after the first call, when the first half-second shake alone would have ended.
    world.step_seconds(0.35);
    EXPECT_NE(camera.transform().local_position(), Vec3(0, 4, -6)) << "still shaking";
    world.step_seconds(0.2);
    // The place from before both shakes, not the displaced spot where the second one began.
    EXPECT_EQ(camera.transform().local_position(), Vec3(0, 4, -6));
}

}  // namespace
