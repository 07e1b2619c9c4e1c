#pragma once
// Item: a takeable object of the quest chain. An opened or changed item keeps its place but
// never passes the pickup test again.
#include "engine/core/component.h"
#include "engine/reflect/registry.h"
#include "game/foot/item_name.h"

class Item : public engine::Component {
  public:
    ItemName itemName = ItemName::key;
    bool isOpend = false;

    void SetActive(bool Value);

    void on_create() override;

    ENGINE_DESCRIBED(Item)
};
