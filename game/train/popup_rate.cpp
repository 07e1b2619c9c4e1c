#include "game/train/popup_rate.h"

#include "engine/reflect/registry.h"

ENGINE_REGISTER_COMPONENT(PopupRate, BasePopup<>) {
    type.field("btn_stars", &PopupRate::btn_stars)
        .field("star_select", &PopupRate::star_select)
        .field("star_default", &PopupRate::star_default);
    type.read_only("selects", &PopupRate::selects).read_only("star", &PopupRate::star);
    type.property<bool>("showed", [](const PopupRate&) { return PopupRate::showed; });
}
