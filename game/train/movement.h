#pragma once
// movement: a self-contained rail runner. Its object travels an authored path at a fixed
// speed and carries a visible child that the pointer steers sideways. At a gap (a trigger
// tagged "trigger_jump_up") it stops and waits for the jump key; the waits of a whole run
// share one allowance, `jump_countdown`, and a runner that overstays it falls off for good.
// Triggers tagged "trigger_jump_down" and "trigger_end_jump" slow the travel for the landing
// and bring it back to normal speed.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/tween/path_animation.h"
#include "engine/tween/tween.h"

class movement : public engine::Component {
  public:
    // Its waypoints, in order, are the route.
    engine::Ref<engine::PathAnimation> path;
    // Units per second along the path.
    float speed = 0.0f;
    // Time scale of the travel while jumping.
    float jump_speed = 0.0f;
    // Units of sideways motion per 100 pixels of pointer motion.
    float speed_x = 0.0f;
    // The child stays within -max_x..max_x of local x.
    float max_x = 0.0f;
    float jump_y = 0.0f;
    // Seconds allowed, in total, for pressing the jump key at the gaps.
    float jump_countdown = 0.0f;

    // The jump key, or the on-screen jump button: at a gap, the travel resumes at
    // `jump_speed`; anywhere else it does nothing.
    void Jump();

    void on_start() override;
    void on_update() override;
    void on_trigger_enter(engine::Collider& other) override;

    ENGINE_DESCRIBED(movement)

  private:
    engine::Ref<engine::Transform> child;
    engine::Tween t;
    bool need_jump = false;
    float jump_timer = 0.0f;
    bool killed = false;
    engine::Vec3 last_pos{0.0f};
    engine::Vec3 last_mouse{0.0f};
};
