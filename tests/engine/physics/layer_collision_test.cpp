// Layer collisions: colliders on layers that do not meet neither collide nor pair as triggers,
// whatever changes while they run; and a step passes over what did not move without missing
// what did.
#include <gtest/gtest.h>

#include "engine/physics/layer_collisions.h"
#include "engine/reflect/registry.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

constexpr int kBullets = 8;
constexpr int kWorld = 0;
constexpr int kOther = 5;

// Bullets meet only the world's layer; every other layer meets everything.
LayerCollisions bullets_meet_the_world() {
    LayerCollisions layers;
    layers.set_collides_with(kBullets, LayerMask::of(kWorld));
    return layers;
}

TEST(LayerCollisionsTest, TwoLayersMeetWhenEachListsTheOther) {
    const LayerCollisions layers = bullets_meet_the_world();
    EXPECT_TRUE(LayerCollisions().everything_meets());
    EXPECT_FALSE(layers.everything_meets());
    EXPECT_TRUE(layers.meet(kBullets, kWorld));
    EXPECT_TRUE(layers.meet(kWorld, kBullets));
    EXPECT_FALSE(layers.meet(kBullets, kBullets));
    EXPECT_FALSE(layers.meet(kOther, kBullets)) << "the other layer lists bullets, not they it";
    EXPECT_TRUE(layers.meet(kOther, kWorld));
    EXPECT_TRUE(layers.meet(40, kWorld)) << "a layer out of range meets what meets every layer";
    EXPECT_FALSE(layers.meet(40, kBullets));
}

TEST(LayerCollisionsTest, ContentListsLayersWithTheMasksTheyCollideWith) {
    struct Case {
        const char* json;
        bool good;
    };
    const Case cases[] = {
        {R"({"8": [0], "9": 1})", true}, {R"({})", true},
        {R"({"32": [0]})", false},       {R"({"-1": [0]})", false},
        {R"({"bullets": [0]})", false},  {R"({"8x": [0]})", false},
        {R"({"8": [32]})", false},       {R"([[8, 0]])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ReadContext context("physics.json");
        if (!c.good) {
            EXPECT_THROW(read_layer_collisions(Json::parse(c.json), context), ContentError);
            continue;
        }
        const LayerCollisions layers = read_layer_collisions(Json::parse(c.json), context);
        EXPECT_EQ(layers.collides_with(8),
                  Json::parse(c.json).contains("8") ? LayerMask::of(0) : LayerMask::all());
        EXPECT_EQ(layers.collides_with(9).bits, Json::parse(c.json).contains("9") ? 1u : ~0u);
        EXPECT_EQ(layers.collides_with(3), LayerMask::all());
    }
}

class LayerCollisionTest : public PhysicsTest {
  protected:
    PhysicsWorld& physics() { return world.ensure_subsystem<PhysicsWorld>(); }

    // A pooled bullet as the battle flies them: a body without gravity and a trigger ball.
    RigidBody& bullet(const std::string& name, const Vec3& position) {
        RigidBody& body = ball(name, position, false);
        body.object().get_component<SphereCollider>()->is_trigger = true;
        body.object().set_layer(kBullets);
        body.object().add_component<TriggerLog>(log);
        return body;
    }
    SceneObject& zone(const std::string& name, const Vec3& position, int layer) {
        SceneObject& object = box(name, position, {2, 2, 2}, true);
        object.set_layer(layer);
        object.add_component<TriggerLog>(log);
        return object;
    }
};

TEST_F(LayerCollisionTest, TriggersOnLayersThatDoNotMeetNeverPair) {
    bullet("first", {0, 0, 0});
    physics().set_layer_collisions(bullets_meet_the_world());
    bullet("second", {0.2f, 0, 0});
    zone("boss", {0, 0, 0}, kWorld);
    SceneObject& other = zone("other", {0, 0, 0}, kOther);
    world.step();
    EXPECT_EQ(take_log(), (Log{"first enter boss", "boss enter first", "second enter boss",
                               "boss enter second"}))
        << "the bullets overlap each other and the other zone, unheard";

    // An object moved to a layer that meets is paired from the next step; the other way, it
    // leaves.
    other.set_layer(kWorld);
    world.step();
    EXPECT_EQ(take_log(), (Log{"first enter other", "other enter first", "second enter other",
                               "other enter second"}));
    other.set_layer(kOther);
    world.step();
    EXPECT_EQ(take_log(), (Log{"first exit other", "other exit first", "second exit other",
                               "other exit second"}));

    // Back to everything meeting: the bullets meet each other and the other zone at once.
    physics().set_layer_collisions({});
    world.step();
    EXPECT_EQ(take_log(), (Log{"first enter second", "second enter first", "first enter other",
                               "other enter first", "second enter other", "other enter second"}));
}

TEST_F(LayerCollisionTest, SolidsOnLayersThatDoNotMeetPassThroughEachOther) {
    physics().set_layer_collisions(bullets_meet_the_world());
    box("ground", {0, -0.5f, 0}, {20, 1, 20});
    box("glass", {30, -0.5f, 0}, {2, 1, 2}).set_layer(kOther);
    RigidBody& on_ground = ball("on ground", {0, 3, 0});
    RigidBody& on_glass = ball("on glass", {30, 3, 0});
    on_ground.object().set_layer(kBullets);
    on_glass.object().set_layer(kBullets);
    world.step_seconds(1.5);
    EXPECT_NEAR(on_ground.transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(on_glass.transform().position().y, -1.0f) << "fell through the glass";
}

TEST_F(LayerCollisionTest, APooledBulletComesBackUnderTheLayersOfItsReturn) {
    RigidBody& pooled = bullet("pooled", {0, 0, 0});
    bullet("flying", {0.2f, 0, 0});
    world.step();
    EXPECT_EQ(take_log(), (Log{"pooled enter flying", "flying enter pooled"}));
    pooled.object().set_active(false);
    EXPECT_EQ(take_log(), Log{"flying exit pooled"});

    physics().set_layer_collisions(bullets_meet_the_world());
    pooled.object().set_active(true);
    zone("boss", {0, 0, 0}, kWorld);
    world.step();
    EXPECT_EQ(take_log(), (Log{"flying enter boss", "boss enter flying", "pooled enter boss",
                               "boss enter pooled"}))
        << "in the same place, the bullets no longer meet";
}

// Colliders that did not move are passed over: each of these moves in a way a step that
// skipped it wrongly would miss.
TEST_F(LayerCollisionTest, WhatMovesIsFoundHoweverItMoved) {
    // A bullet at rest set into a zone by its transform brings its trigger along.
    zone("boss", {10, 0, 0}, kWorld);
    RigidBody& resting = bullet("resting", {0, 0, 0});
    world.step();
    resting.transform().set_position({10, 0, 0});
    world.step();
    EXPECT_EQ(take_log(), (Log{"boss enter resting", "resting enter boss"}));

    // Back from the pool in the very place it left: it enters again.
    resting.object().set_active(false);
    EXPECT_EQ(take_log(), Log{"boss exit resting"});
    world.step();
    resting.object().set_active(true);
    world.step();
    EXPECT_EQ(take_log(), (Log{"boss enter resting", "resting enter boss"}));

    // A zone moved only through its parent, onto a standing body.
    SceneObject& carrier = world.create_object("carrier");
    SceneObject& carried = zone("carried", {20, 0, 0}, kWorld);
    carried.transform().set_parent(&carrier.transform());
    bullet("standing", {25, 0, 0});
    world.step();
    EXPECT_EQ(take_log(), Log{});
    carrier.transform().set_position({5, 0, 0});
    world.step();
    EXPECT_EQ(take_log(), (Log{"carried enter standing", "standing enter carried"}));
}

}  // namespace
}  // namespace physics_test
