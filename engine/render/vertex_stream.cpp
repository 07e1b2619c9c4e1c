#include "engine/render/vertex_stream.h"

#include <cstddef>

namespace engine {

VertexStream::VertexStream() {
    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &vertex_buffer_);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(StreamVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(StreamVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(StreamVertex, color)));
    glBindVertexArray(0);
}

VertexStream::~VertexStream() {
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
}

void VertexStream::add_quad(const StreamVertex (&corners)[4]) {
    vertices_.insert(vertices_.end(),
                     {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
}

void VertexStream::upload() {
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    const std::size_t bytes = vertices_.size() * sizeof(StreamVertex);
    if (vertices_.size() > capacity_) {
        capacity_ = vertices_.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(StreamVertex)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
}

void VertexStream::draw(std::size_t first, std::size_t count) const {
    if (count == 0) return;
    glBindVertexArray(vertex_array_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

}  // namespace engine
