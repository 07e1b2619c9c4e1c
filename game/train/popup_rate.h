#pragma once
// PopupRate: asks for a star rating after the first won battle of a run of the application;
// four stars or more open the game's page in the app store.
#include <string>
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
    // The app store's details page and the game's package identifier, passed to it as the
    // query parameter "id".
    std::string store_url;
    std::string package_id;

    // The rate button: closes, and for four stars or more opens the store page.
    void SetRate();
    // The later button: no rating popup again in this run.
    void Later();

    void on_start() override;

    ENGINE_DESCRIBED(PopupRate)

  private:
    void TouchStar(int index);

    std::vector<engine::Ref<engine::Image>> selects;
    int star = 0;
};
