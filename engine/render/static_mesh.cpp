/*
 * Uploads indexed geometry once and draws it many times in a single call. The constructor records
 * the per-vertex attributes and the index buffer in a vertex array; draw_instances adds the
 * per-instance attributes from a buffer the caller owns and fills. Creation, drawing and
 * destruction need the GL context current.
 */
#include "engine/render/static_mesh.h"

#include <cstddef>

#include "engine/render/draw_stats.h"

namespace engine {

StaticMesh::StaticMesh(const MeshData& data)
    : index_count_(static_cast<GLsizei>(data.indices.size())) {
    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &vertex_buffer_);
    glGenBuffers(1, &index_buffer_);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it is made while that array is
    // bound and is not undone before the array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
}

StaticMesh::~StaticMesh() {
    // A default-constructed mesh has no GL objects and may be destroyed without any GL call.
    if (!vertex_array_) return;
    glDeleteBuffers(1, &index_buffer_);
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
}

void StaticMesh::draw_instances(GLuint instances, std::size_t offset, std::size_t count) const {
    if (count == 0) return;
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // Locations 2 to 5 the model matrix's columns, 6 to 8 the normal matrix's, 9 the colour,
    // 10 the flash.
    auto attribute = [&](GLuint location, int components, std::size_t at) {
        glEnableVertexAttribArray(location);
        // The pointers are set again on each call because the buffer and the offset can differ
        // between draws; the offset selects the first instance of the run.
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offset + at));
        // A divisor of 1 steps once per instance, while locations 0 and 1 keep stepping per
        // vertex.
        glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute takes one location per column: the model's four start 0, 16, 32 and 48
    // bytes into it, at locations 2, 3, 4 and 5.
    for (GLuint column = 0; column < 4; ++column)
        attribute(2 + column, 4, offsetof(Instance, model) + column * sizeof(Vec4));
    for (GLuint column = 0; column < 3; ++column)
        attribute(6 + column, 3, offsetof(Instance, normal_matrix) + column * sizeof(Vec3));
    attribute(9, 4, offsetof(Instance, color));
    attribute(10, 4, offsetof(Instance, flash));
    glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    DrawStats::count_draw_call();
}

}  // namespace engine
