/*
 * Opens the train battle. StartBattle readies the train first and then the gun in use, and only
 * after that switches on the boss, the tracks and the junctions.
 */
#include "game/train/train_battle.h"

#include "engine/reflect/registry.h"
#include "game/train/gun_control.h"
#include "game/train/train_control.h"
#include "game/train/train_gun_shoot.h"

ENGINE_REGISTER_COMPONENT(TrainBattle, engine::Component) {
    type.field("boss", &TrainBattle::boss)
        .field("tracks", &TrainBattle::tracks)
        .field("junctions", &TrainBattle::junctions);
    type.operation("StartBattle", &TrainBattle::StartBattle);
}

void TrainBattle::on_create() { instance = this; }

void TrainBattle::StartBattle() {
    if (TrainControl* train = TrainControl::instance.get()) train->StartBattle();
    // The gun re-reads its saved levels and writes them to the HUD, so this follows the train's
    // call, which switches on `canvas_obj`.
    if (GunControl* turret = GunControl::instance.get())
        if (turret->cur_gun) turret->cur_gun->UpdateStatistic();
    // The boss sets itself up when its object first becomes active.
    for (const auto& shown : {boss, tracks, junctions})
        if (shown) shown->set_active(true);
}
