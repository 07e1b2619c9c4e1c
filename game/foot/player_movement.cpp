/*
 * Turns the joystick and the jump request into forces on the rigid body. on_update samples the
 * ground and the input each frame, starts a jump, caps the speed and picks the drag;
 * on_fixed_update reads the stored ground result and input and applies the push. Both do nothing
 * without control or a rigid body.
 */
#include "game/foot/player_movement.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tweens.h"

ENGINE_REGISTER_COMPONENT(PlayerMovement, engine::Component) {
    type.field("moveSpeed", &PlayerMovement::moveSpeed)
        .field("groundDrag", &PlayerMovement::groundDrag)
        .field("jumpForce", &PlayerMovement::jumpForce)
        .field("jumpCooldown", &PlayerMovement::jumpCooldown)
        .field("airMultiplier", &PlayerMovement::airMultiplier)
        .field("playerHeight", &PlayerMovement::playerHeight)
        .field("whatIsGround", &PlayerMovement::whatIsGround)
        .field("orientation", &PlayerMovement::orientation)
        .field("joystick", &PlayerMovement::joystick);
    type.read_only("isJumb", &PlayerMovement::isJumb)
        .read_only("isJumbing", &PlayerMovement::isJumbing)
        .read_only("isHandle", &PlayerMovement::isHandle)
        .read_only("readyToJump", &PlayerMovement::readyToJump)
        .read_only("grounded", &PlayerMovement::grounded)
        .read_only("horizontalInput", &PlayerMovement::horizontalInput)
        .read_only("verticalInput", &PlayerMovement::verticalInput)
        .read_only("moveDirection", &PlayerMovement::moveDirection);
}

void PlayerMovement::on_start() {
    isHandle = false;
    rb = object().get_component<engine::RigidBody>();
    if (rb) rb->freeze_rotation = true;
    isJumb = false;
    readyToJump = true;
}

void PlayerMovement::on_update() {
    // With control off the last drag, ground result and input stay as they were.
    if (!isHandle || !rb) return;
    const engine::Vec3 position = transform().position();
    // The ray starts at the transform's origin, so playerHeight must exceed the origin's height
    // above the floor when standing. With playerHeight 2, a floor 1.5 below counts as ground and
    // one 2.5 below does not.
    grounded = engine::physics::raycast(world(), engine::Ray{position, engine::Vec3(0, -1, 0)},
                                        playerHeight, whatIsGround)
                   .has_value();

    verticalInput = joystick ? joystick->vertical() : 0.0f;
    horizontalInput = joystick ? joystick->horizontal() : 0.0f;
    bool jumped = false;
    // isJumb is cleared only when the jump starts, so a request made too early stays pending;
    // readyToJump comes back through ResetJump after jumpCooldown.
    if (isJumb && readyToJump && grounded) {
        isJumb = false;
        isJumbing = true;
        readyToJump = false;
        Jump();
        jumped = true;
        engine::delay_call(*this, jumpCooldown, [this] { ResetJump(); });
    }

    SpeedControl();

    if (grounded) {
        // The jump's own frame, and the frames of the rise while the ray still reaches the
        // floor, keep the jump flag.
        if (!jumped && rb->velocity().y < 0.1f) isJumbing = false;
        rb->drag = groundDrag;
    } else {
        // Without drag in the air, groundDrag slows neither the rise nor the fall.
        rb->drag = 0.0f;
    }
}

void PlayerMovement::on_fixed_update() {
    if (!isHandle || !rb) return;
    moveDirection = orientation ? orientation->forward() * verticalInput +
                                      orientation->right() * horizontalInput
                                : engine::Vec3(0.0f);
    // The input's length is dropped: a stick at (0.3, 0.4) has length 0.5 and pushes along (0.6,
    // 0.8), as hard as a full tilt. The threshold avoids dividing by zero when the stick is at
    // rest.
    const float length = glm::length(moveDirection);
    const engine::Vec3 direction = length > 1e-5f ? moveDirection / length : engine::Vec3(0.0f);
    if (grounded)
        rb->add_force(direction * moveSpeed * 10.0f);
    else if (isJumbing)
        rb->add_force(direction * moveSpeed * 10.0f * airMultiplier);
}

// Needs rb set, which on_update has checked. With moveSpeed 5, a velocity of (6, -3, 8) has a flat
// speed of 10 and becomes (3, -3, 4).
void PlayerMovement::SpeedControl() {
    const engine::Vec3 velocity = rb->velocity();
    const engine::Vec2 flat(velocity.x, velocity.z);
    if (glm::length(flat) <= moveSpeed) return;
    const engine::Vec2 capped = glm::normalize(flat) * moveSpeed;
    rb->set_velocity(engine::Vec3(capped.x, velocity.y, capped.y));
}

void PlayerMovement::Jump() {
    const engine::Vec3 velocity = rb->velocity();
    // The vertical speed is zeroed before the impulse, so a jump served on landing is not weakened
    // by the remaining fall.
    rb->set_velocity(engine::Vec3(velocity.x, 0.0f, velocity.z));
    rb->add_force(transform().up() * jumpForce, engine::ForceMode::Impulse);
}

void PlayerMovement::ResetJump() { readyToJump = true; }
