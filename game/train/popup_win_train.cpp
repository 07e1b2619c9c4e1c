#include "game/train/popup_win_train.h"

#include <string>
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/foot/canvas_in_game.h"
#include "game/services/ads_adapter.h"
#include "game/train/canvas_train.h"
#include "game/train/popup_coin_x.h"

ENGINE_REGISTER_COMPONENT(PopupWinTrain, BasePopup<>) {
    type.field("txt_coin", &PopupWinTrain::txt_coin)
        .field("txt_coin_x", &PopupWinTrain::txt_coin_x)
        .field("btn_continue", &PopupWinTrain::btn_continue)
        .field("btn_coin_x", &PopupWinTrain::btn_coin_x)
        .field("coin_arrow", &PopupWinTrain::coin_arrow);
    type.operation("GetXCoin", &PopupWinTrain::GetXCoin)
        .operation("Continue", &PopupWinTrain::Continue);
}

namespace {

// The levels fill build indices 1 to 15: level index L is the scene at L + 1.
constexpr int kFirstLevelScene = 1;
constexpr int kLastLevelScene = 15;

}  // namespace

void PopupWinTrain::on_enable() {
    show_continue = popup_coin_x::ShowLater(*this, btn_continue);
    if (coin_arrow) coin_arrow->onChange = [this] { ChangeXCoin(); };
    first_coins = engine::delay_call(*this, 0.1f, [this] {
                      ChangeXCoin();
                      if (txt_coin)
                          txt_coin->text = "+" + std::to_string(popup_coin_x::CollectedCoins());
                  }).set_real_time();
    // Holds the level's countdown; the banner is left alone.
    if (CanvasInGame* level = CanvasInGame::instance.get()) level->ChangePause(true);
}

void PopupWinTrain::on_disable() {
    show_continue.kill();
    first_coins.kill();
    if (coin_arrow) coin_arrow->onChange = nullptr;
}

void PopupWinTrain::ChangeXCoin() { popup_coin_x::ShowMultiplied(txt_coin_x, coin_arrow); }

void PopupWinTrain::GetXCoin() {
    popup_coin_x::RequestMultiplied(coin_arrow, AdsAdapter::where::on_train_btn_get_coin_win);
}

void PopupWinTrain::Continue() {
    engine::SceneManager& scenes = engine::SceneManager::of(world());
    // The coins are paid once: a second press before the load at the end of the frame
    // changes nothing.
    if (scenes.load_pending()) return;
    PrefData::cur_coin(PrefData::cur_coin() + popup_coin_x::CollectedCoins());
    if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->UpdateCoin();

    const int b = scenes.active_build_index();
    const int c = PrefData::cur_level();
    if (PrefData::max_lv_unlock() < c + 1) PrefData::max_lv_unlock(c + 1);
    // The scene of the level just won: this one, or for a battle outside the level scenes (a
    // test scene), the scene of the level it was played as.
    const int won = b >= kFirstLevelScene && b <= kLastLevelScene ? b : c + kFirstLevelScene;
    int next_scene = kFirstLevelScene;
    if (won >= kLastLevelScene) {
        PrefData::cur_level(0);
    } else {
        PrefData::cur_level(c + 1);
        next_scene = won + 1;
    }
    AdsAdapter::RequestInterstitial(PrefData::cur_level(),
                                    AdsAdapter::where::on_train_btn_continue_win);
    try {
        if (next_scene >= static_cast<int>(scenes.content().build_list().size())) {
            // The progress is saved; without the scene to go on with, the menu follows.
            engine::log::error("PopupWinTrain: no scene at build index " +
                               std::to_string(next_scene) + "; loading the menu");
            next_scene = 0;
        }
        scenes.load(next_scene);
    } catch (const engine::ContentError& error) {
        engine::log::error(std::string("PopupWinTrain: ") + error.what());
    }
}
