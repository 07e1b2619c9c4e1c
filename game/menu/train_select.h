#pragma once
// TrainSelect: the train selector. It shows each train's model, name and level-0 hit points
// and fuel (whatever was upgraded in battle); selecting a train saves it and opens the gun
// selector.
#include <vector>

#include "engine/scene/record_ref.h"
#include "game/data/content_records.h"
#include "game/menu/game_select.h"

class TrainSelect : public GameSelect {
  public:
    std::vector<engine::RecordRef<TrainData>> data;
    // One model per train, in the order of `data`.
    std::vector<engine::Ref<engine::SceneObject>> models;
    engine::Ref<engine::Text> txt_hp;
    engine::Ref<engine::Text> txt_oil;

    void on_create() override;
    void CheckArrow() override;
    void ClickSelect() override;
    void BuySetData() override;

    ENGINE_DESCRIBED(TrainSelect)

  private:
    engine::Ref<engine::SceneObject> cur_model;
};
