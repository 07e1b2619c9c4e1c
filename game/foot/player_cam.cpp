/*
 * Turns one finger's drag into the view's pitch and yaw, and keeps a separate orientation object
 * level with the same heading. The angles live in xRotation and yRotation and are written to the
 * transform from there, so code that turns the transform by other means must bring them back in
 * step, as the end of the train turn does. Dragging works only while isHandle is set and the
 * player is living.
 */
#include "game/foot/player_cam.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_system.h"
#include "game/foot/player_controller.h"

ENGINE_REGISTER_COMPONENT(PlayerCam, engine::Component) {
    type.field("xRotation", &PlayerCam::xRotation)
        .field("yRotation", &PlayerCam::yRotation)
        .field("orientation", &PlayerCam::orientation);
    type.read_only("isHandle", &PlayerCam::isHandle).read_only("lastPos", &PlayerCam::lastPos);
    type.operation("SetCam", &PlayerCam::SetCam)
        .operation("RotationPlayerWhenStartTrain", &PlayerCam::RotationPlayerWhenStartTrain);
}

void PlayerCam::on_start() {
    isHandle = false;
    SetCam();
}

void PlayerCam::SetCam() {
    // std::clamp needs its bounds in order, so kPitchUp must not be greater than kPitchDown.
    xRotation = std::clamp(xRotation, kPitchUp, kPitchDown);
    transform().set_local_euler_angles(engine::Vec3(xRotation, yRotation, 0.0f));
    TurnOrientation();
}

void PlayerCam::TurnOrientation() {
    if (!orientation) return;
    const engine::Vec3 forward = transform().forward();
    // Heading is measured from +z towards +x: a forward of (0, 0, 1) gives 0 degrees and (1, 0, 0)
    // gives 90. Leaving out y drops the pitch.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    orientation->set_euler_angles(engine::Vec3(0.0f, yaw, 0.0f));
}

void PlayerCam::on_update() {
    const PlayerController* player = PlayerController::instance.get();
    const auto& touches = engine::Input::of(world()).touches();
    if (!isHandle || !player || player->statePlayer != PlayerController::StatePlayer::Living ||
        touches.empty()) {
        driving_touch.reset();
        return;
    }
    for (const engine::Touch& touch : touches) {
        if (engine::is_over_interface(world(), touch.position)) continue;
        // A finger that newly takes over only sets the reference point; measuring from the
        // previous finger's lastPos would make the view jump.
        if (touch.phase == engine::TouchPhase::Began || driving_touch != touch.id) {
            lastPos = touch.position;
            driving_touch = touch.id;
            return;
        }
        if (touch.phase == engine::TouchPhase::Moved) {
            // Ten units of drag make one degree: from x 100 to 150 adds 5 to the yaw, and the same
            // rise in y takes 5 off the pitch.
            yRotation += (touch.position.x - lastPos.x) / 10.0f;
            xRotation -= (touch.position.y - lastPos.y) / 10.0f;
            lastPos = touch.position;
            xRotation = std::clamp(xRotation, kPitchUp, kPitchDown);
            transform().set_euler_angles(engine::Vec3(xRotation, yRotation, 0.0f));
            TurnOrientation();
        }
        // The first finger off the interface decides the frame; later ones are ignored.
        return;
    }
    // Every finger is over the interface: none drives the view.
    driving_touch.reset();
}

void PlayerCam::RotationPlayerWhenStartTrain() {
    if (PlayerController* player = PlayerController::instance.get())
        player->ControllerPlayer(false);
    const float roll = transform().local_euler_angles().z;
    engine::tween_local_rotation(transform(), engine::Vec3(0.0f, 180.0f, roll), 4.0f)
        .on_complete([this] {
            if (PlayerController* player = PlayerController::instance.get())
                player->ControllerPlayer(true);
            // The tween moved only the transform, so the stored angles take its end values here;
            // otherwise the next drag would snap back to the old view.
            xRotation = 0.0f;
            yRotation = 180.0f;
            SetCam();
        });
}
