#pragma once
// PlayerCam: the first-person view, turned by a finger dragged anywhere on the screen outside
// the interface: ten pixels turn one degree, right turns right, up looks up; the pitch stays
// within 70 degrees up and 50 down. A drag sets the view's world angles; SetCam() sets them
// relative to the parent (the player's body, which rides the train once aboard).
//
// The finger that drives the view is the first touch not over the interface. When that finger
// changes (a thumb sliding off the joystick becomes the drag, or the driving finger lifts while
// another stays), the new one starts its drag where it is: the view does not jump by the
// distance between the two.
//
// `orientation`, when set, is turned to the view's yaw whenever the view turns: the frame the
// movement pushes the body along, level whatever the pitch.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class PlayerCam : public engine::Component {
  public:
    static constexpr float kPitchUp = -70.0f;
    static constexpr float kPitchDown = 50.0f;

    float xRotation = 0.0f;
    float yRotation = 0.0f;
    // The view follows the finger only while set.
    bool isHandle = false;
    engine::Ref<engine::Transform> orientation;

    // Clamps the pitch and applies both angles relative to the parent.
    void SetCam();
    // The train starts: control off, the view turns to the back of the train over 4 s.
    void RotationPlayerWhenStartTrain();

    void on_start() override;
    void on_update() override;

    ENGINE_DESCRIBED(PlayerCam)

  private:
    void TurnOrientation();

    engine::Vec2 lastPos{0.0f};
    // The touch that drove the view on the last frame it turned or began.
    std::optional<int> driving_touch;
};
