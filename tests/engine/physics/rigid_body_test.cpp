// Bodies under gravity, forces, drag and contacts, and their transforms.
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/layer_collisions.h"
#include "engine/reflect/registry.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Adds its force in every physics step, as game code does from on_fixed_update.
class Thruster : public Component {
  public:
    Vec3 force{0.0f};
    // Needs a RigidBody on the same object, as the result is used without a check. The force is
    // added anew in each call; disabling the component is how a test ends the push.
    void on_fixed_update() override { object().get_component<RigidBody>()->add_force(force); }
};

class RigidBodyTest : public PhysicsTest {
  protected:
    // A floor whose top is at y = 0, around x.
    void floor(float x = 0.0f, float friction = 0.6f) {
        // The box is 1 high and centred at -0.5, which puts its top at 0. Friction is set
        // afterwards on the collider that box() created.
        box("floor", {x, -0.5f, 0}, {40, 1, 40}).get_component<BoxCollider>()->friction = friction;
    }
};

TEST_F(RigidBodyTest, FallsUnderGravityAndComesToRestOnABox) {
    floor();
    RigidBody& body = ball("ball", {0, 5, 0});
    const Transform& t = body.transform();

    world.step_seconds(0.5);
    // Free fall: 25 steps of 0.02 s at -9.81 give 5 - 9.81 * 0.02^2 * (25 * 26 / 2) = 3.72.
    EXPECT_NEAR(t.position().y, 3.72f, 0.01f);
    // The speed does not depend on when in a step the position moves: 25 steps of 0.02 s at 9.81
    // give 4.905 downwards.
    EXPECT_NEAR(body.velocity().y, -9.81f * 0.5f, 0.01f);

    // The ball has 4.5 to fall before its underside meets the floor, about 0.96 s from the start,
    // so most of this time is left for it to come to rest.
    world.step_seconds(3.0);
    EXPECT_NEAR(t.position().y, 0.5f, 0.02f) << "resting on the floor";
    EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 0.01f);
    EXPECT_NEAR(t.position().x, 0.0f, 1e-3f);
}

TEST_F(RigidBodyTest, DragAndFrictionAloneSlowASlidingBody) {
    struct Case {
        float drag;
        float friction;  // of the sled and of its floor
        float speed_after_one_second;
        float tolerance;
    };
    // The expected speeds are 4, then about 0.56 with drag, as 1.04 to the power of 50 is about
    // 7.1, then about 0.47 with friction, as 0.36 * 9.81 takes off about 3.53 in one second.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, 4.0f, 1e-3f},
        // 50 steps, each dividing the speed by 1 + drag * 0.02.
        {2.0f, 0.0f, 4.0f / std::pow(1.04f, 50.0f), 1e-3f},
        // Braked by 0.6 x 0.6 x 9.81 m/s^2.
        {0.0f, 0.6f, 4.0f - 0.36f * 9.81f, 0.1f},
    };
    std::vector<RigidBody*> sleds;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const float x = 100.0f * static_cast<float>(i);  // each case on a floor of its own
        floor(x, cases[i].friction);
        SceneObject& sled = box("sled", {x, 0.5f, 0}, {1, 1, 1});
        // The two friction values are multiplied, so the sled needs its own value as well as the
        // floor: 0.6 on both sides gives the 0.36 used above, and 0 on both gives no braking.
        sled.get_component<BoxCollider>()->friction = cases[i].friction;
        sleds.push_back(&sled.add_component<RigidBody>());
        sleds.back()->drag = cases[i].drag;
        // At 4 m/s a sled covers at most 4 m in the second tested, well within the 20 m of floor
        // ahead of it.
        sleds.back()->set_velocity({4, 0, 0});
    }
    world.step_seconds(1.0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sleds[i]->velocity().x, cases[i].speed_after_one_second, cases[i].tolerance);
        EXPECT_NEAR(sleds[i]->transform().position().y, 0.5f, 0.01f) << "still on the floor";
    }
}

TEST_F(RigidBodyTest, ImpulseJumpGoesUpAndComesBackDown) {
    floor();
    RigidBody& body = ball("player", {0, 0.5f, 0});
    // Lets the ball settle first, so the jump is measured from the height it really rests at and
    // not from the nominal 0.5.
    world.step_seconds(0.5);
    const float rest = body.transform().position().y;

    // An impulse divided by the mass is the change of speed, so multiplying by the mass gives 5
    // m/s whatever the ball weighs.
    body.add_force({0, 5 * body.mass, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body.velocity().y, 5.0f, 1e-4f) << "an impulse changes the velocity at once";
    float highest = rest;
    int steps = 0;
    // The limit of 200 steps is 4 s, while the flight lasts about 2 * 5 / 9.81 = 1.02 s. Reaching
    // the limit therefore means that the ball did not come back, which the check on steps reports.
    for (; steps < 200; ++steps) {
        world.step();
        highest = std::max(highest, body.transform().position().y);
        if (body.velocity().y < 0 && body.transform().position().y <= rest + 0.01f) break;
    }
    // The ideal height is 25 / 19.62 = 1.27. Moving in steps of 0.02 s, with gravity applied
    // before each move, loses about 5 * 0.02 / 2 = 0.05 of it, which the tolerance allows for.
    EXPECT_NEAR(highest - rest, 5.0f * 5.0f / (2 * 9.81f), 0.08f);
    EXPECT_LT(steps, 200) << "came back down";
    world.step_seconds(1.0);
    EXPECT_NEAR(body.transform().position().y, rest, 0.02f);
}

TEST_F(RigidBodyTest, ForceAddedEveryStepActsOnEveryStep) {
    RigidBody& body = ball("drone", {0, 10, 0});
    body.mass = 2.0f;
    auto& thruster = body.object().add_component<Thruster>();
    // The weight is 2 * 9.81 = 19.62 N, so the upward part cancels it exactly. One step without
    // the force would leave the drone sinking at about 0.2 m/s, and the height check would notice.
    thruster.force = {1.0f, 9.81f * 2.0f, 0};  // carries its weight, pushes along x

    world.step_seconds(1.0);
    EXPECT_NEAR(body.transform().position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(body.velocity().x, 0.5f, 1e-3f) << "1 N on 2 kg for 1 s";

    thruster.set_enabled(false);
    // Ten steps of free fall give 1.96 m/s, just past the limit of 1.9. A force that lingered
    // after its last call would keep the speed above that.
    world.step_seconds(0.2);
    EXPECT_LT(body.velocity().y, -1.9f) << "falls once the force stops";
}

// A body without solids (a bullet with only its trigger, or no collider at all) is moved
// outside Bullet's world; it must move as a body whose solid meets nothing, under everything
// that moves a body: gravity (and a change of it), forces, impulses, drag, a velocity set, a
// teleport, a trip to the pool.
TEST_F(RigidBodyTest, ABodyWithoutSolidsMovesAsOneWhoseSolidMeetsNothing) {
    // The solid ball is the reference for the other two. All three start at the same point, and
    // this layer, which collides with nothing, keeps the solid one free of contacts.
    constexpr int kLonely = 9;
    LayerCollisions layers;
    layers.set_collides_with(kLonely, LayerMask::none());
    world.ensure_subsystem<PhysicsWorld>().set_layer_collisions(layers);
    RigidBody& solid = ball("solid", {0, 10, 0});
    solid.object().set_layer(kLonely);
    RigidBody& trigger = ball("trigger", {0, 10, 0});
    // Turns the ball's one collider into a trigger, which leaves its body without a solid.
    trigger.object().get_component<SphereCollider>()->is_trigger = true;
    RigidBody* bare = nullptr;
    {
        World::LoadBatch batch(world);
        SceneObject& object = world.create_object("bare");
        object.transform().set_position({0, 10, 0});
        bare = &object.add_component<RigidBody>();
    }
    const std::vector<RigidBody*> bodies = {&solid, &trigger, bare};
    for (RigidBody* body : bodies) {
        body->mass = 2.0f;
        body->drag = 0.5f;
        body->object().add_component<Thruster>().force = {1.0f, 3.0f, -2.0f};
    }
    PhysicsWorld& physics = world.ensure_subsystem<PhysicsWorld>();
    for (int step = 1; step <= 60; ++step) {
        for (RigidBody* body : bodies) {
            // The events fall on separate steps, so a difference can be traced to one of them by
            // the step number. The thruster's force acts alongside them, and gravity changes at
            // step 25.
            if (step == 10) body->add_force({0, 4, 1}, ForceMode::Impulse);
            if (step == 20) body->set_velocity({3, 1, 0});
            if (step == 30) body->transform().set_position({5, 20, 5});
            // The bodies are away for steps 40 and 41 and back for step 42, so the comparison also
            // covers what remains of position and velocity in between.
            if (step == 40) body->object().set_active(false);
            if (step == 42) body->object().set_active(true);
        }
        if (step == 25) physics.set_gravity({0, -3, 1});
        world.step();
        SCOPED_TRACE(step);
        // Compared after each step and not just at the end, as two errors could cancel out over
        // the run.
        for (RigidBody* body : {&trigger, bare}) {
            SCOPED_TRACE(body->object().name());
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(body->transform().position()[i], solid.transform().position()[i],
                            1e-4f);
                EXPECT_NEAR(body->velocity()[i], solid.velocity()[i], 1e-4f);
            }
        }
    }
    // Three bodies lying still would agree as well. Starting from rest at step 42, force and new
    // gravity give about 1.58 m/s^2 for 0.38 s, so even without the old velocity the speed would
    // pass 0.3.
    EXPECT_GT(glm::length(solid.velocity()), 0.3f) << "moving again since its return";
}

TEST_F(RigidBodyTest, FieldsTakeEffectAtTheNextStep) {
    RigidBody& body = ball("ball", {0, 10, 0});
    world.step_seconds(0.2);
    body.use_gravity = false;
    // The field is picked up by this step, so the velocity is read after it and then has to stay
    // constant.
    world.step();
    const Vec3 velocity = body.velocity();
    world.step_seconds(0.5);
    EXPECT_NEAR(body.velocity().y, velocity.y, 1e-4f) << "no more gravity, no drag: constant";

    body.is_kinematic = true;
    world.step();
    // Taken after the first kinematic step and compared exactly: from here on, physics must not
    // move the body at all.
    const Vec3 held = body.transform().position();
    world.step_seconds(0.5);
    EXPECT_EQ(body.transform().position(), held) << "a kinematic body stays where its transform is";
}

TEST_F(RigidBodyTest, SettingThePositionTeleportsAndKeepsTheVelocity) {
    RigidBody& body = ball("ball", {0, 0, 0}, false);
    world.step();
    body.set_velocity({0, 0, 5});
    world.step();
    body.transform().set_position({10, 20, 30});
    world.step();
    EXPECT_NEAR(body.transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(body.transform().position().y, 20.0f, 1e-4f);
    // The step after the teleport still carries the body on by its velocity: 30 + 5 * 0.02 = 30.1.
    // Losing the velocity would leave it at 30.
    EXPECT_NEAR(body.transform().position().z, 30.1f, 1e-4f);
}

TEST_F(RigidBodyTest, BodyRidesAlongWithAMovingParent) {
    SceneObject& train = world.create_object("train");
    RigidBody& rider = ball("rider", {0, 1, 0}, false);
    rider.transform().set_parent(&train.transform());
    for (int i = 1; i <= 20; ++i) {
        // Moves the parent by 0.1 a step. Read as a motion of the rider this would be 5 m/s, so
        // the zero velocity checked below shows that the parent's shift is taken as a teleport.
        train.transform().set_position({0.1f * i, 0, 0});
        world.step();
    }
    EXPECT_NEAR(rider.transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rider.transform().local_position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rider.velocity()), 0.0f, 1e-4f) << "carried, not thrown";
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushesBodies) {
    SceneObject& pusher = box("pusher", {0, 0, 0}, {1, 1, 1});
    auto& kinematic = pusher.add_component<RigidBody>();
    kinematic.is_kinematic = true;
    RigidBody& ball_body = ball("ball", {2, 0, 0}, false);
    for (int i = 1; i <= 50; ++i) {
        // Contact comes when the pusher is at 1.0, as its face is 0.5 ahead of it and the ball's
        // surface is at 1.5.
        pusher.transform().set_position({0.05f * i, 0, 0});
        world.step();
    }
    EXPECT_NEAR(kinematic.velocity().x, 2.5f, 1e-3f) << "0.05 per step of 0.02 s";
    // Compared exactly, since the transform drives a kinematic body and the push must not react on
    // it.
    EXPECT_EQ(pusher.transform().position(), Vec3(2.5f, 0, 0));
    // The pusher's face ends at 2.5 + 0.5 = 3.0, so a ball centred short of that would have been
    // run through.
    EXPECT_GT(ball_body.transform().position().x, 3.0f) << "pushed out of the way";
}

TEST_F(RigidBodyTest, FrozenRotationKeepsABodyUprightOnATiltedLanding) {
    floor();
    std::vector<SceneObject*> crates;
    // The frozen crate comes first, so crates[0] is the frozen one and crates[1] the free one.
    // They land 10 apart and do not disturb each other.
    for (const bool frozen : {true, false}) {
        SceneObject& crate = box("crate", {frozen ? -5.0f : 5.0f, 2, 0}, {1, 1, 1});
        crate.transform().set_euler_angles({0, 0, 30});
        crate.add_component<RigidBody>().freeze_rotation = frozen;
        crates.push_back(&crate);
    }
    const Quat tilted = crates[0]->transform().rotation();
    world.step_seconds(2.0);
    EXPECT_EQ(crates[0]->transform().rotation(), tilted) << "frozen";
    // Resting on its edge at 30 degrees, a unit crate has its centre at (cos 30 + sin 30) / 2 =
    // 0.68, below the limit of 1.
    EXPECT_LT(crates[0]->transform().position().y, 1.0f) << "yet it fell";
    // The rotation left after undoing the starting tilt, as a single angle. Both crates start with
    // the same tilt, so the frozen one's serves for both.
    const float turned =
        glm::degrees(glm::angle(glm::inverse(tilted) * crates[1]->transform().rotation()));
    EXPECT_GT(turned, 10.0f) << "a free crate tips onto a face";
}

TEST(PhysicsRegistryTest, BodiesAndCollidersAreDescribedForScenes) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const std::vector<Case> cases = {
        {"RigidBody",
         {"mass", "drag", "use_gravity", "is_kinematic", "freeze_rotation", "velocity"}},
        {"BoxCollider", {"is_trigger", "center", "friction", "size"}},
        {"SphereCollider", {"is_trigger", "center", "radius"}},
        {"CapsuleCollider", {"is_trigger", "center", "radius", "height", "direction"}},
        {"MeshCollider", {"is_trigger", "center", "primitive", "vertices", "indices"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* type = Registry::instance().find(c.type);
        // Fatal, because the lines after it dereference the type.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->is_component());
        EXPECT_NE(type->create_component(), nullptr);
        for (const char* field : c.fields) EXPECT_NE(type->field(field), nullptr) << field;
    }
    EXPECT_TRUE(Registry::instance().find("RigidBody")->field("velocity")->read_only);

    // The component is made straight from the registry and belongs to no object or world, so a
    // field can be read into it on its own. The text \"Z\" has to arrive as the enum value.
    auto capsule = Registry::instance().find("CapsuleCollider")->create_component();
    ReadContext context("scene.json");
    Registry::instance()
        .find("CapsuleCollider")
        ->field("direction")
        ->read(capsule.get(), "Z", context);
    EXPECT_EQ(static_cast<CapsuleCollider&>(*capsule).direction, CapsuleAxis::Z);
}

}  // namespace
}  // namespace physics_test
