/*
 * Lets the player pick a star and acts on the choice when the popup is closed. on_start pairs each
 * star button with its picture and binds it to TouchStar, which stores the index in `star` and
 * repaints the row. SetRate reads that index to decide whether to open the store, while Later only
 * marks the popup as shown for this run.
 */
#include "game/train/popup_rate.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"

ENGINE_REGISTER_COMPONENT(PopupRate, BasePopup<>) {
    type.field("btn_stars", &PopupRate::btn_stars)
        .field("star_select", &PopupRate::star_select)
        .field("star_default", &PopupRate::star_default)
        .field("store_url", &PopupRate::store_url)
        .field("package_id", &PopupRate::package_id);
    type.read_only("selects", &PopupRate::selects).read_only("star", &PopupRate::star);
    type.property<bool>("showed", [](const PopupRate&) { return PopupRate::showed; });
    type.operation("SetRate", &PopupRate::SetRate).operation("Later", &PopupRate::Later);
}

void PopupRate::on_start() {
    selects.clear();
    for (std::size_t i = 0; i < btn_stars.size(); ++i) {
        ButtonEffectLogic* button = btn_stars[i].get();
        engine::Image* picture = nullptr;
        if (button && !button->transform().children().empty())
            picture =
                button->transform().children().front()->object().get_component<engine::Image>();
        // An entry is added even when there is no picture, so that an index means the same star in
        // `selects` and in `btn_stars`.
        selects.emplace_back(picture);
        if (button)
            button->onEnter.AddListener(
                [popup = engine::Ref<PopupRate>(this), index = static_cast<int>(i)] {
                    if (popup) popup->TouchStar(index);
                });
    }
}

void PopupRate::TouchStar(int index) {
    // The index counts from 0. Touching index 2 lights stars 0, 1 and 2, and returns the higher
    // ones to the default sprite.
    star = index;
    for (std::size_t i = 0; i < selects.size(); ++i)
        if (engine::Image* image = selects[i].get())
            image->sprite = static_cast<int>(i) <= star ? star_select : star_default;
}

void PopupRate::SetRate() {
    Hide();
    // Saved for any number of stars, not only for those that lead to the store.
    PrefData::rate = true;
    // Index 3 is the fourth star, hence the comparison with 2. `star` starts at 0, so pressing the
    // rate button without touching a star opens nothing.
    if (star > 2) engine::Device::current().open_url(store_url + "?id=" + package_id);
}

void PopupRate::Later() {
    showed = true;
    Hide();
}
