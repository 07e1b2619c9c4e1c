/*
 * Builds a small world in which a train can fight, and gives tests direct pointers into it. The
 * constructor makes the sounds, track and record numbers first, then the HUD, then the train,
 * because make_train takes the track and the HUD object by reference and ends by stepping the
 * world. The train and the HUD are handed the same train record. Tests drive the battle by calling
 * the train and stepping the world, then read results from public members, from reflected fields,
 * from the captured log or from the played clips.
 */
#pragma once
// A headless train battle in miniature: a closed track, the train on it with one train record,
// the audio service with a clip per field (each named after its field) and the battle HUD with
// the parts the train and the boss report to, shown by the battle's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_track.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/content_records.h"
#include "game/foundation/sound_control.h"
#include "game/train/canvas_train.h"
#include "game/train/popup_revive_train.h"
#include "game/train/popup_win_train.h"
#include "game/train/train_control.h"
#include "tests/game/foundation/foundation_fixture.h"
#include "tests/support/run_until.h"

namespace train_test {

// A registered field of a component, run-time state included.
inline engine::Json field(const engine::Component& component, const std::string& name) {
    // Looks the field up by name in the reflection registry and returns its value as JSON, a
    // snapshot that later frames do not change. An unregistered component type leaves `info` null
    // as well, so it ends in the same exception as a misspelt field name.
    const engine::TypeInfo* type = engine::Registry::instance().type_of(component);
    const engine::FieldInfo* info = type ? type->field(name) : nullptr;
    if (!info) throw std::logic_error("no field " + name);
    return info->write(&component, engine::WriteContext{});
}
// Goes through field(), so a wrong name throws instead of comparing as zero.
inline float number(const engine::Component& component, const std::string& name) {
    return field(component, name).get<float>();
}

class BattleTest : public foundation_test::FoundationTest {
  protected:
    BattleTest() {
        make_sound();
        engine::SceneObject& track_object = world.create_object("Track");
        track = &track_object.add_component<engine::SplineTrack>();
        // The corners of a 200 by 200 square on the ground. Closing it joins the last corner to
        // the first, so a long test does not run the train off an end.
        track->points = {engine::Vec3(0, 0, 0), engine::Vec3(200, 0, 0), engine::Vec3(200, 0, 200),
                         engine::Vec3(0, 0, 200)};
        track->closed = true;
        // In each entry the second number is the price in coins and the third the value at that
        // level: level 1 of the hit points costs 150 and gives 120, and level 0 is free.
        train_record.hps = {{false, 0, 100}, {false, 150, 120}};
        train_record.oils = {{false, 0, 60}, {false, 150, 70}};
        gun_record.powers = {{false, 0, 10}, {false, 100, 20}};
        gun_record.rates = {{false, 0, 4}, {false, 100, 5}};
        make_hud();
        make_train();
    }

    // A new train (replacing the last one), through its first frame; `setup` sets more of its
    // fields before it is created.
    TrainControl& make_train(const std::function<void(TrainControl&)>& setup = {}) {
        // Null only on the constructor's call. Later calls destroy the old train at once, so two
        // trains never share a frame; pointers and references to the old train or its follower
        // must not be used afterwards.
        if (train) world.destroy_immediate(train->object());
        {
            // The batch's scope closes before the step below, so the references set here and the
            // changes made by `setup` are in place by the train's first frame.
            engine::World::LoadBatch batch(world);
            engine::SceneObject& object = world.create_object("Train");
            follower = &object.add_component<engine::SplineFollower>();
            follower->track = *track;
            train = &object.add_component<TrainControl>();
            train->spline_engine = *follower;
            train->canvas_obj = *hud_object;
            train->datas = {engine::RecordRef<TrainData>(&train_record, "test_train")};
            auto effect = [&](const char* name) {
                return engine::Ref<engine::ParticleEffect>(
                    &world.create_object(name, &object.transform())
                         .add_component<engine::ParticleEffect>());
            };
            train->speed_up_fx = effect("SpeedUpFx");
            train->hp_up_fx = effect("HpUpFx");
            train->oil_up_fx = effect("OilUpFx");
            // Runs last so that it can override anything set above. The check matters because
            // calling an empty std::function throws.
            if (setup) setup(*train);
        }
        world.step();
        return *train;
    }

    // The HUD, inactive until the battle starts, with its bars, texts, notice and two popups.
    void make_hud() {
        engine::World::LoadBatch batch(world);
        hud_object = &world.create_object("CanvasTrain");
        // Made inactive before the component is added, so nothing that happens on activation runs
        // until the battle's start shows the HUD.
        hud_object->set_active(false);
        hud = &hud_object->add_component<CanvasTrain>();
        hud->train_datas = {engine::RecordRef<TrainData>(&train_record, "test_train")};
        hud->gun_datas = {engine::RecordRef<GunData>(&gun_record, "test_gun")};
        engine::Transform* parent = &hud_object->transform();
        auto text = [&](const char* name) {
            return engine::Ref<engine::Text>(
                &world.create_object(name, parent).add_component<engine::Text>());
        };
        auto bar = [&](const char* name) {
            return engine::Ref<engine::Image>(
                &world.create_object(name, parent).add_component<engine::Image>());
        };
        hud->img_boss_hp = bar("BossHp");
        hud->txt_boss_hp = text("TxtBossHp");
        hud->img_train_hp = bar("TrainHp");
        hud->txt_train_hp = text("TxtTrainHp");
        hud->img_train_life_time = bar("LifeTime");
        hud->txt_train_life_time = text("TxtLifeTime");
        hud->txt_speed_up_coin = text("TxtSpeedUpCoin");
        engine::SceneObject& notify = world.create_object("Notify", parent);
        notify.set_active(false);
        // One layer with the single state "notify", the one a notice plays when it is shown.
        engine::AnimationState pop_in;
        pop_in.name = "notify";
        engine::AnimationLayer layer;
        layer.states = {pop_in};
        notify.add_component<engine::AnimationController>().layers = {layer};
        hud->notify = notify;
        hud->txt_notify = text("TxtNotify");
        // Both popups start inactive, so a test can take active_self() turning true as the sign
        // that the HUD opened one.
        engine::SceneObject& revive = world.create_object("PopupReviveTrain", parent);
        revive.set_active(false);
        hud->popupReviveTrain = revive.add_component<PopupReviveTrain>();
        engine::SceneObject& won = world.create_object("PopupWinTrain", parent);
        won.set_active(false);
        hud->popupWinTrain = won.add_component<PopupWinTrain>();
    }

    // The audio service, each clip field holding a clip of the field's name.
    void make_sound() {
        engine::World::LoadBatch batch(world);
        engine::SceneObject& root = world.create_object("Sounds");
        SoundControl& sound = root.add_component<SoundControl>();
        for (const char* name : {"Shot1", "Shot2", "Shot3"})
            sound.sound_sources.emplace_back(
                &world.create_object(name, &root.transform()).add_component<engine::AudioSource>());
        using foundation_test::make_clip;
        sound.train_start = make_clip("train_start");
        sound.train_speed_up = make_clip("train_speed_up");
        sound.train_stop = make_clip("train_stop");
        sound.train_blow = make_clip("train_blow");
        sound.train_step_over = make_clip("train_step_over");
        sound.train_out_of_oil = make_clip("train_out_of_oil");
        sound.train_dead = make_clip("train_dead");
        sound.boss_take_damage = make_clip("boss_take_damage");
        sound.boss_chase = make_clip("boss_chase");
        sound.boss_hurt = make_clip("boss_hurt");
        sound.boss_dead = make_clip("boss_dead");
        // An attack may play either clip, so tests add the counts of both names to get the number
        // of attacks heard.
        sound.boss_attacks = {make_clip("boss_attack1"), make_clip("boss_attack2")};
    }

    // Counts over the whole list of played clips, not since the last call; a test interested in
    // one stretch takes the difference of two counts.
    int played(const std::string& clip) {
        const std::vector<std::string> clips = played_clips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    // Compares the whole line, so a longer message that merely contains the text is not counted.
    static int logged_count(const std::string& text) {
        const auto& lines = engine::log::captured();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const auto& line) { return line.text == text; }));
    }

    template <class Done>
    double seconds_until(Done done, double limit) {
        return test_support::seconds_until(world, done, limit);
    }

    // These read through the pointers make_train last set, so they follow a replaced train.
    float speed() const { return follower->follow_speed; }
    float cur_hp() const { return number(*train, "cur_hp"); }
    float cur_life_time() const { return number(*train, "cur_life_time"); }

    // Owned by the fixture and passed on by address; a test changes the numbers of a level by
    // writing here, before the step that reads them.
    TrainData train_record;
    GunData gun_record;
    // The world owns the objects behind these pointers. make_train replaces `follower` and
    // `train`, while the track and the HUD stay the same for the whole test.
    engine::SplineTrack* track = nullptr;
    engine::SplineFollower* follower = nullptr;
    TrainControl* train = nullptr;
    engine::SceneObject* hud_object = nullptr;
    CanvasTrain* hud = nullptr;
};

}  // namespace train_test
