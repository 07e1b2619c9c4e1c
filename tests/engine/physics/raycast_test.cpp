// Ray casts, mesh colliders and collider bounds.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/reflect/registry.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

constexpr float kUnlimited = PhysicsWorld::kUnlimited;

// Both helpers work on the world held by the base fixture, so a ray sees whatever the running test
// has built there.
class RaycastTest : public PhysicsTest {
  protected:
    // Triggers are skipped unless the fifth argument asks for them, so a test that expects to hit
    // a trigger must also spell out the length and the mask before it.
    std::optional<RaycastHit> cast(const Vec3& origin, const Vec3& direction,
                                   float length = kUnlimited, LayerMask mask = LayerMask::all(),
                                   bool triggers = false) {
        return physics::raycast(world, Ray{origin, direction}, length, mask, triggers);
    }

    // The callback fills in the collider while the load batch is still open, so primitive,
    // vertices and indices are in place before the batch closes. The result refers to a component
    // owned by the world and is of no use once its object is destroyed.
    MeshCollider& ground(const std::function<void(MeshCollider&)>& author) {
        World::LoadBatch batch(world);
        SceneObject& object = world.create_object("ground");
        // The rays in the mesh tests come down at x = 3, z = 3. A square reaching from -1 to 1
        // would be missed there; stretched by 20 it reaches from -20 to 20.
        object.transform().set_local_scale({20, 1, 20});
        author(object.add_component<MeshCollider>());
        return *object.get_component<MeshCollider>();
    }
};

TEST_F(RaycastTest, NearestHitWithinLengthOnMaskedLayersSkippingTriggers) {
    // Boxes are placed by their centres and are 1 deep here, so the faces towards the origin lie
    // half a unit nearer: the zone at 4.5, this wall at 9.5 and the far wall at 19.5.
    SceneObject& wall = box("wall", {0, 0, 10}, {4, 4, 1});
    wall.set_layer(3);
    box("far wall", {0, 0, 20}, {4, 4, 1});
    box("zone", {0, 0, 5}, {4, 4, 1}, true);

    struct Case {
        const char* name;
        float length;
        LayerMask mask;
        bool triggers;
        const char* hit;  // nullptr: nothing
        float distance;
    };
    // The lengths 9.6 and 9.4 lie on either side of the wall's face at 9.5. The case with layer 0
    // relies on the far wall having kept its default layer, while the wall itself was moved to
    // layer 3.
    const std::vector<Case> cases = {
        {"unlimited", kUnlimited, LayerMask::all(), false, "wall", 9.5f},
        {"long enough", 9.6f, LayerMask::all(), false, "wall", 9.5f},
        {"too short", 9.4f, LayerMask::all(), false, nullptr, 0},
        {"wall's layer only", 100, LayerMask::of(3), false, "wall", 9.5f},
        {"without the wall's layer", 100, LayerMask::of(0), false, "far wall", 19.5f},
        {"no layer", 100, LayerMask::none(), false, nullptr, 0},
        {"with triggers", 100, LayerMask::all(), true, "zone", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = cast({0, 0, 0}, {0, 0, 1}, c.length, c.mask, c.triggers);
        // Compares hit or no hit first, because the checks below dereference the optional; a case
        // that expects nothing ends at the continue.
        ASSERT_EQ(hit.has_value(), c.hit != nullptr);
        if (!hit) continue;
        EXPECT_EQ(hit->object->name(), c.hit);
        EXPECT_EQ(hit->collider.get(), hit->object->get_component<BoxCollider>());
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +z, so the point has the distance as its z.
        // The normal points back along the ray.
        EXPECT_NEAR(glm::distance(hit->point, Vec3(0, 0, c.distance)), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(hit->normal, Vec3(0, 0, -1)), 0.0f, 1e-3f);
    }
}

TEST_F(RaycastTest, DirectionNeedNotBeUnitAndFarTargetsAreReached) {
    box("far", {3000, 0, 0}, {2, 2, 2});
    // The direction is 5 long and the box's near face is at x = 2999. A distance counted in
    // multiples of the direction would come out as 599.8, so this shows that it is measured in
    // world units.
    const auto hit = cast({0, 0, 0}, {5, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2999.0f, 1e-2f);
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 0})) << "no direction";
    EXPECT_FALSE(cast({0, 0, 0}, {1, 0, 0}, 0.0f)) << "no length";

    // Nothing has added a PhysicsWorld to this world, so the ray must come back empty instead of
    // relying on the subsystem being there.
    World bare;
    EXPECT_FALSE(physics::raycast(bare, Ray{{0, 0, 0}, {1, 0, 0}})) << "a world without physics";
}

TEST_F(RaycastTest, RayFromInsideAShapeIgnoresItAndFindsTheGround) {
    box("floor", {0, -0.5f, 0}, {40, 1, 40});
    // Each 2 high, standing on the floor.
    const std::vector<std::function<void(SceneObject&)>> shapes = {
        [](SceneObject& o) { o.add_component<CapsuleCollider>(); },
        [](SceneObject& o) { o.add_component<SphereCollider>().radius = 1.0f; },
        [](SceneObject& o) {
            o.add_component<BoxCollider>().size = {1, 2, 1};
        },
    };
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        // The players of earlier rounds stay in the world, so each round stands 5 further along x,
        // at 0, 5 and 10, all above a floor that reaches from -20 to 20.
        const Vec3 centre(5.0f * static_cast<float>(i), 1, 0);
        {
            World::LoadBatch batch(world);
            SceneObject& player = world.create_object("player");
            player.transform().set_position(centre);
            shapes[i](player);
            player.add_component<RigidBody>();
        }
        // The shape's own underside is also 1.0 below its centre, level with the floor's top, so
        // the distance alone would not tell them apart; the name does. No step has run, so the
        // body has not begun to fall.
        const auto hit = cast(centre, {0, -1, 0}, 1.1f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object->name(), "floor");
        EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);
    }
}

TEST_F(RaycastTest, HitTellsWhichColliderOfABodyWasHit) {
    SceneObject* crane = nullptr;
    BoxCollider* arm = nullptr;
    {
        World::LoadBatch batch(world);
        crane = &world.create_object("crane");
        crane->add_component<BoxCollider>();
        arm = &crane->add_component<BoxCollider>();
        // Moves the second box 5 along z, away from the first one at the object's origin. A ray
        // coming down at z = 5 can then meet this box and not its sibling.
        arm->center = {0, 0, 5};
        crane->add_component<RigidBody>().use_gravity = false;
    }

    // From y = 10 down to the arm's top at 0.5 gives the 9.5 expected below. Both boxes belong to
    // the same body, so naming the object would not be enough: the hit must carry the collider
    // itself.
    const auto hit = cast({0, 10, 5}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), arm);
    EXPECT_EQ(hit->object.get(), crane);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_EQ(arm->body(), crane->get_component<RigidBody>());
}

TEST_F(RaycastTest, RemovedMeshColliderStopsNoRayAtOnce) {
    const std::vector<std::pair<const char*, std::function<void(World&, MeshCollider&)>>> removals =
        {
            {"destroyed", [](World& w, MeshCollider& c) { w.destroy(c); }},
            {"disabled", [](World&, MeshCollider& c) { c.set_enabled(false); }},
        };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        // A fresh level for each way of removal, hit once beforehand to show that the later miss
        // is due to the removal.
        MeshCollider& collider = ground([](MeshCollider& c) { c.primitive = "plane"; });
        const auto hit = cast({3, 5, 3}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider.get(), &collider);
        EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(hit->normal, Vec3(0, 1, 0)), 0.0f, 1e-3f);

        // No step runs between the removal and the next ray, so the collider has to drop out of
        // ray casts at the call itself and not at the next update.
        remove(world, collider);
        EXPECT_FALSE(cast({3, 5, 3}, {0, -1, 0}));
        // The reference is still read here after w.destroy(c), which relies on the component
        // outliving that call. Taking the whole object away keeps this level out of the next
        // round.
        world.destroy_immediate(collider.object());
        world.step();
    }
}

TEST_F(RaycastTest, MeshFromAuthoredTrianglesOrABrokenOneThatCollidesWithNothing) {
    struct Case {
        const char* name;
        std::vector<Vec3> vertices;
        std::vector<int> indices;
        std::string primitive;
        // Matched as a part of the logged text, so the message may say more around it.
        const char* error;  // nullptr: a usable mesh
    };
    // Four corners at y = 0, split into the triangles 0 1 2 and 0 2 3. The cross products of their
    // edges point to -y, away from the ray's start, and the authored case still expects a hit.
    const std::vector<Vec3> square = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    const std::vector<Case> cases = {
        {"authored", square, {0, 1, 2, 0, 2, 3}, "", nullptr},
        {"primitive", {}, {}, "cube", nullptr},
        {"no triangles", square, {}, "", "no triangles"},
        {"loose index", square, {0, 1, 2, 0}, "", "4 indices, not a multiple of 3"},
        {"index out of range", square, {0, 1, 4}, "", "index 4 outside the 4 vertices"},
        {"negative index", square, {0, -1, 2}, "", "index -1 outside the 4 vertices"},
        {"unknown primitive", {}, {}, "pyramid", "unknown primitive \"pyramid\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its own messages: exactly one error for a broken mesh, none for a
        // usable one. Leftovers from an earlier case would spoil both counts.
        log::clear_captured();
        MeshCollider& collider = ground([&](MeshCollider& m) {
            m.vertices = c.vertices;
            m.indices = c.indices;
            m.primitive = c.primitive;
        });
        const auto hit = cast({3, 5, 3}, {0, -1, 0});
        if (c.error) {
            EXPECT_FALSE(hit);
            // A refused mesh leaves the component in place with an empty mesh, so it can still be
            // queried and destroyed like the others.
            EXPECT_TRUE(collider.mesh().empty());
            // Fatal on purpose of the index below: captured()[0] may be read only when there is an
            // entry.
            ASSERT_EQ(log::captured().size(), 1u);
            EXPECT_EQ(log::captured()[0].level, LogLevel::Error);
            EXPECT_NE(log::captured()[0].text.find(c.error), std::string::npos)
                << log::captured()[0].text;
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider.get(), &collider);
            EXPECT_TRUE(log::captured().empty());
        }
        world.destroy_immediate(collider.object());
        world.step();
    }
}

TEST_F(RaycastTest, LevelMeshStopsFallingBodiesAndAMeshBodyIsSolid) {
    ground([](MeshCollider& c) { c.primitive = "plane"; });
    RigidBody& body = ball("ball", {2, 3, 2});
    SceneObject* crate = nullptr;
    {
        World::LoadBatch batch(world);
        crate = &world.create_object("crate");
        crate->transform().set_position({-2, 3, -2});
        crate->add_component<MeshCollider>().primitive = "cube";
        crate->add_component<RigidBody>().freeze_rotation = true;
    }
    // The drop from 3 to a resting height of 0.5 takes about 0.71 s (the root of 2 * 2.5 / 9.81),
    // which leaves more than a second to settle.
    world.step_seconds(2.0);
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "its hull rests on the level";
}

TEST_F(RaycastTest, BoundsFollowCentreScaleAndRotation) {
    SceneObject& object = box("crate", {10, 0, 0}, {2, 4, 6});
    auto& collider = *object.get_component<BoxCollider>();
    // Worked through: scaling x by 2 turns the offset 1 into 2 and the size (2, 4, 6) into (4, 4,
    // 6). The quarter turn then sends the offset to -z, giving the centre (10, 0, -2), and swaps
    // the x and z extents to (6, 4, 4).
    collider.center = {1, 0, 0};
    object.transform().set_local_scale({2, 1, 1});
    object.transform().set_euler_angles({0, 90, 0});  // local x turns to world -z
    // Read before any step, so the bounds must come from the current fields and transform.
    const Bounds bounds = collider.bounds();
    EXPECT_NEAR(glm::distance(bounds.center(), Vec3(10, 0, -2)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(bounds.size(), Vec3(6, 4, 4)), 0.0f, 1e-4f);

    // The step lets the physics shape take up the changed centre, scale and rotation. Its near
    // face should then be at z = -2 - 2 = -4, which is bounds.min.z.
    world.step();
    const auto hit = cast({10, 0, -20}, {0, 0, 1});
    ASSERT_TRUE(hit) << "the physics shape sits where the bounds say";
    EXPECT_NEAR(hit->point.z, bounds.min.z, 1e-3f);
}

TEST(LayerMaskTest, ContentGivesBitsOrALayerList) {
    struct Case {
        const char* json;
        std::optional<std::uint32_t> bits;  // nothing: refused
    };
    // A number is taken as the bits themselves, a list as layer indices: 0, 8 and 31 give 0x1 +
    // 0x100 + 0x80000000. Of the negative numbers tried, -1 stands for all bits while -2 is
    // refused, and 4294967296 is one more than 32 bits can hold.
    const std::vector<Case> cases = {
        {"256", 256u},
        {"-1", 0xFFFFFFFFu},
        {"4294967295", 0xFFFFFFFFu},
        {"[0, 8, 31]", 0x80000101u},
        {"[]", 0u},
        {"4294967296", std::nullopt},
        {"-2", std::nullopt},
        {"[32]", std::nullopt},
        {"[1.5]", std::nullopt},
        {"\"Ground\"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Starts with a bit that is absent from the number and list results except the full masks,
        // so a read that merged into the old value or left it alone would show, above all for the
        // empty list.
        LayerMask mask = LayerMask::of(5);
        ReadContext context("scene.json");
        if (c.bits) {
            FieldTraits<LayerMask>::read(Json::parse(c.json), mask, context);
            EXPECT_EQ(mask.bits, *c.bits);
        } else {
            EXPECT_THROW(FieldTraits<LayerMask>::read(Json::parse(c.json), mask, context),
                         ContentError);
        }
    }
    EXPECT_TRUE(LayerMask::of(8).contains(8));
    EXPECT_FALSE(LayerMask::of(8).contains(7));
    EXPECT_FALSE(LayerMask::all().contains(32)) << "no such layer";
    // An index outside 0 to 31 gives an empty mask. Shifting a 32-bit value by a negative count or
    // by 32 is undefined in C++, so such an index must not reach a plain shift.
    EXPECT_EQ(LayerMask::of(-1), LayerMask::none());
}

// Creates a collider from a subsystem hook, as a scene load at the end of a frame does.
class LateBuilder : public Subsystem {
  public:
    Phase phase() const override { return Phase::EndOfFrame; }
    void run(World& world) override {
        // run is called again on later frames, so the flag limits this to one object. It is set
        // before the creation, which itself changes the world's subsystems.
        if (built_) return;
        built_ = true;
        world.create_object("late").add_component<BoxCollider>();
    }

  private:
    bool built_ = false;
};

class FrameCounter : public Subsystem {
  public:
    Phase phase() const override { return Phase::EndOfFrame; }
    void run(World&) override { ++frames; }
    int frames = 0;
};

TEST_F(RaycastTest, PhysicsIsAddedWithTheFirstColliderEvenFromAHook) {
    world.add_subsystem<LateBuilder>();
    auto& after = world.add_subsystem<FrameCounter>();  // walked after the hook adds physics
    EXPECT_EQ(world.subsystem<PhysicsWorld>(), nullptr);
    world.step();
    // The list of subsystems grows while it is being walked. A count of 1 shows that the counter
    // behind the hook was neither skipped nor run twice in that frame.
    EXPECT_EQ(after.frames, 1);
    ASSERT_NE(world.subsystem<PhysicsWorld>(), nullptr);
    // The collider made inside the hook can be hit without a further step.
    EXPECT_TRUE(cast({0, 5, 0}, {0, -1, 0}));
    EXPECT_NEAR(world.subsystem<PhysicsWorld>()->gravity().y, -9.81f, 1e-6f);
}

}  // namespace
}  // namespace physics_test
