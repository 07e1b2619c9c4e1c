/*
 * Runs the train as two draining counters, hit points and seconds of fuel, and calls Dead when
 * either reaches zero. StartBattle turns on the camera and canvas, fills both counters from the
 * saved levels and starts the sound and shake loops; after that on_update drains the fuel and
 * TakeDamage the hit points. Speed goes to the spline follower through SetFollowSpeed, except in
 * Win, which tweens it down. The flags `dead` and `win` gate these paths: Revive clears the first,
 * while the second stays set.
 */
#include "game/train/train_control.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/foundation/sound_control.h"
#include "game/train/battle_support.h"
#include "game/train/boss.h"
#include "game/train/camera_train.h"
#include "game/train/canvas_train.h"

ENGINE_REGISTER_COMPONENT(TrainControl, engine::Component) {
    type.field("train_bodies", &TrainControl::train_bodies)
        .field("camera_obj", &TrainControl::camera_obj)
        .field("canvas_obj", &TrainControl::canvas_obj)
        .field("datas", &TrainControl::datas)
        .field("spline_engine", &TrainControl::spline_engine)
        .field("camera_shake_train", &TrainControl::camera_shake_train)
        .field("speed_up_fx", &TrainControl::speed_up_fx)
        .field("hp_up_fx", &TrainControl::hp_up_fx)
        .field("oil_up_fx", &TrainControl::oil_up_fx)
        .field("player_jump_on_train", &TrainControl::player_jump_on_train);
    type.read_only("dead", &TrainControl::dead)
        .read_only("start_fire", &TrainControl::start_fire)
        .read_only("cur_hp", &TrainControl::cur_hp)
        .read_only("cur_life_time", &TrainControl::cur_life_time)
        .read_only("train_speed", &TrainControl::train_speed)
        .read_only("max_hp", &TrainControl::max_hp)
        .read_only("max_life_time", &TrainControl::max_life_time)
        .read_only("win", &TrainControl::win);
    type.operation("PlayerJumpOnTrain", &TrainControl::PlayerJumpOnTrain)
        .operation("StartRun", &TrainControl::StartRun)
        .operation("StartBattle", &TrainControl::StartBattle)
        .operation("StartFire", &TrainControl::StartFire)
        .operation("TakeDamage", &TrainControl::TakeDamage)
        .operation("Win", &TrainControl::Win)
        .operation("UpgradeByButton", &TrainControl::UpgradeByButton)
        .operation("SpeedUp", &TrainControl::SpeedUp)
        .operation("Revive", &TrainControl::Revive)
        .operation("Stop", &TrainControl::Stop);
}

void TrainControl::on_create() {
    world().time().set_target_frame_rate(60);
    instance = this;
}

void TrainControl::on_start() {
    train_speed = 3.0f;
    const int selected = PrefData::cur_train();
    // The body whose index equals the saved train is shown and the others are hidden; a saved
    // index outside the list hides them all.
    for (std::size_t i = 0; i < train_bodies.size(); ++i)
        if (train_bodies[i]) train_bodies[i]->set_active(static_cast<int>(i) == selected);
}

void TrainControl::on_update() {
    if (win) return;
    // Zero also means that the battle has not begun: the counter starts at 0 until InitData fills
    // it, so before that no fuel burns and nobody dies of an empty tank.
    if (cur_life_time <= 0.0f) return;
    cur_life_time -= world().time().delta_time();
    if (cur_life_time <= 0.0f) {
        // Clamped before the HUD call below, which would otherwise be handed a slightly negative
        // time on the last frame.
        cur_life_time = 0.0f;
        Dead(false);
    }
    if (CanvasTrain* hud = CanvasTrain::instance.get())
        hud->UpdateTrainLifeTime(cur_life_time, static_cast<float>(max_life_time));
}

void TrainControl::PlayerJumpOnTrain() {
    if (player_jump_on_train) player_jump_on_train->set_active(false);
}

void TrainControl::StartRun() {
    // With the 3.0 set in on_start this gives 0.9. Before on_start `train_speed` is still 0 and
    // the train would not move.
    SetFollowSpeed(train_speed * 0.3f);
    PlaySound(&SoundControl::train_start);
}

void TrainControl::StartBattle() {
    // Goes first because it activates `canvas_obj`: InitData writes the full bars to the HUD and
    // skips them when there is no CanvasTrain instance.
    StartFire();
    InitData();
    engine::start_sequence(*this, Blow());
    engine::start_sequence(*this, StepOver());
}

void TrainControl::StartFire() {
    if (camera_obj) camera_obj->set_active(true);
    if (canvas_obj) canvas_obj->set_active(true);
    SetFollowSpeed(train_speed);
    start_fire = true;
}

void TrainControl::InitData() {
    // The maxima must be read before the current values are copied from them.
    UpdateStatistic();
    cur_hp = static_cast<float>(max_hp);
    cur_life_time = static_cast<float>(max_life_time);
    if (CanvasTrain* hud = CanvasTrain::instance.get()) {
        hud->UpdateTrainHp(cur_hp, cur_hp);
        hud->UpdateTrainLifeTime(cur_life_time, static_cast<float>(max_life_time));
    }
}

void TrainControl::UpdateStatistic() {
    const int t = PrefData::cur_train();
    const engine::RecordRef<TrainData>& record = EntryAt(datas, t, "TrainControl.datas");
    // Without a record both maxima keep their earlier values, which are 0 until a first read
    // succeeds.
    if (!record) {
        engine::log::error("TrainControl: no train record for train " + std::to_string(t));
        return;
    }
    max_hp = EntryAt(record->hps, PrefData::GetTrainLevelHp(t), "TrainData.hps").value;
    // The `oils` values are seconds of running, since on_update subtracts the frame time from
    // them: a value of 60 lasts one minute.
    max_life_time = EntryAt(record->oils, PrefData::GetTrainLevelOil(t), "TrainData.oils").value;
}

// Loops until Dead or Win stops this component's sequences. The wait comes first, so the first
// sound falls 5 s after the battle starts.
engine::Sequence TrainControl::Blow() {
    for (;;) {
        co_await engine::wait_seconds(5.0f);
        PlaySound(&SoundControl::train_blow);
    }
}

engine::Sequence TrainControl::StepOver() {
    for (;;) {
        co_await engine::wait_seconds(1.0f);
        PlaySound(&SoundControl::train_step_over);
        engine::Device::current().vibrate(30);
        if (CameraTrain* camera = CameraTrain::instance.get()) camera->Shake(0.1f);
    }
}

void TrainControl::TakeDamage(float boss_damage) {
    // Further hits on a train already at zero are ignored. It also covers the time before
    // InitData, when `cur_hp` is still 0. A hit of 25 on 10 hit points gives -15, which is clamped
    // to 0 and kills.
    if (cur_hp <= 0.0f) return;
    cur_hp -= boss_damage;
    if (cur_hp <= 0.0f) {
        cur_hp = 0.0f;
        Dead(true);
    }
    if (CanvasTrain* hud = CanvasTrain::instance.get())
        hud->UpdateTrainHp(cur_hp, static_cast<float>(max_hp));
}

// Both causes of death end here, and `deadByHp` only picks the sound and the log text. The first
// cause to arrive wins; the flag stays set until Revive, so one death opens one lose popup.
void TrainControl::Dead(bool deadByHp) {
    // Fuel goes on burning on a train killed by the boss; running out then is no second death.
    if (dead) return;
    dead = true;
    engine::stop_sequences(*this);
    engine::log::debug(std::string("Train dead: ") + (deadByHp ? "True" : "False"));
    PlaySound(deadByHp ? &SoundControl::train_dead : &SoundControl::train_out_of_oil);
    Stop();
    // Runs on real time, so a change of game speed does not shift the 3 s. The HUD is looked up
    // when the call fires, not held over the wait.
    engine::delay_call(*this, 3.0f, [] {
        if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->ShowLosePopup();
    }).set_real_time();
}

void TrainControl::Stop() { SetFollowSpeed(0.0f); }

void TrainControl::Win() {
    // From here on_update returns at once, so the fuel stops burning and a won train cannot run
    // dry while it rolls out.
    win = true;
    if (camera_shake_train) camera_shake_train->set_enabled(false);
    // Slows to 0 over 10 s from whatever speed the follower has at that moment, be it the normal
    // 3.0 or a speed-up's 7.5.
    if (engine::SplineFollower* follower = spline_engine.get())
        engine::tween_value<float>(
            *follower, [follower] { return follower->follow_speed; },
            [follower](float speed) { follower->follow_speed = speed; }, 0.0f, 10.0f);
    engine::stop_sequences(*this);
    PlaySound(&SoundControl::train_stop);
}

void TrainControl::Revive() {
    dead = false;
    // Lifts each counter to at least half and never lowers one: with a maximum of 200, 30 becomes
    // 100 and 150 stays. Fuel above zero also lets on_update burn it again.
    if (cur_hp < max_hp * 0.5f) cur_hp = max_hp * 0.5f;
    if (cur_life_time < max_life_time * 0.5f) cur_life_time = max_life_time * 0.5f;
    if (CanvasTrain* hud = CanvasTrain::instance.get()) {
        hud->UpdateTrainHp(cur_hp, static_cast<float>(max_hp));
        hud->UpdateTrainLifeTime(cur_life_time, static_cast<float>(max_life_time));
    }
    ContinueMove();
}

void TrainControl::ContinueMove() { SetFollowSpeed(train_speed); }

void TrainControl::UpgradeByButton() {
    // The old maxima are kept because UpdateStatistic overwrites them. The new level must already
    // be saved, as it is read from PrefData. Adding the difference preserves the damage taken: 60
    // of 100 with a new maximum of 120 becomes 80 of 120.
    const int old_max_hp = max_hp;
    const int old_max_life_time = max_life_time;
    UpdateStatistic();
    cur_hp += static_cast<float>(max_hp - old_max_hp);
    cur_life_time += static_cast<float>(max_life_time - old_max_life_time);
    if (max_hp > old_max_hp && hp_up_fx) hp_up_fx->play();
    if (max_life_time > old_max_life_time && oil_up_fx) oil_up_fx->play();
    if (CanvasTrain* hud = CanvasTrain::instance.get()) {
        hud->UpdateTrainHp(cur_hp, static_cast<float>(max_hp));
        hud->UpdateTrainLifeTime(cur_life_time, static_cast<float>(max_life_time));
    }
}

void TrainControl::SpeedUp() {
    // A dead train stands still until revived and a won one rolls out: no speed-up for either.
    if (dead || win) return;
    // The price is stored on the HUD, so without a HUD nothing can be sold.
    CanvasTrain* hud = CanvasTrain::instance.get();
    if (!hud) return;
    const int price = hud->speed_coin;
    if (PrefData::cur_coin() < price) {
        engine::log::debug("not enough coin");
        hud->Notify("Not enough coin", true);
        return;
    }
    if (Boss* boss = Boss::instance.get()) boss->SlowBoss(15, 5.0f);
    if (speed_up_fx) speed_up_fx->play();
    PlaySound(&SoundControl::train_speed_up);
    // 3.0 becomes 7.5 for 5 s of real time; `train_speed` itself is untouched, so the call below
    // can return to it.
    SetFollowSpeed(train_speed * 2.5f);
    engine::delay_call(*this, 5.0f, [this] {
        // A death or the win during the speed-up keeps its own speed.
        if (!dead && !win) SetFollowSpeed(train_speed);
    }).set_real_time();
    // Paid only after the checks above have passed. A balance equal to the price is enough and
    // leaves 0.
    PrefData::cur_coin(PrefData::cur_coin() - price);
    hud->UpdateCoin();
}

void TrainControl::SetFollowSpeed(float speed) {
    if (spline_engine) spline_engine->follow_speed = speed;
}
