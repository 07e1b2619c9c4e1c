// World values of a hierarchy are kept between reads: after any change they read exactly as in a
// hierarchy that had the same change without a read before it; the pose stamp follows the
// world pose.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/core/world.h"

using namespace engine;

namespace {

// root ── middle ── leaf, and a second root `other`, with values that make every term count.
struct Hierarchy {
    // The references are bound in the order they are declared below, so a parent must stay
    // declared before its child: `middle` already uses `root` here, and `leaf` uses `middle`.
    explicit Hierarchy(World& world)
        : root(world.create_object("root")),
          middle(world.create_object("middle", &root.transform())),
          leaf(world.create_object("leaf", &middle.transform())),
          other(world.create_object("other")) {
        root.transform().set_local_position({1.0f, 2.0f, 3.0f});
        root.transform().set_local_euler_angles({0.0f, 30.0f, 0.0f});
        middle.transform().set_local_position({0.5f, 0.0f, -2.0f});
        middle.transform().set_local_euler_angles({10.0f, 0.0f, 20.0f});
        // Uneven scale above a turned leaf makes the leaf's world values depend on the order in
        // which scale and rotation are combined.
        middle.transform().set_local_scale({2.0f, 1.0f, 0.5f});
        leaf.transform().set_local_position({0.0f, 1.5f, 0.25f});
        leaf.transform().set_local_euler_angles({0.0f, -45.0f, 5.0f});
        other.transform().set_local_position({-4.0f, 0.0f, 1.0f});
        other.transform().set_local_euler_angles({0.0f, 90.0f, 0.0f});
        other.transform().set_local_scale({3.0f, 3.0f, 3.0f});
    }
    std::array<SceneObject*, 4> all() { return {&root, &middle, &leaf, &other}; }

    SceneObject& root;
    SceneObject& middle;
    SceneObject& leaf;
    SceneObject& other;
};

// Makes each transform work out and keep its world values, so that a later change has something
// stale to invalidate.
void read_everything(Hierarchy& h) {
    for (SceneObject* o : h.all()) {
        const Transform& t = o->transform();
        (void)t.position();
        (void)t.rotation();
        (void)t.lossy_scale();
        (void)t.local_to_world();
        (void)t.pose_stamp();
    }
}

TEST(TransformTest, WorldValuesReadBeforeAChangeReadAfterItAsIfNeverRead) {
    struct Change {
        const char* name;
        std::function<void(Hierarchy&)> apply;
    };
    // Each entry is applied to two equal hierarchies, so it may depend only on the hierarchy it is
    // given.
    const Change changes[] = {
        {"root moved",
         [](Hierarchy& h) {
             h.root.transform().set_local_position({7, -1, 2});
         }},
        {"root turned",
         [](Hierarchy& h) {
             h.root.transform().set_local_euler_angles({15, 60, 0});
         }},
        {"middle scaled",
         [](Hierarchy& h) {
             h.middle.transform().set_local_scale({1, 4, 1});
         }},
        {"middle placed in the world",
         [](Hierarchy& h) {
             h.middle.transform().set_position({3, 3, 3});
         }},
        {"leaf turned in the world",
         [](Hierarchy& h) {
             h.leaf.transform().set_rotation(quat_from_euler({0, 0, 90}));
         }},
        {"middle looks at a point",
         [](Hierarchy& h) {
             h.middle.transform().look_at({9, 1, 9});
         }},
        {"middle moved under other, keeping its world pose",
         [](Hierarchy& h) { h.middle.transform().set_parent(&h.other.transform()); }},
        {"middle moved under other with its local values",
         [](Hierarchy& h) { h.middle.transform().set_parent(&h.other.transform(), false); }},
        {"leaf made a root", [](Hierarchy& h) { h.leaf.transform().set_parent(nullptr); }},
        {"middle made a root with its local values",
         [](Hierarchy& h) { h.middle.transform().set_parent(nullptr, false); }},
        {"two changes without a read between",
         [](Hierarchy& h) {
             h.root.transform().set_local_position({0, 5, 0});
             h.middle.transform().set_local_euler_angles({0, 0, 45});
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        World world;
        Hierarchy changed(world);
        // Only this hierarchy is read before the change. `fresh` is built and changed without such
        // a read, and so gives the values to compare with.
        read_everything(changed);
        change.apply(changed);
        Hierarchy fresh(world);
        change.apply(fresh);
        const auto a = changed.all();
        const auto b = fresh.all();
        // All four objects are compared, not just the changed one, so a child left stale or an
        // unrelated root disturbed by the change is noticed too.
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i]->name());
            const Transform& x = a[i]->transform();
            const Transform& y = b[i]->transform();
            // Compared exactly, without a tolerance: a value worked out again after a change must
            // match the fresh one to the last bit.
            EXPECT_EQ(x.position(), y.position());
            EXPECT_EQ(x.rotation(), y.rotation());
            EXPECT_EQ(x.lossy_scale(), y.lossy_scale());
            EXPECT_EQ(x.local_to_world(), y.local_to_world());
        }
    }
}

TEST(TransformTest, PoseStampChangesWithTheWorldPoseOnly) {
    World world;
    Hierarchy h(world);
    Transform& leaf = h.leaf.transform();
    std::uint64_t seen = leaf.pose_stamp();
    EXPECT_NE(seen, 0u);
    // Whether the leaf's stamp moved since the last look, and remember it.
    auto moved = [&] {
        const std::uint64_t now = leaf.pose_stamp();
        const bool changed = now != seen;
        // Remembering the new stamp makes each call report only what happened since the call
        // before it.
        seen = now;
        return changed;
    };

    EXPECT_FALSE(moved()) << "nothing changed";
    h.other.transform().set_local_position({0, 9, 0});
    h.middle.transform().set_sibling_index(0);
    (void)h.root.transform().position();
    EXPECT_FALSE(moved()) << "another tree, a sibling order and a read are no change";
    // Writing back an equal value must leave the stamp alone, so code that sets the same position
    // every frame doesn't look like movement.
    h.root.transform().set_local_position(h.root.transform().local_position());
    EXPECT_FALSE(moved()) << "the same value again";

    h.root.transform().set_local_scale({2, 2, 2});
    EXPECT_TRUE(moved()) << "through the grandparent";
    // Neither change is followed by a read, so the second one meets world values that are already
    // stale; one new stamp covers both.
    h.middle.transform().set_local_euler_angles({0, 1, 0});
    h.middle.transform().set_local_position({0, 0, 1});
    EXPECT_TRUE(moved()) << "two changes of the parent without a read between";
    leaf.set_local_rotation(quat_from_euler({0, 0, 10}));
    EXPECT_TRUE(moved()) << "its own";

    // Seen, then changed twice (the second while everything is stale): still a new stamp.
    leaf.set_local_position({1, 1, 1});
    // Read directly and not through moved(), so `seen` still holds the stamp from before both
    // changes while after_first marks the point between them.
    const std::uint64_t after_first = leaf.pose_stamp();
    h.root.transform().set_local_position({5, 5, 5});
    EXPECT_NE(leaf.pose_stamp(), after_first);
    EXPECT_TRUE(moved());

    // With false the local values are kept, so under the new parent the leaf lands in another
    // world pose. Keeping the world pose instead would not test the same thing.
    leaf.set_parent(&h.other.transform(), false);
    EXPECT_TRUE(moved()) << "a new parent";
    EXPECT_GT(leaf.pose_stamp(), after_first) << "stamps only grow";
    // `middle` was the leaf's parent until the call above, so this would have changed the stamp
    // before the move.
    h.middle.transform().set_local_position({8, 8, 8});
    EXPECT_FALSE(moved()) << "the old parent no longer counts";
}

}  // namespace
