#pragma once
// PopupGunShop: the battle's gun shop, opened from the HUD. It lists every train gun with its
// name, difficulty, rate and power ranges and a status (its price, "Select" or "Equiped");
// pressing a gun buys it if needed and selects it for the next battle; a video pays coins.
// The battle runs at a tenth of its speed while the shop is open.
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
    // One button per gun, in the order of gun_datas. Texts on children by index: 2 the name,
    // 3 the difficulty, 4 the rate range, 5 the power range, 7 the status.
    std::vector<engine::Ref<ButtonEffectLogic>> btn_guns;
    engine::Ref<engine::Text> txt_video_coin;
    engine::Color select_color;
    engine::Color equiped_color;
    engine::Color price_color;

    // The video button: coins for a rewarded video.
    void GetCoin();
    // Refreshes every gun's status.
    void UpdateEquipStatus();

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(PopupGunShop)

  private:
    void PressGun(int index);

    int video_coin = 500;
    // The status text of each gun button.
    std::vector<engine::Ref<engine::Text>> prices;
};
