#pragma once
// The popup bases. One class template holds both, since a class and a class template cannot
// share a name:
//
//   BasePopup<>   (BasePopup<void>) the battle popups' base, a component of the scene. Show
//                 scales its panel in from 0.2 over 0.2 s of real time, so that it plays while
//                 the game is paused, and shows it; Show and Hide play the click sound.
//   BasePopup<T>  the base of popups loaded on demand (PopupSingleton<T>). Show shows it,
//                 fills its anchors and scales its panel in from 0.67 over 0.33 s of game
//                 time; Hide logs "Back " and the object's name and hides it. No sound. When
//                 created with a close button, pressing that button (down, not up) hides it.
//
// Derived popups override Show and Hide and call the base operation. A popup derived from
// BasePopup<T> adds the base's fields to its registration with DescribeFields.
#include <any>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/described.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/button_effect_logic.h"
#include "game/foundation/popup_singleton.h"

template <class T = void>
class BasePopup : public PopupSingleton<T> {
  public:
    // The panel that is scaled in.
    engine::Ref<engine::Transform> main;
    // May be unset.
    engine::Ref<ButtonEffectLogic> btnClose;

    virtual T* Show() {
        engine::SceneObject& popup = this->object();
        popup.set_active(true);
        if (auto* rect = popup.template get_component<engine::RectTransform>()) {
            rect->set_offset_min(engine::Vec2(0.0f));
            rect->set_offset_max(engine::Vec2(0.0f));
        }
        if (main) {
            main->set_local_scale(engine::Vec3(0.67f));
            engine::tween_local_scale(*main, engine::Vec3(1.0f), 0.33f);
        }
        return static_cast<T*>(this);
    }

    virtual void Hide() {
        engine::log::debug("Back " + this->object().name());
        this->object().set_active(false);
    }

    void on_create() override {
        PopupSingleton<T>::on_create();
        // Through the virtual slot, so that a derived popup's Hide runs.
        if (btnClose)
            btnClose->onDown.AddListener([popup = engine::Ref<BasePopup>(this)] {
                if (popup) popup->Hide();
            });
    }

    template <class D>
    static void DescribeFields(engine::TypeBuilder<D>& type) {
        type.field("main", &BasePopup::main).field("btnClose", &BasePopup::btnClose);
        type.operation("Hide", &BasePopup::Hide);
    }
};

template <>
class BasePopup<void> : public engine::Component {
  public:
    // The panel that is scaled in.
    engine::Ref<engine::Transform> main;

    // `data` is for derived popups; the base ignores it.
    virtual void Show(const std::any& data = {});
    virtual void Hide();

    ENGINE_DESCRIBED(BasePopup)
};
