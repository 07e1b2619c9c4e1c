#pragma once
// GunTrainSelect: the gun selector. It shows each gun's picture fitted into best_size, its
// name and its level-0 power and rate; selecting a gun saves it and loads the level.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/record_ref.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/data/content_records.h"
#include "game/menu/game_select.h"

class GunTrainSelect : public GameSelect {
  public:
    std::vector<engine::RecordRef<GunData>> data;
    engine::Ref<engine::Image> gun;
    // One picture per gun, in the order of `data`.
    std::vector<const engine::Sprite*> img_guns;
    engine::Ref<engine::Text> txt_dmg;
    engine::Ref<engine::Text> txt_rate;
    engine::Vec2 best_size{300.0f, 300.0f};

    void on_create() override;
    void CheckArrow() override;
    void ClickSelect() override;
    void BuySetData() override;

    ENGINE_DESCRIBED(GunTrainSelect)
};
