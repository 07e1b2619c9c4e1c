#include "game/train/popup_revive_train.h"

#include <string>
#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/services/ads_adapter.h"
#include "game/train/boss.h"
#include "game/train/canvas_train.h"
#include "game/train/popup_coin_x.h"
#include "game/train/train_control.h"

ENGINE_REGISTER_COMPONENT(PopupReviveTrain, BasePopup<>) {
    type.field("txt_countdown", &PopupReviveTrain::txt_countdown)
        .field("revive_obj", &PopupReviveTrain::revive_obj)
        .field("lose_obj", &PopupReviveTrain::lose_obj)
        .field("btn_continue", &PopupReviveTrain::btn_continue)
        .field("btn_coin_x", &PopupReviveTrain::btn_coin_x)
        .field("coin_arrow", &PopupReviveTrain::coin_arrow)
        .field("txt_coin_x", &PopupReviveTrain::txt_coin_x);
    type.operation("Revive", &PopupReviveTrain::Revive)
        .operation("GetXCoin", &PopupReviveTrain::GetXCoin)
        .operation("Continue", &PopupReviveTrain::Continue);
}

void PopupReviveTrain::on_enable() {
    if (revive_obj) revive_obj->set_active(true);
    if (lose_obj) lose_obj->set_active(false);
    engine::start_sequence(*this, Countdown());
    if (coin_arrow) coin_arrow->onChange = [this] { ChangeXCoin(); };
    first_coin_x = engine::delay_call(*this, 0.1f, [this] { ChangeXCoin(); }).set_real_time();
    show_continue = popup_coin_x::ShowLater(*this, btn_continue);
}

void PopupReviveTrain::on_disable() {
    // Hiding the popup ends its countdown; what it had yet to show is dropped too, so that
    // a later opening starts afresh.
    show_continue.kill();
    first_coin_x.kill();
    if (coin_arrow) coin_arrow->onChange = nullptr;
}

engine::Sequence PopupReviveTrain::Countdown() {
    if (txt_countdown) txt_countdown->object().set_active(true);
    float wait = 1.0f;
    for (int i = 5; i > 0; --i) {
        if (txt_countdown) txt_countdown->text = std::to_string(i);
        co_await engine::wait_seconds(wait);
        wait += 0.5f;
    }
    if (txt_countdown) txt_countdown->object().set_active(false);
    if (revive_obj) revive_obj->set_active(false);
    if (lose_obj) lose_obj->set_active(true);
    show_continue.kill();
    show_continue = popup_coin_x::ShowLater(*this, btn_continue);
}

void PopupReviveTrain::ChangeXCoin() { popup_coin_x::ShowMultiplied(txt_coin_x, coin_arrow); }

void PopupReviveTrain::Revive() {
    AdsAdapter::RequestRewardedVideo(
        [popup = engine::Ref<PopupReviveTrain>(this)] {
            // The video may end after the popup closed or the battle was won meanwhile: only a
            // train still dead, in a battle not won, comes back.
            TrainControl* train = TrainControl::instance.get();
            if (!popup || !popup->object().active_self() || !train || !train->dead ||
                train->IsWon())
                return;
            train->Revive();
            if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->Revive();
            if (Boss* boss = Boss::instance.get()) boss->TrainRevive();
            popup->Hide();
        },
        [] {
            if (CanvasTrain* hud = CanvasTrain::instance.get())
                hud->Notify("Watch failed, try again!", true);
        },
        PrefData::cur_level(), AdsAdapter::where::on_train_btn_revive);
}

void PopupReviveTrain::GetXCoin() {
    popup_coin_x::RequestMultiplied(coin_arrow, AdsAdapter::where::on_train_btn_get_coin_revive);
}

void PopupReviveTrain::Continue() {
    engine::SceneManager& scenes = engine::SceneManager::of(world());
    // A second press before the load happens at the end of the frame changes nothing.
    if (scenes.load_pending()) return;
    AdsAdapter::RequestInterstitial(PrefData::cur_level(),
                                    AdsAdapter::where::on_train_btn_continue_revive);
    // The whole level starts over; a scene outside the build list is loaded again by name.
    if (scenes.active_build_index() >= 0)
        scenes.load(scenes.active_build_index());
    else
        scenes.load(scenes.active_scene_name());
}
