/*
 * Fills and shows the notice box, then schedules its hiding through a tween handle that the caller
 * keeps between calls.
 */
#include "game/foundation/notice.h"

#include "engine/anim/animation_controller.h"
#include "engine/tween/tweens.h"

void ShowNotice(engine::Component& owner, const engine::Ref<engine::SceneObject>& box,
                const engine::Ref<engine::Text>& text, const std::string& s, bool success,
                engine::Tween& hide) {
    // The earlier hide must go first: with notices at 0 s and 1.5 s, it would close the second
    // after only half a second.
    hide.kill();
    if (!box) return;
    box->set_active(true);
    if (text) {
        text->text = s;
        text->color = success ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f}
                              : engine::Color{0.7f, 0.23f, 0.23f, 1.0f};
    }
    // From its beginning, so that a new notice always restarts the pop-in.
    if (auto* anim = box->get_component<engine::AnimationController>())
        anim->play("notify", 0, 0.0f);
    hide = engine::delay_call(owner, 2.0f, [box] {
               if (box) box->set_active(false);
           }).set_real_time();
}
