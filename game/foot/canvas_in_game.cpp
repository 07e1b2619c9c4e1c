/*
 * Drives a level's overlay from the saved level index, which on_create copies into `cur_lv` before
 * starting the countdown. The countdown and the end panels run as sequences beside on_update,
 * which handles just the idle timer for interstitials. Running out of time shows the panel and
 * holds the level through HoldLevel; StartCountdown is the way back, reached directly or after a
 * rewarded video. Balance and progress go through PrefData, so they outlast the scene. Other scene
 * singletons are looked up at each use and may be absent.
 */
#include "game/foot/canvas_in_game.h"
#include "game/foundation/notice.h"

#include <fmt/format.h>

#include "engine/anim/animation_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/foot/game_controller.h"
#include "game/foot/player_controller.h"
#include "game/foot/ui_game_play.h"
#include "game/foundation/sound_control.h"
#include "game/services/ads_adapter.h"
#include "game/train/battle_support.h"
#include "game/train/boss.h"
#include "game/train/canvas_train.h"
#include "game/train/train_control.h"

ENGINE_REGISTER_COMPONENT(CanvasInGame, LevelHud) {
    type.field("data", &CanvasInGame::data)
        .field("CompleteLevel", &CanvasInGame::CompleteLevel)
        .field("FailLevel", &CanvasInGame::FailLevel)
        .field("TimeOverLevel", &CanvasInGame::TimeOverLevel)
        .field("board_suggest", &CanvasInGame::board_suggest)
        .field("btn_map", &CanvasInGame::btn_map)
        .field("txt_time", &CanvasInGame::txt_time)
        .field("txt_coin", &CanvasInGame::txt_coin)
        .field("txt_suggest", &CanvasInGame::txt_suggest)
        .field("notify", &CanvasInGame::notify)
        .field("txt_notify", &CanvasInGame::txt_notify);
    type.read_only("time", &CanvasInGame::time)
        .read_only("pause", &CanvasInGame::pause)
        .read_only("index_in_quest", &CanvasInGame::index_in_quest)
        .read_only("cur_lv", &CanvasInGame::cur_lv)
        .read_only("time_interactive", &CanvasInGame::time_interactive)
        .read_only("timeInter", &CanvasInGame::timeInter);
    type.property<bool>("countdown_running",
                        [](const CanvasInGame& c) { return c.countdown.is_running(); })
        .property<bool>("notify_pending",
                        [](const CanvasInGame& c) { return c.delay_notify.is_active(); });
    type.operation("UpdateCoin", &CanvasInGame::UpdateCoin)
        .operation("ShowSuggest", &CanvasInGame::ShowSuggest)
        .operation("DeactiveSugget", &CanvasInGame::DeactiveSugget)
        .operation("ChangePause", &CanvasInGame::ChangePause)
        .operation("Revive", &CanvasInGame::Revive)
        .operation("ShowEnd", &CanvasInGame::ShowEnd)
        .operation("DoubleCOin", &CanvasInGame::DoubleCOin)
        .operation("NextLv", &CanvasInGame::NextLv);
}

namespace {

constexpr const char* kNoInternet = "Please check your internet connection!";
constexpr const char* kWatchFailed = "Watch fail, try again!";

void SetActive(const engine::Ref<engine::SceneObject>& object, bool value) {
    if (object) object->set_active(value);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (text) text->text = std::move(value);
}

void HideBanner() {
    if (AdsAdapter* ads = AdsAdapter::Instance.get()) ads->HideBanner();
}

bool Offline() { return !engine::Device::current().network_reachable; }

// "mm:ss": the minutes within the hour and the seconds, each of two digits.
std::string FormatTime(int seconds) {
    // 125 s gives "02:05". The hours are dropped: 3725 s is 62 minutes, 62 % 60 leaves 2, so it
    // also shows "02:05".
    return fmt::format("{:02}:{:02}", seconds / 60 % 60, seconds % 60);
}

// Without a train in the scene this is false, as PlayerDead is without a player, so the countdown
// works in both halves of a level.
bool TrainDead() {
    const TrainControl* train = TrainControl::instance.get();
    return train && train->dead;
}

bool PlayerDead() {
    const PlayerController* player = PlayerController::instance.get();
    return player && player->statePlayer == PlayerController::StatePlayer::Die;
}

void ShowBattleHud(bool shown) {
    if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->object().set_active(shown);
}

}  // namespace

// `cur_lv` has to be set before Revive(false), because StartCountdown takes the level's time from
// the record at that index.
void CanvasInGame::on_create() {
    LevelHud::on_create();
    instance = this;
    UpdateCoin();
    cur_lv = PrefData::cur_level();
    Revive(false);
    if (btn_map) btn_map->click.add_listener([] { engine::log::error("Hien chi duong"); });
    HideBanner();
    // Seconds without a touch before an interstitial is requested. An index outside these ranges,
    // such as 20, keeps the field's initial 20 s.
    if (cur_lv >= 0 && cur_lv <= 6)
        timeInter = 20.0f;
    else if (cur_lv >= 7 && cur_lv <= 9)
        timeInter = 15.0f;
    else if (cur_lv >= 10 && cur_lv <= 19)
        timeInter = 10.0f;
    time_interactive = timeInter;
}

void CanvasInGame::on_update() {
    const engine::Input& input = engine::Input::of(world());
    // A held pointer refills the timer on each frame, so it runs down just while the screen is
    // left alone.
    if (input.pointer_went_down() || input.pointer_held()) time_interactive = timeInter;
    time_interactive -= world().time().delta_time();
    if (time_interactive <= 0.0f) {
        time_interactive = timeInter;
        AdsAdapter::RequestInterstitial(cur_lv, AdsAdapter::where::do_not_interact);
    }
}

void CanvasInGame::on_destroy() {
    delay_notify.kill();
    // A hold must not outlive its level (the time-over panel may lead to another scene).
    HoldLevel(false);
}

// Gives callers a reference in every case: a null record is replaced by an empty one with time 0
// and no quests, which makes the countdown end at once and ShowSuggest show the train text.
const LevelData& CanvasInGame::Level(int index) const {
    static const LevelData none{};
    const engine::RecordRef<LevelData>& record = EntryAt(data, index, "level HUD levels");
    return record ? *record : none;
}

void CanvasInGame::UpdateCoin() { SetText(txt_coin, std::to_string(PrefData::cur_coin())); }

// Without an ad the countdown restarts before this returns. With one, it restarts in the reward
// callback, and a failed video leaves the level as it was, still held if the time was over.
void CanvasInGame::Revive(bool showads) {
    if (!showads) {
        StartCountdown();
        engine::log::debug("Hoi sinh");
        return;
    }
    // The callbacks may run after the scene has gone, so they hold a Ref and test it instead of
    // using `this`.
    AdsAdapter::RequestRewardedVideo(
        [hud = engine::Ref<CanvasInGame>(this)] {
            if (!hud) return;
            hud->StartCountdown();
            engine::log::error("Hoi sinh");
            const TrainControl* train = TrainControl::instance.get();
            // The time-over end hid the battle overlay; it comes back just when the train's battle
            // had begun.
            if (train && train->start_fire) ShowBattleHud(true);
        },
        [hud = engine::Ref<CanvasInGame>(this)] {
            if (hud) hud->Notify(kWatchFailed, true);
        },
        cur_lv, AdsAdapter::where::btn_game_revive);
}

// Resets the time to the level's full value, not to what was left, and then undoes the time-over
// end: the panel is hidden and the hold released.
void CanvasInGame::StartCountdown() {
    time = Level(cur_lv).time;
    // One countdown at a time: a revive while one still runs replaces it.
    countdown.stop();
    countdown = engine::start_sequence(*this, Countdown());
    SetActive(TimeOverLevel, false);
    HoldLevel(false);
}

// One pass is one second of play. The boss is tested first, so its death ends the countdown even
// if the train or the player died too.
engine::Sequence CanvasInGame::Countdown() {
    for (;;) {
        if (const Boss* boss = Boss::instance.get(); boss && boss->dead) co_return;
        // Polls once per frame without touching `time`, so a revived player continues with the
        // seconds that were left.
        if (TrainDead() || PlayerDead()) {
            co_await engine::wait_frame();
            continue;
        }
        if (time <= 0) break;
        SetText(txt_time, FormatTime(time));
        co_await engine::wait_seconds(1.0f);
        // The pause is looked at after the second has passed: a pause still on then delays the
        // decrement, while one begun and ended within the second costs nothing.
        co_await engine::wait_until([this] { return !pause; });
        time -= 1;
        // Tested after the decrement, so the notice comes on even values: from 60 there is none at
        // 59 and one at 58, then every second step while offline.
        if (Offline() && cur_lv >= 3 && time % 2 == 0) Notify(kNoInternet, true);
    }
    SetActive(TimeOverLevel, true);
    ShowBattleHud(false);
    HoldLevel(true);
    PlaySound(&SoundControl::music_fail);
    AdsAdapter::RequestInterstitial(PrefData::cur_level(), AdsAdapter::where::level_over_time);
}

void CanvasInGame::HoldLevel(bool hold) {
    // The time scale is written just on a change, so the release in on_destroy or StartCountdown
    // leaves the scale alone when this overlay holds nothing.
    if (hold == held) return;
    held = hold;
    world().time().set_time_scale(hold ? 0.0f : 1.0f);
}

void CanvasInGame::ChangePause(bool only_stop) {
    pause = !pause;
    if (!only_stop && !pause) HideBanner();
}

void CanvasInGame::ShowSuggest(bool quest_continue) {
    const GameController* game = GameController::Instance.get();
    if (game && game->complete_mission) return;
    // The quest index advances inside the delayed call, so until then `index_in_quest` still names
    // the old quest. Real time lets the board appear even at time scale 0.
    engine::delay_call(*this, 0.5f, [this, quest_continue] {
        if (quest_continue) index_in_quest += 1;
        SetActive(board_suggest, true);
        const GameController* game = GameController::Instance.get();
        // `idlevel` counts from 1 and the records from 0: idlevel 3 reads record 2. Without a game
        // controller the saved index is used as it is.
        const std::vector<std::string>& quests = Level(game ? game->idlevel - 1 : cur_lv).quests;
        // With 3 quests the indices 0 to 2 show their texts, and index 3 or more sends the player
        // to the train.
        SetText(txt_suggest, index_in_quest >= static_cast<int>(quests.size())
                                 ? std::string("Go to train!")
                                 : quests[index_in_quest]);
    }).set_real_time();
}

void CanvasInGame::DeactiveSugget() { SetActive(board_suggest, false); }

// The interstitial is requested at once, while the panel and its music wait 4 s inside End.
void CanvasInGame::ShowEnd(bool is_win) {
    engine::start_sequence(*this, End(is_win));
    AdsAdapter::RequestInterstitial(
        cur_lv, is_win ? AdsAdapter::where::level_complete : AdsAdapter::where::level_fail);
}

engine::Sequence CanvasInGame::End(bool is_win) {
    co_await engine::wait_seconds(4.0f);
    if (is_win) {
        SetActive(CompleteLevel, true);
        PlaySound(&SoundControl::music_win);
        engine::log::error("Win");
    } else {
        SetActive(FailLevel, true);
        ShowBattleHud(false);
        PlaySound(&SoundControl::music_fail);
        engine::log::error("Fail");
    }
}

void CanvasInGame::DoubleCOin() {
    AdsAdapter::RequestRewardedVideo(
        [hud = engine::Ref<CanvasInGame>(this)] {
            // Credited before the overlay is tested, so the reward is kept even when the scene has
            // gone by the time the video ends.
            PrefData::cur_coin(PrefData::cur_coin() + 1000);
            if (!hud) return;
            hud->Notify("+1000 coins", true);
            // Every change of the balance is shown at once, the upgrade faces included.
            if (CanvasTrain* battle = CanvasTrain::instance.get())
                battle->UpdateCoin();
            else
                hud->UpdateCoin();
        },
        [hud = engine::Ref<CanvasInGame>(this)] {
            if (hud) hud->Notify(kWatchFailed, true);
        },
        cur_lv, AdsAdapter::where::btn_game_complete_x2);
}

void CanvasInGame::NextLv() {
    if (Offline() && cur_lv >= 3) {
        Notify(kNoInternet, true);
        return;
    }
    engine::SceneManager& scenes = engine::SceneManager::of(world());
    // A second press before the first load has happened would skip a level.
    if (scenes.load_pending()) return;
    const int b = scenes.active_build_index();
    // After the last level scene, build index 15, play returns to scene 1 and level 0; otherwise
    // both advance by one, as from scene 4 to 5.
    const int next = b == max_scene ? 1 : b + 1;
    const int scene_count = static_cast<int>(scenes.content().build_list().size());
    // Checked before any progress is saved, so a step that cannot load leaves the saved level and
    // the unlocks unchanged.
    if (next < 0 || next >= scene_count) {
        engine::log::error("NextLv: no scene at build index " + std::to_string(next));
        return;
    }
    const int level = PrefData::cur_level();
    // Raised but never lowered, so replaying an early level keeps the later ones unlocked.
    if (PrefData::max_lv_unlock() < level + 1) PrefData::max_lv_unlock(level + 1);
    PrefData::cur_level(b == max_scene ? 0 : level + 1);
    scenes.load(next);
}

void CanvasInGame::Notify(std::string s, bool success) {
    engine::log::debug("noti: " + s);
    // Passes `delay_notify` along, the tween that on_destroy kills and that `notify_pending`
    // reports.
    ShowNotice(*this, notify, txt_notify, s, success, delay_notify);
}

void CanvasInGame::FindDirection(bool cached) {
    if (UiGamePlay* buttons = UiGamePlay::instance.get()) buttons->FindDirection(cached);
}

void CanvasInGame::DeActiveMapDirection() {
    if (UiGamePlay* buttons = UiGamePlay::instance.get()) buttons->DeActiveMapDirection();
}
