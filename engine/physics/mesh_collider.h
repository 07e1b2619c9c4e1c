#pragma once
// MeshCollider: triangles, either a named primitive (see primitive_mesh) or the authored
// `vertices` and `indices` (three per triangle) in the object's local space. The triangles
// are read when the collider starts running. On a moving (not kinematic) body the collider
// takes the convex hull of its vertices, since a body cannot be hollow.
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/triangle_mesh.h"

namespace engine {

class MeshCollider final : public Collider {
  public:
    std::string primitive;  // empty: the authored triangles
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    ColliderShape shape() const override { return MeshShape{&mesh_}; }
    // The triangles in use; empty when the authored ones are broken.
    const TriangleMesh& mesh() const { return mesh_; }

    ENGINE_DESCRIBED(MeshCollider)

  protected:
    void on_enable() override;

  private:
    TriangleMesh mesh_;
};

}  // namespace engine
