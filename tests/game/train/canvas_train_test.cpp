// CanvasTrain: bars, texts and hints, notices on real time, the prices of the level, the
// revive countdown and the gun shop, the win and rating popups, the boss's flash, and the
// upgrade panel with its coin and video faces.
#include <gtest/gtest.h>

#include "engine/anim/animation_controller.h"
#include "engine/platform/device.h"
#include "game/data/pref_data.h"
#include "game/train/camera_train.h"
#include "game/train/canvas_train.h"
#include "game/train/gun_control.h"
#include "game/train/train_control.h"
#include "game/train/train_gun_shoot.h"
#include "tests/game/foundation/foundation_fixture.h"
#include "tests/game/train/battle_fixture.h"
#include "tests/support/run_until.h"

using engine::AnimationController;
using engine::SceneObject;
using engine::Text;
using train_test::number;

namespace {

// A HUD with the parts the battle fixture leaves out: the upgrade buttons with their hints, the
// gun shop, the rating popup, a mounted gun and a camera. Tests mostly call the HUD's methods
// directly and read the objects it changed. They set the saved progress first, then call show_hud,
// because activation reads it.
class CanvasTrainTest : public foundation_test::FoundationTest {
  protected:
    CanvasTrainTest() {
        // Both flags outlive a fixture, so they are cleared here and again in the destructor.
        PopupRate::showed = false;
        PrefData::rate = false;
        // Entries hold a price and then a value. Hit points, oil and rate have two levels, so one
        // purchase reaches the last; power has three, so a test can see a button both stay and
        // disappear.
        train_record.hps = {{false, 0, 100}, {false, 150, 120}};
        train_record.oils = {{false, 0, 60}, {false, 150, 70}};
        gun_record.powers = {{false, 0, 10}, {false, 500, 20}, {false, 900, 30}};
        gun_record.rates = {{false, 0, 2}, {false, 300, 3}};

        engine::World::LoadBatch batch(world);
        hud_object = &world.create_object("CanvasTrain");
        hud_object->set_active(false);  // shown by the battle start
        hud = &hud_object->add_component<CanvasTrain>();
        hud->train_datas = {engine::RecordRef<TrainData>(&train_record, "test_train")};
        hud->gun_datas = {engine::RecordRef<GunData>(&gun_record, "test_gun")};
        hud->img_boss_hp = child("BossBar").add_component<engine::Image>();
        hud->img_train_hp = child("TrainBar").add_component<engine::Image>();
        hud->img_train_life_time = child("FuelBar").add_component<engine::Image>();
        hud->txt_boss_hp = text("BossHp");
        hud->txt_train_hp = text("TrainHp");
        hud->txt_train_life_time = text("Fuel");
        hud->txt_gun_power = text("Power");
        hud->txt_gun_rate = text("Rate");
        hud->txt_video_coin = text("VideoCoin");
        hud->txt_speed_up_coin = text("SpeedUpCoin");
        hud->txt_revive = text("Revive");
        hud->txt_revive->object().set_active(false);
        SceneObject& box = child("Notify");
        box.set_active(false);
        controller(box, {"notify"});
        hud->notify = box;
        // A child of the box, so the words are shown and hidden along with it.
        hud->txt_notify = world.create_object("Text", &box.transform()).add_component<Text>();
        hud->tutorial = child("Tutorial");
        hud->red_screen = controller(child("RedScreen"), {"red_screen"});
        hud->upgrade_hp = upgrade_button("UpgradeHp");
        hud->upgrade_oil = upgrade_button("UpgradeOil");
        hud->upgrade_power = upgrade_button("UpgradePower");
        hud->upgrade_rate = upgrade_button("UpgradeRate");
        // hint() hangs its object under the button, so the four buttons must exist by now.
        hud->suggest_hp = hint(hud->upgrade_hp);
        hud->suggest_oil = hint(hud->upgrade_oil);
        hud->suggest_power = hint(hud->upgrade_power);
        hud->suggest_rate = hint(hud->upgrade_rate);
        hud->popupGunShop = popup<PopupGunShop>("PopupGunShop");
        hud->popupReviveTrain = popup<PopupReviveTrain>("PopupReviveTrain");
        hud->popupWinTrain = popup<PopupWinTrain>("PopupWinTrain");
        hud->popupRate = popup<PopupRate>("PopupRate");

        SceneObject& turret_object = world.create_object("Turret");
        GunControl& turret = turret_object.add_component<GunControl>();
        SceneObject& gun = world.create_object("Gun0", &turret_object.transform());
        gun.set_active(false);
        // The mounted gun reads the same record as the HUD, so an upgrade bought in the panel
        // shows up in the gun's reported numbers.
        gun.add_component<TrainGunShoot>().data = engine::RecordRef<GunData>(&gun_record, "gun");
        turret.guns = {engine::Ref<SceneObject>(&gun)};
        camera = &world.create_object("Camera").add_component<CameraTrain>();
        train = &world.create_object("Train").add_component<TrainControl>();
        train->datas = {engine::RecordRef<TrainData>(&train_record, "test_train")};
    }
    ~CanvasTrainTest() override {
        PopupRate::showed = false;
        PrefData::rate = false;
    }

    // A child of the HUD object, so it cannot appear before the HUD does.
    SceneObject& child(const std::string& name) {
        return world.create_object(name, &hud_object->transform());
    }
    Text* text(const std::string& name) { return &child(name).add_component<Text>(); }
    AnimationController* controller(SceneObject& object, std::vector<std::string> states) {
        auto& anim = object.add_component<AnimationController>();
        anim.layers.resize(1);
        for (auto& name : states) {
            engine::AnimationState& state = anim.layers[0].states.emplace_back();
            state.name = name;
            // A length above zero gives normalized_time() something to measure against.
            state.length = 0.5f;
        }
        return &anim;
    }
    UpgradeButton upgrade_button(const std::string& name) {
        SceneObject& object = child(name);
        UpgradeButton b;
        b.btn = object.add_component<ButtonEffectLogic>();
        b.txt_value = world.create_object("Value", &object.transform()).add_component<Text>();
        // The price sits inside the coin face, so it disappears with that face when the video face
        // takes over. The value hangs from the button itself and stays visible under both.
        SceneObject& coin = world.create_object("Coin", &object.transform());
        b.txt_price = world.create_object("Price", &coin.transform()).add_component<Text>();
        b.child_coin = coin;
        b.child_video = world.create_object("Video", &object.transform());
        return b;
    }
    AnimationController* hint(const UpgradeButton& button) {
        return controller(world.create_object("Hint", &button.btn->transform()),
                          {"normal", "suggest"});
    }
    template <class P>
    P* popup(const std::string& name) {
        SceneObject& object = child(name);
        // Off before the component is added, so the popup does not open while the HUD is being
        // built.
        object.set_active(false);
        return &object.add_component<P>();
    }

    template <class Done>
    double seconds_until(Done done, double limit) {
        return test_support::seconds_until(world, done, limit);
    }

    // Activation sets the prices and the tutorial; the step then runs the HUD's first frame.
    void show_hud() {
        hud_object->set_active(true);
        world.step();
    }
    // Empty as long as the hint has not been told to play any state.
    const std::string& hint_state(const engine::Ref<AnimationController>& hint) const {
        return hint->current_state();
    }
    bool notice_shown() const { return hud->notify->active_self(); }

    TrainData train_record;
    GunData gun_record;
    TrainControl* train = nullptr;
    SceneObject* hud_object = nullptr;
    CanvasTrain* hud = nullptr;
    CameraTrain* camera = nullptr;
};

TEST_F(CanvasTrainTest, BarsTextsAndHintsFollowTheReportedNumbers) {
    show_hud();
    hud->UpdateTrainHp(250, 500);
    EXPECT_EQ(hud->txt_train_hp->text, "250/500");
    EXPECT_FLOAT_EQ(hud->img_train_hp->fill_amount, 0.5f);
    for (auto* h : {&hud->suggest_hp, &hud->suggest_power, &hud->suggest_rate})
        EXPECT_EQ(hint_state(*h), "normal") << "exactly half is normal";
    // The threshold is strictly below half: 249.9 of 500 suggests, 250 does not.
    hud->UpdateTrainHp(249.9f, 500);
    EXPECT_EQ(hud->txt_train_hp->text, "249.9/500");
    for (auto* h : {&hud->suggest_hp, &hud->suggest_power, &hud->suggest_rate})
        EXPECT_EQ(hint_state(*h), "suggest");
    EXPECT_EQ(hint_state(hud->suggest_oil), "") << "the fuel's hint follows the fuel only";

    // Fuel is cut to whole units, 37.9 to 37, while hit points keep their fraction. The rate's
    // hint listens to both reports and the latest one wins, so plentiful fuel clears it although
    // the hit points were low.
    hud->UpdateTrainLifeTime(37.9f, 60);
    EXPECT_EQ(hud->txt_train_life_time->text, "37/60");
    EXPECT_EQ(hint_state(hud->suggest_rate), "normal");
    // With the button hidden, the low fuel below must leave this hint at "normal" while the other
    // two change.
    hud->upgrade_rate.btn->object().set_active(false);  // at its last level
    hud->UpdateTrainLifeTime(0.4f, 60);
    // The text already reads 0 while the bar still shows the last fraction.
    EXPECT_EQ(hud->txt_train_life_time->text, "0/60");
    EXPECT_NEAR(hud->img_train_life_time->fill_amount, 0.4f / 60, 1e-6f);
    EXPECT_EQ(hint_state(hud->suggest_oil), "suggest");
    EXPECT_EQ(hint_state(hud->suggest_power), "suggest");
    EXPECT_EQ(hint_state(hud->suggest_rate), "normal") << "a hidden button keeps its hint";

    hud->UpdateBossHp(437.5f, 1000);
    EXPECT_EQ(hud->txt_boss_hp->text, "437.5/1000");
    EXPECT_FLOAT_EQ(hud->img_boss_hp->fill_amount, 0.4375f);
    hud->UpdateBossHp(0, 1000);
    EXPECT_EQ(hud->txt_boss_hp->text, "0/1000");
    hud->UpdateGunPower(12.5f);
    hud->UpdateGunRate(4);
    EXPECT_EQ(hud->txt_gun_power->text, "12.5");
    EXPECT_EQ(hud->txt_gun_rate->text, "4/s");
}

TEST_F(CanvasTrainTest, ANewNoticeReplacesTheShownOneAndHides2RealSecondsLater) {
    show_hud();
    // Two real seconds are only 0.4 s of game time here. A notice timed on the game's clock would
    // stay for 10 real seconds and miss the limit of 5.
    world.time().set_time_scale(0.2f);
    auto& pop_in = *hud->notify->get_component<AnimationController>();
    hud->Notify("First", true);
    EXPECT_TRUE(notice_shown());
    EXPECT_EQ(hud->txt_notify->text, "First");
    EXPECT_EQ(hud->txt_notify->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(pop_in.current_state(), "notify");
    // Uses up half of the first notice's two seconds; if its timer survived, the second notice
    // would vanish after one second.
    world.step_seconds(1.0);
    EXPECT_GT(pop_in.normalized_time(), 0.0f);

    hud->Notify("Second", false);
    EXPECT_TRUE(logged(engine::LogLevel::Debug, "noti: Second"));
    EXPECT_EQ(hud->txt_notify->text, "Second");
    // False gives the reddish colour of a failure, true the white one.
    EXPECT_EQ(hud->txt_notify->color, (engine::Color{0.7f, 0.23f, 0.23f, 1}));
    EXPECT_FLOAT_EQ(pop_in.normalized_time(), 0.0f) << "the pop-in restarts";
    EXPECT_NEAR(seconds_until([&] { return !notice_shown(); }, 5.0), 2.0, 0.05)
        << "2 s of real time after the second notice, not the first";
}

TEST_F(CanvasTrainTest, ActivationSetsTheLevelsPricesAndShowsTheTutorialFor5RealSeconds) {
    // Set before the HUD is shown, because the prices are worked out on activation.
    PrefData::cur_level(2);
    world.time().set_time_scale(0.2f);
    show_hud();
    EXPECT_EQ(hud->speed_coin, 1500);
    EXPECT_EQ(number(*hud, "video_coin"), 900);
    EXPECT_EQ(hud->txt_speed_up_coin->text, "1500");
    EXPECT_EQ(hud->txt_video_coin->text, "+900");
    EXPECT_TRUE(hud->tutorial->active_self());
    // On the game's clock at a fifth of the speed this would take 25 seconds, well past the limit
    // of 10.
    EXPECT_NEAR(seconds_until([&] { return !hud->tutorial->active_self(); }, 10.0), 5.0, 0.05);
}

TEST_F(CanvasTrainTest, UpgradeFacesFollowTheBalanceAndACoinPurchaseRaisesTheLevel) {
    PrefData::cur_coin(499);
    show_hud();
    UpgradeButton& power = hud->upgrade_power;
    // The number offered is the next level's full value, not the gain: power goes from 10 to 20
    // and the button says +20.
    EXPECT_EQ(power.txt_value->text, "+20");
    EXPECT_TRUE(power.child_video->active_self()) << "499 is short of 500";
    EXPECT_FALSE(power.child_coin->active_self());

    // Too few coins turn the click into a request for a video. When that fails, neither the
    // balance nor the level may change.
    power.btn->click.invoke();
    EXPECT_EQ(hud->txt_notify->text, "Watch failed, try again!") << "no ads facade yet";
    EXPECT_EQ(PrefData::cur_coin(), 499);
    EXPECT_EQ(PrefData::GetGunPowerLevel(0), 0);
    hud->GetVideoCoin();
    EXPECT_EQ(PrefData::cur_coin(), 499);

    PrefData::cur_coin(500);
    // Writing the balance does not refresh the buttons; this call chooses the coin or video face
    // again.
    hud->UpdateCoin();
    EXPECT_TRUE(power.child_coin->active_self());
    EXPECT_FALSE(power.child_video->active_self());
    EXPECT_EQ(power.txt_price->text, "500");

    power.btn->click.invoke();
    EXPECT_EQ(PrefData::cur_coin(), 0) << "the exact balance pays";
    EXPECT_EQ(PrefData::GetGunPowerLevel(0), 1);
    EXPECT_TRUE(logged(engine::LogLevel::Debug, "upgrade power"));
    EXPECT_EQ(hud->txt_notify->text, "Upgrade Gun Power successfully!");
    EXPECT_EQ(hud->txt_gun_power->text, "20") << "the mounted gun's numbers are recomputed";
    EXPECT_EQ(power.txt_value->text, "+30");
    // The purchase itself refreshed the faces: 0 coins against a price of 900 brings the video
    // back.
    EXPECT_TRUE(power.child_video->active_self());

    PrefData::cur_coin(900);
    hud->UpdateCoin();
    power.btn->click.invoke();
    EXPECT_EQ(PrefData::GetGunPowerLevel(0), 2);
    EXPECT_FALSE(power.btn->object().active_self()) << "the last of three levels hides it";
    // Hiding is decided per button; the rate still has a level to buy.
    EXPECT_TRUE(hud->upgrade_rate.btn->object().active_self());
}

TEST_F(CanvasTrainTest, AHitPointLevelBoughtWithCoinsRaisesTheTrainsCurrentValue) {
    show_hud();
    // The train has to be in battle for its own hit points to reach the HUD.
    train->StartBattle();
    EXPECT_EQ(hud->txt_train_hp->text, "100/100");
    PrefData::cur_coin(150);
    hud->UpdateCoin();
    hud->upgrade_hp.btn->click.invoke();
    EXPECT_EQ(PrefData::cur_coin(), 0);
    EXPECT_EQ(PrefData::GetTrainLevelHp(0), 1);
    // The purchase raises the current hit points along with the maximum, so a full train stays
    // full.
    EXPECT_EQ(hud->txt_train_hp->text, "120/120");
    EXPECT_EQ(hud->txt_notify->text, "Upgrade Train HP successfully!");
    EXPECT_FALSE(hud->upgrade_hp.btn->object().active_self()) << "two levels: the last reached";
}

TEST_F(CanvasTrainTest, TheRatingPopupComesOncePerRunAndNotAfterRating) {
    show_hud();
    hud->ShowWinPopup();
    EXPECT_TRUE(hud->popupRate->object().active_self());
    EXPECT_TRUE(hud->popupWinTrain->object().active_self());
    EXPECT_TRUE(PopupRate::showed);

    // Both are closed by hand so that the next call alone decides what is shown.
    hud->popupRate->Hide();
    hud->popupWinTrain->Hide();
    hud->ShowWinPopup();
    EXPECT_FALSE(hud->popupRate->object().active_self()) << "a second win in the same run";
    EXPECT_TRUE(hud->popupWinTrain->object().active_self());

    hud->popupWinTrain->Hide();
    // Clears the once-per-run flag, so that only the rating itself can hold the popup back.
    PopupRate::showed = false;
    PrefData::rate = true;
    hud->ShowWinPopup();
    EXPECT_FALSE(hud->popupRate->object().active_self()) << "the player rated in this run";
    EXPECT_TRUE(hud->popupWinTrain->object().active_self());
}

TEST_F(CanvasTrainTest, TheReviveCountdownRuns321OnRealTimeAtAFifthOfTheSpeed) {
    show_hud();
    hud->Revive();
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0.2f);
    EXPECT_TRUE(hud->txt_revive->object().active_self());
    EXPECT_EQ(hud->txt_revive->text, "3");
    // The extra hundredth puts each check just past the change of digit instead of on it.
    world.step_seconds(1.01);
    EXPECT_EQ(hud->txt_revive->text, "2");
    world.step_seconds(1.0);
    EXPECT_EQ(hud->txt_revive->text, "1");
    world.step_seconds(1.0);
    EXPECT_FALSE(hud->txt_revive->object().active_self());
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1.0f);

    // The HUD hidden during a countdown (the level ends) leaves no slow time scale behind.
    hud->Revive();
    world.step_seconds(1.0);
    // Hidden after one of its three seconds, so the countdown has no chance to restore the speed
    // by finishing.
    hud_object->set_active(false);
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1.0f);
    EXPECT_FALSE(hud->txt_revive->object().active_self());
}

TEST_F(CanvasTrainTest, OpeningTheGunShopStopsTheCountdownAndBlanksItsDigits) {
    show_hud();
    // A marker text: opening the shop may blank the digits only if a countdown was started before.
    hud->txt_revive->text = "kept";
    hud->ShowGunShop();
    EXPECT_EQ(hud->txt_revive->text, "kept") << "no countdown was ever started";
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0.1f);
    hud->popupGunShop->Hide();
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1.0f);

    hud->Revive();
    world.step_seconds(1.01);
    hud->ShowGunShop();
    EXPECT_TRUE(hud->popupGunShop->object().active_self());
    EXPECT_EQ(hud->txt_revive->text, "");
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0.1f) << "the shop's own time scale";
    // Longer than the two seconds the countdown had left, so if it were still running it would
    // have written a digit or reset the time scale.
    world.step_seconds(3.0);
    EXPECT_EQ(hud->txt_revive->text, "") << "the countdown does not go on";
    hud->popupGunShop->Hide();
    // Back to full speed, not to the 0.2 of the interrupted countdown.
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1.0f) << "closing the shop restores 1";
}

TEST_F(CanvasTrainTest, ABossAttackFlashesVibratesAndShakesTheCamera) {
    show_hud();
    // Cleared first, so that the 100 below can only come from this attack.
    engine::Device::current().last_vibration_ms = 0;
    hud->BossAttack();
    EXPECT_EQ(hud->red_screen->current_state(), "red_screen");
    EXPECT_EQ(engine::Device::current().last_vibration_ms, 100);
    world.step_frames(5);
    // The camera was created at the origin, so any other place means the shake is moving it.
    EXPECT_NE(camera->transform().local_position(), engine::Vec3(0.0f)) << "shaking";
}

}  // namespace
