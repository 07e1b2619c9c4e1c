// Shape casts, overlap queries and contact events: what a body on foot asks of the world.
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Writes down every contact report its object hears, as "<object> touch <other object>".
class ContactLog : public Component {
  public:
    // Both sides of a contact write into the same vector, so the order of its entries is the order
    // of the calls across objects, which the tests compare exactly.
    explicit ContactLog(std::vector<std::string>& out) : out_(out) {}
    void on_contact_enter(Collider& other) override { write("touch", other); }
    void on_contact_exit(Collider& other) override { write("part", other); }

  private:
    void write(const char* what, Collider& other) {
        out_.push_back(object().name() + " " + what + " " + other.object().name());
    }
    std::vector<std::string>& out_;
};

class QueryTest : public PhysicsTest {
  protected:
    // Dereferences the lookup without a check, so the subsystem must already exist; the tests here
    // add colliders and step the world before they call this.
    PhysicsWorld& physics() { return *world.subsystem<PhysicsWorld>(); }
    // Keeps the order of the query's result, so comparing the names checks the order as well as
    // the members.
    std::vector<std::string> names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (const Collider* c : colliders) out.push_back(c->object().name());
        return out;
    }
};

TEST_F(QueryTest, SphereAndCapsuleCastsStopAtTheFirstSolidOnTheMask) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20});
    box("wall", {5, 1, 0}, {1, 2, 10});
    // The trigger's near face is at x = 1.5, ahead of the wall's at 4.5, so a cast that fails to
    // pass it would stop there first.
    SceneObject& zone = box("zone", {2, 1, 0}, {1, 2, 10}, true);
    box("far wall", {8, 1, 0}, {1, 2, 10}).set_layer(3);
    world.step();

    // A ball of radius 0.5 rolling along x at height 1 touches the wall's face (x = 4.5) after
    // 4 units; the trigger on its way is passed unless asked for.
    auto hit = physics().sphere_cast({0, 1, 0}, 0.5f, {2, 0, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "wall");
    // The direction given was {2, 0, 0}, yet the distance is 4 and not 2: it counts world units,
    // not multiples of the direction's length.
    EXPECT_NEAR(hit->distance, 4.0f, 0.05f);
    EXPECT_NEAR(hit->point.x, 4.5f, 0.05f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    hit = physics().sphere_cast({0, 1, 0}, 0.5f, {1, 0, 0}, 100.0f, {LayerMask::all(), true});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &zone);
    EXPECT_FALSE(physics().sphere_cast({0, 1, 0}, 0.5f, {1, 0, 0}, 3.9f)) << "out of reach";
    // With only layer 3 on the mask, the nearer wall no longer blocks the ball, which goes on to
    // the face at x = 7.5.
    hit = physics().sphere_cast({0, 1, 0}, 0.5f, {1, 0, 0}, PhysicsWorld::kUnlimited,
                                {LayerMask::of(3)});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "far wall");

    // A standing capsule (feet at 0.2, head at 1.8) cast down lands on the ground after 0.2.
    hit = physics().capsule_cast({0, 0.7f, 0}, {0, 1.3f, 0}, 0.5f, {0, -1, 0}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "ground");
    EXPECT_NEAR(hit->distance, 0.2f, 0.05f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    // Lying along z it is just as wide as it is tall standing: 0.5 from the ground.
    hit = physics().capsule_cast({0, 1, -1}, {0, 1, 1}, 0.5f, {0, -1, 0}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.5f, 0.05f);
    EXPECT_FALSE(physics().sphere_cast({0, 1, 0}, 0.5f, {0, 0, 0}, 5.0f)) << "no direction";
}

TEST_F(QueryTest, OverlapsListCollidersInTheOrderTheyStartedOnTheMask) {
    // "b" is created before "a", so a list sorted by name would not match the order expected
    // below.
    box("b", {1, 0, 0}, {1, 1, 1});
    box("a", {-1, 0, 0}, {1, 1, 1});
    box("trigger", {0, 0, 1}, {1, 1, 1}, true);
    box("other layer", {0, 1, 0}, {1, 1, 1}).set_layer(5);
    box("away", {10, 0, 0}, {1, 1, 1});
    // Without gravity the ball is still at y = -1 after the step, its top at -0.5, within the
    // first query's radius.
    ball("ball", {0, -1, 0}, false);
    world.step();

    std::vector<Collider*> found;
    physics().overlap_sphere({0, 0, 0}, 1.0f, found);
    // The filter left at its default takes every layer used here but no triggers. The listed
    // shapes come within 0.5 of the origin, while "away" starts at x = 9.5.
    EXPECT_EQ(names(found), (Log{"b", "a", "other layer", "ball"}));
    physics().overlap_sphere({0, 0, 0}, 1.0f, found, {LayerMask::of(0), true});
    // The trigger takes its place between "a" and "ball" because it was created between them; it
    // is not appended after the solids.
    EXPECT_EQ(names(found), (Log{"b", "a", "trigger", "ball"}));
    physics().overlap_sphere({0, 0, 0}, 0.3f, found);
    EXPECT_TRUE(found.empty()) << "the query clears what it was given";
    // The capsule runs through the centres of both side boxes, but at radius 0.1 it stays short of
    // the other shapes, which begin 0.5 from its axis.
    physics().overlap_capsule({-1, 0, 0}, {1, 0, 0}, 0.1f, found);
    EXPECT_EQ(names(found), (Log{"b", "a"}));
    // The quaternion takes w first, so this one means no turn: the box is long in z only and
    // reaches the trigger, which begins at z = 0.5, but not the side boxes.
    physics().overlap_box({0, 0, 0}, {0.3f, 0.3f, 3}, Quat(1, 0, 0, 0), found,
                          {LayerMask::all(), true});
    EXPECT_EQ(names(found), Log{"trigger"});
    // Turned a quarter about y, the long box reaches both side boxes instead.
    physics().overlap_box({0, 0, 0}, {0.3f, 0.3f, 3},
                          glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)), found);
    EXPECT_EQ(names(found), (Log{"b", "a"}));
}

TEST_F(QueryTest, ContactsAreReportedAfterTheStepAndListedWithTheirPoint) {
    SceneObject& ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
    ground.add_component<ContactLog>(log);
    RigidBody& body = ball("ball", {0, 2, 0});
    body.object().add_component<ContactLog>(log);
    // A solid contact wrongly reported as a trigger would add "enter" entries to the same log and
    // fail the comparisons below.
    body.object().add_component<TriggerLog>(log);

    // The condition is tested before each step, so no further step follows the one that touched
    // and its event list can still be read below. If nothing touched, the loop would give up after
    // 500 steps with an empty log.
    step_until([&] { return !log.empty(); });
    EXPECT_EQ(take_log(), (Log{"ground touch ball", "ball touch ground"}));
    const auto& events = physics().contact_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, CollisionEvent::Kind::Entered);
    EXPECT_EQ(events[0].first->object().name(), "ground") << "it started running first";
    EXPECT_NEAR(events[0].point.y, 0.0f, 0.05f);
    // Only the axis is checked; abs leaves open which of the two colliders the normal points
    // towards.
    EXPECT_NEAR(std::abs(events[0].normal.y), 1.0f, 1e-3f);
    EXPECT_TRUE(physics().trigger_events().empty());

    world.step_seconds(1.0);
    EXPECT_EQ(take_log(), Log{}) << "resting on the ground is one contact";
    EXPECT_TRUE(physics().contact_events().empty()) << "the lists are of the last step";

    body.add_force({0, 8, 0}, ForceMode::Impulse);
    // Each wait needs the log emptied by take_log first, or it would return at once without
    // stepping.
    step_until([&] { return !log.empty(); });
    EXPECT_EQ(take_log(), (Log{"ground part ball", "ball part ground"}));
    step_until([&] { return !log.empty(); });
    EXPECT_EQ(take_log(), (Log{"ground touch ball", "ball touch ground"})) << "back down";

    body.object().set_active(false);
    EXPECT_EQ(take_log(), Log{"ground part ball"}) << "at once, to the side still running";
}

TEST_F(QueryTest, AnInactiveObjectIsInNoQueryPairOrStepUntilItComesBack) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20});
    RigidBody& pooled = ball("pooled", {0, 0.5f, 0});
    SceneObject& zone = box("zone", {3, 0.5f, 0}, {1, 1, 1}, true);
    zone.add_component<TriggerLog>(log);
    world.step();
    pooled.object().set_active(false);
    zone.set_active(false);
    world.step();

    std::vector<Collider*> found;
    // These are the places of the ball and the zone. A sphere of radius 0.4 at height 0.5 reaches
    // down to 0.1, so the ground cannot be what it finds.
    for (const Vec3& spot : {Vec3(0, 0.5f, 0), Vec3(3, 0.5f, 0)}) {
        physics().overlap_sphere(spot, 0.4f, found, {LayerMask::all(), true});
        EXPECT_TRUE(found.empty()) << spot.x;
        // The ray starts at y = 3.5 and would meet the waiting ball or zone before the ground if
        // either were still there.
        const auto down =
            physics().raycast({spot + Vec3(0, 3, 0), {0, -1, 0}}, 10.0f, LayerMask::all(), true);
        ASSERT_TRUE(down);
        EXPECT_EQ(down->object->name(), "ground") << spot.x;
    }
    // This sweep passes through both places in one go, and its lowest point, y = 0.3, stays clear
    // of the ground.
    EXPECT_FALSE(
        physics().sphere_cast({-3, 0.5f, 0}, 0.2f, {1, 0, 0}, 10.0f, {LayerMask::all(), true}));

    // A ball dropped where the body waits falls through it to the ground, then rolls into
    // the zone unheard.
    RigidBody& dropped = ball("dropped", {0, 3, 0});
    dropped.object().add_component<ContactLog>(log);
    world.step_seconds(2.0);
    EXPECT_NEAR(dropped.object().transform().position().y, 0.5f, 0.05f);
    // Had the waiting body still been solid, the ball would have touched "pooled" on its way down
    // and logged that as well.
    EXPECT_EQ(take_log(), Log{"dropped touch ground"});
    dropped.object().transform().set_position({3, 0.5f, 0});
    world.step_seconds(0.2);
    // Moving along the ground by transform does not end the ground contact, and the inactive zone
    // reports nothing, so the log stays empty.
    EXPECT_EQ(take_log(), Log{});

    // Back, each is where its transform is now, the body at rest, and found again.
    pooled.object().transform().set_position({-3, 0.5f, 0});
    pooled.object().set_active(true);
    zone.set_active(true);
    world.step();
    // The ball was already inside when the zone came back, and that still counts as entering. Only
    // the zone carries a TriggerLog, so there is one entry.
    EXPECT_EQ(take_log(), Log{"zone enter dropped"});
    physics().overlap_sphere({-3, 0.5f, 0}, 0.4f, found);
    EXPECT_EQ(names(found), Log{"pooled"});
    EXPECT_NEAR(glm::length(pooled.velocity()), 0.0f, 0.05f);
}

TEST_F(QueryTest, APartDestroyedWhileItsObjectWaitsIsGoneWhenItComesBack) {
    SceneObject* object = nullptr;
    BoxCollider* far_part = nullptr;
    {
        // The inner scope ends the batch before the first step, so both colliders and the body
        // start with center and use_gravity already set.
        World::LoadBatch batch(world);
        object = &world.create_object("two parts");
        object->add_component<BoxCollider>();
        far_part = &object->add_component<BoxCollider>();
        far_part->center = {0, 0, 3};
        // Gravity would carry the object away from the origin, where the last query looks for the
        // part that remains.
        object->add_component<RigidBody>().use_gravity = false;
    }
    world.step();
    object->set_active(false);
    world.step();
    // The part is destroyed while its object is inactive, so the body has to come back with one
    // shape fewer; far_part must not be used from here on.
    world.destroy(*far_part);
    world.step_seconds(0.2);  // the body's shapes must not be used meanwhile

    object->set_active(true);
    world.step();
    std::vector<Collider*> found;
    physics().overlap_sphere({0, 0, 3}, 0.4f, found);
    EXPECT_TRUE(found.empty());
    // Finding the near part shows that the object did come back, so the empty result before it is
    // due to the destroyed part alone.
    physics().overlap_sphere({0, 0, 0}, 0.4f, found);
    EXPECT_EQ(names(found), Log{"two parts"});
}

TEST_F(QueryTest, FixedSolidsTouchingEachOtherMakeNoContact) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20}).add_component<ContactLog>(log);
    // The crate's bottom and the ground's top are both at y = 0, and neither object has a
    // RigidBody.
    box("crate", {0, 0.5f, 0}, {1, 1, 1}).add_component<ContactLog>(log);
    SceneObject* player = nullptr;
    {
        World::LoadBatch batch(world);
        player = &world.create_object("player");
        player->transform().set_position({3, 1.5f, 0});
        player->add_component<CapsuleCollider>();
        // Frozen rotation keeps the capsule from tipping over, which would change the height
        // checked at the end.
        player->add_component<RigidBody>().freeze_rotation = true;
        player->add_component<ContactLog>(log);
    }
    world.step_seconds(1.0);
    // All three objects share the log, so a contact between crate and ground would show here; the
    // player's entries prove that the ground's log does report.
    EXPECT_EQ(take_log(), (Log{"ground touch player", "player touch ground"}));
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.05f) << "standing on the ground";
}

}  // namespace
}  // namespace physics_test
