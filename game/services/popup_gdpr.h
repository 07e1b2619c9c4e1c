#pragma once
// PopupGDPR: asks the player, once per install, whether personalised advertising may be used.
// Yes and No pass the answer to the advertising SDK, record that the question was answered,
// play a short closing animation (with a "Thank you" notice when show_notify_thanks is set),
// call onComplete and destroy the whole consent canvas. The No button appears 10 s of real
// time after the popup.
//
// Only the first answer counts: later presses (a double tap during the closing animation) are
// ignored, and answering cancels the No button's delayed appearance.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

class PopupGDPR : public engine::Component {
  public:
    static constexpr float kNoButtonDelay = 10.0f;

    // The dialogue panel that grows in and shrinks out.
    engine::Ref<engine::Transform> main;
    // The No button, hidden at first.
    engine::Ref<engine::Transform> btn_no;
    // The "Thank you" notice: outside this popup's object, under the same parent.
    engine::Ref<engine::RectTransform> notify;
    bool show_notify_thanks = false;
    // Called once the closing animation has finished, before the canvas goes.
    std::function<void()> onComplete;

    // Whether the consent question has been answered on this install ("rate_gdpr").
    static bool rate_gdpr();
    static void rate_gdpr(bool value);

    void OnYes();
    void OnNo();

    void on_create() override;

    ENGINE_DESCRIBED(PopupGDPR)

  private:
    void NotifyThanks();
    // Calls onComplete, then destroys the consent canvas.
    void Finish();
    // The consent canvas: the popup's parent object (the popup's own without one).
    engine::SceneObject& Canvas() const;

    engine::Tween showNo;
    bool answered = false;
};
