#pragma once
// PopupGunShop: the battle's gun shop, opened from the HUD.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/scene/record_ref.h"
#include "engine/ui/text.h"
#include "game/data/content_records.h"
#include "game/foundation/base_popup.h"
#include "game/foundation/button_effect_logic.h"

class PopupGunShop : public BasePopup<> {
  public:
    std::vector<engine::RecordRef<GunData>> gun_datas;
    // One button per gun, in the order of gun_datas.
    std::vector<engine::Ref<ButtonEffectLogic>> btn_guns;
    engine::Ref<engine::Text> txt_video_coin;
    engine::Color select_color;
    engine::Color equiped_color;
    engine::Color price_color;

    ENGINE_DESCRIBED(PopupGunShop)

  private:
    int video_coin = 500;
    // The status text of each gun button.
    std::vector<engine::Ref<engine::Text>> prices;
};
