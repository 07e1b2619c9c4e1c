#pragma once
// LevelSelect: one entry of the menu's level list. The entries are the children of one parent,
// in level order: the first child starts level 0. Choosing any level but the first needs a
// reachable network at that moment; a placeholder entry (coming_soon) only says so.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/ui/image.h"
#include "engine/ui/shine_effect.h"
#include "game/foundation/button_effect_logic.h"

class LevelSelect : public engine::Component {
  public:
    bool coming_soon = false;
    // The entry's level index, from its place among its siblings at creation.
    int cur_lv = 0;

    // Turns the entry's shine on and lets its picture draw outside any mask.
    void CheckOnMask();

    void on_create() override;

    ENGINE_DESCRIBED(LevelSelect)

  private:
    void ChooseLevel();

    engine::Ref<engine::ShineEffect> fx;
    engine::Ref<ButtonEffectLogic> btn_select;
    engine::Ref<engine::Image> avatar;
};
