#pragma once
// AdOverlay: a full-screen advertisement as the simulated SDKs show it, built of the engine's
// own UI so that it draws on the desktop and works headless: a canvas over every other one
// with the ad's kind, a countdown of real seconds and a close button. It survives scene
// loads while it is on screen.
//
//   AdOverlay/Shade        catches every pointer under the ad
//   AdOverlay/Kind         "REWARDED VIDEO", "INTERSTITIAL", "APP-OPEN AD"
//   AdOverlay/Countdown    the seconds left, then the text given for the end
//   AdOverlay/Close        the close button
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/ui/text.h"

namespace engine {

class AdOverlay : public Component {
  public:
    static constexpr int kSortOrder = 30000;

    // Opens an overlay over everything; `on_finished` runs when the countdown reaches 0,
    // `on_close` when the close button is clicked (not when the overlay is just destroyed).
    static AdOverlay& open(World& world, const std::string& kind, double seconds,
                           std::string finished_text, std::function<void()> on_finished,
                           std::function<void()> on_close);
    // The overlay on screen, or nullptr.
    static AdOverlay* showing(World& world);

    std::string kind;
    double seconds_left = 0.0;
    bool finished = false;

    // Ends the countdown now (the player watched it to its end).
    void Finish();
    // The player's close button.
    void Close();
    // Removes the overlay without a close (a failed showing).
    void Remove();

    void on_update() override;

    ENGINE_DESCRIBED(AdOverlay)

  private:
    void show_seconds();

    Ref<Text> countdown_;
    std::string finished_text_;
    std::function<void()> on_finished_;
    std::function<void()> on_close_;
};

}  // namespace engine
