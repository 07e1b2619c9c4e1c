/*
 * Fills the selector's panel from the gun records. on_create sets the item count and starting
 * index, CheckArrow redraws the panel after each page change, and the click and purchase overrides
 * pass the current index on to the menu or the saved progress.
 */
#include "game/menu/gun_train_select.h"

#include <string>

#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"
#include "game/menu/canvas_controller.h"
#include "game/menu/set_native_ui.h"

ENGINE_REGISTER_COMPONENT(GunTrainSelect, GameSelect) {
    type.field("data", &GunTrainSelect::data)
        .field("gun", &GunTrainSelect::gun)
        .field("img_guns", &GunTrainSelect::img_guns)
        .field("txt_dmg", &GunTrainSelect::txt_dmg)
        .field("txt_rate", &GunTrainSelect::txt_rate)
        .field("best_size", &GunTrainSelect::best_size);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// Level 0 is the front entry; a gun without levels shows 0.
int BaseValue(const std::vector<EquipmentLevelData>& levels) {
    return levels.empty() ? 0 : levels.front().value;
}

}  // namespace

void GunTrainSelect::on_create() {
    // The base step finds the price text that SetHaveOwned later fills.
    GameSelect::on_create();
    count_data = static_cast<int>(data.size());
    // An empty list yields index 0 with a count of 0, which CheckArrow's range test catches.
    cur_index = IndexInList(PrefData::cur_gun_train(), count_data, "gun selector");
}

void GunTrainSelect::CheckArrow() {
    GameSelect::CheckArrow();
    // Returns with only the arrows updated, leaving the rest of the panel as it was.
    if (cur_index < 0 || cur_index >= count_data || !data[cur_index]) return;
    const GunData& record = *data[cur_index];
    if (gun && cur_index < static_cast<int>(img_guns.size()))
        SetNativeUI::SetNative(*gun, img_guns[cur_index], best_size);
    SetText(txt_name, record.name);
    SetText(txt_dmg, std::to_string(BaseValue(record.powers)));
    SetText(txt_rate, std::to_string(BaseValue(record.rates)) + "/s");
    SetHaveOwned(PrefData::GetGunTrain(cur_index), record.unlock_price);
}

void GunTrainSelect::ClickSelect() {
    if (CanvasController* canvas = CanvasController::instance.get())
        canvas->CompleteMenu(cur_index);
}

void GunTrainSelect::BuySetData() { PrefData::SetGunTrain(cur_index); }
