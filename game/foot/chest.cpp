#include "game/foot/chest.h"

#include "engine/core/scene_object.h"

ENGINE_REGISTER_COMPONENT(Chest, engine::Component) {
    type.field("anim", &Chest::anim);
    type.operation("OpenChest", &Chest::OpenChest);
}

// The controller authored may be any on the lid's object; the first one there plays.
void Chest::on_start() {
    if (anim) anim = anim->object().get_component<engine::AnimationController>();
}

void Chest::OpenChest() {
    if (anim) anim->play("Open");
}
