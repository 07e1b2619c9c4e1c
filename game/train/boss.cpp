/*
 * Drives the boss that chases the train. Each frame on_update advances two timers, one for picking
 * a new spot to drift to and one for attacking, then eases the body towards the spot and turns it
 * to the player. Bullet hits go from on_trigger_enter into TakeDamage, which lowers the hit
 * points, pays coins and, at zero, calls Dead; that stops on_update and tells the train it has
 * won. SlowBoss works on the wagon's spacing instead, which in turn holds attacks back.
 */
#include "game/train/boss.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/graphics/hit_flash.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/foundation/sound_control.h"
#include "game/train/battle_support.h"
#include "game/train/bullet.h"
#include "game/train/canvas_train.h"
#include "game/train/train_control.h"

ENGINE_REGISTER_COMPONENT(Boss, engine::Component) {
    type.field("data", &Boss::data)
        .field("player", &Boss::player)
        .field("wagon_boss", &Boss::wagon_boss)
        .field("bullet_pars", &Boss::bullet_pars)
        .field("dead_par", &Boss::dead_par)
        .field("change_pos_rate", &Boss::change_pos_rate);
    type.read_only("dead", &Boss::dead)
        .read_only("coin_collected", &Boss::coin_collected)
        .read_only("change_pos_rate2", &Boss::change_pos_rate2)
        .read_only("my_z", &Boss::my_z)
        .read_only("my_z_temp", &Boss::my_z_temp)
        .read_only("cur_hp", &Boss::cur_hp)
        .read_only("attack_rate", &Boss::attack_rate)
        .read_only("attack_rate_time", &Boss::attack_rate_time)
        .read_only("init_boss_distance", &Boss::init_boss_distance)
        .read_only("last_hurt", &Boss::last_hurt)
        .read_only("change_pos", &Boss::change_pos)
        .read_only("attacking", &Boss::attacking);
    type.operation("TrainRevive", &Boss::TrainRevive).operation("TakeDamage", &Boss::TakeDamage);
}

void Boss::on_create() {
    instance = this;
    my_z = my_z_temp = transform().local_position().z;
    anim = object().get_component<engine::AnimationController>();
    // The wagon's spacing at creation is the normal one: on_update compares against it before an
    // attack, and SlowSpeed returns to it.
    if (wagon_boss) init_boss_distance = wagon_boss->offset;
}

void Boss::on_enable() { coin_collected = 200; }

void Boss::on_start() {
    level = PrefData::cur_level();
    if (!data) {
        engine::log::error("Boss: no BossData set");
        return;
    }
    // `level` is an index from 0. EntryAt takes the nearest entry when it lies outside, so level
    // 12 with 10 authored entries uses the tenth and logs an error.
    cur_hp = static_cast<float>(EntryAt(data->hps, level, "BossData.hps"));
    attack_rate = EntryAt(data->attack_rates, level, "BossData.attack_rates");
    if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->UpdateBossHp(cur_hp, cur_hp);
}

void Boss::on_update() {
    if (dead) return;
    const float dt = world().time().delta_time();
    engine::Transform& body = transform();

    // Wander: a new target now and then, held back until a lunge is over.
    change_pos_rate2 += dt;
    if (change_pos_rate2 > change_pos_rate && !attacking) {
        change_pos_rate2 = 0.0f;
        engine::Random& random = world().random();
        change_pos.x = static_cast<float>(random.range(-2, 2));
        change_pos.z = my_z_temp + static_cast<float>(random.range(-1, 3));
        PlaySound(&SoundControl::boss_chase);
    }

    // Attack at the rate, but only once the car is back at its normal spacing.
    attack_rate_time += dt;
    const float spacing = wagon_boss ? wagon_boss->offset : init_boss_distance;
    // The timer is not reset while the spacing is off, so an overdue attack comes as soon as the
    // car is back. With a normal spacing of 20, a car at 35 holds it until the offset is below 21.
    // Without a wagon only the timer counts.
    if (attack_rate_time > attack_rate && std::abs(spacing - init_boss_distance) < 1.0f) {
        attack_rate_time = 0.0f;
        Attack();
    }

    // A share of the remaining way per frame: at a dt of 0.02 it is a fifth. The clamp makes a dt
    // of 0.1 or more land on the target instead of overshooting.
    const float f = std::clamp(10.0f * dt, 0.0f, 1.0f);
    const engine::Vec3 local = body.local_position();
    body.set_local_position(local + f * (change_pos - local));

    if (player) {
        const engine::Vec3 to_player = player->position() - body.position();
        engine::Vec3 euler = body.euler_angles();
        euler.y = std::atan2(to_player.x, to_player.z) * 57.29578f;
        body.set_euler_angles(euler);
    }
}

// Infinity stands for no attack coming. 0 means the timer has run out, though on_update may still
// be waiting for the spacing.
float Boss::SecondsToAttack() const {
    const TrainControl* train = TrainControl::instance.get();
    if (dead || !data || (train && train->dead)) return std::numeric_limits<float>::infinity();
    return std::max(attack_rate - attack_rate_time, 0.0f);
}

void Boss::Attack() {
    TrainControl* train = TrainControl::instance.get();
    if (train && train->dead) return;
    attacking = true;
    if (anim) anim->play("attack", 1);
    my_z_temp -= 15.0f;
    engine::delay_call(*this, 1.0f, [this] {
        my_z_temp = my_z;
        attacking = false;
    }).set_real_time();
    if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->BossAttack();
    if (train && data) train->TakeDamage(EntryAt(data->damages, level, "BossData.damages"));
    if (SoundControl* sound = SoundControl::instance.get(); sound && !sound->boss_attacks.empty()) {
        const int pick = world().random().range(0, static_cast<int>(sound->boss_attacks.size()));
        sound->PlayShot(sound->boss_attacks[static_cast<std::size_t>(pick)], 1.0f);
    }
}

void Boss::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("bullet")) return;
    Bullet* bullet = other.object().get_component<Bullet>();
    if (!bullet) return;
    // What is needed later is copied before Return, so the bullet is not touched once it has been
    // handed back.
    const int id = bullet->id;
    const float damage = bullet->damage;
    const engine::Vec3 hit_at = bullet->transform().position();
    bullet->Return();
    if (auto* flash = object().get_component<engine::HitFlash>()) flash->Flash();
    if (!bullet_pars.empty()) {
        const int last = static_cast<int>(bullet_pars.size()) - 1;
        // Ids past the list use its last effect: id 7 with 3 effects plays index 2. The emptiness
        // test above is needed, as std::clamp has no defined result for an upper bound of -1 with
        // a lower bound of 0.
        const auto& effect = bullet_pars[static_cast<std::size_t>(std::clamp(id, 0, last))];
        if (effect) {
            effect->transform().set_position(hit_at);
            effect->play();
        }
    }
    TakeDamage(damage);
}

void Boss::TakeDamage(float damage) {
    if (cur_hp <= 0.0f) return;
    cur_hp -= damage;
    if (cur_hp <= 0.0f) {
        cur_hp = 0.0f;
        Dead();
    }
    if (CanvasTrain* hud = CanvasTrain::instance.get(); hud && data)
        hud->UpdateBossHp(cur_hp, static_cast<float>(EntryAt(data->hps, level, "BossData.hps")));
    PlaySound(&SoundControl::boss_take_damage);

    // A recoil now and then: at most one per 3 s, never during a lunge.
    const float now = static_cast<float>(world().time().time());
    if (world().random().range(0, 3) == 0 && now - last_hurt > 3.0f && !attacking) {
        last_hurt = now;
        my_z_temp += 10.0f;
        engine::delay_call(*this, 0.5f, [this] {
            my_z_temp = my_z;
            PlaySound(&SoundControl::boss_hurt);
        }).set_real_time();
    }
    // Paid per hit whatever the damage, the killing hit included. At level 3 a hit gives 8 coins,
    // and the last one 2008 together with the 2000 from Dead.
    coin_collected += 2 * level + 2;
}

void Boss::Dead() {
    // on_update returns at once on this flag, so it no longer overwrites the position and rotation
    // set below.
    dead = true;
    engine::log::debug("Boss Dead");
    PlaySound(&SoundControl::boss_dead);
    engine::Transform& body = transform();
    body.set_parent(nullptr, true);
    if (anim) anim->play("die", 1);
    body.set_euler_angles(engine::Vec3(180.0f, 0.0f, 0.0f));
    engine::Vec3 position = body.position();
    position.y = 1.9f;
    body.set_position(position);
    if (TrainControl* train = TrainControl::instance.get()) train->Win();
    if (SoundControl* sound = SoundControl::instance.get()) sound->StopLoop("spider_walk");
    if (dead_par) dead_par->set_active(true);
    coin_collected += 500 * level + 500;
    engine::delay_call(*this, 3.0f, [] {
        if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->ShowWinPopup();
    }).set_real_time();
}

// Starting below zero adds 3 s to the wait: with an attack_rate of 4 the next attack is due after
// 7 s.
void Boss::TrainRevive() { attack_rate_time = -3.0f; }

void Boss::SlowBoss(int distance, float duration) {
    // A tween the old sequence started runs on to its end.
    slowSpeed.stop();
    slowSpeed = engine::start_sequence(*this, SlowSpeed(distance, duration));
}

engine::Sequence Boss::SlowSpeed(int distance, float duration) {
    // Measured from the normal spacing, not the current offset, so repeated calls do not add up.
    // From 20, distance 15 and duration 2 mean: out to 35, hold for 2 s, back to 20.
    co_await engine::wait_for(TweenOffset(init_boss_distance + static_cast<float>(distance)));
    co_await engine::wait_seconds(duration);
    co_await engine::wait_for(TweenOffset(init_boss_distance));
}

engine::Tween Boss::TweenOffset(float to) {
    engine::SplineTrailer* car = wagon_boss.get();
    if (!car) return {};
    return engine::tween_value<float>(
        *car, [car] { return car->offset; }, [car](float v) { car->offset = v; }, to, 1.0f);
}
