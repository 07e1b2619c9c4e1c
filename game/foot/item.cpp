/*
 * Marks an item unopened when it is created and shows or hides its whole object on request.
 */
#include "game/foot/item.h"

#include "engine/core/scene_object.h"

ENGINE_REGISTER_COMPONENT(Item, engine::Component) {
    type.field("itemName", &Item::itemName);
    type.read_only("isOpend", &Item::isOpend);
    type.operation("SetActive", &Item::SetActive);
}

void Item::on_create() { isOpend = false; }

void Item::SetActive(bool Value) { object().set_active(Value); }
