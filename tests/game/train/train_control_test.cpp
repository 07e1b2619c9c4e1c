// TrainControl, TrainBattle and TurnOnTrain: speeds, damage and death, fuel, the lose popup,
// revive, upgrades and the speed-up.
#include "game/train/train_control.h"

#include "engine/physics/sphere_collider.h"
#include "engine/platform/device.h"
#include "game/data/pref_data.h"
#include "game/train/train_battle.h"
#include "game/train/turn_on_train.h"
#include "tests/game/train/battle_fixture.h"

using namespace engine;
using namespace train_test;

namespace {

// Runs the train through whole battles, with the train, hud and recorded sounds taken from
// BattleTest. Unless a test changes the record, a battle starts with 100 hit points, 60 s of fuel
// and speed 3. Tests with a table of cases call make_train for each case, so damage and burnt fuel
// do not carry over; the others use the train the fixture already has. Some delays run in game
// time and others in real time, and several tests change the time scale to tell them apart.
class TrainControlTest : public BattleTest {
  protected:
    bool lose_popup_shown() const { return hud->popupReviveTrain->object().active_self(); }
};

TEST_F(TrainControlTest, LeverRollsTheTrainSlowlyAndTheBattleAtFullSpeed) {
    // Train 1 is chosen so that the index matters: of three bodies only the middle one may stay
    // active. The frame rate of 30 is there to be replaced by the train's own 60.
    PrefData::cur_train(1);
    world.time().set_target_frame_rate(30);
    train_record.hps[0].value = 500;
    std::vector<Ref<SceneObject>> bodies;
    SceneObject *lever_object = nullptr, *boss = nullptr, *gun_trigger = nullptr, *par = nullptr,
                *camera = nullptr;
    make_train([&](TrainControl& made) {
        for (const char* name : {"Body0", "Body1", "Body2"})
            bodies.emplace_back(&world.create_object(name));
        made.train_bodies = bodies;
        // Both lists are padded with copies of their first record, so that index 1 finds one in
        // the train and in the hud.
        made.datas.resize(3, made.datas[0]);
        hud->train_datas.resize(3, hud->train_datas[0]);
        camera = &world.create_object("BattleCamera");
        camera->set_active(false);
        made.camera_obj = *camera;

        lever_object = &world.create_object("Lever");
        lever_object->add_component<SphereCollider>().is_trigger = true;
        TurnOnTrain& lever = lever_object->add_component<TurnOnTrain>();
        // The state carries the name the lever plays, which is_playing is asked about after
        // TurnOn.
        AnimationState turn_on;
        turn_on.name = "turn_on_train";
        AnimationLayer layer;
        layer.states = {turn_on};
        lever.anim = lever_object->add_component<AnimationController>();
        lever.anim->layers = {layer};
        par = &world.create_object("LeverPar");
        // The particles, the gun trigger and the boss start switched off, so that each later check
        // sees the call that switches them on.
        par->set_active(false);
        gun_trigger = &world.create_object("GunTrigger");
        gun_trigger->set_active(false);
        lever.par = *par;
        lever.gun_trigger = *gun_trigger;

        boss = &world.create_object("Boss");
        boss->set_active(false);
        world.create_object("Battle").add_component<TrainBattle>().boss = *boss;
    });
    EXPECT_EQ(world.time().target_frame_rate(), 60);
    EXPECT_EQ(number(*train, "train_speed"), 3.0f);
    EXPECT_FALSE(bodies[0]->active_self());
    EXPECT_TRUE(bodies[1]->active_self());
    EXPECT_FALSE(bodies[2]->active_self());
    EXPECT_EQ(speed(), 0.0f);

    TurnOnTrain::instance->StartMissionTurnOnTrain();
    EXPECT_TRUE(par->active_self());
    TurnOnTrain::instance->TurnOn();
    // The lever gives 0.9, three tenths of the full speed of 3; StartBattle brings the rest.
    EXPECT_FLOAT_EQ(speed(), 0.9f);
    EXPECT_EQ(played("train_start"), 1);
    EXPECT_TRUE(TurnOnTrain::instance->anim->is_playing("turn_on_train"));
    EXPECT_TRUE(gun_trigger->active_self());
    EXPECT_FALSE(par->active_self());
    EXPECT_FALSE(lever_object->get_component<SphereCollider>()->enabled()) << "taken once";
    world.step_seconds(1.0);
    EXPECT_FALSE(train->start_fire);
    // The fuel is filled by StartBattle, so until then it reads 0 without the train dying of it.
    EXPECT_EQ(cur_life_time(), 0.0f) << "no fuel burns before the battle";

    TrainBattle::instance->StartBattle();
    EXPECT_EQ(speed(), 3.0f);
    EXPECT_TRUE(train->start_fire);
    EXPECT_TRUE(camera->active_self());
    EXPECT_TRUE(hud_object->active_self());
    EXPECT_TRUE(boss->active_self());
    EXPECT_EQ(cur_hp(), 500.0f);
    EXPECT_EQ(number(*train, "max_life_time"), 60.0f);
    EXPECT_EQ(hud->txt_train_hp->text, "500/500");
}

TEST_F(TrainControlTest, DamageLowersHitPointsToADeathAndIsIgnoredAfterIt) {
    struct Case {
        std::vector<float> attacks;
        std::vector<float> hp_after;
    };
    // In the first row 100 falls to 70, 40 and 10; the fourth attack would give -20 but stops at
    // 0, and the fifth finds the train dead.
    const Case cases[] = {
        {{30, 30, 30, 30, 30}, {70, 40, 10, 0, 0}},
        {{100}, {0}},  // exactly the remaining hit points
        {{60, 40, 1}, {40, 0, 0}},
    };
    for (const Case& c : cases) {
        make_train().StartBattle();
        // Logs and sounds gather across cases, so they are emptied for the counts of one to hold
        // in each.
        log::clear_captured();
        backend().clear();
        for (std::size_t i = 0; i < c.attacks.size(); ++i) {
            train->TakeDamage(c.attacks[i]);
            EXPECT_EQ(cur_hp(), c.hp_after[i]) << "attack " << i;
            EXPECT_EQ(train->dead, c.hp_after[i] == 0.0f) << "attack " << i;
        }
        EXPECT_EQ(played("train_dead"), 1);
        EXPECT_EQ(played("train_out_of_oil"), 0);
        // The logged flag tells the two deaths apart: True for damage, False for an empty tank.
        EXPECT_EQ(logged_count("Train dead: True"), 1);
        EXPECT_EQ(speed(), 0.0f);
        EXPECT_EQ(hud->txt_train_hp->text, "0/100");
    }
}

TEST_F(TrainControlTest, FuelLastsItsSecondsOfGameTimeAndTheLosePopupFollowsInThreeRealSeconds) {
    struct Case {
        float time_scale;
        double real_seconds_to_empty;
    };
    // 60 s of fuel burn in game time, so at scale 0.2 they last 60 / 0.2 = 300 real seconds.
    for (const Case c : {Case{1.0f, 60.0}, Case{0.2f, 300.0}}) {
        make_train().StartBattle();
        // The first case ends with the popup open, and the check at the moment of death needs it
        // closed.
        hud->popupReviveTrain->object().set_active(false);
        log::clear_captured();
        backend().clear();
        world.time().set_time_scale(c.time_scale);
        const double empty = seconds_until([&] { return train->dead; }, 400.0);
        EXPECT_NEAR(empty, c.real_seconds_to_empty, 0.05) << c.time_scale;
        EXPECT_EQ(cur_life_time(), 0.0f);
        EXPECT_EQ(played("train_out_of_oil"), 1);
        EXPECT_EQ(logged_count("Train dead: False"), 1);
        EXPECT_EQ(speed(), 0.0f);
        EXPECT_FALSE(lose_popup_shown());
        // A delay in game time would take 3 / 0.2 = 15 real seconds in the second case, past the
        // limit of 10.
        const double popup = seconds_until([&] { return lose_popup_shown(); }, 10.0);
        EXPECT_NEAR(popup, 3.0, 0.02) << "real time at scale " << c.time_scale;
        world.time().set_time_scale(1.0f);
    }
}

TEST_F(TrainControlTest, SequencesSoundStepOversEverySecondAndBlowsEveryFiveUntilDeath) {
    train->StartBattle();
    Device::current().last_vibration_ms = 0;
    // The extra 0.05 s carries the run safely past the fifth second, where the fifth step sound
    // and the first blow both fall due.
    world.step_seconds(5.05);
    EXPECT_EQ(played("train_step_over"), 5);
    EXPECT_EQ(played("train_blow"), 1);
    EXPECT_EQ(Device::current().last_vibration_ms, 30);
    // Takes all 100 hit points. Six seconds would hold more of both sounds if the sequences
    // outlived the train.
    train->TakeDamage(100);
    world.step_seconds(6.0);
    EXPECT_EQ(played("train_step_over"), 5);
    EXPECT_EQ(played("train_blow"), 1);
    train->Revive();
    world.step_seconds(6.0);
    EXPECT_EQ(played("train_step_over"), 5) << "a revive does not restart them";
}

TEST_F(TrainControlTest, ReviveRaisesHitPointsAndFuelToHalfTheirMaximum) {
    struct Case {
        float damage;
        double burn_seconds;
        float hp, fuel;
    };
    // Half the maximum is a floor, not a refill. In the first case 0 hit points rise to 250 and 10
    // s of fuel to 30; in the second, 400 and 50 already lie above the half and stay.
    const Case cases[] = {{500, 50, 250, 30}, {100, 10, 400, 50}};
    train_record.hps[0].value = 500;
    for (const Case& c : cases) {
        make_train().StartBattle();
        world.time().set_time_scale(20.0f);  // frames of a third of a second of game time
        // At 60 frames a second and scale 20 a frame is 1/3 s of game time, so 50 s take 150
        // frames.
        world.step_frames(static_cast<int>(c.burn_seconds * 3));
        world.time().set_time_scale(1.0f);
        train->TakeDamage(c.damage);
        ASSERT_NEAR(cur_life_time(), 60 - c.burn_seconds, 1e-3);
        train->Revive();
        EXPECT_FALSE(train->dead);
        EXPECT_EQ(cur_hp(), c.hp);
        EXPECT_NEAR(cur_life_time(), c.fuel, 1e-3);
        EXPECT_EQ(speed(), 3.0f);
    }
}

TEST_F(TrainControlTest, UpgradesRaiseTheCurrentValuesByTheGain) {
    struct Case {
        bool hp;
        float cur_hp, max_hp, cur_fuel;
    };
    train_record.hps = {{false, 0, 500}, {false, 100, 600}};
    // After 180 damage 320 of 500 hit points are left. The first case adds the gain of 600 - 500 =
    // 100 and gets 420; the second leaves them at 320 and lifts the fuel from 60 to 70.
    for (const Case c : {Case{true, 420, 600, 60}, Case{false, 320, 500, 70}}) {
        // The levels are saved data and outlive the train, so the first case's upgrade has to be
        // taken back.
        PrefData::SetTrainLevelHp(0, 0);
        PrefData::SetTrainLevelOil(0, 0);
        make_train().StartBattle();
        train->TakeDamage(180);
        if (c.hp)
            PrefData::SetTrainLevelHp(0, 1);
        else
            PrefData::SetTrainLevelOil(0, 1);
        // Reads the levels saved just above, so the save has to come first.
        train->UpgradeByButton();
        EXPECT_EQ(cur_hp(), c.cur_hp);
        EXPECT_EQ(number(*train, "max_hp"), c.max_hp);
        EXPECT_EQ(cur_life_time(), c.cur_fuel) << "raised by the gain, not refilled";
        EXPECT_EQ(train->hp_up_fx->is_playing(), c.hp);
        EXPECT_EQ(train->oil_up_fx->is_playing(), !c.hp);
    }
}

TEST_F(TrainControlTest, SpeedUpCostsItsPriceAndRunsAtTwoAndAHalfTimesForFiveRealSeconds) {
    train->StartBattle();
    ASSERT_EQ(hud->speed_coin, 500);
    // One coin short of the price: nothing may be charged, sped up or played.
    PrefData::cur_coin(499);
    train->SpeedUp();
    EXPECT_EQ(logged_count("not enough coin"), 1);
    EXPECT_EQ(hud->txt_notify->text, "Not enough coin");
    EXPECT_EQ(PrefData::cur_coin(), 499);
    EXPECT_EQ(speed(), 3.0f);
    EXPECT_FALSE(train->speed_up_fx->is_playing());
    EXPECT_EQ(played("train_speed_up"), 0);

    for (const float time_scale : {1.0f, 0.2f}) {
        PrefData::cur_coin(500);
        world.time().set_time_scale(time_scale);
        train->SpeedUp();
        EXPECT_EQ(PrefData::cur_coin(), 0);
        EXPECT_EQ(speed(), 7.5f);
        EXPECT_TRUE(train->speed_up_fx->is_playing());
        // Five seconds of game time would last 25 real seconds at scale 0.2, more than the limit
        // of 10.
        const double back = seconds_until([&] { return speed() != 7.5f; }, 10.0);
        EXPECT_NEAR(back, 5.0, 0.02) << "real time at scale " << time_scale;
        EXPECT_EQ(speed(), 3.0f);
    }
    EXPECT_EQ(played("train_speed_up"), 2);
}

// The restore of a speed-up must not set a dead or won train moving, and neither can buy one.
TEST_F(TrainControlTest, SpeedUpNeverMovesADeadOrWonTrain) {
    // The speed-up would end 5 s after it is bought, which is 3 s after the train dies or wins.
    // Comparing each frame with the one before catches a return to speed 3 in the middle of the
    // roll-out, which a check at the end alone would miss.
    struct Case {
        const char* name;
        void (*end)(TrainControl&);
    };
    const Case cases[] = {
        {"dead", [](TrainControl& t) { t.TakeDamage(1000); }},
        {"won", [](TrainControl& t) { t.Win(); }},  // rolls out to 0 over 10 s
    };
    for (const Case& c : cases) {
        make_train().StartBattle();
        // Pays for two speed-ups. The first leaves 500, still enough for another, so the later
        // refusal comes from the train's state and not from the price.
        PrefData::cur_coin(1000);
        train->SpeedUp();
        world.step_seconds(2.0);
        c.end(*train);
        float last = speed();
        for (int frame = 0; frame < 10 * 60 + 10; ++frame) {  // past the restore and the roll-out
            world.step();
            ASSERT_LE(speed(), last) << c.name << " frame " << frame;
            last = speed();
        }
        EXPECT_EQ(speed(), 0.0f) << c.name;

        train->SpeedUp();
        EXPECT_EQ(PrefData::cur_coin(), 500) << c.name << ": refused without charge";
        EXPECT_EQ(speed(), 0.0f) << c.name;
        // Longer than the 5 s of a speed-up, so a restore started by the refused one would show.
        world.step_seconds(6.0);
        EXPECT_EQ(speed(), 0.0f) << c.name;
    }
}

}  // namespace

namespace {

// A train killed by the boss, whose fuel then runs out while it lies dead, dies once: one
// death sound and log line, and one revive popup, which a revive closes for good.
TEST_F(TrainControlTest, ATrainKilledByTheBossDoesNotDieAgainWhenItsFuelRunsOut) {
    train->StartBattle();
    // Leaves 10 s of fuel. It keeps burning while the train is dead, so the wait for the popup and
    // the 12 s after it run past the end.
    world.step_seconds(50.0);
    train->TakeDamage(1000.0f);
    ASSERT_TRUE(train->dead);
    EXPECT_GT(seconds_until([&] { return lose_popup_shown(); }, 5.0), 0.0);
    world.step_seconds(12.0);  // the fuel's last 10 s burn out
    EXPECT_EQ(cur_life_time(), 0.0f);
    EXPECT_EQ(logged_count("Train dead: True"), 1);
    EXPECT_EQ(logged_count("Train dead: False"), 0);
    EXPECT_EQ(played("train_out_of_oil"), 0);

    hud->popupReviveTrain->Hide();
    train->Revive();
    // The revive brings the fuel back to 30 s, so the train outlives this wait, and 5 s exceed the
    // 3 s delay after which a second popup would appear.
    world.step_seconds(5.0);
    EXPECT_FALSE(train->dead);
    EXPECT_FALSE(lose_popup_shown()) << "no popup over the revived train";
}

// The revive popup is asked for 3 s after a death; a train alive again by then, or a battle
// won meanwhile, gets none.
TEST_F(TrainControlTest, NoRevivePopupOverALiveTrainOrAWonBattle) {
    train->StartBattle();
    train->TakeDamage(1000.0f);
    world.step_seconds(1.0);
    train->Revive();
    // Four seconds after the death, one past the moment the popup was due.
    world.step_seconds(3.0);
    EXPECT_FALSE(lose_popup_shown()) << "revived before the popup came";

    train->TakeDamage(1000.0f);
    // The win comes well inside the 3 s delay, while the popup is still pending, and the 10 s that
    // follow cover the rest of it.
    world.step_seconds(0.3);
    train->Win();  // a shell in flight kills the boss
    world.step_seconds(10.0);
    EXPECT_FALSE(lose_popup_shown()) << "the battle is won";
    EXPECT_TRUE(train->IsWon());
}

}  // namespace
