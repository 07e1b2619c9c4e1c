// The two per-level chains that play a short scene: TaskLevel6Manager (the bearer) and
// TaskLevel7Manager (the teens).
#include <cmath>

#include "engine/anim/animation_controller.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/foot/game_controller.h"
#include "game/foot/item.h"
#include "game/foot/player_cam.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_level6_manager.h"
#include "game/foot/task_level7_manager.h"

ENGINE_REGISTER_COMPONENT(TaskLevel6Manager, TaskManager) {
    type.field("player", &TaskLevel6Manager::player)
        .field("camera1", &TaskLevel6Manager::camera1)
        .field("Bearer", &TaskLevel6Manager::Bearer)
        .field("PosTailTrains", &TaskLevel6Manager::PosTailTrains)
        .field("timeMoveBearer", &TaskLevel6Manager::timeMoveBearer)
        .field("rotationYCamplayer", &TaskLevel6Manager::rotationYCamplayer)
        .field("posPlayer", &TaskLevel6Manager::posPlayer)
        .field("pepeleOntrain", &TaskLevel6Manager::pepeleOntrain)
        .field("teenNamdaydua", &TaskLevel6Manager::teenNamdaydua);
}

ENGINE_REGISTER_COMPONENT(TaskLevel7Manager, TaskManager) {
    type.field("camera1", &TaskLevel7Manager::camera1)
        .field("teenGirl", &TaskLevel7Manager::teenGirl)
        .field("teenBoy", &TaskLevel7Manager::teenBoy)
        .field("posTailTrain", &TaskLevel7Manager::posTailTrain)
        .field("timeMove", &TaskLevel7Manager::timeMove)
        .field("rotationYCamplayer", &TaskLevel7Manager::rotationYCamplayer)
        .field("posPlayer", &TaskLevel7Manager::posPlayer)
        .field("pepeleOntrain", &TaskLevel7Manager::pepeleOntrain);
}

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    // An unset reference is skipped, so a scene runs on with whichever objects the level has set.
    if (object) object->set_active(active);
}

void MissionUi(bool shown) {
    if (const GameController* game = GameController::Instance.get())
        SetActive(game->missionUi, shown);
}

void Play(const engine::Ref<engine::SceneObject>& character, std::string_view state) {
    if (!character) return;
    if (auto* anim = character->get_component<engine::AnimationController>()) anim->play(state);
}

// Turns `character` about the vertical axis to face `point`.
void Face(engine::SceneObject& character, const engine::Vec3& point) {
    // The arguments are x then z, so a yaw of 0 faces +Z: a point straight along +X gives atan2(1,
    // 0), which is 90 degrees. The height difference is ignored, and pitch and roll are reset to
    // 0.
    const engine::Vec3 to = point - character.transform().position();
    character.transform().set_euler_angles(
        engine::Vec3(0.0f, glm::degrees(std::atan2(to.x, to.z)), 0.0f));
}

// The player back after a scene: at `position`, facing `yaw`.
void PlacePlayer(const engine::Vec3& position, float yaw) {
    PlayerController* player = PlayerController::instance.get();
    if (!player) return;
    player->transform().set_position(position);
    if (PlayerCam* cam = player->playerCam.get()) {
        // Only the yaw is replaced; the pitch stays as the player left it. Setting the field alone
        // would not turn the view, SetCam has to apply it.
        cam->yRotation = yaw;
        cam->SetCam();
    }
}

}  // namespace

void TaskLevel6Manager::DoneAndNextTask() {
    TaskManager::DoneAndNextTask();
    if (itemPickUp && itemPickUp->itemName == ItemName::casualty) {
        itemPickUp->SetActive(false);
        BearerScene();
    }
    // Runs after every take, but starts the timer only once idTask has reached taskNumb. The 20 s
    // count from the take, not from the end of the bearer scene.
    FollowPlayerAtEnd(20.0f);
}

void TaskLevel6Manager::BearerScene() {
    // Control goes off first, so dragging and the joystick do nothing until EndBearerScene gives
    // it back.
    if (PlayerController* controller = PlayerController::instance.get())
        controller->ControllerPlayer(false);
    MissionUi(false);
    SetActive(camera1, true);
    SetActive(player, false);
    SetActive(Bearer, true);
    Play(teenNamdaydua, "day dua");
    // With no bearer or no target there is no tween to wait for. Ending the scene at once brings
    // the player and the interface back, which would otherwise stay hidden.
    if (!Bearer || !PosTailTrains) {
        EndBearerScene();
        return;
    }
    // The end of the walk is what ends the scene, so timeMoveBearer is also how long the player is
    // away.
    engine::tween_position(Bearer->transform(), PosTailTrains->position(), timeMoveBearer)
        .on_complete([this] { EndBearerScene(); });
}

void TaskLevel6Manager::EndBearerScene() {
    // Undoes each step of BearerScene, so anything newly switched there needs its counterpart
    // here.
    if (PlayerController* controller = PlayerController::instance.get())
        controller->ControllerPlayer(true);
    MissionUi(true);
    SetActive(camera1, false);
    SetActive(player, true);
    SetActive(Bearer, false);
    // The player is placed after its object is active again, and the people appear on the train
    // only now, when the bearer is gone.
    PlacePlayer(posPlayer, rotationYCamplayer);
    SetActive(pepeleOntrain, true);
}

void TaskLevel7Manager::on_start() {
    // The poses the teens hold until they are taken; TeensScene replaces them with the walk.
    Play(teenGirl, "Injured Idle");
    Play(teenBoy, "Praying");
}

void TaskLevel7Manager::DoneAndNextTask() {
    TaskManager::DoneAndNextTask();
    if (itemPickUp && itemPickUp->itemName == ItemName::allTeen) TeensScene();
}

void TaskLevel7Manager::TeensScene() {
    MissionUi(false);
    SetActive(camera1, true);
    // The controller's whole object is switched off, so unlike level 6 no ControllerPlayer call is
    // needed, and the control flags keep their values.
    if (PlayerController* controller = PlayerController::instance.get())
        controller->object().set_active(false);
    Play(teenGirl, "Walk");
    Play(teenBoy, "Walk");
    // Same way out as in level 6: without both teens and a target the scene ends at once and the
    // player returns.
    if (!teenGirl || !teenBoy || !posTailTrain) {
        EndTeensScene();
        return;
    }
    const engine::Vec3 tail = posTailTrain->position();
    // The boy stops 0.3 short of the girl along the world's Z axis so that they do not stand in
    // one spot: a tail at z 10 puts him at 9.7.
    const engine::Vec3 beside = tail - engine::Vec3(0.0f, 0.0f, 0.3f);
    // Each teen is turned before the walk starts, since Face works from the current position.
    Face(*teenBoy, beside);
    engine::tween_position(teenBoy->transform(), beside, timeMove);
    Face(*teenGirl, tail);
    // Both walks last timeMove, so the girl's completion serves for both: the two go idle together
    // and the scene ends a second later.
    engine::tween_position(teenGirl->transform(), tail, timeMove).on_complete([this] {
        Play(teenGirl, "Injured Idle");
        Play(teenBoy, "Injured Idle");
        engine::delay_call(*this, 1.0f, [this] { EndTeensScene(); }).set_real_time();
    });
}

void TaskLevel7Manager::EndTeensScene() {
    SetActive(camera1, false);
    MissionUi(true);
    // The girl's parent is hidden, which takes everything beneath it along. If she has no parent,
    // nothing is hidden here.
    if (teenGirl)
        if (engine::Transform* parent = teenGirl->transform().parent())
            parent->object().set_active(false);
    // The object found through the instance comes back before PlacePlayer moves it and turns its
    // view.
    if (PlayerController* controller = PlayerController::instance.get())
        controller->object().set_active(true);
    PlacePlayer(posPlayer, rotationYCamplayer);
    SetActive(pepeleOntrain, true);
}
