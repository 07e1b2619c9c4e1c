#pragma once
// A mesh uploaded once to the GPU: positions and normals, indexed triangles, drawn as many
// instances at once: each Instance (placement, normals' matrix, colour) read from a buffer.
#include "engine/render/gl.h"
#include "engine/render/primitive_geometry.h"

namespace engine {

struct Instance {
    Mat4 model;
    glm::mat3 normal_matrix;
    Vec4 color;
    Vec4 flash;  // drawn towards this colour as far as its w (0 to 1): a hit, a warning
};

class StaticMesh {
  public:
    StaticMesh() = default;
    explicit StaticMesh(const MeshData& data);
    ~StaticMesh();
    StaticMesh(const StaticMesh&) = delete;
    StaticMesh& operator=(const StaticMesh&) = delete;

    // Draws `count` instances read from `instances` (a GL buffer) from byte `offset` on.
    void draw_instances(GLuint instances, std::size_t offset, std::size_t count) const;

  private:
    GLuint vertex_array_ = 0;
    GLuint vertex_buffer_ = 0;
    GLuint index_buffer_ = 0;
    GLsizei index_count_ = 0;
};

}  // namespace engine
