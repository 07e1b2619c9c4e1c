#include "game/menu/canvas_controller.h"

#include "engine/anim/animation_controller.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/foundation/notice.h"
#include "game/services/ads_adapter.h"

ENGINE_REGISTER_COMPONENT(CanvasController, engine::Component) {
    type.field("notify", &CanvasController::notify)
        .field("txt_notify", &CanvasController::txt_notify)
        .field("game_load", &CanvasController::game_load)
        .field("progess_load", &CanvasController::progess_load)
        .field("menu", &CanvasController::menu)
        .field("select_lv", &CanvasController::select_lv)
        .field("select_train", &CanvasController::select_train)
        .field("select_gun_train", &CanvasController::select_gun_train)
        .field("txt_coin", &CanvasController::txt_coin);
    type.property<bool>("notify_pending",
                        [](const CanvasController& c) { return c.delay_notify.is_active(); });
    type.operation("SetCoin", &CanvasController::SetCoin)
        .operation("LoadGame", &CanvasController::LoadGame)
        .operation("SelectTrain", &CanvasController::SelectTrain)
        .operation("SelectGunTrain", &CanvasController::SelectGunTrain)
        .operation("CompleteMenu", &CanvasController::CompleteMenu);
}

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->set_active(active);
}

}  // namespace

void CanvasController::on_create() {
    instance = this;
    // The first train and the first gun are always there to play with, even after the saved
    // progress was cleared.
    PrefData::SetTrain(0);
    PrefData::SetGunTrain(0);
    SetCoin();
}

void CanvasController::on_destroy() {
    delay_notify.kill();
    load_fill.kill();
}

void CanvasController::SetCoin() {
    const std::string coins = std::to_string(PrefData::cur_coin());
    for (const auto& text : txt_coin)
        if (text) text->text = coins;
}

void CanvasController::LoadGame() {
    if (!game_load) return;
    // Pressed again while it runs, the overlay starts its 2 s over instead of being hidden
    // by the earlier run's end.
    load_fill.kill();
    game_load->set_active(true);
    if (!progess_load) {
        load_fill = engine::delay_call(*this, 2.0f, [this] { SetActive(game_load, false); });
        return;
    }
    progess_load->SetFillAmount(0.0f);
    engine::Ref<engine::Image> bar = progess_load;
    load_fill = engine::tween_value<float>(
                    *this, [bar] { return bar ? bar->fill_amount : 0.0f; },
                    [bar](float v) {
                        if (bar) bar->SetFillAmount(v);
                    },
                    1.0f, 2.0f)
                    .set_ease(engine::Ease::Linear)
                    .on_complete([this] { SetActive(game_load, false); });
}

void CanvasController::SelectTrain() {
    SetActive(select_train, true);
    SetActive(select_lv, false);
    SetActive(menu, false);
}

void CanvasController::SelectGunTrain() { SetActive(select_gun_train, true); }

void CanvasController::Notify(const std::string& s, bool success) {
    ShowNotice(*this, notify, txt_notify, s, success, delay_notify);
}

void CanvasController::CompleteMenu(int cur_index) {
    PrefData::cur_gun_train(cur_index);
    // Level cur_level is the scene after the menu's: build index cur_level + 1. An index the
    // build list does not hold is an error line, and the menu stays.
    engine::SceneManager::of(world()).try_load(PrefData::cur_level() + 1);
    if (AdsAdapter* ads = AdsAdapter::Instance.get()) ads->HideBanner();
}
