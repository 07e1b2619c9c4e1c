#pragma once
// CanvasInGame: the overlay of a level scene, from its first frame to its last, on foot and in
// the train battle. It runs the level's countdown and its three ends (won, failed, time over),
// shows the coin balance, the quest board and short notices, offers the revive and the double
// coins for rewarded videos and the step to the next level, and asks for an interstitial when
// the screen has not been touched for a while.
//
// The countdown holds while the player or the train is dead, and stops for good once the boss
// is dead. While the time-over panel is up the level holds (time scale 0), so that nothing
// behind the panel can kill the train or the player; a revive by video lets it go on.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/registry.h"
#include "engine/scene/record_ref.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/data/content_records.h"
#include "game/foot/level_hud.h"
#include "game/foundation/button_effect_logic.h"

class CanvasInGame : public LevelHud {
  public:
    static inline engine::Ref<CanvasInGame> instance;
    // Build index of the last level scene.
    static constexpr int max_scene = 15;

    // The records of all levels, by level index.
    std::vector<engine::RecordRef<LevelData>> data;
    engine::Ref<engine::SceneObject> CompleteLevel;
    engine::Ref<engine::SceneObject> FailLevel;
    engine::Ref<engine::SceneObject> TimeOverLevel;
    engine::Ref<engine::SceneObject> board_suggest;
    engine::Ref<ButtonEffectLogic> btn_map;
    engine::Ref<engine::Text> txt_time;
    engine::Ref<engine::Text> txt_coin;
    engine::Ref<engine::Text> txt_suggest;
    // The notice box; its animation controller has the state "notify".
    engine::Ref<engine::SceneObject> notify;
    engine::Ref<engine::Text> txt_notify;

    // The coin text from the saved balance.
    void UpdateCoin();
    // The next (true) or the current (false) quest text, after 0.5 s of real time.
    void ShowSuggest(bool quest_continue) override;
    void DeactiveSugget() override;
    // Toggles the countdown's pause; the end of a pause hides the banner unless `only_stop`.
    void ChangePause(bool only_stop);
    // Restarts the countdown; with `showads`, after a rewarded video.
    void Revive(bool showads);
    void ShowEnd(bool is_win) override;
    // 1000 coins for a rewarded video.
    void DoubleCOin();
    void NextLv();
    // Shows `s` for 2 s of real time, white on success, else red; replaces a shown notice.
    void Notify(std::string s, bool success);

    // The on-foot half asks the level's overlay for the guide line: the gameplay buttons own it.
    void FindDirection(bool cached) override;
    void DeActiveMapDirection() override;

    void on_create() override;
    void on_update() override;
    void on_destroy() override;

    ENGINE_DESCRIBED(CanvasInGame)

  private:
    void StartCountdown();
    engine::Sequence Countdown();
    engine::Sequence End(bool is_win);
    // The time-over hold of the level, and its release.
    void HoldLevel(bool hold);
    const LevelData& Level(int index) const;

    int time = 0;
    bool pause = false;
    int index_in_quest = 0;
    engine::Tween delay_notify;
    int cur_lv = 0;
    float time_interactive = 0.0f;
    float timeInter = 20.0f;
    engine::SequenceHandle countdown;
    bool held = false;
};
