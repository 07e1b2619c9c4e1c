/*
 * Holds the player and part of the scene back until the camera intro is over. on_start takes
 * control away and hides the listed objects; Complete undoes both, then updates the HUD and asks
 * for the guide line. The two must run as a pair, since nothing else here gives control back.
 */
#include "game/foot/trailer_cam_level.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/foot/canvas_in_game.h"
#include "game/foot/player_controller.h"
#include "game/foot/ui_game_play.h"

ENGINE_REGISTER_COMPONENT(TrailerCamLevel, engine::Component) {
    type.field("obj_deactive", &TrailerCamLevel::obj_deactive);
    type.operation("Complete", &TrailerCamLevel::Complete);
}

namespace {

void SetActive(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool value) {
    for (const auto& object : objects)
        if (object) object->set_active(value);
}

void ControllerPlayer(bool value) {
    if (PlayerController* player = PlayerController::instance.get())
        player->ControllerPlayer(value);
}

}  // namespace

void TrailerCamLevel::on_start() {
    ControllerPlayer(false);
    SetActive(obj_deactive, false);
}

void TrailerCamLevel::Complete() {
    SetActive(obj_deactive, true);
    // The parent goes, and this camera with it; without a parent the camera stays on.
    if (engine::Transform* rig = transform().parent()) rig->object().set_active(false);
    ControllerPlayer(true);
    if (CanvasInGame* hud = CanvasInGame::instance.get()) hud->ShowSuggest(false);
    if (UiGamePlay* buttons = UiGamePlay::instance.get()) buttons->FindDirection(true);
}
