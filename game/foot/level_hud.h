#pragma once
// LevelHud: what the on-foot half asks of the level's overlay: the guide line to the current
// item, the quest board, and the end of the level. The level scenes' HUD serves it; in a scene
// without one (the foot test scene) these calls are left out.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class LevelHud : public engine::Component {
  public:
    // The overlay of the loaded level, set when it is created.
    static inline engine::Ref<LevelHud> instance;

    // Redraws the guide line from the player to the chain's current entry.
    virtual void FindDirection(bool cached) = 0;
    // Hides the guide line and its button for the rest of the level.
    virtual void DeActiveMapDirection() = 0;
    // The quest board moves on (true) or shows the current quest again (false) after 0.5 s.
    virtual void ShowSuggest(bool quest_continue) = 0;
    // Hides the quest board.
    virtual void DeactiveSugget() = 0;
    // Ends the level, won or failed.
    virtual void ShowEnd(bool is_win) = 0;

    void on_create() override { instance = this; }

    ENGINE_DESCRIBED(LevelHud)
};
