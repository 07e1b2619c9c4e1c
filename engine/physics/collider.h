#pragma once
// Collider: the base of the collision shapes of a scene object. A collider belongs to the
// RigidBody on its object or, failing that, to the nearest one on an ancestor. Solid colliders
// on the body's own object make up its shape; every other collider (triggers, solids without
// a body, or on a descendant of one) sits where its transform puts it, and colliders of one
// body never collide with each other. A trigger collides with nothing and reports objects
// entering and leaving it.
//
// The shape is read from the collider's fields every physics step, and its place from its
// object's transform (position, rotation and scale, parents included). Its `center` is an
// offset in the object's local space.
#include <variant>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
struct TriangleMesh;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// The geometry of a collider in its object's local space, before the object's scale.
struct BoxShape {
    Vec3 size{1.0f};
    bool operator==(const BoxShape&) const = default;
};
struct SphereShape {
    float radius = 0.5f;
    bool operator==(const SphereShape&) const = default;
};
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int axis = 1;         // 0 x, 1 y, 2 z
    bool operator==(const CapsuleShape&) const = default;
};
struct MeshShape {
    const TriangleMesh* mesh = nullptr;
    bool operator==(const MeshShape&) const = default;
};
using ColliderShape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape>;

class Collider : public Component {
  public:
    bool is_trigger = false;
    Vec3 center{0.0f};
    // Coulomb friction of a solid collider; a contact uses the product of both sides'.
    float friction = 0.6f;

    // The running body this collider belongs to, or nullptr.
    RigidBody* body() const;
    // Where the shape is now, from the transform.
    Bounds bounds() const;
    virtual ColliderShape shape() const = 0;

    ENGINE_DESCRIBED(Collider)

  protected:
    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
