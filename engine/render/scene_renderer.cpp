#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/light.h"
#include "engine/graphics/mesh_renderer.h"

namespace engine {

namespace {

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_projection;
out vec3 v_normal;
void main() {
    v_normal = u_normal_matrix * a_normal;
    gl_Position = u_view_projection * u_model * vec4(a_position, 1.0);
}
)";

constexpr const char* kLitFragment = R"(
in vec3 v_normal;
uniform vec4 u_color;
uniform int u_light_count;
uniform vec3 u_light_direction[4];
uniform vec3 u_light_color[4];
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
layout(location = 0) out vec4 frag_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 light = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_light_count) break;
        light += u_light_color[i] * max(dot(n, -u_light_direction[i]), 0.0);
    }
    frag_color = vec4(u_color.rgb * light, u_color.a);
}
)";

// Soft light from every side, so faces turned away from the lights keep their shape.
constexpr Vec3 kAmbientSky{0.42f, 0.44f, 0.50f};
constexpr Vec3 kAmbientGround{0.22f, 0.21f, 0.20f};

Vec4 to_vec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The cofactor matrix transforms normals like the inverse transpose up to a factor, and stays
// defined for a flattened shape (a scale of 0 on one axis).
glm::mat3 normal_matrix_of(const Mat4& model, float sign) {
    const Vec3 x(model[0]), y(model[1]), z(model[2]);
    return glm::mat3(glm::cross(y, z), glm::cross(z, x), glm::cross(x, y)) * sign;
}

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(GlslDialect dialect, std::string& error) {
    ShaderProgram lit = ShaderProgram::build(kLitVertex, kLitFragment, dialect, error);
    if (!lit) return nullptr;
    std::unique_ptr<EffectRenderer> effects = EffectRenderer::create(dialect, error);
    if (!effects) return nullptr;
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(lit), std::move(effects)));
}

SceneRenderer::SceneRenderer(ShaderProgram lit, std::unique_ptr<EffectRenderer> effects)
    : lit_(std::move(lit)),
      effects_(std::move(effects)),
      box_(make_box()),
      // Coarse enough that a scene of several hundred primitives stays within a 60 Hz frame
      // on a software renderer; the lighting hides the facets.
      sphere_(make_sphere(16, 10)),
      cylinder_(make_cylinder(16)),
      plane_(make_plane()) {}

void SceneRenderer::draw(const World& world, int width, int height) {
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    Camera* camera = Camera::current(world);
    const Color clear = camera ? camera->clear_color : Color{0, 0, 0, 1};
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) return;

    collect(world, *camera);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    lit_.use();
    set_lights(world);
    const Mat4 view_projection = camera->view_projection_matrix();
    glDisable(GL_BLEND);
    draw_items(opaque_, view_projection);
    if (!translucent_.empty()) {
        std::sort(translucent_.begin(), translucent_.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw_items(translucent_, view_projection);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    effects_->draw(world, *camera);
}

void SceneRenderer::collect(const World& world, const Camera& camera) {
    opaque_.resize(0);
    translucent_.resize(0);
    camera_position_ = camera.transform().position();
    camera_forward_ = camera.transform().forward();
    for (const MeshRenderer* renderer : world.find_all<MeshRenderer>()) {
        if (!renderer->enabled() || renderer->color.a <= 0.0f) continue;
        const Mat4 placement = renderer->transform().local_to_world();
        const Vec3& size = renderer->size;
        const Vec4 color = to_vec4(renderer->color);
        switch (renderer->shape) {
            case PrimitiveShape::Box:
                add_item(box_, glm::scale(placement, size), color);
                break;
            case PrimitiveShape::Sphere:
                add_item(sphere_, glm::scale(placement, size), color);
                break;
            case PrimitiveShape::Cylinder:
                add_item(cylinder_, glm::scale(placement, size), color);
                break;
            case PrimitiveShape::Plane:
                add_item(plane_, glm::scale(placement, {size.x, 1.0f, size.z}), color);
                break;
            case PrimitiveShape::Capsule: {
                // A cylinder between two end spheres as tall as the mean diameter.
                const float cap = std::min((size.x + size.z) * 0.5f, size.y);
                const float body = size.y - cap;
                if (body > 0.0f)
                    add_item(cylinder_, glm::scale(placement, {size.x, body, size.z}), color);
                for (float end : {-0.5f, 0.5f}) {
                    const Mat4 at = glm::translate(placement, {0.0f, end * body, 0.0f});
                    add_item(sphere_, glm::scale(at, {size.x, cap, size.z}), color);
                }
                break;
            }
        }
    }
}

void SceneRenderer::add_item(const StaticMesh& mesh, const Mat4& model, const Vec4& color) {
    const float depth = glm::dot(Vec3(model[3]) - camera_position_, camera_forward_);
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    (color.w < 1.0f ? translucent_ : opaque_)
        .push_back({&mesh, model, normal_matrix_of(model, mirrored ? -1.0f : 1.0f), mirrored, color,
                    depth});
}

void SceneRenderer::set_lights(const World& world) {
    Vec3 directions[kMaxLights];
    Vec3 colors[kMaxLights];
    int count = 0;
    for (const Light* light : world.find_all<Light>()) {
        if (!light->enabled() || count == kMaxLights) continue;
        directions[count] = glm::normalize(light->direction());
        colors[count] = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        ++count;
    }
    lit_.set("u_light_count", count);
    if (count > 0) {
        lit_.set_array("u_light_direction", directions, count);
        lit_.set_array("u_light_color", colors, count);
    }
    lit_.set("u_ambient_sky", kAmbientSky);
    lit_.set("u_ambient_ground", kAmbientGround);
}

void SceneRenderer::draw_items(const std::vector<DrawItem>& items, const Mat4& view_projection) {
    lit_.set("u_view_projection", view_projection);
    for (const DrawItem& item : items) {
        lit_.set("u_model", item.model);
        lit_.set("u_normal_matrix", item.normal_matrix);
        lit_.set("u_color", item.color);
        glFrontFace(item.mirrored ? GL_CW : GL_CCW);
        item.mesh->draw();
    }
    glFrontFace(GL_CCW);
}

}  // namespace engine
