/*
 * Builds GLSL programs from two source bodies and sets their uniforms by name. The build step
 * compiles both stages, links them and hands back an object that owns the GL program, or an empty
 * one with the reason in the error string. Setters go through a cache of uniform locations that
 * belongs to one linked program, so it moves along with the program's id. They write to whichever
 * program GL has in use, so use() has to come first.
 */
#include "engine/render/shader_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <utility>

namespace engine {

namespace {

const char* version_line(GlslDialect dialect) {
    return dialect == GlslDialect::Es300 ? "#version 300 es\nprecision highp float;\n"
                                         : "#version 330 core\n";
}

GLuint compile(GLenum stage, std::string_view body, GlslDialect dialect, std::string& error) {
    // GLSL wants the version directive ahead of the rest of the source, so it is joined in front
    // of the body here.
    const std::string source = std::string(version_line(dialect)) + std::string(body);
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The driver's length counts the closing zero. A length of 0 still gets one byte, so c_str()
    // below reads an empty text.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error =
        std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.c_str();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// The source is left with id 0 and no locations, so its destructor deletes nothing.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), locations_(std::exchange(other.locations_, {})) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        // The program held so far would leak if its id were simply overwritten; the
        // self-assignment test keeps it from being deleted and then lost.
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        locations_ = std::exchange(other.locations_, {});
    }
    return *this;
}

ShaderProgram ShaderProgram::build(std::string_view vertex_source, std::string_view fragment_source,
                                   GlslDialect dialect, std::string& error) {
    ShaderProgram program;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source, dialect, error);
    if (!vertex) return program;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source, dialect, error);
    if (!fragment) {
        // The vertex stage has already compiled, so it must be released when the fragment stage
        // fails.
        glDeleteShader(vertex);
        return program;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // Deleting an attached shader just marks it: GL frees it along with the program, so this is
    // right whether or not the link succeeded.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(id, length, nullptr, log.data());
        error = std::string("link: ") + log.c_str();
        glDeleteProgram(id);
        return program;
    }
    program.id_ = id;
    return program;
}

GLint ShaderProgram::location(const char* uniform) const {
    // Searching with a string_view avoids building a std::string on a hit.
    const auto found = locations_.find(std::string_view(uniform));
    if (found != locations_.end()) return found->second;
    const GLint at = glGetUniformLocation(id_, uniform);
    // A name the program does not use gives -1, which is cached too; GL ignores a write to
    // location -1, so setting such a uniform does nothing.
    locations_.emplace(uniform, at);
    return at;
}

void ShaderProgram::set(const char* uniform, int value) const {
    glUniform1i(location(uniform), value);
}
void ShaderProgram::set(const char* uniform, float value) const {
    glUniform1f(location(uniform), value);
}
void ShaderProgram::set(const char* uniform, const Vec2& value) const {
    glUniform2fv(location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* uniform, const Vec3& value) const {
    glUniform3fv(location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* uniform, const Vec4& value) const {
    glUniform4fv(location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* uniform, const Mat4& value) const {
    // GLM stores matrices column by column as GL expects, hence no transpose.
    glUniformMatrix4fv(location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::set(const char* uniform, const glm::mat3& value) const {
    glUniformMatrix3fv(location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::set_array(const char* uniform, const Vec3* values, int count) const {
    // The vectors are read as one run of floats, so `values` must point to at least `count` of
    // them, and to one at the least.
    glUniform3fv(location(uniform), count, glm::value_ptr(values[0]));
}

}  // namespace engine
