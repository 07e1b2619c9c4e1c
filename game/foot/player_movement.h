#pragma once
// PlayerMovement: the player's body on foot, moved by forces from the on-screen joystick. The
// ground ray decides whether the body stands: on the ground it is pushed along `orientation`
// and slowed by `groundDrag`; a jump starts only there, and a jump asked for in the air or
// during the cool-down waits and happens on landing. The horizontal speed is capped, the fall
// never is.
//
// Air control: a body in the air after a jump is pushed with `airMultiplier` of the ground
// force. The jump flag `isJumbing` is cleared by a grounded frame once the body no longer
// rises, so that the frames right after take-off (when the ground ray still reaches the floor)
// keep it; a walk off a ledge gets no air force at all.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/registry.h"
#include "engine/ui/joystick.h"

class PlayerMovement : public engine::Component {
  public:
    float moveSpeed = 0.0f;
    float groundDrag = 0.0f;
    float jumpForce = 0.0f;
    float jumpCooldown = 0.0f;
    float airMultiplier = 0.0f;
    float playerHeight = 0.0f;
    engine::LayerMask whatIsGround;
    engine::Ref<engine::Transform> orientation;
    engine::Ref<engine::Joystick> joystick;

    // A jump asked for by the jump button, waiting until it can be served.
    bool isJumb = false;
    // Set when a jump starts; cleared on the ground once the body no longer rises.
    bool isJumbing = false;
    // Movement and input run only while set.
    bool isHandle = false;

    void on_start() override;
    void on_update() override;
    void on_fixed_update() override;

    ENGINE_DESCRIBED(PlayerMovement)

  private:
    void Jump();
    void ResetJump();
    void SpeedControl();

    bool readyToJump = true;
    bool grounded = false;
    float horizontalInput = 0.0f;
    float verticalInput = 0.0f;
    engine::Vec3 moveDirection{0.0f};
    engine::Ref<engine::RigidBody> rb;
};
