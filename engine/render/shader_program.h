#pragma once
// A linked GLSL program. Sources are written without a version line, in the subset shared by
// desktop GLSL 3.30 core and GLSL ES 3.00, so the same text serves a phone build: the line is
// prepended at compile time.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/render/gl.h"

namespace engine {

enum class GlslDialect { Desktop330, Es300 };

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;

    // Compiles and links; on failure returns an empty program and puts the driver's log in
    // `error`.
    static ShaderProgram build(std::string_view vertex_source, std::string_view fragment_source,
                               GlslDialect dialect, std::string& error);

    explicit operator bool() const { return id_ != 0; }
    void use() const { glUseProgram(id_); }
    // Looked up once per name: the driver's lookup is a string search, and a frame sets a few
    // uniforms for every mesh it draws.
    GLint location(const char* uniform) const;

    void set(const char* uniform, int value) const;
    void set(const char* uniform, float value) const;
    void set(const char* uniform, const Vec2& value) const;
    void set(const char* uniform, const Vec3& value) const;
    void set(const char* uniform, const Vec4& value) const;
    void set(const char* uniform, const Mat4& value) const;
    void set(const char* uniform, const glm::mat3& value) const;
    void set_array(const char* uniform, const Vec3* values, int count) const;

  private:
    GLuint id_ = 0;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    mutable std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

}  // namespace engine
