#pragma once
// A mesh uploaded once to the GPU: positions and normals, indexed triangles.
#include "engine/render/gl.h"
#include "engine/render/primitive_geometry.h"

namespace engine {

class StaticMesh {
  public:
    StaticMesh() = default;
    explicit StaticMesh(const MeshData& data);
    ~StaticMesh();
    StaticMesh(const StaticMesh&) = delete;
    StaticMesh& operator=(const StaticMesh&) = delete;

    void draw() const;

  private:
    GLuint vertex_array_ = 0;
    GLuint vertex_buffer_ = 0;
    GLuint index_buffer_ = 0;
    GLsizei index_count_ = 0;
};

}  // namespace engine
