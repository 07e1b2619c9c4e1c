#include "game/train/popup_gun_shop.h"

#include "engine/reflect/registry.h"

ENGINE_REGISTER_COMPONENT(PopupGunShop, BasePopup<>) {
    type.field("gun_datas", &PopupGunShop::gun_datas)
        .field("btn_guns", &PopupGunShop::btn_guns)
        .field("txt_video_coin", &PopupGunShop::txt_video_coin)
        .field("select_color", &PopupGunShop::select_color)
        .field("equiped_color", &PopupGunShop::equiped_color)
        .field("price_color", &PopupGunShop::price_color);
    type.read_only("video_coin", &PopupGunShop::video_coin)
        .read_only("prices", &PopupGunShop::prices);
}
