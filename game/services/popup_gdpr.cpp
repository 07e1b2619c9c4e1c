/*
 * Runs the consent popup from its entrance to its removal. Creation grows the panel and sets a
 * timer for the No button; either answer goes to the advertising SDK and then to NotifyThanks,
 * which picks one of two closing animations, both ending in Finish. `answered` is the latch that
 * lets a single answer through. Delayed closing steps are owned by the canvas and hold a Ref to
 * the popup, so they do nothing if it has gone.
 */
#include "game/services/popup_gdpr.h"

#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"

ENGINE_REGISTER_COMPONENT(PopupGDPR, engine::Component) {
    type.field("main", &PopupGDPR::main)
        .field("btn_no", &PopupGDPR::btn_no)
        .field("notify", &PopupGDPR::notify)
        .field("show_notify_thanks", &PopupGDPR::show_notify_thanks);
    type.read_only("answered", &PopupGDPR::answered);
    type.property<bool>("rate_gdpr", [](const PopupGDPR&) { return PopupGDPR::rate_gdpr(); });
    type.operation("OnYes", &PopupGDPR::OnYes).operation("OnNo", &PopupGDPR::OnNo);
}

// A missing key reads as 0, so a fresh install counts as not answered.
bool PopupGDPR::rate_gdpr() { return engine::Store::current().get_int("rate_gdpr", 0) == 1; }

void PopupGDPR::rate_gdpr(bool value) {
    engine::Store::current().set_int("rate_gdpr", value ? 1 : 0);
}

void PopupGDPR::on_create() {
    if (main) {
        main->set_local_scale(engine::Vec3(0.0f));
        // The panel's full size is a local scale of 0.5, not 1.
        engine::tween_local_scale(*main, engine::Vec3(0.5f), 0.2f);
    }
    if (btn_no) btn_no->set_local_scale(engine::Vec3(0.0f));
    // Owned by the popup: it never runs once the popup is gone, and an answer kills it.
    showNo = engine::delay_call(*this, kNoButtonDelay, [this] {
                 // The button is looked up again when the timer fires, as it may have been
                 // destroyed during the wait.
                 if (!btn_no) return;
                 btn_no->object().set_active(true);
                 engine::tween_local_scale(*btn_no, engine::Vec3(1.0f), 1.0f);
             }).set_real_time();
}

void PopupGDPR::OnYes() {
    if (answered) return;
    engine::Platform::current().ads.set_consent(true);
    NotifyThanks();
}

void PopupGDPR::OnNo() {
    if (answered) return;
    engine::Platform::current().ads.set_consent(false);
    NotifyThanks();
}

engine::SceneObject& PopupGDPR::Canvas() const {
    // Without a parent the popup's own object stands in, so Finish then destroys just that object.
    engine::Transform* parent = transform().parent();
    return parent ? parent->object() : object();
}

void PopupGDPR::NotifyThanks() {
    // Set before anything else, so that a second press during the animation is turned away by
    // OnYes and OnNo.
    answered = true;
    showNo.kill();
    // Recorded now rather than in Finish, so the answer does not depend on the closing animation
    // reaching its end.
    rate_gdpr(true);
    // The delayed steps belong to the canvas: this popup's own object may be inactive by then.
    engine::SceneObject& canvas = Canvas();
    const engine::Ref<PopupGDPR> self(this);
    if (show_notify_thanks && notify) {
        engine::RectTransform& note = *notify;
        engine::Transform& note_transform = note.transform();
        note.object().set_active(true);
        note_transform.set_local_scale(engine::Vec3(1.0f));
        engine::tween_local_scale(note_transform, engine::Vec3(1.0f), 0.2f);
        if (auto* text = note.object().get_component_in_children<engine::Text>(true))
            text->text = "Thank you";
        note.anchored_position = engine::Vec2(0.0f, -100.0f);
        engine::tween_value<engine::Vec2>(
            note, [&note] { return note.anchored_position; },
            [&note](const engine::Vec2& v) { note.anchored_position = v; }, engine::Vec2(0.0f),
            0.5f);
        // Hides the popup while the notice stays visible, since the notice is not among this
        // object's children.
        object().set_active(false);
        // The notice stays for 1.0 s and then shrinks for 0.2 s, so Finish runs about 1.2 s after
        // the answer. Both waits use real time, so a changed game time scale does not stretch
        // them.
        engine::delay_call(canvas, 1.0f,
                           [self, note = engine::Ref<engine::Transform>(note_transform)] {
                               if (!self || !note) return;
                               engine::tween_local_scale(*note, engine::Vec3(0.0f), 0.2f);
                               engine::delay_call(self->Canvas(), 0.2f, [self] {
                                   if (self) self->Finish();
                               }).set_real_time();
                           })
            .set_real_time();
        return;
    }
    if (main) engine::tween_local_scale(*main, engine::Vec3(0.0f), 0.2f);
    // The wait equals the 0.2 s of the shrink above, so Finish comes as the panel reaches zero.
    engine::delay_call(canvas, 0.2f, [self] {
        if (self) self->Finish();
    }).set_real_time();
}

void PopupGDPR::Finish() {
    // Called first because destroying the canvas also removes this popup, and the callback with
    // it.
    if (onComplete) onComplete();
    world().destroy(Canvas());
}
