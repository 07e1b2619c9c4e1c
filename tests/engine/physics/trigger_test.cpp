// Trigger volumes: entered and left once per visit, to both objects, in a fixed order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

class TriggerTest : public PhysicsTest {
  protected:
    // A trigger box with a kinematic body, as on a moving vehicle.
    SceneObject& kinematic_zone(const std::string& name, const Vec3& position, const Vec3& size) {
        // The trigger flag is box()'s last argument. The body makes the zone count as moving, so
        // it can also pair with fixed solids.
        SceneObject& zone = box(name, position, size, true);
        zone.add_component<RigidBody>().is_kinematic = true;
        return zone;
    }
    // Lines from all listeners go into the fixture's one log, in the order they are heard.
    // Listeners are added after the collider, which matters where components are stopped one by
    // one.
    void listen(SceneObject& object) { object.add_component<TriggerLog>(log); }
};

TEST_F(TriggerTest, BulletFlyingIntoAKinematicTriggerEntersOnceAndLeavesWhenDeactivated) {
    SceneObject& zone = kinematic_zone("zone", {5, 0, 0}, {4, 4, 4});
    listen(zone);
    RigidBody& bullet = ball("bullet", {0, 0, 0}, false);
    listen(bullet.object());
    bullet.set_velocity({5, 0, 0});

    // The front of the bullet reaches the zone's face (x = 3) after 0.5 s.
    step_until([&] { return !log.empty(); });
    // The bullet moves 0.1 a step, so the report may come up to one step after the exact contact
    // at 2.5.
    EXPECT_NEAR(bullet.transform().position().x, 2.5f, 0.11f);
    EXPECT_EQ(take_log(), (Log{"zone enter bullet", "bullet enter zone"}));
    // Two more metres bring the bullet to about 4.5, still between the zone's faces at 3 and 7.
    world.step_seconds(0.4);
    EXPECT_EQ(take_log(), Log{}) << "inside: nothing more";

    bullet.object().set_active(false);
    // Read without a step in between: the exit is reported from within set_active, and the
    // bullet's own listener is no longer running by then.
    EXPECT_EQ(take_log(), Log{"zone exit bullet"}) << "at once, and only to the running side";
    world.step_seconds(1.0);
    EXPECT_EQ(take_log(), Log{});

    // Back from the pool at the start: it enters again on its next flight.
    bullet.transform().set_position({0, 0, 0});
    // The position is set while the bullet is still inactive, so it does not reappear inside the
    // zone. The velocity is given after the return.
    bullet.object().set_active(true);
    bullet.set_velocity({5, 0, 0});
    world.step_seconds(1.0);
    EXPECT_EQ(take_log(), (Log{"zone enter bullet", "bullet enter zone"}));
}

TEST_F(TriggerTest, TriggerCarriedByAMovingBodyReportsOnTheStepItArrives) {
    for (const bool on_child : {false, true}) {
        SCOPED_TRACE(on_child ? "on a child of the body" : "on the body");
        // The wall of the first round stays in the world, so the second round runs 10 away along
        // z.
        const float z = on_child ? 10.0f : 0.0f;
        SceneObject& wall = box("wall", {2.95f, 0, z}, {1, 1, 1});
        listen(wall);
        RigidBody& bullet = ball("bullet", {0, 0, z}, false);
        if (on_child) {
            // Leaves the child's box as the one collider that can report. It reaches 0.5 ahead, as
            // the ball does, so both rounds share the same numbers.
            bullet.object().get_component<SphereCollider>()->set_enabled(false);
            SceneObject& sensor = box("sensor", {0, 0, z}, {1, 1, 1}, true);
            sensor.transform().set_parent(&bullet.transform());
        } else {
            bullet.object().get_component<SphereCollider>()->is_trigger = true;
        }
        bullet.set_velocity({10, 0, 0});
        // The trigger's front meets the wall's face (x = 2.45) when it passes 1.95.
        step_until([&] { return !log.empty(); });
        // At 0.2 a step the bullet is at 1.8 and then at 2.0, so 1.95 is passed in the tenth step.
        // A report one step late would find it at 2.2.
        EXPECT_NEAR(bullet.transform().position().x, 2.0f, 1e-3f);
        // The report names the object that holds the collider, so for a child it is the sensor and
        // not the body it rides on.
        EXPECT_EQ(take_log(), Log{on_child ? "wall enter sensor" : "wall enter bullet"});
        world.destroy_immediate(bullet.object());
        // Throws away the exit caused by the destruction. Otherwise the next round's step_until
        // would find a line waiting and stop too early.
        take_log();
    }
}

// A fast trigger's broadphase box reaches a few steps ahead of it: the reports still come on
// the steps its shape arrives and goes, flying on, turning back, or jumping.
TEST_F(TriggerTest, AFastTriggerEntersAndLeavesOnTheStepsItsShapeDoes) {
    SceneObject& wall = box("wall", {10, 0, 0}, {1.1f, 1, 1});  // from x = 9.45 to 10.55
    listen(wall);
    RigidBody& bullet = ball("bullet", {0, 0, 0}, false);
    auto& ball_collider = *bullet.object().get_component<SphereCollider>();
    ball_collider.is_trigger = true;
    // With this radius the front is at 9.3 when the bullet is at 9, short of the wall's 9.45, and
    // the back is at 10.7 when it is at 11, past 10.55. It overlaps at one step alone.
    ball_collider.radius = 0.3f;
    std::vector<std::pair<int, std::string>> reports;
    // Sets the velocity before each step and notes the step number with each line, so the checks
    // cover when a report came as well as what it said.
    const auto fly = [&](const Vec3& velocity, int steps, int first_step) {
        for (int i = 0; i < steps; ++i) {
            bullet.set_velocity(velocity);
            world.step();
            for (const std::string& line : take_log()) reports.emplace_back(first_step + i, line);
        }
    };
    // 1 m a step: at x = 9 it is 0.15 m short of the wall, at 10 inside, at 11 past it.
    fly({50, 0, 0}, 14, 1);
    EXPECT_EQ(reports, (std::vector<std::pair<int, std::string>>{{10, "wall enter bullet"},
                                                                 {11, "wall exit bullet"}}));
    // Back the other way, from x = 14.
    reports.clear();
    // From 14 the bullet is at 10 after the fourth step and at 9 after the fifth, which gives the
    // mirrored pair of reports.
    fly({-50, 0, 0}, 6, 1);
    EXPECT_EQ(reports, (std::vector<std::pair<int, std::string>>{{4, "wall enter bullet"},
                                                                 {5, "wall exit bullet"}}));
    // A jump far behind the wall (no move to stretch along), then on towards it.
    reports.clear();
    bullet.transform().set_position({-20, 0, 0});
    // From -20 it reaches 10 in step 30 and 11 in step 31. A report right after the jump would
    // carry a low step number.
    fly({50, 0, 0}, 32, 1);
    EXPECT_EQ(reports, (std::vector<std::pair<int, std::string>>{{30, "wall enter bullet"},
                                                                 {31, "wall exit bullet"}}));
}

TEST_F(TriggerTest, ReportsOncePerEntryOverManySteps) {
    box("zone", {0, 0, 0}, {2, 2, 2}, true);
    listen(*world.find_object("zone"));
    SceneObject& visitor = box("visitor", {10, 0, 0}, {1, 1, 1});
    visitor.add_component<RigidBody>().is_kinematic = true;

    // Where the visitor is at each step: out, in for three steps, out, in, out.
    const std::vector<float> path = {10, 0, 0.5f, 0, 10, 10, 1, 10, 10};
    // One entry for each position above. The empty ones matter as much as the others: staying
    // inside or outside must not report again.
    Log expected_after_step[] = {{},
                                 {"zone enter visitor"},
                                 {},
                                 {},
                                 {"zone exit visitor"},
                                 {},
                                 {"zone enter visitor"},
                                 {"zone exit visitor"},
                                 {}};
    for (std::size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        visitor.transform().set_position({path[i], 0, 0});
        world.step();
        EXPECT_EQ(take_log(), expected_after_step[i]);
    }
}

TEST_F(TriggerTest, TriggerCarriedByAMovingParentHitsAStandingBody) {
    SceneObject& train = world.create_object("train");
    SceneObject& volume = box("volume", {0, 0, 0}, {1, 1, 1}, true);
    // Neither the train nor the volume has a body. The pair counts because of the ball's body, and
    // the volume's motion comes from its parent's transform alone.
    volume.transform().set_parent(&train.transform());
    listen(volume);
    RigidBody& standing = ball("standing", {5, 0, 0}, false);

    // Stops at the first report, so the train's position afterwards is the one at which it
    // happened. The limit of 50 steps ends the loop at 5.0 if none comes.
    for (int i = 1; i <= 50 && log.empty(); ++i) {
        train.transform().set_position({0.1f * i, 0, 0});
        world.step();
    }
    EXPECT_EQ(take_log(), Log{"volume enter standing"});
    // Faces touch when the train is at 4.0; it reports within a step of that.
    EXPECT_NEAR(train.transform().position().x, 4.0f, 0.11f);
    EXPECT_NEAR(standing.transform().position().x, 5.0f, 1e-5f) << "a trigger pushes nothing";
}

TEST_F(TriggerTest, EveryWayOfGoingAwayInsideATriggerReportsLeftOnce) {
    struct Case {
        const char* name;
        std::function<void(World&, SceneObject&)> go_away;
        // Tells whether the visitor's own listener is still running when the pair ends; the zone
        // hears of it in all the cases.
        bool visitor_hears_it;
    };
    const std::vector<Case> cases = {
        {"deactivate", [](World&, SceneObject& o) { o.set_active(false); }, false},
        {"deactivate parent",
         [](World&, SceneObject& o) { o.transform().parent()->object().set_active(false); }, false},
        // Its components stop one by one: those after the collider still run and hear it.
        {"destroy", [](World& w, SceneObject& o) { w.destroy(o); }, true},
        {"destroy now", [](World& w, SceneObject& o) { w.destroy_immediate(o); }, true},
        {"disable collider",
         [](World&, SceneObject& o) { o.get_component<SphereCollider>()->set_enabled(false); },
         true},
        {"destroy collider",
         [](World& w, SceneObject& o) { w.destroy(*o.get_component<SphereCollider>()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
        listen(zone);
        SceneObject& holder = world.create_object("holder");
        RigidBody& visitor = ball("visitor", {0, 0, 0}, false);
        // Gives the visitor a parent for the case that deactivates the parent, and lets the
        // clean-up remove both through the holder.
        visitor.transform().set_parent(&holder.transform());
        // Has to come after ball(), which adds the collider: on destruction the collider then
        // stops first, while this listener can still hear the exit.
        listen(visitor.object());
        world.step();
        EXPECT_EQ(take_log(), (Log{"zone enter visitor", "visitor enter zone"}));

        c.go_away(world, visitor.object());
        // A plain destroy may finish later than the call, so one step passes before the log is
        // compared. The ways that act at once must not report a second time in it.
        world.step();
        Log expected = {"zone exit visitor"};
        if (c.visitor_hears_it) expected.push_back("visitor exit zone");
        EXPECT_EQ(take_log(), expected);
        // Ten more steps without a line show that the ended pair is forgotten and not reported
        // again.
        world.step_seconds(0.2);
        EXPECT_EQ(take_log(), Log{});
        world.destroy_immediate(zone);
        world.destroy_immediate(holder);
        world.step();
    }
}

TEST_F(TriggerTest, APairNeedsATriggerAndABody) {
    struct Case {
        const char* name;
        bool first_trigger, first_kinematic, second_trigger, second_kinematic;
        bool reported;
    };
    // A pair is reported when at least one side is a trigger and at least one side has a body, and
    // it may be the same side. The last case has a body but no trigger.
    const std::vector<Case> cases = {
        {"trigger and fixed solid", true, false, false, false, false},
        {"two fixed triggers", true, false, true, false, false},
        {"trigger and kinematic solid", true, false, false, true, true},
        {"kinematic trigger and fixed solid", true, true, false, false, true},
        {"trigger and kinematic trigger", true, false, true, true, true},
        {"two solids", false, true, false, false, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes of earlier cases stay, so each case moves 10 along x, far beyond the reach of
        // boxes 2 wide.
        x += 10;
        SceneObject& a = box("a", {x, 0, 0}, {2, 2, 2}, c.first_trigger);
        if (c.first_kinematic) a.add_component<RigidBody>().is_kinematic = true;
        SceneObject& b = box("b", {x + 0.5f, 0, 0}, {2, 2, 2}, c.second_trigger);
        if (c.second_kinematic) b.add_component<RigidBody>().is_kinematic = true;
        // With one listener a reported pair gives exactly one line, whichever side is the trigger.
        listen(a);
        world.step();
        EXPECT_EQ(take_log(), c.reported ? Log{"a enter b"} : Log{});
    }
}

TEST_F(TriggerTest, TrianglesPairWithTriggersAndBodies) {
    // A mesh trigger meets a passing ball; a trigger ball meets a mesh wall.
    for (const bool mesh_is_trigger : {true, false}) {
        SCOPED_TRACE(mesh_is_trigger ? "mesh trigger" : "mesh wall");
        // The mesh of the first round is not removed, so the second round gets a lane of its own.
        const float z = mesh_is_trigger ? 0.0f : 10.0f;
        SceneObject* mesh = nullptr;
        {
            World::LoadBatch batch(world);
            mesh = &world.create_object("mesh");
            mesh->transform().set_position({3, 0, z});
            auto& collider = mesh->add_component<MeshCollider>();
            collider.primitive = "cube";
            collider.is_trigger = mesh_is_trigger;
        }
        listen(*mesh);
        RigidBody& visitor = ball("visitor", {0, 0, z}, false);
        // Exactly one of the two is a trigger in each round, so the visitor passes through the
        // mesh in both.
        visitor.object().get_component<SphereCollider>()->is_trigger = !mesh_is_trigger;
        visitor.set_velocity({5, 0, 0});
        // The cube's face is at 2.5 and the ball reaches 0.5 ahead, so they meet at x = 2.0, after
        // 0.4 s. At 0.3 s the ball is at 1.5, and at 0.5 s it is at 2.5.
        world.step_seconds(0.3);
        EXPECT_EQ(take_log(), Log{}) << "not there yet";
        world.step_seconds(0.2);
        EXPECT_EQ(take_log(), Log{"mesh enter visitor"});
        world.destroy_immediate(visitor.object());
        // The mesh hears of the exit from within destroy_immediate, with no step needed.
        EXPECT_EQ(take_log(), Log{"mesh exit visitor"});
    }
}

TEST_F(TriggerTest, CollidersOfOneBodyNeitherPairNorCollide) {
    RigidBody& body = ball("body", {0, 0, 0}, false);
    body.object().add_component<BoxCollider>().is_trigger = true;
    // The arm begins at 0.4 and the ball's surface is at 0.5, so two solids of the same body
    // overlap here and would be pushed apart if they collided.
    SceneObject& arm = box("arm", {0.9f, 0, 0}, {1, 1, 1});
    arm.transform().set_parent(&body.transform());
    SceneObject& sensor = box("sensor", {0, 0.5f, 0}, {2, 2, 2}, true);
    // The sensor hangs two levels below the body, so finding its body means walking up through the
    // arm, which has none of its own.
    sensor.transform().set_parent(&arm.transform());
    for (SceneObject* o : {&body.object(), &arm, &sensor}) listen(*o);

    world.step_seconds(0.2);
    EXPECT_EQ(take_log(), Log{});
    // Compared exactly: without gravity and without contacts there is nothing to move the body.
    EXPECT_EQ(body.transform().position(), Vec3(0.0f)) << "not pushed by its own arm";
    EXPECT_EQ(sensor.get_component<BoxCollider>()->body(), &body);
    EXPECT_EQ(arm.get_component<BoxCollider>()->body(), &body);
}

TEST_F(TriggerTest, ReportsOfAStepComeLeftFirstThenInTheOrderCollidersStarted) {
    SceneObject& zone = box("zone", {0, 0, 0}, {6, 6, 6}, true);
    listen(zone);
    // Started in the order c, a, b; placed in the order a, b, c along x.
    RigidBody& c = ball("c", {50, 0, 0}, false);
    RigidBody& a = ball("a", {60, 0, 0}, false);
    RigidBody& b = ball("b", {70, 0, 0}, false);
    SceneObject& leaver = box("leaver", {0, 2, 0}, {1, 1, 1});
    leaver.add_component<RigidBody>().is_kinematic = true;
    // The leaver, from 1.5 to 2.5 in y, is inside the zone's reach of 3, while the balls still
    // wait at 50 and beyond.
    world.step();
    EXPECT_EQ(take_log(), Log{"zone enter leaver"});

    // All four moves happen before one step, so their reports fall together. The order a, b, c of
    // the calls and places differs from the starting order c, a, b, which is what the log must
    // follow.
    a.transform().set_position({-2, 0, 0});
    b.transform().set_position({0, 0, 0});
    c.transform().set_position({2, 0, 0});
    leaver.transform().set_position({100, 0, 0});
    world.step();
    EXPECT_EQ(take_log(),
              (Log{"zone exit leaver", "zone enter c", "zone enter a", "zone enter b"}));
}

// Puts away whatever enters its object's trigger, as a target does with a bullet.
class Catcher : public Component {
  public:
    // Acts in the middle of a report, so the pair it is being told about ends before the remaining
    // listeners have been called.
    void on_trigger_enter(Collider& other) override { other.object().set_active(false); }
};

TEST_F(TriggerTest, AReportMayDeactivateTheOtherObject) {
    SceneObject& target = kinematic_zone("target", {3, 0, 0}, {2, 2, 2});
    // The catcher must be added before the log, since the components of an object hear a report in
    // that order.
    target.add_component<Catcher>();
    listen(target);
    RigidBody& bullet = ball("bullet", {0, 0, 0}, false);
    listen(bullet.object());
    bullet.set_velocity({10, 0, 0});
    // The bullet's front meets the target's face at x = 2 after about 0.15 s, so the rest of the
    // time shows that nothing more is reported once it is put away.
    world.step_seconds(0.5);
    // Neither side logs an enter: the target's log is reached after the pair has ended, and the
    // bullet's is no longer running. The exit still goes to the target.
    EXPECT_EQ(take_log(), (Log{"target exit bullet"}))
        << "the catcher came first and ended the pair before the log heard of it";
    EXPECT_FALSE(bullet.object().active_self());
}

}  // namespace
}  // namespace physics_test
