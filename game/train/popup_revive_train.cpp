#include "game/train/popup_revive_train.h"

#include "engine/reflect/registry.h"

ENGINE_REGISTER_COMPONENT(PopupReviveTrain, BasePopup<>) {
    type.field("txt_countdown", &PopupReviveTrain::txt_countdown)
        .field("revive_obj", &PopupReviveTrain::revive_obj)
        .field("lose_obj", &PopupReviveTrain::lose_obj)
        .field("btn_continue", &PopupReviveTrain::btn_continue)
        .field("btn_coin_x", &PopupReviveTrain::btn_coin_x)
        .field("coin_arrow", &PopupReviveTrain::coin_arrow)
        .field("txt_coin_x", &PopupReviveTrain::txt_coin_x);
}
