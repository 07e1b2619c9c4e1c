#include "engine/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/triangle_mesh.h"

namespace engine {
namespace {

constexpr float kGravity = -9.81f;
constexpr float kMinimumMass = 1e-4f;

// Broadphase groups. Moving bodies meet every solid; fixed solids (colliders without a body,
// kinematic bodies) meet only moving bodies. Triggers meet everything in the broadphase, so
// that the pairs it keeps are those a trigger test looks at, and nothing in the simulation:
// no contact is made for them (see skip_triggers). The layer collisions and the rules of
// who pairs come on top of these (BodyFilter).
constexpr int kMovingGroup = 1;
constexpr int kFixedGroup = 2;
constexpr int kTriggerGroup = 4;
constexpr int kAllGroups = kMovingGroup | kFixedGroup | kTriggerGroup;

btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat to_quat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct Entry;
struct Slot;

// Where the user pointer of a Bullet object leads.
struct Handle {
    Entry* entry = nullptr;
    Slot* slot = nullptr;  // null for a body: its solids are Entry::children
};

// A running collider and what Bullet makes of it.
struct Slot {
    Collider* collider = nullptr;
    Entry* entry = nullptr;
    std::uint64_t order = 0;  // when it started running: the order of its trigger reports

    // The fields the Bullet shape was built from.
    ColliderShape shape;
    Vec3 center{0.0f};
    bool trigger = false;
    float friction = 0.0f;

    std::vector<btScalar> mesh_vertices;
    std::vector<int> mesh_indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_arrays;
    std::unique_ptr<btCollisionShape> bt_shape;    // null when the shape is unusable
    std::unique_ptr<btCollisionObject> bt_object;  // unless it is a solid part of a body
    Handle handle;
    int group = 0, mask = 0;  // of bt_object in the broadphase
    // Its object went inactive: the Bullet objects wait, inert, for it to return.
    bool parked = false;

    bool built_from_current_fields() const {
        return shape == collider->shape() && center == collider->center &&
               trigger == collider->is_trigger && friction == collider->friction;
    }
};

struct BodySettings {
    float mass = 1.0f;
    bool kinematic = false;
    bool gravity = true;
    bool freeze_rotation = false;
    bool operator==(const BodySettings&) const = default;
};

BodySettings settings_of(const RigidBody& body) {
    return {body.mass, body.is_kinematic, body.use_gravity, body.freeze_rotation};
}

struct Motion {
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
};

// Everything physical about one scene object.
struct Entry {
    SceneObject* object = nullptr;
    RigidBody* body = nullptr;
    std::vector<std::unique_ptr<Slot>> slots;  // in the order they started

    BodySettings settings;
    std::unique_ptr<btCompoundShape> compound;  // unless the body is one shape at its centre
    std::unique_ptr<btRigidBody> rigid;
    std::vector<Slot*> children;  // the solids of the body, by compound child index
    Handle handle;
    int group = 0, mask = 0;  // of the body in the broadphase
    int layer = 0;            // its object's, as its Bullet objects were filtered
    Vec3 force{0.0f};
    // Inert while its object is inactive (a pooled object), Bullet objects kept in the world;
    // `body_parked` when its body was running as it left.
    bool parked = false;
    bool body_parked = false;
    bool rebuild_on_return = false;  // a part of it went away meanwhile, or the layers changed
    bool teleported = false;         // moved to its transform before the step, not yet placed
    // A moving body without solids meets nothing: it is not in Bullet's world, whose step
    // would only pass it over in every stage; the step moves it here (integrate).
    bool integrated_here = false;
    bool kinematic_moved = false;  // moved to its transform since the last step

    // The transform as last read or written, and its pose stamp then.
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    std::uint64_t pose_stamp = 0;

    bool moving() const { return rigid && !settings.kinematic; }
    // A body without solids has no broadphase proxy.
    bool body_in_broadphase() const { return rigid && rigid->getBroadphaseHandle(); }
    // The solid a query reported on the body, by the compound's child index.
    const Slot* child(int index) const {
        if (children.size() == 1) return children.front();
        return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
    }
    // A solid making up the body; everything else has a Bullet object of its own.
    bool part_of_body(const Slot& slot) const {
        if (!body || slot.trigger) return false;
        // A kinematic body's triangles stay a fixed shape that follows the transform.
        return !settings.kinematic || !std::holds_alternative<MeshShape>(slot.shape);
    }
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // lower order first

// A pair of colliders in key order, with where a contact touches.
struct Touch {
    PairKey key;
    Collider* first = nullptr;
    Collider* second = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float depth = 0.0f;  // of the deepest point found so far (a contact's)
    bool operator<(const Touch& other) const { return key < other.key; }
};

// Pairs touching, sorted by key, one entry per pair; storage kept from step to step.
class TouchSet {
  public:
    void clear() { items_.clear(); }
    void reserve(std::size_t pairs) { items_.reserve(pairs); }
    // Adds a pair, or keeps the deeper contact of the two for one already there. Call
    // finish() after the last add.
    void add(const Touch& touch) { items_.push_back(touch); }
    void finish() {
        std::sort(items_.begin(), items_.end(), [](const Touch& a, const Touch& b) {
            return a.key != b.key ? a.key < b.key : a.depth < b.depth;
        });
        items_.erase(std::unique(items_.begin(), items_.end(),
                                 [](const Touch& a, const Touch& b) { return a.key == b.key; }),
                     items_.end());
    }
    const Touch* find(const PairKey& key) const {
        const auto it = lower_bound(key);
        return it != items_.end() && it->key == key ? &*it : nullptr;
    }
    bool contains(const PairKey& key) const { return find(key) != nullptr; }
    void insert(const Touch& touch) { items_.insert(lower_bound(touch.key), touch); }
    bool erase(const PairKey& key) {
        const auto it = lower_bound(key);
        if (it == items_.end() || it->key != key) return false;
        items_.erase(it);
        return true;
    }
    // Takes out every pair with a collider of `order`, into `out`.
    void extract(std::uint64_t order, std::vector<Touch>& out) {
        for (const Touch& t : items_)
            if (t.key.first == order || t.key.second == order) out.push_back(t);
        std::erase_if(
            items_, [&](const Touch& t) { return t.key.first == order || t.key.second == order; });
    }
    const std::vector<Touch>& items() const { return items_; }

  private:
    std::vector<Touch>::const_iterator lower_bound(const PairKey& key) const {
        return std::lower_bound(items_.begin(), items_.end(), key,
                                [](const Touch& t, const PairKey& k) { return t.key < k; });
    }
    std::vector<Touch>::iterator lower_bound(const PairKey& key) {
        return std::lower_bound(items_.begin(), items_.end(), key,
                                [](const Touch& t, const PairKey& k) { return t.key < k; });
    }
    std::vector<Touch> items_;
};

const Handle* handle_of(const btCollisionObject* object) {
    return static_cast<const Handle*>(object->getUserPointer());
}

const Handle* handle_of(const btBroadphaseProxy* proxy) {
    return handle_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// A query capsule from its two end points: Bullet's capsule stands on its y axis.
struct Capsule {
    Capsule(const Vec3& a, const Vec3& b, float radius)
        : shape(std::max(radius, 0.0f), glm::length(b - a)), center((a + b) * 0.5f) {
        const float length = glm::length(b - a);
        if (length > 0.0f) rotation = glm::rotation(Vec3(0.0f, 1.0f, 0.0f), (b - a) / length);
    }
    btCapsuleShape shape;
    Vec3 center;
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Whether a query with `filter` considers the object behind a broadphase proxy.
bool passes(const btBroadphaseProxy* proxy, const QueryFilter& filter) {
    const Handle* handle = handle_of(proxy);
    if (!handle || handle->entry->parked ||
        (handle->slot && handle->slot->trigger && !filter.include_triggers))
        return false;
    return filter.mask.contains(handle->entry->object->layer());
}

// Bullet's solver with room from the start for the bodies and contacts of a busy scene (a
// battle's bullets): its lists only grow, and each growth in the middle of play allocates.
struct Solver : btSequentialImpulseConstraintSolver {
    static constexpr int kBodies = 128;
    static constexpr int kContacts = 4 * kBodies;
    Solver() {
        m_tmpSolverBodyPool.reserve(kBodies);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderFrictionConstraintPool.reserve(2 * kContacts);
    }
};

// Bullet's dynamics world with its bounds pass over the moving bodies only (Bullet's own
// goes over every object, every step). Everything else has its bounds brought up to date
// where it moves: when it follows its transform, or when a body carries it. No body uses
// continuous collision (none is given a motion threshold), so there are no predictive
// contacts to make: Bullet's pass for them would only work out every body's next pose.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isKinematicObject() && body->isActive() && body->getBroadphaseHandle())
                updateSingleAabb(body);
        }
    }
    void createPredictiveContacts(btScalar) override {}
};

// Trigger pairs stay out of the narrow phase: the trigger test looks at them after the step.
void skip_triggers(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                   const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->hasContactResponse() && b->hasContactResponse())
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Asks the pair cache for every pair of `proxy` with what its bounds touch, as the broadphase
// does for a new proxy (one that comes back in place would otherwise wait until it moves).
struct PairMaker : btBroadphaseAabbCallback {
    PairMaker(btBroadphaseProxy& proxy, btOverlappingPairCache& cache)
        : proxy(proxy), cache(cache) {}
    bool process(const btBroadphaseProxy* other) override {
        if (other != &proxy)
            cache.addOverlappingPair(&proxy, const_cast<btBroadphaseProxy*>(other));
        return true;
    }
    btBroadphaseProxy& proxy;
    btOverlappingPairCache& cache;
};

// The rest of Bullet's lists (the pair cache, the contact manifolds, the islands and what the
// world hands its solver) only grow too, and cannot be reserved from outside. A step of a
// crowd of bodies, two clusters of kClusterBodies in touch, grows them to room for a busy
// scene. The crowd goes through a broadphase of its own that shares the world's pair cache,
// and leaves nothing behind: the world's broadphase and the later steps never see it.
void make_room(btDiscreteDynamicsWorld& world) {
    constexpr int kClusters = 2;
    constexpr int kClusterBodies = 16;  // 120 pairs touching in each
    btBroadphaseInterface* const broadphase = world.getBroadphase();
    btDbvtBroadphase crowd_broadphase(world.getPairCache());
    world.setBroadphase(&crowd_broadphase);
    btSphereShape sphere(0.5f);
    std::vector<std::unique_ptr<btRigidBody>> crowd;
    for (int i = 0; i < kClusters * kClusterBodies; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &sphere);
        info.m_startWorldTransform.setOrigin(
            btVector3(10.0f * static_cast<float>(i / kClusterBodies), 0.0f,
                      0.01f * static_cast<float>(i % kClusterBodies)));
        crowd.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(crowd.back().get());
    }
    world.stepSimulation(1.0f / 60.0f, 0);
    for (const auto& body : crowd) world.removeRigidBody(body.get());
    world.setBroadphase(broadphase);
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    Solver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerCollisions layers;

    std::vector<std::unique_ptr<Entry>> entries;  // in the order objects joined
    std::unordered_map<const SceneObject*, Entry*> by_object;
    std::unordered_map<const Collider*, Slot*> by_collider;
    std::uint64_t next_order = 1;
    // Pairs reported entered and not yet left, and those found touching in the last step.
    TouchSet touching, contacts;
    TouchSet found_touching, found_contacts;
    // The moving bodies whose step moved them, and the objects below one to follow them.
    std::vector<Entry*> moved;
    std::vector<const Transform*> carried;
    // The events of the last step, and those waiting to be told.
    std::vector<CollisionEvent> trigger_events, contact_events;
    mutable std::vector<const Slot*> query_slots;
    // Storage the reports reuse. Reports nest (a callback may stop a collider, which reports
    // at once), so each call uses the end of these and gives it back when done.
    std::vector<Ref<Component>> listeners;
    std::vector<Touch> left_pairs;

    Impl() {
        world.setGravity(btVector3(0, kGravity, 0));
        world.getPairCache()->setOverlapFilterCallback(&body_filter);
        dispatcher.setNearCallback(&skip_triggers);
        make_room(world);
        // Room for the pairs and events of a busy scene: growing them in play allocates.
        constexpr std::size_t kPairs = 64;
        for (TouchSet* pairs : {&touching, &contacts, &found_touching, &found_contacts})
            pairs->reserve(kPairs);
        trigger_events.reserve(kPairs);
        contact_events.reserve(kPairs);
        moved.reserve(kPairs);
        carried.reserve(kPairs);
        left_pairs.reserve(kPairs);
        listeners.reserve(kPairs);
    }
    ~Impl() {
        for (auto& entry : entries) remove_from_world(*entry);
    }

    Entry* find(const SceneObject& object) const {
        const auto it = by_object.find(&object);
        return it == by_object.end() ? nullptr : it->second;
    }

    // The entry of the body that `entry`'s colliders belong to: its own, or the nearest one
    // above it.
    const Entry* body_entry(const Entry& entry) const {
        if (entry.body) return &entry;
        for (const Transform* t = entry.object->transform().parent(); t; t = t->parent())
            if (const Entry* above = find(t->object()); above && above->body) return above;
        return nullptr;
    }

    // Never the same object, nor two colliders of one body.
    bool may_pair(const Entry& a, const Entry& b) const {
        if (&a == &b) return false;
        const Entry* body = body_entry(a);
        return !body || body != body_entry(b);
    }

    // The pairs the broadphase keeps: of groups that meet, on layers that meet, and never
    // a body with the fixed colliders on its own descendants.
    struct BodyFilter : btOverlapFilterCallback {
        explicit BodyFilter(const Impl& impl) : impl(impl) {}
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
                !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
                return false;
            const Handle* first = handle_of(a);
            const Handle* second = handle_of(b);
            if (!first || !second) return true;
            return impl.layers.meet(first->entry->layer, second->entry->layer) &&
                   impl.may_pair(*first->entry, *second->entry);
        }
        const Impl& impl;
    };
    BodyFilter body_filter{*this};

    Entry& entry_for(SceneObject& object) {
        if (Entry* entry = find(object)) return *entry;
        auto entry = std::make_unique<Entry>();
        entry->object = &object;
        by_object[&object] = entry.get();
        entries.push_back(std::move(entry));
        return *entries.back();
    }

    // Rebuilds, or forgets an object with nothing physical left.
    void rebuild_or_drop(Entry& entry, const Motion& motion) {
        if (entry.body || !entry.slots.empty()) {
            build(entry, motion);
            return;
        }
        by_object.erase(entry.object);
        std::erase_if(entries, [&](const std::unique_ptr<Entry>& e) { return e.get() == &entry; });
    }

    Motion motion_of(const Entry& entry) const {
        if (!entry.moving()) return {};
        return {entry.rigid->getLinearVelocity(), entry.rigid->getAngularVelocity()};
    }

    void rebuild(Entry& entry) {
        const Motion motion = motion_of(entry);
        remove_from_world(entry);
        build(entry, motion);
    }

    void remove_from_world(Entry& entry) {
        // The body refers to the compound, the compound to the slots' shapes.
        if (entry.rigid && !entry.integrated_here) world.removeRigidBody(entry.rigid.get());
        entry.integrated_here = false;
        entry.rigid.reset();
        entry.compound.reset();
        entry.children.clear();
        for (auto& slot : entry.slots) {
            if (slot->bt_object) world.removeCollisionObject(slot->bt_object.get());
            slot->bt_object.reset();
            slot->bt_shape.reset();
            slot->mesh_arrays.reset();
            slot->mesh_vertices.clear();
            slot->mesh_indices.clear();
        }
    }

    void build(Entry& entry, const Motion& motion) {
        const Transform& t = entry.object->transform();
        entry.layer = entry.object->layer();
        entry.pose_stamp = t.pose_stamp();
        entry.position = t.position();
        entry.rotation = t.rotation();
        entry.scale = t.lossy_scale();
        if (entry.body) entry.settings = settings_of(*entry.body);
        for (auto& slot : entry.slots) {
            Slot& s = *slot;
            s.shape = s.collider->shape();
            s.center = s.collider->center;
            s.trigger = s.collider->is_trigger;
            s.friction = s.collider->friction;
            s.entry = &entry;
            s.handle = {&entry, &s};
            build_shape(s, entry.scale, entry.part_of_body(s));
        }
        if (entry.body) build_body(entry, motion);
        for (auto& slot : entry.slots) {
            Slot& s = *slot;
            if (!s.bt_shape || entry.part_of_body(s)) continue;
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(s.bt_shape.get());
            object->setWorldTransform(placement(entry, s));
            object->setFriction(s.friction);
            object->setUserPointer(&s.handle);
            if (s.trigger) {
                object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
                s.group = kTriggerGroup;
                s.mask = kAllGroups;
            } else {
                object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                s.group = kFixedGroup;
                s.mask = kMovingGroup | kTriggerGroup;
            }
            world.addCollisionObject(object.get(), s.group, s.mask);
            s.bt_object = std::move(object);
        }
    }

    // `convex` for a part of a body: only a kinematic body's triangles stay hollow.
    void build_shape(Slot& slot, const Vec3& signed_scale, bool convex) {
        const Vec3 scale = glm::abs(signed_scale);
        std::visit(
            [&](const auto& shape) {
                using S = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<S, BoxShape>) {
                    slot.bt_shape =
                        std::make_unique<btBoxShape>(to_bt(glm::abs(shape.size) * scale * 0.5f));
                } else if constexpr (std::is_same_v<S, SphereShape>) {
                    const float radius =
                        std::abs(shape.radius) * std::max({scale.x, scale.y, scale.z});
                    slot.bt_shape = std::make_unique<btSphereShape>(radius);
                } else if constexpr (std::is_same_v<S, CapsuleShape>) {
                    const int axis = shape.axis;
                    const float radius = std::abs(shape.radius) *
                                         std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
                    const float cylinder =
                        std::max(0.0f, std::abs(shape.height) * scale[axis] - 2.0f * radius);
                    if (axis == 0)
                        slot.bt_shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
                    else if (axis == 2)
                        slot.bt_shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
                    else
                        slot.bt_shape = std::make_unique<btCapsuleShape>(radius, cylinder);
                } else {
                    build_mesh(slot, shape, signed_scale, convex);
                }
            },
            slot.shape);
    }

    void build_mesh(Slot& slot, const MeshShape& shape, const Vec3& scale, bool convex) {
        if (!shape.mesh || shape.mesh->empty()) return;
        const TriangleMesh& mesh = *shape.mesh;
        slot.mesh_vertices.reserve(mesh.vertices.size() * 3);
        for (const Vec3& v : mesh.vertices) {
            const Vec3 scaled = v * scale;
            slot.mesh_vertices.insert(slot.mesh_vertices.end(), {scaled.x, scaled.y, scaled.z});
        }
        const int vertex_count = static_cast<int>(mesh.vertices.size());
        if (convex) {
            slot.bt_shape = std::make_unique<btConvexHullShape>(slot.mesh_vertices.data(),
                                                                vertex_count, 3 * sizeof(btScalar));
            slot.mesh_vertices.clear();
            return;
        }
        slot.mesh_indices.assign(mesh.indices.begin(), mesh.indices.end());
        slot.mesh_arrays = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh.triangle_count()), slot.mesh_indices.data(), 3 * sizeof(int),
            vertex_count, slot.mesh_vertices.data(), 3 * sizeof(btScalar));
        slot.bt_shape = std::make_unique<btBvhTriangleMeshShape>(slot.mesh_arrays.get(), true);
    }

    void build_body(Entry& entry, const Motion& motion) {
        const BodySettings& s = entry.settings;
        for (auto& slot : entry.slots)
            if (slot->bt_shape && entry.part_of_body(*slot)) entry.children.push_back(slot.get());
        btCollisionShape* shape = nullptr;
        if (entry.children.size() == 1 && entry.children.front()->center == Vec3(0.0f)) {
            shape = entry.children.front()->bt_shape.get();  // cheaper to collide than a compound
        } else {
            entry.compound = std::make_unique<btCompoundShape>();
            for (Slot* child : entry.children) {
                const btTransform local(btQuaternion::getIdentity(),
                                        to_bt(child->center * entry.scale));
                entry.compound->addChildShape(local, child->bt_shape.get());
            }
            shape = entry.compound.get();
        }
        if (!s.kinematic && s.mass < kMinimumMass)
            log::warning(fmt::format("RigidBody on \"{}\": mass {} is taken as {}",
                                     entry.object->name(), s.mass, kMinimumMass));
        const float mass = s.kinematic ? 0.0f : std::max(s.mass, kMinimumMass);
        btVector3 inertia(0, 0, 0);
        if (!s.kinematic) {
            // A body without solids still needs some inertia; that of a ball of diameter 1.
            if (entry.children.empty())
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
            else
                shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(to_bt(entry.rotation), to_bt(entry.position));
        // Bullet has one friction per body: that of its first solid.
        info.m_friction = entry.children.empty() ? 0.0f : entry.children.front()->friction;
        auto rigid = std::make_unique<btRigidBody>(info);
        rigid->setActivationState(resting_state(s));
        if (s.kinematic)
            rigid->setCollisionFlags(rigid->getCollisionFlags() |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
        if (!s.gravity) rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (s.freeze_rotation) rigid->setAngularFactor(0);
        entry.handle = {&entry, nullptr};
        rigid->setUserPointer(&entry.handle);
        entry.mask = s.kinematic ? kMovingGroup | kTriggerGroup : kAllGroups;
        entry.group = s.kinematic ? kFixedGroup : kMovingGroup;
        if (entry.children.empty()) {
            // With no shape to spin, its made-up inertia has no gyroscopic effect.
            rigid->setFlags(rigid->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        }
        if (entry.children.empty() && !s.kinematic) {
            entry.integrated_here = true;
        } else {
            world.addRigidBody(rigid.get(), entry.group, entry.mask);
            if (entry.children.empty()) {
                // A kinematic body with nothing to meet stays for Bullet to work out its
                // velocity, out of the broadphase, where it would only be passed over.
                world.getPairCache()->removeOverlappingPairsContainingProxy(
                    rigid->getBroadphaseHandle(), &dispatcher);
                broadphase.destroyProxy(rigid->getBroadphaseHandle(), &dispatcher);
                rigid->setBroadphaseHandle(nullptr);
            }
        }
        if (!s.kinematic) {
            rigid->setLinearVelocity(motion.linear);
            rigid->setAngularVelocity(s.freeze_rotation ? btVector3(0, 0, 0) : motion.angular);
        }
        entry.rigid = std::move(rigid);
    }

    // A moving body never sleeps: it would miss transforms moved under it and triggers moved
    // onto it. A kinematic one sleeps while it stands still (see follow_transform): Bullet then
    // passes over it, and its velocity is zero.
    static int resting_state(const BodySettings& settings) {
        return settings.kinematic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
    }

    // No velocity, nor any left for Bullet's interpolation.
    static void stop(btRigidBody& rigid) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }

    // A kinematic body whose transform did not move since the last step comes to rest.
    static void rest_if_still(Entry& entry) {
        btRigidBody& rigid = *entry.rigid;
        if (std::exchange(entry.kinematic_moved, false) ||
            rigid.getActivationState() == ISLAND_SLEEPING)
            return;
        stop(rigid);
        rigid.forceActivationState(ISLAND_SLEEPING);
    }

    static btTransform placement(const Entry& entry, const Slot& slot) {
        return btTransform(to_bt(entry.rotation), to_bt(entry.position)) *
               btTransform(btQuaternion::getIdentity(), to_bt(slot.center * entry.scale));
    }

    bool fields_changed(const Entry& entry) const {
        if (entry.object->layer() != entry.layer) return true;
        if (entry.body && settings_of(*entry.body) != entry.settings) return true;
        return std::ranges::any_of(entry.slots,
                                   [](const auto& s) { return !s->built_from_current_fields(); });
    }

    // Brings Bullet's pose of the entry to its transform's, if that moved. A moving body
    // just before the step is only teleported: the step brings its bounds up to date, and its
    // other colliders are placed where the step leaves it (write_transform).
    void follow_transform(Entry& entry, bool before_step = false) {
        const Transform& t = entry.object->transform();
        const std::uint64_t stamp = t.pose_stamp();
        if (stamp == entry.pose_stamp) return;
        entry.pose_stamp = stamp;
        if (t.lossy_scale() != entry.scale) {
            rebuild(entry);
            return;
        }
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        if (position == entry.position && rotation == entry.rotation) return;
        entry.position = position;
        entry.rotation = rotation;
        if (entry.rigid) {
            const btTransform pose(to_bt(rotation), to_bt(position));
            entry.rigid->setWorldTransform(pose);
            // A kinematic body takes its velocity from the move at the next step; a moving one
            // is teleported.
            if (entry.moving()) {
                entry.rigid->setInterpolationWorldTransform(pose);
                if (before_step) {
                    entry.teleported = true;
                    return;
                }
            } else {
                entry.kinematic_moved = true;
                if (entry.rigid->getActivationState() == ISLAND_SLEEPING)
                    entry.rigid->forceActivationState(DISABLE_DEACTIVATION);
            }
            if (entry.body_in_broadphase()) world.updateSingleAabb(entry.rigid.get());
        }
        place_own_objects(entry);
    }

    // Puts the entry's colliders that are not parts of its body where the entry is. Only
    // what moved has its bounds brought up to date, here: there is no pass over every object.
    void place_own_objects(Entry& entry) {
        for (auto& slot : entry.slots)
            if (slot->bt_object) place(*slot, placement(entry, *slot));
    }

    // A trigger's box in the broadphase is stretched along its last move, to where
    // kStretchSteps more such moves take it: a trigger flying through the world (a bullet)
    // stays inside it for that many steps, and Bullet's tree, which re-inserts a proxy that
    // leaves its box and looks for its new pairs, sees it only then. A larger box only makes
    // more pairs for the trigger test to look at, which tests the shapes themselves. A jump
    // longer than kStretchLimit is not taken for a move.
    static constexpr float kStretchSteps = 4.0f;
    static constexpr float kStretchLimit = 10.0f;

    void place(Slot& slot, const btTransform& pose) {
        btCollisionObject& object = *slot.bt_object;
        const btVector3 move = pose.getOrigin() - object.getWorldTransform().getOrigin();
        object.setWorldTransform(pose);
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!slot.trigger || !proxy) {
            world.updateSingleAabb(&object);
            return;
        }
        // The bounds Bullet gives a collision object.
        btVector3 min, max;
        object.getCollisionShape()->getAabb(pose, min, max);
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                  gContactBreakingThreshold);
        min -= threshold;
        max += threshold;
        const auto inside = [&](const btVector3& lo, const btVector3& hi) {
            for (int i = 0; i < 3; ++i)
                if (min[i] < lo[i] || max[i] > hi[i]) return false;
            return true;
        };
        if (inside(proxy->m_aabbMin, proxy->m_aabbMax)) {
            // Told all the same: Bullet's broadphase keeps a proxy it hears of among the
            // moving ones (see keep_among_the_moving).
            min = proxy->m_aabbMin;
            max = proxy->m_aabbMax;
        } else if (move.length2() <= kStretchLimit * kStretchLimit) {
            const btVector3 ahead = move * kStretchSteps;
            min.setMin(min + ahead);
            max.setMax(max + ahead);
        }
        broadphase.setAabb(proxy, min, max, &dispatcher);
    }

    // Moves a body that Bullet's world does not hold as Bullet's step moves a body without
    // contacts, with the body's own operations: the solver adds the impulse of the step's
    // forces (gravity after those added) to the velocity, then the pose is integrated.
    void integrate(btRigidBody& rigid, float dt) const {
        if (!(rigid.getFlags() & BT_DISABLE_WORLD_GRAVITY)) {
            rigid.setGravity(world.getGravity());
            rigid.applyGravity();
        }
        rigid.setLinearVelocity(rigid.getLinearVelocity() +
                                rigid.getTotalForce() * rigid.getInvMass() * dt);
        btTransform pose;
        rigid.predictIntegratedTransform(dt, pose);
        rigid.proceedToTransform(pose);
        rigid.clearForces();
    }

    // Whether the step moved the body.
    bool write_transform(Entry& entry, float dt) {
        btRigidBody& rigid = *entry.rigid;
        const float drag = std::max(0.0f, entry.body->drag);
        if (drag > 0.0f) rigid.setLinearVelocity(rigid.getLinearVelocity() / (1.0f + drag * dt));
        const btTransform& pose = rigid.getWorldTransform();
        const Vec3 position = to_vec(pose.getOrigin());
        const Quat rotation =
            entry.settings.freeze_rotation ? entry.rotation : to_quat(pose.getRotation());
        const bool teleported = std::exchange(entry.teleported, false);
        if (position == entry.position && rotation == entry.rotation) {
            if (teleported) place_own_objects(entry);
            return false;
        }
        Transform& t = entry.object->transform();
        if (position != entry.position) t.set_position(position);
        if (rotation != entry.rotation) t.set_rotation(rotation);
        entry.pose_stamp = t.pose_stamp();
        entry.position = t.position();
        entry.rotation = t.rotation();
        if (entry.body_in_broadphase()) world.updateSingleAabb(&rigid);
        place_own_objects(entry);  // its triggers
        return true;
    }

    // Makes a returning object's Bullet objects inert, keeping them in the world: taking them
    // out and back would free and make their broadphase proxies each time.
    void park(Entry& entry) {
        if (entry.parked) return;
        entry.parked = true;
        if (entry.rigid) make_inert(*entry.rigid);
        for (auto& slot : entry.slots)
            if (slot->bt_object) make_inert(*slot->bt_object);
    }

    // In no pair (its broadphase filter is empty, and every query and trigger test passes
    // over parked entries) and not simulated.
    void make_inert(btCollisionObject& object) {
        object.forceActivationState(DISABLE_SIMULATION);
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!proxy) return;
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
        world.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
    }

    void wake(btCollisionObject& object, int group, int mask, int activation) {
        object.forceActivationState(activation);
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!proxy) return;
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
        world.updateSingleAabb(&object);
        PairMaker pairs(*proxy, *world.getPairCache());
        broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, pairs);
    }

    // Brings a parked entry back once its object is active again: every parked part that is
    // to run again starts with it (its own start call then finds it running), the others go.
    void unpark(Entry& entry) {
        if (!entry.parked) return;
        entry.parked = false;
        bool parts_gone = false;  // those stay marked parked until they are dropped below
        for (auto& slot : entry.slots) {
            if (!slot->parked) continue;
            if (slot->collider->is_active_and_enabled()) {
                slot->parked = false;
                slot->order = next_order++;
            } else {
                parts_gone = true;
            }
        }
        const bool body_gone = entry.body_parked && !entry.body->is_active_and_enabled();
        entry.body_parked = false;
        const Transform& t = entry.object->transform();
        if (parts_gone || body_gone || entry.rebuild_on_return || fields_changed(entry) ||
            t.lossy_scale() != entry.scale) {
            entry.rebuild_on_return = false;
            remove_from_world(entry);  // before the parts its Bullet objects use go
            if (body_gone) entry.body = nullptr;
            std::erase_if(entry.slots, [&](const std::unique_ptr<Slot>& slot) {
                if (!slot->parked) return false;
                by_collider.erase(slot->collider);
                return true;
            });
            rebuild_or_drop(entry, {});
            return;
        }
        // As a new body would: where its transform is, at rest.
        entry.pose_stamp = t.pose_stamp();
        entry.position = t.position();
        entry.rotation = t.rotation();
        entry.force = Vec3(0.0f);
        if (entry.rigid) {
            btRigidBody& rigid = *entry.rigid;
            const btTransform pose(to_bt(entry.rotation), to_bt(entry.position));
            rigid.setWorldTransform(pose);
            rigid.setInterpolationWorldTransform(pose);
            stop(rigid);
            rigid.clearForces();
            entry.kinematic_moved = false;
            wake(rigid, entry.group, entry.mask, resting_state(entry.settings));
        }
        for (auto& slot : entry.slots) {
            if (!slot->bt_object) continue;
            slot->bt_object->setWorldTransform(placement(entry, *slot));
            wake(*slot->bt_object, slot->group, slot->mask, ACTIVE_TAG);
        }
    }

    // Bullet's broadphase moves a proxy that has not moved for two steps among the still ones,
    // and back when it moves again; each move takes a tree node from the heap. A parked entry
    // comes back to move: its proxies are kept among the moving ones by telling the broadphase
    // they are where they are, so that a pooled object's return allocates nothing.
    void keep_among_the_moving(Entry& entry) {
        const auto keep = [&](btCollisionObject& object) {
            if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
                broadphase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &dispatcher);
        };
        if (entry.rigid) keep(*entry.rigid);
        for (auto& slot : entry.slots)
            if (slot->bt_object) keep(*slot->bt_object);
    }

    // A parked part destroyed before its object returned.
    void forget_parked(Entry& entry) {
        remove_from_world(entry);  // its Bullet objects may use the part that went
        entry.rebuild_on_return = true;
        if (entry.body || !entry.slots.empty()) return;
        by_object.erase(entry.object);
        std::erase_if(entries, [&](const std::unique_ptr<Entry>& e) { return e.get() == &entry; });
    }

    void step(float dt) {
        // A rebuild keeps the entry list as it is: only stopping components remove entries.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry& entry = *entries[i];
            if (entry.parked) {
                keep_among_the_moving(entry);
                continue;
            }
            if (fields_changed(entry))
                rebuild(entry);
            else
                follow_transform(entry, true);
            if (entry.rigid && entry.settings.kinematic) rest_if_still(entry);
            if (entry.moving()) {
                entry.rigid->applyCentralForce(to_bt(entry.force));
                entry.force = Vec3(0.0f);
            }
        }
        world.stepSimulation(dt, 0);
        moved.clear();
        for (auto& entry : entries) {
            if (entry->parked || !entry->moving()) continue;
            if (entry->integrated_here) integrate(*entry->rigid, dt);
            if (write_transform(*entry, dt)) moved.push_back(entry.get());
        }
        // Colliders carried by the bodies just moved (on their descendants) follow.
        for (const Entry* entry : moved) follow_descendants(entry->object->transform());
    }

    void follow_descendants(const Transform& top) {
        carried.assign(top.children().begin(), top.children().end());
        while (!carried.empty()) {
            const Transform* t = carried.back();
            carried.pop_back();
            if (Entry* entry = find(t->object()); entry && !entry->parked) follow_transform(*entry);
            carried.insert(carried.end(), t->children().begin(), t->children().end());
        }
    }

    // Every trigger pair touching now, into found_touching: of the pairs the broadphase keeps
    // (those whose bounds touch), those with a trigger that may pair, tested shape to shape.
    void find_touching() {
        found_touching.clear();
        const btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            const Handle* a = handle_of(pairs[i].m_pProxy0);
            const Handle* b = handle_of(pairs[i].m_pProxy1);
            if (!a || !b) continue;
            if (a->slot && a->slot->trigger)
                find_touching(*a->slot, *b);
            else if (b->slot && b->slot->trigger)
                find_touching(*b->slot, *a);
        }
        found_touching.finish();
    }

    // Whether a trigger pairs with the object behind `other`: never with its own object or
    // body, nor with a body without solids, and one of the two must belong to a body.
    bool may_touch(const Slot& trigger, const Handle& other) const {
        if (other.entry->parked || !may_pair(*trigger.entry, *other.entry)) return false;
        if (!other.slot) return !other.entry->children.empty();  // a body's own solids
        return body_entry(*trigger.entry) || body_entry(*other.entry);
    }

    void find_touching(const Slot& trigger, const Handle& other) {
        if (trigger.entry->parked || !may_touch(trigger, other)) return;
        const btCollisionObject& object = *trigger.bt_object;
        const btCollisionShape& shape = *object.getCollisionShape();
        // A trigger's broadphase box may reach ahead of it (see place): first its own bounds.
        const btCollisionObject& other_object =
            other.slot ? *other.slot->bt_object : *other.entry->rigid;
        btVector3 min, max, other_min, other_max;
        shape.getAabb(object.getWorldTransform(), min, max);
        other_object.getCollisionShape()->getAabb(other_object.getWorldTransform(), other_min,
                                                  other_max);
        if (!TestAabbAgainstAabb2(min, max, other_min, other_max)) return;
        if (other.slot && shape.isConvex() && other.slot->bt_shape->isConvex()) {
            const btCollisionObject& o = *other.slot->bt_object;
            if (convex_overlap(shape, object.getWorldTransform(), *o.getCollisionShape(),
                               o.getWorldTransform()))
                found_touching.add(pair_of(trigger, *other.slot));
        } else if (!other.slot && shape.isConvex()) {
            // A body's solids, all convex.
            const Entry& body = *other.entry;
            const btTransform& pose = body.rigid->getWorldTransform();
            for (std::size_t i = 0; i < body.children.size(); ++i) {
                const btTransform part =
                    body.compound ? pose * body.compound->getChildTransform(static_cast<int>(i))
                                  : pose;
                if (convex_overlap(shape, object.getWorldTransform(), *body.children[i]->bt_shape,
                                   part))
                    found_touching.add(pair_of(trigger, *body.children[i]));
            }
        } else {
            // Triangles: Bullet's contact test.
            btCollisionObject* o =
                other.slot ? other.slot->bt_object.get() : other.entry->rigid.get();
            PairContacts contacts(trigger, found_touching);
            world.contactPairTest(const_cast<btCollisionObject*>(&object), o, contacts);
        }
    }

    // Every pair of solids the step left touching, into found_contacts: Bullet's contact
    // manifolds, read after the step.
    void find_contacts() {
        found_contacts.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            const Handle* first = handle_of(m.getBody0());
            const Handle* second = handle_of(m.getBody1());
            if (!first || !second) continue;
            int deepest = -1;
            for (int p = 0; p < m.getNumContacts(); ++p)
                if (m.getContactPoint(p).getDistance() <= 0 &&
                    (deepest < 0 ||
                     m.getContactPoint(p).getDistance() < m.getContactPoint(deepest).getDistance()))
                    deepest = p;
            if (deepest < 0) continue;
            const btManifoldPoint& point = m.getContactPoint(deepest);
            const Slot* a = first->slot ? first->slot : first->entry->child(point.m_index0);
            const Slot* b = second->slot ? second->slot : second->entry->child(point.m_index1);
            if (!a || !b) continue;
            Touch touch = pair_of(*a, *b);
            // Bullet's normal points from the second body to the first.
            const bool swapped = touch.first != a->collider;
            touch.point =
                to_vec(swapped ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
            touch.normal = to_vec(swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            touch.depth = point.getDistance();
            found_contacts.add(touch);
        }
        found_contacts.finish();
    }

    static bool convex_overlap(const btCollisionShape& a, const btTransform& at,
                               const btCollisionShape& b, const btTransform& bt) {
        const auto& ca = static_cast<const btConvexShape&>(a);
        const auto& cb = static_cast<const btConvexShape&>(b);
        // Distance measures between the shapes' cores, inside their margins.
        btGjkEpaSolver2::sResults result;
        if (!btGjkEpaSolver2::Distance(&ca, at, &cb, bt, bt.getOrigin() - at.getOrigin(), result))
            return true;  // the cores overlap
        return result.distance <= ca.getMargin() + cb.getMargin();
    }

    static Touch pair_of(const Slot& a, const Slot& b) {
        if (a.order < b.order) return {{a.order, b.order}, a.collider, b.collider};
        return {{b.order, a.order}, b.collider, a.collider};
    }

    struct PairContacts : btCollisionWorld::ContactResultCallback {
        PairContacts(const Slot& trigger, TouchSet& found) : trigger(trigger), found(found) {}

        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int,
                                 int first_index, const btCollisionObjectWrapper* second, int,
                                 int second_index) override {
            if (point.getDistance() > 0) return 0;
            const bool trigger_first = first->getCollisionObject() == trigger.bt_object.get();
            const Handle* other = handle_of((trigger_first ? second : first)->getCollisionObject());
            const Slot* slot =
                other->slot ? other->slot
                            : other->entry->child(trigger_first ? second_index : first_index);
            if (slot) found.add(pair_of(trigger, *slot));
            return 0;
        }

        const Slot& trigger;
        TouchSet& found;
    };

    // Gathers the step's events, then tells the objects: triggers, then contacts; in each,
    // pairs that left before pairs that entered.
    void report_events() {
        find_touching();
        find_contacts();
        gather(touching, found_touching, trigger_events);
        gather(contacts, found_contacts, contact_events);
        deliver(trigger_events, touching, false);
        deliver(contact_events, contacts, true);
    }

    static void gather(const TouchSet& before, const TouchSet& now,
                       std::vector<CollisionEvent>& events) {
        events.clear();
        for (const Touch& t : before.items())
            if (!now.contains(t.key))
                events.push_back(
                    {CollisionEvent::Kind::Left, Ref<Collider>(t.first), Ref<Collider>(t.second)});
        for (const Touch& t : now.items())
            if (!before.contains(t.key))
                events.push_back({CollisionEvent::Kind::Entered, Ref<Collider>(t.first),
                                  Ref<Collider>(t.second), t.point, t.normal});
    }

    void deliver(const std::vector<CollisionEvent>& events, TouchSet& pairs, bool contact) {
        // The callbacks may stop colliders and so change the pairs: look each up again.
        for (const CollisionEvent& e : events) {
            Collider* first = e.first.get();
            Collider* second = e.second.get();
            if (!first || !second) continue;
            const auto a = by_collider.find(first), b = by_collider.find(second);
            if (a == by_collider.end() || b == by_collider.end()) continue;
            const Touch touch = pair_of(*a->second, *b->second);
            const bool entered = e.kind == CollisionEvent::Kind::Entered;
            if (entered) {
                if (pairs.contains(touch.key)) continue;
                pairs.insert(touch);
            } else if (!pairs.erase(touch.key)) {
                continue;
            }
            notify(touch, pairs, entered, contact);
        }
    }

    // Tells both objects of a pair, lower order first.
    void notify(const Touch& pair, const TouchSet& pairs, bool entered, bool contact) {
        const Ref<Collider> a(pair.first), b(pair.second);
        notify_object(a, b, pair.key, pairs, entered, contact);
        notify_object(b, a, pair.key, pairs, entered, contact);
    }

    void notify_object(const Ref<Collider>& self, const Ref<Collider>& other, const PairKey& key,
                       const TouchSet& pairs, bool entered, bool contact) {
        if (!self || !other) return;
        const std::size_t first = listeners.size();
        for (const auto& component : self->object().components())
            listeners.emplace_back(component.get());
        const std::size_t end = listeners.size();
        for (std::size_t i = first; i < end; ++i) {
            // A callback may have ended the pair, or destroyed the other collider.
            if (!other || (entered && !pairs.contains(key))) break;
            Component* c = listeners[i].get();
            if (!c || !c->is_active_and_enabled()) continue;
            if (contact && entered)
                c->on_contact_enter(*other);
            else if (contact)
                c->on_contact_exit(*other);
            else if (entered)
                c->on_trigger_enter(*other);
            else
                c->on_trigger_exit(*other);
        }
        listeners.resize(first);
    }

    std::optional<ShapeCastHit> sweep(const btConvexShape& shape, const Vec3& origin,
                                      const Quat& rotation, const Vec3& direction,
                                      float max_distance, const QueryFilter& filter) const {
        const float length = glm::length(direction);
        if (!(max_distance > 0.0f) || !(length > 0.0f) || !std::isfinite(length))
            return std::nullopt;
        const Vec3 unit = direction / length;
        const float reach = std::isinf(max_distance) ? world_reach(origin) : max_distance;
        const btTransform from(to_bt(rotation), to_bt(origin));
        const btTransform to(to_bt(rotation), to_bt(origin + unit * reach));
        SweepQuery query(from.getOrigin(), to.getOrigin(), filter);
        world.convexSweepTest(&shape, from, to, query);
        if (!query.hasHit()) return std::nullopt;
        const Handle* handle = handle_of(query.m_hitCollisionObject);
        const Slot* slot = handle->slot ? handle->slot : handle->entry->child(query.child);
        if (!slot) return std::nullopt;
        ShapeCastHit hit;
        hit.object = Ref<SceneObject>(handle->entry->object);
        hit.collider = Ref<Collider>(slot->collider);
        hit.distance = query.m_closestHitFraction * reach;
        hit.point = to_vec(query.m_hitPointWorld);
        hit.normal = glm::normalize(to_vec(query.m_hitNormalWorld));
        return hit;
    }

    struct SweepQuery : btCollisionWorld::ClosestConvexResultCallback {
        SweepQuery(const btVector3& from, const btVector3& to, const QueryFilter& filter)
            : ClosestConvexResultCallback(from, to), filter(filter) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return passes(proxy, filter);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                 bool normal_in_world) override {
            child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
        }
        QueryFilter filter;
        int child = -1;
    };

    void overlap(btConvexShape& shape, const Vec3& center, const Quat& rotation,
                 const QueryFilter& filter, std::vector<Collider*>& out) const {
        out.clear();
        query_slots.clear();
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(btTransform(to_bt(rotation), to_bt(center)));
        OverlapQuery query(probe, filter, query_slots);
        // Bullet's contact test is not const, though it changes nothing of the world.
        const_cast<DynamicsWorld&>(world).contactTest(&probe, query);
        std::sort(query_slots.begin(), query_slots.end(),
                  [](const Slot* a, const Slot* b) { return a->order < b->order; });
        query_slots.erase(std::unique(query_slots.begin(), query_slots.end()), query_slots.end());
        for (const Slot* slot : query_slots) out.push_back(slot->collider);
    }

    struct OverlapQuery : btCollisionWorld::ContactResultCallback {
        OverlapQuery(const btCollisionObject& probe, const QueryFilter& filter,
                     std::vector<const Slot*>& found)
            : probe(probe), filter(filter), found(found) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return passes(proxy, filter);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int,
                                 int first_index, const btCollisionObjectWrapper* second, int,
                                 int second_index) override {
            if (point.getDistance() > 0) return 0;
            const bool probe_first = first->getCollisionObject() == &probe;
            const Handle* other = handle_of((probe_first ? second : first)->getCollisionObject());
            const Slot* slot = other->slot
                                   ? other->slot
                                   : other->entry->child(probe_first ? second_index : first_index);
            if (slot) found.push_back(slot);
            return 0;
        }
        const btCollisionObject& probe;
        QueryFilter filter;
        std::vector<const Slot*>& found;
    };

    // Just past the farthest corner of everything in the world, seen from `origin`.
    float world_reach(const Vec3& origin) const {
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        const Vec3 far = glm::max(glm::abs(to_vec(lo) - origin), glm::abs(to_vec(hi) - origin));
        return glm::length(far) + 1.0f;
    }

    std::optional<RaycastHit> raycast(const Ray& ray, float max_distance, LayerMask mask,
                                      bool include_triggers) const {
        const float length = glm::length(ray.direction);
        if (!(max_distance > 0.0f) || !(length > 0.0f) || !std::isfinite(length))
            return std::nullopt;
        const Vec3 direction = ray.direction / length;
        const float reach = std::isinf(max_distance) ? world_reach(ray.origin) : max_distance;
        const btVector3 from = to_bt(ray.origin), to = to_bt(ray.origin + direction * reach);
        RayQuery query(from, to, mask, include_triggers);
        world.rayTest(from, to, query);
        if (!query.hasHit()) return std::nullopt;
        const Handle* handle = handle_of(query.m_collisionObject);
        const Slot* slot = handle->slot ? handle->slot : handle->entry->child(query.child);
        if (!slot) return std::nullopt;
        RaycastHit hit;
        hit.object = Ref<SceneObject>(handle->entry->object);
        hit.collider = Ref<Collider>(slot->collider);
        hit.distance = query.m_closestHitFraction * reach;
        hit.point = ray.origin + direction * hit.distance;
        hit.normal = glm::normalize(to_vec(query.m_hitNormalWorld));
        return hit;
    }

    struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
        RayQuery(const btVector3& from, const btVector3& to, LayerMask mask, bool include_triggers)
            : ClosestRayResultCallback(from, to), mask(mask), include_triggers(include_triggers) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return passes(proxy, {mask, include_triggers});
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                                 bool normal_in_world) override {
            // A compound reports which of its children was hit.
            child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(result, normal_in_world);
        }

        LayerMask mask;
        bool include_triggers;
        int child = -1;
    };
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return to_vec(impl_->world.getGravity()); }
void PhysicsWorld::set_gravity(const Vec3& gravity) { impl_->world.setGravity(to_bt(gravity)); }

const LayerCollisions& PhysicsWorld::layer_collisions() const { return impl_->layers; }

void PhysicsWorld::set_layer_collisions(const LayerCollisions& layers) {
    Impl& impl = *impl_;
    if (layers == impl.layers) return;
    impl.layers = layers;
    // The broadphase filters pairs as they are made: every collider is filtered anew.
    for (auto& entry : impl.entries) {
        if (entry->parked)
            entry->rebuild_on_return = true;
        else
            impl.rebuild(*entry);
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float max_distance, LayerMask mask,
                                                bool include_triggers) const {
    return impl_->raycast(ray, max_distance, mask, include_triggers);
}

std::optional<ShapeCastHit> PhysicsWorld::sphere_cast(const Vec3& origin, float radius,
                                                      const Vec3& direction, float max_distance,
                                                      QueryFilter filter) const {
    btSphereShape sphere(std::max(radius, 0.0f));
    return impl_->sweep(sphere, origin, Quat(1.0f, 0.0f, 0.0f, 0.0f), direction, max_distance,
                        filter);
}

std::optional<ShapeCastHit> PhysicsWorld::capsule_cast(const Vec3& a, const Vec3& b, float radius,
                                                       const Vec3& direction, float max_distance,
                                                       QueryFilter filter) const {
    const Capsule capsule(a, b, radius);
    return impl_->sweep(capsule.shape, capsule.center, capsule.rotation, direction, max_distance,
                        filter);
}

void PhysicsWorld::overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                  QueryFilter filter) const {
    btSphereShape sphere(std::max(radius, 0.0f));
    impl_->overlap(sphere, center, Quat(1.0f, 0.0f, 0.0f, 0.0f), filter, out);
}

void PhysicsWorld::overlap_capsule(const Vec3& a, const Vec3& b, float radius,
                                   std::vector<Collider*>& out, QueryFilter filter) const {
    Capsule capsule(a, b, radius);
    impl_->overlap(capsule.shape, capsule.center, capsule.rotation, filter, out);
}

void PhysicsWorld::overlap_box(const Vec3& center, const Vec3& half_extents, const Quat& rotation,
                               std::vector<Collider*>& out, QueryFilter filter) const {
    btBoxShape box(to_bt(glm::abs(half_extents)));
    impl_->overlap(box, center, rotation, filter, out);
}

const std::vector<CollisionEvent>& PhysicsWorld::trigger_events() const {
    return impl_->trigger_events;
}
const std::vector<CollisionEvent>& PhysicsWorld::contact_events() const {
    return impl_->contact_events;
}

void PhysicsWorld::run(World& world) {
    impl_->step(world.time().fixed_delta_time());
    impl_->report_events();
}

void PhysicsWorld::collider_started(Collider& collider) {
    Impl& impl = *impl_;
    if (const auto it = impl.by_collider.find(&collider); it != impl.by_collider.end()) {
        impl.unpark(*it->second->entry);  // started with its object's first part
        return;
    }
    Entry& entry = impl.entry_for(collider.object());
    auto slot = std::make_unique<Slot>();
    slot->collider = &collider;
    slot->order = impl.next_order++;
    impl.by_collider[&collider] = slot.get();
    entry.slots.push_back(std::move(slot));
    impl.rebuild(entry);
}

void PhysicsWorld::collider_stopped(Collider& collider) {
    Impl& impl = *impl_;
    const auto found = impl.by_collider.find(&collider);
    if (found == impl.by_collider.end()) return;
    Slot* slot = found->second;
    Entry& entry = *slot->entry;
    const std::size_t first = impl.left_pairs.size();
    impl.touching.extract(slot->order, impl.left_pairs);
    const std::size_t first_contact = impl.left_pairs.size();
    impl.contacts.extract(slot->order, impl.left_pairs);
    const std::size_t end = impl.left_pairs.size();
    if (!collider.object().active_in_hierarchy()) {
        // Its object went inactive (back to a pool, say): keep what Bullet made of it.
        impl.park(entry);
        slot->parked = true;
    } else {
        impl.by_collider.erase(found);
        const Motion motion = impl.motion_of(entry);
        impl.remove_from_world(entry);
        std::erase_if(entry.slots, [&](const std::unique_ptr<Slot>& s) { return s.get() == slot; });
        impl.rebuild_or_drop(entry, motion);
    }
    // Reported once the world no longer holds the collider.
    for (std::size_t i = first; i < end; ++i) {
        const Touch pair = impl.left_pairs[i];  // copied: a report may add pairs of its own
        const bool contact = i >= first_contact;
        impl.notify(pair, contact ? impl.contacts : impl.touching, false, contact);
    }
    impl.left_pairs.resize(first);
}

void PhysicsWorld::collider_destroyed(Collider& collider) {
    Impl& impl = *impl_;
    const auto found = impl.by_collider.find(&collider);
    if (found == impl.by_collider.end()) return;
    Slot* slot = found->second;  // a parked one: a running one has stopped first
    Entry& entry = *slot->entry;
    impl.by_collider.erase(found);
    impl.remove_from_world(entry);  // before the slot its Bullet objects use goes
    std::erase_if(entry.slots, [&](const std::unique_ptr<Slot>& s) { return s.get() == slot; });
    impl.forget_parked(entry);
}

void PhysicsWorld::body_destroyed(RigidBody& body) {
    Entry* entry = impl_->find(body.object());
    if (!entry || entry->body != &body) return;
    entry->body = nullptr;
    entry->body_parked = false;
    impl_->forget_parked(*entry);
}

void PhysicsWorld::body_started(RigidBody& body) {
    Entry& entry = impl_->entry_for(body.object());
    if (entry.parked && entry.body == &body) {
        impl_->unpark(entry);  // started with its object's first part
        return;
    }
    if (entry.body == &body) return;  // it came back with a collider of its object
    if (entry.body) {
        log::warning(fmt::format("\"{}\" has a RigidBody already; another one is ignored",
                                 body.object().name()));
        return;
    }
    entry.body = &body;
    impl_->rebuild(entry);
}

void PhysicsWorld::body_stopped(RigidBody& body) {
    Entry* entry = impl_->find(body.object());
    if (!entry || entry->body != &body) return;
    if (!body.object().active_in_hierarchy()) {
        impl_->park(*entry);
        entry->body_parked = true;
        return;
    }
    impl_->remove_from_world(*entry);
    entry->body = nullptr;
    entry->force = Vec3(0.0f);
    impl_->rebuild_or_drop(*entry, {});
}

RigidBody* PhysicsWorld::body_of(const Collider& collider) const {
    const auto it = impl_->by_collider.find(&collider);
    if (it == impl_->by_collider.end() || it->second->parked) return nullptr;
    const Entry* body = impl_->body_entry(*it->second->entry);
    return body ? body->body : nullptr;
}

Vec3 PhysicsWorld::velocity(const RigidBody& body) const {
    const Entry* entry = impl_->find(body.object());
    if (!entry || entry->body != &body || !entry->rigid || entry->parked) return Vec3(0.0f);
    return to_vec(entry->rigid->getLinearVelocity());
}

void PhysicsWorld::set_velocity(const RigidBody& body, const Vec3& velocity) {
    Entry* entry = impl_->find(body.object());
    if (entry && entry->body == &body && entry->moving() && !entry->parked)
        entry->rigid->setLinearVelocity(to_bt(velocity));
}

void PhysicsWorld::add_force(const RigidBody& body, const Vec3& force, ForceMode mode) {
    Entry* entry = impl_->find(body.object());
    if (!entry || entry->body != &body || !entry->moving() || entry->parked) return;
    if (mode == ForceMode::Impulse)
        entry->rigid->applyCentralImpulse(to_bt(force));
    else
        entry->force += force;
}

namespace physics {

std::optional<RaycastHit> raycast(World& world, const Ray& ray, float max_distance, LayerMask mask,
                                  bool include_triggers) {
    const PhysicsWorld* physics = world.subsystem<PhysicsWorld>();
    if (!physics) return std::nullopt;
    return physics->raycast(ray, max_distance, mask, include_triggers);
}

}  // namespace physics
}  // namespace engine
