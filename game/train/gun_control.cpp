/*
 * Aims the turret by finger drag and decides which entry of `guns` is active. on_start mounts the
 * saved gun; from then on SwapGun moves both the active object and `cur_gun`, and UpgradeByButton
 * acts on whatever `cur_gun` holds. on_update does nothing until TrainControl reports start_fire,
 * then turns drags into angles. Both of its paths end in SetLimitedRotation, which passes pitch
 * and yaw through LimitAngle.
 */
#include "game/train/gun_control.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/registry.h"
#include "engine/ui/ui_system.h"
#include "game/data/pref_data.h"
#include "game/foundation/sound_control.h"
#include "game/train/battle_support.h"
#include "game/train/canvas_train.h"
#include "game/train/train_control.h"

ENGINE_REGISTER_COMPONENT(GunControl, engine::Component) {
    type.field("guns", &GunControl::guns).field("pick_up_par", &GunControl::pick_up_par);
    type.read_only("cur_gun", &GunControl::cur_gun)
        .read_only("myPos", &GunControl::myPos)
        .read_only("delta_angle_x", &GunControl::delta_angle_x)
        .read_only("delta_angle_y_down", &GunControl::delta_angle_y_down)
        .read_only("delta_angle_y_up", &GunControl::delta_angle_y_up);
    type.operation("SwapGun", &GunControl::SwapGun)
        .operation("UpgradeByButton", &GunControl::UpgradeByButton)
        .operation("StartMissionPickupGun", &GunControl::StartMissionPickupGun)
        .operation("CompleteMissionPickupGun", &GunControl::CompleteMissionPickupGun);
}

float GunControl::LimitAngle(float angle, float positive_limit, float negative_limit) {
    // A drag can carry the angle out of 0..360 (350 + 20, 10 - 100); bring it back first, so
    // that the limit also holds on that frame.
    angle = std::fmod(angle, 360.0f);
    // fmod keeps the sign of its input, so -90 is still -90 here and becomes 270.
    if (angle < 0.0f) angle += 360.0f;
    // The circle is split at 180: up to there an angle counts as positive, above it as negative.
    // With both limits at 80, 100 is cut to 80 and 270 (that is, -90) to 280.
    if (angle > positive_limit && angle <= 180.0f) return positive_limit;
    if (angle > 180.0f && angle < 360.0f - negative_limit) return 360.0f - negative_limit;
    return angle;
}

void GunControl::on_create() { instance = this; }

void GunControl::on_start() {
    // The saved index picks the gun. Without an entry for it no gun is activated and `cur_gun`
    // stays empty, which UpgradeByButton allows for.
    const engine::Ref<engine::SceneObject>& gun =
        EntryAt(guns, PrefData::cur_gun_train(), "turret guns");
    if (!gun) return;
    gun->set_active(true);
    cur_gun = gun->get_component<TrainGunShoot>();
}

// The pitch limits differ: with 60 up and 20 down, a pitch of 330 (-30) is held at 340, while 50
// passes unchanged.
void GunControl::SetLimitedRotation(float pitch, float yaw) {
    transform().set_local_euler_angles(
        engine::Vec3(LimitAngle(pitch, delta_angle_y_up, delta_angle_y_down),
                     LimitAngle(yaw, delta_angle_x, delta_angle_x), 0.0f));
}

void GunControl::on_update() {
    if (!TrainControl::instance || !TrainControl::instance->start_fire) return;
    const engine::Vec3 angles = transform().local_euler_angles();
    const auto& touches = engine::Input::of(world()).touches();
    if (touches.empty()) {
        // Something may have turned the turret past its limits: pull it back inside.
        SetLimitedRotation(angles.x, angles.y);
        return;
    }
    // The first touch that is not over the interface steers, and the return at the end of the body
    // leaves the later ones unread. A finger on a HUD button therefore doesn't block another one
    // that aims.
    for (const engine::Touch& touch : touches) {
        if (engine::is_over_interface(world(), touch.position)) continue;
        const engine::Vec2 p = touch.position;
        // A new touch starts from its own position, so its first frame gives a zero drag instead
        // of a jump from where the previous finger was.
        if (touch.phase == engine::TouchPhase::Began) myPos = p;
        // Ten pixels of drag turn one degree; right raises the yaw, up the pitch.
        const float yaw = angles.y + (p.x - myPos.x) / 10.0f;
        const float pitch = angles.x + (p.y - myPos.y) / 10.0f;
        // Moving the reference point each frame makes the drag a per-frame difference, added to
        // the rotation read above: 30 pixels in one frame add 3 degrees.
        myPos = p;
        SetLimitedRotation(pitch, yaw);
        return;
    }
}

void GunControl::SwapGun() {
    PlaySound(&SoundControl::swap_gun);
    const int count = static_cast<int>(guns.size());
    int i = 0;
    while (i < count && !(guns[i] && guns[i]->active_in_hierarchy())) ++i;
    // Without an active gun there is no place to start the search from.
    if (i == count) return;
    // Searches the others in a circle, starting after the mounted gun: with 4 guns and i = 2 it
    // tries 3, 0, 1. Stopping before `count` keeps it from coming back to i, so with no other
    // owned gun the mounted one stays. The saved choice is not written.
    for (int step = 1; step < count; ++step) {
        const int k = (i + step) % count;
        if (!guns[k] || !PrefData::CheckOwnedGun(k)) continue;
        // The guns hand the fire button over as they become inactive and active.
        guns[i]->set_active(false);
        guns[k]->set_active(true);
        cur_gun = guns[k]->get_component<TrainGunShoot>();
        if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->SetupButtonUpgrade();
        return;
    }
}

void GunControl::UpgradeByButton() {
    if (cur_gun) cur_gun->UpdateStatistic();
}

void GunControl::StartMissionPickupGun() {
    if (pick_up_par) pick_up_par->set_active(true);
}

void GunControl::CompleteMissionPickupGun() {
    if (pick_up_par) pick_up_par->set_active(false);
}
