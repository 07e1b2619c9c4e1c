#pragma once
// GameSelect: the base of the menu's train and gun selectors. It pages through a fixed list
// with previous and next arrows (no wrapping around), and offers a buy button with the price
// for an item not owned, a select button for an owned one. Items are bought with coins only.
//
// The derived selectors fill in the item: its name and base numbers, ownership and what
// selecting and buying save. The creation and first-frame steps run the first time the
// selector's panel is shown.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/described.h"
#include "engine/ui/event.h"
#include "engine/ui/text.h"
#include "game/foundation/button_effect_logic.h"

class GameSelect : public engine::Component {
  public:
    engine::Ref<ButtonEffectLogic> btn_prev;
    engine::Ref<ButtonEffectLogic> btn_next;
    engine::Ref<ButtonEffectLogic> btn_select;
    engine::Ref<ButtonEffectLogic> btn_buy;
    engine::Ref<engine::Text> txt_name;
    // The price tag; its first child carries the price text.
    engine::Ref<engine::SceneObject> border_price;

    void on_create() override;
    void on_start() override;

    // The arrows follow cur_index: previous above 0, next below the last item.
    virtual void CheckArrow();
    virtual void ClickSelect() {}
    // Marks the shown item owned.
    virtual void BuySetData() {}

    ENGINE_DESCRIBED(GameSelect)

  protected:
    // The price and the buy handler for an item not owned, then the buttons' visibility.
    void SetHaveOwned(bool have_owned, int unlock_price);
    // The price tag and the buy button exactly when not owned, the select button when owned.
    void SetVisiableBtn(bool have_owned);
    // A saved index within 0 .. count - 1: a damaged save can hold any number, so one outside
    // the list takes the nearest item, with an error line.
    static int IndexInList(int saved, int count, const char* what);

    int count_data = 0;
    int cur_index = 0;

  private:
    void Buy(int unlock_price);

    engine::Ref<engine::Text> txt_price;
    engine::ListenerHandle buy_handler;
};
