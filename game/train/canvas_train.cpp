/*
 * Shows the battle's numbers, opens its popups and sells upgrades for coins or rewarded videos.
 * Values are pushed in through the Update methods, and widgets that are not assigned are skipped.
 * An upgrade runs from SetupUpgrade, which binds the button to the next level, through
 * ClickUpgrade and, for a video, VideoUpgrade, to GrantUpgrade, which saves, applies and rebuilds
 * the panel. The saved levels and the coin balance in PrefData are the shared state, so the panel
 * has to be rebuilt after they change. The revive countdown changes the world's time scale, and
 * revive_slowed records who still has to restore it.
 */
#include "game/train/canvas_train.h"
#include "game/foundation/notice.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/foot/canvas_in_game.h"
#include "game/services/ads_adapter.h"
#include "game/train/battle_support.h"
#include "game/train/camera_train.h"
#include "game/train/gun_control.h"
#include "game/train/number_format.h"
#include "game/train/train_control.h"

ENGINE_REGISTER_COMPONENT(CanvasTrain, engine::Component) {
    type.field("train_datas", &CanvasTrain::train_datas)
        .field("gun_datas", &CanvasTrain::gun_datas)
        .field("popupGunShop", &CanvasTrain::popupGunShop)
        .field("popupReviveTrain", &CanvasTrain::popupReviveTrain)
        .field("popupWinTrain", &CanvasTrain::popupWinTrain)
        .field("popupRate", &CanvasTrain::popupRate)
        .field("img_boss_hp", &CanvasTrain::img_boss_hp)
        .field("txt_boss_hp", &CanvasTrain::txt_boss_hp)
        .field("img_train_hp", &CanvasTrain::img_train_hp)
        .field("txt_train_hp", &CanvasTrain::txt_train_hp)
        .field("img_train_life_time", &CanvasTrain::img_train_life_time)
        .field("txt_train_life_time", &CanvasTrain::txt_train_life_time)
        .field("txt_gun_power", &CanvasTrain::txt_gun_power)
        .field("txt_gun_rate", &CanvasTrain::txt_gun_rate)
        .field("txt_video_coin", &CanvasTrain::txt_video_coin)
        .field("txt_speed_up_coin", &CanvasTrain::txt_speed_up_coin)
        .field("txt_revive", &CanvasTrain::txt_revive)
        .field("notify", &CanvasTrain::notify)
        .field("txt_notify", &CanvasTrain::txt_notify)
        .field("tutorial", &CanvasTrain::tutorial)
        .field("upgrade_hp", &CanvasTrain::upgrade_hp)
        .field("upgrade_oil", &CanvasTrain::upgrade_oil)
        .field("upgrade_power", &CanvasTrain::upgrade_power)
        .field("upgrade_rate", &CanvasTrain::upgrade_rate)
        .field("suggest_hp", &CanvasTrain::suggest_hp)
        .field("suggest_oil", &CanvasTrain::suggest_oil)
        .field("suggest_power", &CanvasTrain::suggest_power)
        .field("suggest_rate", &CanvasTrain::suggest_rate)
        .field("red_screen", &CanvasTrain::red_screen);
    type.read_only("video_coin", &CanvasTrain::video_coin)
        .read_only("speed_coin", &CanvasTrain::speed_coin);
    type.property<bool>("revive_running",
                        [](const CanvasTrain& c) { return c.corRevive.is_running(); })
        .property<bool>("notify_pending",
                        [](const CanvasTrain& c) { return c.delay_notify.is_active(); });
    type.operation("BossAttack", &CanvasTrain::BossAttack)
        .operation("UpdateCoin", &CanvasTrain::UpdateCoin)
        .operation("ShowGunShop", &CanvasTrain::ShowGunShop)
        .operation("ShowLosePopup", &CanvasTrain::ShowLosePopup)
        .operation("ShowWinPopup", &CanvasTrain::ShowWinPopup)
        .operation("Revive", &CanvasTrain::Revive)
        .operation("SetupButtonUpgrade", &CanvasTrain::SetupButtonUpgrade)
        .operation("GetVideoCoin", &CanvasTrain::GetVideoCoin);
}

namespace {

// "{0}/{1}" with both as floats.
std::string Fraction(float cur, float max) { return FormatFloat(cur) + "/" + FormatFloat(max); }

void SetFill(const engine::Ref<engine::Image>& bar, float cur, float max) {
    if (bar) bar->SetFillAmount(cur / max);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

void CanvasTrain::on_create() { instance = this; }

void CanvasTrain::on_enable() {
    const int level = PrefData::cur_level();
    // Both amounts grow with the level index: index 0 gives 300 and 500, index 2 gives 900 and
    // 1500.
    video_coin = 300 * level + 300;
    speed_coin = 500 * level + 500;
    SetText(txt_speed_up_coin, std::to_string(speed_coin));
    UpdateCoin();
    SetText(txt_video_coin, "+" + std::to_string(video_coin));
    SetupButtonUpgrade();
    if (tutorial) {
        tutorial->set_active(true);
        // Real time keeps the tutorial up for 5 s even if the game's time scale changes meanwhile.
        engine::delay_call(*this, 5.0f, [this] {
            if (tutorial) tutorial->set_active(false);
        }).set_real_time();
    }
}

void CanvasTrain::on_disable() {
    // Hidden during the revive countdown (the level ends, or its scene goes), the HUD's
    // sequence ends with it: the slow time scale must not outlive it.
    if (revive_slowed) {
        revive_slowed = false;
        if (txt_revive) txt_revive->object().set_active(false);
        world().time().set_time_scale(1.0f);
    }
}

void CanvasTrain::UpdateCoin() {
    // The level HUD shows the balance.
    if (CanvasInGame* level_hud = CanvasInGame::instance.get()) level_hud->UpdateCoin();
    // The panel is rebuilt with the balance, so code that changes the coins needs only this one
    // call.
    SetupButtonUpgrade();
}

void CanvasTrain::UpdateBossHp(float cur, float max) {
    SetFill(img_boss_hp, cur, max);
    SetText(txt_boss_hp, Fraction(cur, max));
}

void CanvasTrain::UpdateTrainHp(float cur, float max) {
    SetFill(img_train_hp, cur, max);
    SetText(txt_train_hp, Fraction(cur, max));
    PlayHints(cur, max, suggest_hp.get());
}

void CanvasTrain::UpdateTrainLifeTime(float cur, float max) {
    SetFill(img_train_life_time, cur, max);
    // Whole seconds of fuel left, cut toward zero: 37.9 of 60 shows 37/60. Called every frame:
    // the text is formatted only when what it shows changes.
    const int seconds = static_cast<int>(cur);
    // The maximum is compared as well, because it is part of the text and can change while the
    // whole seconds stay the same. The starting values of -1 make the first ordinary call write
    // the text.
    if (seconds != shown_life_seconds || max != shown_life_max) {
        shown_life_seconds = seconds;
        shown_life_max = max;
        SetText(txt_train_life_time, std::to_string(seconds) + "/" + FormatFloat(max));
    }
    // Outside the text check on purpose: the share can cross one half within a second whose text
    // does not change, as from 30.5 to 29.5 of 60 by way of 29.9.
    PlayHints(cur, max, suggest_oil.get());
}

void CanvasTrain::PlayHints(float cur, float max, engine::AnimationController* own_hint) {
    // Exactly half still counts as normal: 30 of 60 gives 0.5, while 29 of 60 gives about 0.48 and
    // plays the suggestion. The power and rate hints are shared by the hit point and fuel updates,
    // so the latest call decides what they play.
    const char* state = cur / max < 0.5f ? "suggest" : "normal";
    // A button hidden at its last level keeps its hint as it was.
    for (engine::AnimationController* hint : {own_hint, suggest_power.get(), suggest_rate.get()})
        if (hint && hint->object().active_in_hierarchy()) hint->play(state);
}

void CanvasTrain::UpdateGunPower(float power) { SetText(txt_gun_power, FormatFloat(power)); }

void CanvasTrain::UpdateGunRate(float rate) { SetText(txt_gun_rate, FormatFloat(rate) + "/s"); }

void CanvasTrain::BossAttack() {
    if (red_screen) red_screen->play("red_screen");
    engine::Device::current().vibrate(100);
    if (CameraTrain* camera = CameraTrain::instance.get()) camera->Shake(0.5f);
}

void CanvasTrain::Notify(std::string s, bool success) {
    engine::log::debug("noti: " + s);
    ShowNotice(*this, notify, txt_notify, s, success, delay_notify);
}

void CanvasTrain::ShowGunShop() {
    // Only a countdown that was started has digits to blank. A stopped countdown leaves the
    // slow time scale; the shop sets its own while open.
    if (revive_started) {
        // Clearing revive_slowed along with the stop keeps a later on_disable from resetting a
        // time scale that the countdown no longer owns.
        corRevive.stop();
        revive_slowed = false;
        SetText(txt_revive, "");
    }
    if (popupGunShop) popupGunShop->Show();
}

void CanvasTrain::ShowLosePopup() {
    // Asked for 3 s after a death: by then the train may be alive again, or the battle won
    // by a shell still in flight, and neither gets a revive or lose screen.
    const TrainControl* train = TrainControl::instance.get();
    // Without a train instance there is nothing to check and the popup opens.
    if (train && (!train->dead || train->IsWon())) return;
    if (popupReviveTrain) popupReviveTrain->Show();
}

void CanvasTrain::ShowWinPopup() {
    // A won battle is not lost: a revive popup still open closes.
    if (popupReviveTrain && popupReviveTrain->object().active_self()) popupReviveTrain->Hide();
    // Both flags live in memory only: the rating comes at most once per run, at the first win.
    if (!PrefData::rate && !PopupRate::showed && popupRate) {
        // Set before the popup opens, so a second win in the same run skips the rating. The win
        // popup below is shown either way.
        PopupRate::showed = true;
        popupRate->Show();
    }
    if (popupWinTrain) popupWinTrain->Show();
}

void CanvasTrain::Revive() {
    // Not cleared when the countdown ends, unlike revive_slowed: this flag only says that
    // txt_revive may hold digits.
    revive_started = true;
    // The handle is kept so that ShowGunShop can stop the countdown and the revive_running
    // property can report it.
    corRevive = engine::start_sequence(*this, ReviveCountdown());
}

engine::Sequence CanvasTrain::ReviveCountdown() {
    // The waits below use real seconds, so the countdown lasts about 3 s for the player while only
    // about 0.6 s of game time passes. Game-time waits would stretch it to 15 s at this scale.
    world().time().set_time_scale(0.2f);
    // From here until the scale is restored, on_disable has to undo the slowdown if the HUD is
    // hidden.
    revive_slowed = true;
    if (txt_revive) txt_revive->object().set_active(true);
    for (int i = 3; i >= 1; --i) {
        SetText(txt_revive, std::to_string(i));
        co_await engine::wait_real_seconds(1.0f);
    }
    if (txt_revive) txt_revive->object().set_active(false);
    world().time().set_time_scale(1.0f);
    revive_slowed = false;
}

void CanvasTrain::SetupButtonUpgrade() {
    for (Upgrade upgrade : {Upgrade::Hp, Upgrade::Oil, Upgrade::Power, Upgrade::Rate})
        SetupUpgrade(upgrade);
}

namespace {

// What differs between the four upgrades of the panel, in the order of CanvasTrain::Upgrade.
struct UpgradeKind {
    // A pointer to a member, not to a button, so the constant table can serve whichever HUD
    // instance applies it.
    UpgradeButton CanvasTrain::*button;
    // A train's list, or (when null) a gun's.
    std::vector<EquipmentLevelData> TrainData::*train_levels;
    // Each row sets exactly one of the two list pointers. Only train_levels is tested, and that
    // test also decides between the train index and the gun index, so a row with both null would
    // dereference a null member pointer.
    std::vector<EquipmentLevelData> GunData::*gun_levels;
    // level and save take the same index that selects the record, so the saved level and the list
    // belong to the same train or gun.
    int (*level)(int index);
    void (*save)(int index, int level);
    AdsAdapter::where placement;
    const char* notice;
    const char* coin_log;
    const char* video_log;
};

// Rows are found by casting the enum value to an index. A new upgrade needs its row at the
// matching position and an entry in the loop of SetupButtonUpgrade.
const UpgradeKind kUpgrades[] = {
    {&CanvasTrain::upgrade_hp, &TrainData::hps, nullptr, &PrefData::GetTrainLevelHp,
     &PrefData::SetTrainLevelHp, AdsAdapter::where::on_train_btn_upgrade_train_hp,
     "Upgrade Train HP successfully!", "upgrade hp", "watch video hp"},
    {&CanvasTrain::upgrade_oil, &TrainData::oils, nullptr, &PrefData::GetTrainLevelOil,
     &PrefData::SetTrainLevelOil, AdsAdapter::where::on_train_btn_upgrade_train_oil,
     "Upgrade Train Oil successfully!", "upgrade oil", "watch video oil"},
    {&CanvasTrain::upgrade_power, nullptr, &GunData::powers, &PrefData::GetGunPowerLevel,
     &PrefData::SetGunPowerLevel, AdsAdapter::where::on_train_btn_upgrade_train_power,
     "Upgrade Gun Power successfully!", "upgrade power", "watch video power"},
    {&CanvasTrain::upgrade_rate, nullptr, &GunData::rates, &PrefData::GetGunRateLevel,
     &PrefData::SetGunRateLevel, AdsAdapter::where::on_train_btn_upgrade_train_rate,
     "Upgrade Bullet Rate successfully!", "upgrade rate", "watch video rate"},
};

}  // namespace

const std::vector<EquipmentLevelData>* CanvasTrain::LevelsOf(Upgrade upgrade, int index) const {
    const UpgradeKind& kind = kUpgrades[static_cast<int>(upgrade)];
    if (kind.train_levels) {
        const auto& record = EntryAt(train_datas, index, "battle HUD trains");
        // Points into the record's own list without copying it, so the result should be used at
        // once and not stored.
        return record ? &((*record).*kind.train_levels) : nullptr;
    }
    const auto& record = EntryAt(gun_datas, index, "battle HUD guns");
    return record ? &((*record).*kind.gun_levels) : nullptr;
}

void CanvasTrain::SetupUpgrade(Upgrade upgrade) {
    const UpgradeKind& kind = kUpgrades[static_cast<int>(upgrade)];
    // The panel sells levels for the selected train and gun; the index is fixed here and travels
    // with the click.
    const int index = kind.train_levels ? PrefData::cur_train() : PrefData::cur_gun_train();
    const std::vector<EquipmentLevelData>* levels = LevelsOf(upgrade, index);
    UpgradeButton& button = this->*kind.button;
    if (!levels || !button.btn) return;
    const int level = kind.level(index);
    // With five entries the last index is 4: a saved level of 3 still offers entry 4, while 4
    // hides the button. The cast to int matters for an empty list, where the limit becomes -1 and
    // the button is hidden; an unsigned size would wrap round to a huge number.
    if (level >= static_cast<int>(levels->size()) - 1) {
        // The last level: hidden until the level scene is loaded anew.
        button.btn->object().set_active(false);
        return;
    }
    const int nextLevel = level + 1;
    const EquipmentLevelData& next = EntryAt(*levels, nextLevel, "upgrade levels");
    button.Set(next.price, next.value);
    // The panel is rebuilt many times, and without this removal each rebuild would add another
    // handler, so that one click would buy several times.
    button.btn->click.remove_listener(button.click_handler);
    // Level and price are captured as they stand at this rebuild, so the click charges the price
    // the button was given. The Ref lets the handler do nothing once the HUD is gone.
    button.click_handler = button.btn->click.add_listener(
        [hud = engine::Ref<CanvasTrain>(this), upgrade, index, nextLevel, price = next.price] {
            if (hud) hud->ClickUpgrade(upgrade, index, nextLevel, price);
        });
}

// The arguments are taken by value because the rebuilds started from here remove the listener that
// is still running and whose captures they came from.
void CanvasTrain::ClickUpgrade(Upgrade upgrade, int index, int nextLevel, int price) {
    const UpgradeKind& kind = kUpgrades[static_cast<int>(upgrade)];
    const int coins = PrefData::cur_coin();
    // The balance is read at the click, not at the rebuild. A balance equal to the price is
    // enough: 500 coins buy a level for 500 and leave 0.
    if (coins < price) {
        // The video's callbacks may run after the HUD has been destroyed, so they hold a Ref and
        // test it instead of capturing this.
        const engine::Ref<CanvasTrain> hud(this);
        AdsAdapter::RequestRewardedVideo(
            [hud, upgrade, index, nextLevel] {
                if (hud) hud->VideoUpgrade(upgrade, index, nextLevel);
            },
            [hud] {
                if (hud) hud->Notify("Watch failed, try again!", true);
            },
            PrefData::cur_level(), kind.placement);
        // No coins are taken on this path; the level is granted only from the success callback.
        return;
    }
    engine::log::debug(kind.coin_log);
    Notify(kind.notice, true);
    PrefData::cur_coin(coins - price);
    // This rebuild still sees the old saved level. The one at the end of GrantUpgrade moves the
    // button on to the following level.
    UpdateCoin();
    GrantUpgrade(upgrade, index, nextLevel);
}

void CanvasTrain::VideoUpgrade(Upgrade upgrade, int index, int nextLevel) {
    const UpgradeKind& kind = kUpgrades[static_cast<int>(upgrade)];
    engine::log::debug(kind.video_log);
    Notify(kind.notice, true);
    // A video that ends after further levels were bought with coins still pays one level,
    // above the saved one, and never takes a bought one back.
    const int saved = kind.level(index);
    const std::vector<EquipmentLevelData>* levels = LevelsOf(upgrade, index);
    const int last = levels ? static_cast<int>(levels->size()) - 1 : saved;
    // Take a list whose last index is 4 and a video requested for level 2. If level 3 was bought
    // meanwhile, max(2, 4) gives 4; if 4 was bought, max(2, 5) is cut back to 4 and GrantUpgrade
    // saves nothing. Without a list, last equals saved, so the level stays as it is.
    GrantUpgrade(upgrade, index, std::min(std::max(nextLevel, saved + 1), std::max(last, saved)));
}

void CanvasTrain::GrantUpgrade(Upgrade upgrade, int index, int nextLevel) {
    const UpgradeKind& kind = kUpgrades[static_cast<int>(upgrade)];
    // Saving comes first, since the panel rebuild below reads the saved level. The test keeps a
    // saved level from going down.
    if (nextLevel > kind.level(index)) kind.save(index, nextLevel);
    if (kind.train_levels) {
        if (TrainControl* train = TrainControl::instance.get()) train->UpgradeByButton();
    } else if (GunControl* turret = GunControl::instance.get(); turret && turret->cur_gun) {
        // The mounted gun, which after a swap need not be the selected one.
        turret->cur_gun->UpdateStatistic();
    }
    // Needed for the video path, which does not go through UpdateCoin and would otherwise keep
    // offering the level just granted.
    SetupButtonUpgrade();
}

void CanvasTrain::GetVideoCoin() {
    const engine::Ref<CanvasTrain> hud(this);
    AdsAdapter::RequestRewardedVideo(
        [hud] {
            if (!hud) return;
            // The balance is read when the reward arrives, so coins earned or spent since the
            // request are not overwritten.
            PrefData::cur_coin(PrefData::cur_coin() + hud->video_coin);
            hud->Notify("+" + std::to_string(hud->video_coin) + " coin", true);
            hud->UpdateCoin();
        },
        [hud] {
            if (hud) hud->Notify("Watch failed, try again!", true);
        },
        PrefData::cur_level(), AdsAdapter::where::on_train_btn_get_coin);
}
