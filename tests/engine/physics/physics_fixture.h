#pragma once
// Small scenes for the physics tests: one frame is one physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test {

using namespace engine;

// Writes down every trigger report its object hears, as "<object> enter <other object>".
class TriggerLog : public Component {
  public:
    explicit TriggerLog(std::vector<std::string>& out) : out_(out) {}
    void on_trigger_enter(Collider& other) override { write("enter", other); }
    void on_trigger_exit(Collider& other) override { write("exit", other); }

  private:
    void write(const char* what, Collider& other) {
        out_.push_back(object().name() + " " + what + " " + other.object().name());
    }
    std::vector<std::string>& out_;
};

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() { world.time().set_target_frame_rate(50); }

    // Built the way scenes are loaded: the components start with their fields set.
    SceneObject& box(const std::string& name, const Vec3& position, const Vec3& size,
                     bool trigger = false) {
        World::LoadBatch batch(world);
        SceneObject& object = world.create_object(name);
        object.transform().set_position(position);
        auto& collider = object.add_component<BoxCollider>();
        collider.size = size;
        collider.is_trigger = trigger;
        return object;
    }

    // A dynamic ball of diameter 1.
    RigidBody& ball(const std::string& name, const Vec3& position, bool gravity = true) {
        World::LoadBatch batch(world);
        SceneObject& object = world.create_object(name);
        object.transform().set_position(position);
        object.add_component<SphereCollider>();
        auto& body = object.add_component<RigidBody>();
        body.use_gravity = gravity;
        return body;
    }

    // Steps until `done` holds, at most `limit` steps; the number of steps taken.
    template <class F>
    int step_until(F done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            world.step();
        }
        return limit;
    }

    std::vector<std::string> take_log() { return std::exchange(log, {}); }

    std::vector<std::string> log;  // outlives the world, whose teardown still reports
    World world;
};

using Log = std::vector<std::string>;

}  // namespace physics_test
