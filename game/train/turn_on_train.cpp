/*
 * Starts the train by its lever: StartMissionTurnOnTrain lights the highlight, and TurnOn sets the
 * train rolling, reveals the gun's pickup and puts the highlight out.
 */
#include "game/train/turn_on_train.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "game/train/train_control.h"

ENGINE_REGISTER_COMPONENT(TurnOnTrain, engine::Component) {
    type.field("anim", &TurnOnTrain::anim)
        .field("par", &TurnOnTrain::par)
        .field("gun_trigger", &TurnOnTrain::gun_trigger);
    type.operation("StartMissionTurnOnTrain", &TurnOnTrain::StartMissionTurnOnTrain)
        .operation("TurnOn", &TurnOnTrain::TurnOn);
}

void TurnOnTrain::on_create() { instance = this; }

void TurnOnTrain::StartMissionTurnOnTrain() {
    if (par) par->set_active(true);
}

// The train only rolls at StartRun's reduced speed after this. Of the lever's colliders just the
// triggers are disabled, so solid ones go on blocking.
void TurnOnTrain::TurnOn() {
    if (anim) anim->play("turn_on_train");
    if (TrainControl* train = TrainControl::instance.get()) train->StartRun();
    if (gun_trigger) gun_trigger->set_active(true);
    // The lever is taken once: its pickup volume goes off.
    for (engine::Collider* volume : object().get_components<engine::Collider>())
        if (volume->is_trigger) volume->set_enabled(false);
    if (par) par->set_active(false);
}
