/*
 * Streams changing vertices to the GPU and draws ranges of them as triangles. The layout is
 * recorded once in a vertex array; each upload overwrites the buffer from its start, so the draws
 * that need its data must be issued before the next one.
 */
#include "engine/render/vertex_stream.h"

#include "engine/render/draw_stats.h"

namespace engine {

VertexBuffer::VertexBuffer(std::size_t stride, std::span<const VertexAttribute> attributes) {
    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &vertex_buffer_);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // An attribute's position in the span is its shader location, so the order must match the
        // shader's.
        const auto location = static_cast<GLuint>(i);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, attributes[i].components, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(attributes[i].offset));
    }
    glBindVertexArray(0);
}

VertexBuffer::~VertexBuffer() {
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
}

void VertexBuffer::upload(const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    if (bytes > capacity_) {
        // Room to grow, so that a busier frame does not reallocate every time.
        capacity_ = bytes + bytes / 2;
        // Growth keeps the same buffer name, so the recorded attribute pointers stay valid. A
        // first upload of 1000 bytes reserves 1500.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Both arguments count vertices, not bytes or triangles.
void VertexBuffer::draw(std::size_t first, std::size_t count) const {
    if (count == 0) return;
    glBindVertexArray(vertex_array_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    DrawStats::count_draw_call();
}

}  // namespace engine
