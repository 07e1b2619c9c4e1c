#include "game/train/popup_win_train.h"

#include "engine/reflect/registry.h"

ENGINE_REGISTER_COMPONENT(PopupWinTrain, BasePopup<>) {
    type.field("txt_coin", &PopupWinTrain::txt_coin)
        .field("txt_coin_x", &PopupWinTrain::txt_coin_x)
        .field("btn_continue", &PopupWinTrain::btn_continue)
        .field("btn_coin_x", &PopupWinTrain::btn_coin_x)
        .field("coin_arrow", &PopupWinTrain::coin_arrow);
}
