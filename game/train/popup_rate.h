#pragma once
// PopupRate: asks for a star rating after the first won battle of a run of the application.
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/foundation/base_popup.h"
#include "game/foundation/button_effect_logic.h"

class PopupRate : public BasePopup<> {
  public:
    // Shown, or put off, in this run of the application; never stored.
    static inline bool showed = false;

    // Lowest first.
    std::vector<engine::Ref<ButtonEffectLogic>> btn_stars;
    const engine::Sprite* star_select = nullptr;
    const engine::Sprite* star_default = nullptr;

    ENGINE_DESCRIBED(PopupRate)

  private:
    std::vector<engine::Ref<engine::Image>> selects;
    int star = 0;
};
