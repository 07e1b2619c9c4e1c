/*
 * Pages through a list by index and switches between buying and selecting the shown item. on_start
 * calls the virtual CheckArrow, so count_data and cur_index must be set by then, and each arrow
 * click changes the index and calls it again. An override reports ownership through SetHaveOwned,
 * which arms the buy button with the price; Buy then calls BuySetData to store the purchase.
 */
#include "game/menu/game_select.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"
#include "game/menu/canvas_controller.h"

ENGINE_REGISTER_COMPONENT(GameSelect, engine::Component) {
    type.field("btn_prev", &GameSelect::btn_prev)
        .field("btn_next", &GameSelect::btn_next)
        .field("btn_select", &GameSelect::btn_select)
        .field("btn_buy", &GameSelect::btn_buy)
        .field("txt_name", &GameSelect::txt_name)
        .field("border_price", &GameSelect::border_price);
    type.read_only("count_data", &GameSelect::count_data)
        .read_only("cur_index", &GameSelect::cur_index);
}

namespace {

void SetShown(engine::Component* component, bool shown) {
    if (component) component->object().set_active(shown);
}

}  // namespace

void GameSelect::on_create() {
    if (border_price) {
        const auto& children = border_price->transform().children();
        if (!children.empty()) txt_price = children.front()->object().get_component<engine::Text>();
    }
}

void GameSelect::on_start() {
    CheckArrow();
    // The handlers hold a Ref and test it, so a click after this selector is gone does nothing.
    auto self = engine::Ref<GameSelect>(this);
    if (btn_prev)
        btn_prev->click.add_listener([self] {
            if (!self) return;
            // There is no range test here: CheckArrow hides this arrow at index 0.
            self->cur_index--;
            self->CheckArrow();
        });
    if (btn_next)
        btn_next->click.add_listener([self] {
            if (!self) return;
            self->cur_index++;
            self->CheckArrow();
        });
    if (btn_select)
        btn_select->click.add_listener([self] {
            if (self) self->ClickSelect();
        });
}

void GameSelect::CheckArrow() {
    SetShown(btn_prev.get(), cur_index > 0);
    SetShown(btn_next.get(), cur_index + 1 < count_data);
}

void GameSelect::SetHaveOwned(bool have_owned, int unlock_price) {
    if (!have_owned) {
        if (txt_price) txt_price->text = std::to_string(unlock_price);
        if (btn_buy) {
            // Each unowned item shown adds a handler with its own price; left in place, the
            // earlier one would run too and charge a second time.
            btn_buy->click.remove_listener(buy_handler);
            buy_handler =
                btn_buy->click.add_listener([self = engine::Ref<GameSelect>(this), unlock_price] {
                    if (self) self->Buy(unlock_price);
                });
        }
    }
    SetVisiableBtn(have_owned);
}

void GameSelect::SetVisiableBtn(bool have_owned) {
    if (border_price) border_price->set_active(!have_owned);
    SetShown(btn_buy.get(), !have_owned);
    SetShown(btn_select.get(), have_owned);
}

void GameSelect::Buy(int unlock_price) {
    CanvasController* canvas = CanvasController::instance.get();
    const int coins = PrefData::cur_coin();
    if (coins < unlock_price) {
        if (canvas) canvas->Notify("Not enough money!", true);
        return;
    }
    // With 500 coins and a price of 300, 200 is saved. The balance texts are refreshed last
    // because SetCoin reads the saved value.
    PrefData::cur_coin(coins - unlock_price);
    BuySetData();
    SetVisiableBtn(true);
    if (canvas) canvas->SetCoin();
}

int GameSelect::IndexInList(int saved, int count, const char* what) {
    if (saved >= 0 && saved < count) return saved;
    engine::log::error(std::string(what) + ": no item " + std::to_string(saved) + " among " +
                       std::to_string(count));
    // Of 5 items, 7 becomes 4 and -2 becomes 0. For an empty list the inner max keeps clamp's
    // upper bound from falling below its lower one; the result 0 then names no item, so callers
    // still check the range.
    return std::clamp(saved, 0, std::max(count - 1, 0));
}
