#pragma once
// CanvasTrain: the battle HUD. The train, the boss and the guns push their numbers into it;
// it flashes the screen at the boss's attacks, shows short notices, opens the battle popups,
// runs the slow-motion countdown after a revive and carries the upgrade panel.
#include <string>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/scene/record_ref.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/content_records.h"
#include "game/train/popup_gun_shop.h"
#include "game/train/popup_rate.h"
#include "game/train/popup_revive_train.h"
#include "game/train/popup_win_train.h"
#include "game/train/upgrade_button.h"

class CanvasTrain : public engine::Component {
  public:
    static inline engine::Ref<CanvasTrain> instance;

    std::vector<engine::RecordRef<TrainData>> train_datas;
    std::vector<engine::RecordRef<GunData>> gun_datas;
    engine::Ref<PopupGunShop> popupGunShop;
    engine::Ref<PopupReviveTrain> popupReviveTrain;
    engine::Ref<PopupWinTrain> popupWinTrain;
    engine::Ref<PopupRate> popupRate;
    engine::Ref<engine::Image> img_boss_hp;
    engine::Ref<engine::Text> txt_boss_hp;
    engine::Ref<engine::Image> img_train_hp;
    engine::Ref<engine::Text> txt_train_hp;
    engine::Ref<engine::Image> img_train_life_time;
    engine::Ref<engine::Text> txt_train_life_time;
    engine::Ref<engine::Text> txt_gun_power;
    engine::Ref<engine::Text> txt_gun_rate;
    engine::Ref<engine::Text> txt_video_coin;
    engine::Ref<engine::Text> txt_speed_up_coin;
    engine::Ref<engine::Text> txt_revive;
    // The notice box; its animation controller has the state "notify".
    engine::Ref<engine::SceneObject> notify;
    engine::Ref<engine::Text> txt_notify;
    engine::Ref<engine::SceneObject> tutorial;
    UpgradeButton upgrade_hp;
    UpgradeButton upgrade_oil;
    UpgradeButton upgrade_power;
    UpgradeButton upgrade_rate;
    // Coins charged by a speed-up: 500 x level index + 500 once the HUD is active.
    int speed_coin = 500;
    engine::Ref<engine::AnimationController> suggest_hp;
    engine::Ref<engine::AnimationController> suggest_oil;
    engine::Ref<engine::AnimationController> suggest_power;
    engine::Ref<engine::AnimationController> suggest_rate;
    engine::Ref<engine::AnimationController> red_screen;

    void UpdateBossHp(float cur, float max);
    void UpdateTrainHp(float cur, float max);
    void UpdateTrainLifeTime(float cur, float max);
    void UpdateGunPower(float power);
    // `rate` in shots per second.
    void UpdateGunRate(float rate);
    // Red flash, vibration, camera shake.
    void BossAttack();
    // Shows `s` for 2 s of real time, white on success, else red; replaces a shown notice.
    void Notify(std::string s, bool success = true);
    // After every change of the coin balance: the level HUD's coin text and the upgrade faces.
    void UpdateCoin();
    void ShowGunShop();
    void ShowLosePopup();
    void ShowWinPopup();
    // The 3-2-1 slow-motion countdown after a revive.
    void Revive();
    // Rebuilds the four upgrade buttons from the saved levels and the balance.
    void SetupButtonUpgrade();
    // The coin video button.
    void GetVideoCoin();

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(CanvasTrain)

  private:
    // One of the four upgrades of the panel.
    enum class Upgrade { Hp, Oil, Power, Rate };

    // The level list of an upgrade for a train or gun index; null without a record.
    const std::vector<EquipmentLevelData>* LevelsOf(Upgrade upgrade, int index) const;
    void SetupUpgrade(Upgrade upgrade);
    // With coins when the balance covers `price`, else for a rewarded video.
    void ClickUpgrade(Upgrade upgrade, int index, int nextLevel, int price);
    // The reward of a watched video: log, notice and the level.
    void VideoUpgrade(Upgrade upgrade, int index, int nextLevel);
    // Saves `nextLevel` unless the saved level is already as high, applies the new numbers
    // and rebuilds the panel.
    void GrantUpgrade(Upgrade upgrade, int index, int nextLevel);
    // The hints follow the train's share of hit points or fuel.
    void PlayHints(float cur, float max, engine::AnimationController* own_hint);
    engine::Sequence ReviveCountdown();

    int video_coin = 300;
    // What the fuel text shows (UpdateTrainLifeTime).
    int shown_life_seconds = -1;
    float shown_life_max = -1.0f;
    engine::SequenceHandle corRevive;
    bool revive_started = false;
    // The countdown set the slow time scale and has not restored it.
    bool revive_slowed = false;
    engine::Tween delay_notify;
};
