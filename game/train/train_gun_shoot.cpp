/*
 * Turns holding the fire button into timed shots. on_enable ties the button's press and release to
 * StartShoot and StopShoot and reads the gun's statistics. on_update gathers time in `rate_time`
 * and calls Shoot once `rate` seconds have passed with the button held; a press fires at once if
 * they already have. Shoot is virtual and gives only sound, animation and recoil here, so a
 * derived gun calls it and adds its own effect.
 */
#include "game/train/train_gun_shoot.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/foundation/object_pool.h"
#include "game/foundation/sound_control.h"
#include "game/train/battle_support.h"
#include "game/train/canvas_train.h"
#include "game/train/train_control.h"

ENGINE_REGISTER_COMPONENT(TrainGunShoot, engine::Component) {
    type.field("data", &TrainGunShoot::data)
        .field("bullet_pool", &TrainGunShoot::bullet_pool)
        .field("set_parent", &TrainGunShoot::set_parent)
        .field("btn_fire", &TrainGunShoot::btn_fire)
        .field("shoot_pos", &TrainGunShoot::shoot_pos)
        .field("gun_parent", &TrainGunShoot::gun_parent)
        .field("par", &TrainGunShoot::par)
        .field("gun_fire", &TrainGunShoot::gun_fire);
    type.read_only("shooting", &TrainGunShoot::shooting)
        .read_only("power", &TrainGunShoot::power)
        .read_only("rate", &TrainGunShoot::rate)
        .read_only("rate_time", &TrainGunShoot::rate_time);
    type.operation("StartShoot", &TrainGunShoot::StartShoot)
        .operation("StopShoot", &TrainGunShoot::StopShoot)
        .operation("Shoot", &TrainGunShoot::Shoot)
        .operation("UpdateStatistic", &TrainGunShoot::UpdateStatistic);
}

namespace {

using ClipField = engine::AudioClipPtr SoundControl::*;

// Returns which SoundControl member to play, not the clip itself. A type outside the four cases
// gives nullptr, and Shoot then skips the sound.
ClipField ShotClip(GunType type) {
    switch (type) {
        case GunType::Gun:
            return &SoundControl::gun_shoot1;
        case GunType::Machine:
            return &SoundControl::gun_shoot2;
        case GunType::Rocket:
            return &SoundControl::gun_shoot3;
        case GunType::Fire:
            return &SoundControl::gun_shoot4;
    }
    return nullptr;
}

// Moves z alone: each step reads the position afresh, so x and y keep whatever other code sets
// meanwhile.
void TweenLocalZ(engine::Transform& transform, float to, float duration, float delay) {
    engine::tween_value<float>(
        transform, [&transform] { return transform.local_position().z; },
        [&transform](float z) {
            engine::Vec3 p = transform.local_position();
            p.z = z;
            transform.set_local_position(p);
        },
        to, duration)
        .set_delay(delay);
}

}  // namespace

void TrainGunShoot::on_start() {
    if (ObjectPool* pools = ObjectPool::instance.get())
        bullet_pool = pools->TryAddPoolByScript(bullet_pool);
}

void TrainGunShoot::on_enable() {
    // A gun switched off while the button was held would otherwise come back firing with no finger
    // on it.
    shooting = false;
    if (btn_fire) {
        on_down_ = btn_fire->onDown.AddListener([this] { StartShoot(); });
        on_up_ = btn_fire->onUp.AddListener([this] { StopShoot(); });
    }
    UpdateStatistic();
}

// Undoes on_enable with the handles kept there. Without it each re-enabling would add another pair
// of listeners, and a gun put away would still answer the button.
void TrainGunShoot::on_disable() {
    if (!btn_fire) return;
    btn_fire->onDown.RemoveListener(on_down_);
    btn_fire->onUp.RemoveListener(on_up_);
}

void TrainGunShoot::UpdateStatistic() {
    if (!data) {
        engine::log::error(object().name() + ": the gun has no GunData");
        return;
    }
    power = static_cast<float>(
        EntryAt(data->powers, PrefData::GetGunPowerLevel(data->index), "gun powers").value);
    const int shots_per_second =
        EntryAt(data->rates, PrefData::GetGunRateLevel(data->index), "gun rates").value;
    // The levels hold shots per second and `rate` is the interval between them: 4 per second gives
    // 0.25 s, and the HUD gets the 4 back.
    rate = 1.0f / static_cast<float>(shots_per_second);
    engine::log::debug("rate/s: " + std::to_string(shots_per_second));
    if (CanvasTrain* hud = CanvasTrain::instance.get()) {
        hud->UpdateGunPower(power);
        hud->UpdateGunRate(1.0f / rate);
    }
}

void TrainGunShoot::StartShoot() {
    shooting = true;
    if (par) par->set_active(true);
    // Tapping cannot beat the rate: at 0.25 s, a press 0.1 s after a shot does not fire, and
    // on_update shoots once the other 0.15 s have passed if the button is still held.
    if (rate_time >= rate) {
        rate_time = 0.0f;
        Shoot();
    }
}

void TrainGunShoot::StopShoot() {
    shooting = false;
    if (par) par->set_active(false);
}

void TrainGunShoot::on_update() {
    // While the train is dead no time gathers either, so the wait for the next shot resumes after
    // a revive where it stopped.
    if (TrainControl::instance && TrainControl::instance->dead) return;
    rate_time += world().time().delta_time();
    // What gathered beyond `rate` is dropped: shots fall on frames, never closer than `rate`.
    if (shooting && rate_time >= rate) {
        rate_time = 0.0f;
        Shoot();
    }
}

void TrainGunShoot::Shoot() {
    if (data)
        if (auto clip = ShotClip(data->type)) PlaySound(clip);
    if (gun_fire) gun_fire->play("gun_fire");
    if (gun_parent) {
        // Each recoil starts from the local origin, which must therefore be the body's rest
        // position. The first tween takes z to 0.3 in 0.1 s; the second, delayed by that 0.1 s,
        // brings it back to 0.
        gun_parent->set_local_position(engine::Vec3(0.0f));
        TweenLocalZ(*gun_parent, 0.3f, 0.1f, 0.0f);
        TweenLocalZ(*gun_parent, 0.0f, 0.1f, 0.1f);
    }
}
