#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/enabled_list.h"
#include "engine/graphics/light.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/render/draw_stats.h"

namespace engine {

namespace {

// One instance per mesh renderer: its placement, its normals' matrix and its colour come
// with the instance, so every renderer of a shape is one draw. The light is worked out per
// vertex: the shapes are coarse and lit by directional lights only, so per-pixel light would
// look the same and cost most of a software renderer's frame.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 a_model;
layout(location = 6) in mat3 a_normal_matrix;
layout(location = 9) in vec4 a_color;
layout(location = 10) in vec4 a_flash;
uniform mat4 u_view_projection;
uniform int u_light_count;
uniform vec3 u_light_direction[4];
uniform vec3 u_light_color[4];
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
out vec4 v_color;
void main() {
    vec3 n = normalize(a_normal_matrix * a_normal);
    vec3 light = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_light_count) break;
        light += u_light_color[i] * max(dot(n, -u_light_direction[i]), 0.0);
    }
    // A flash draws towards its colour over the light, so it reads on shaded sides too.
    v_color = vec4(mix(a_color.rgb * light, a_flash.rgb, a_flash.a), a_color.a);
    gl_Position = u_view_projection * a_model * vec4(a_position, 1.0);
}
)";

constexpr const char* kLitFragment = R"(
in vec4 v_color;
layout(location = 0) out vec4 frag_color;
void main() {
    frag_color = v_color;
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
      // on a software renderer; the lighting hides the facets, and those of the coarser
      // levels are a pixel or two at the sizes they are drawn.
      sphere_{StaticMesh(make_sphere(16, 10)), StaticMesh(make_sphere(10, 7)),
              StaticMesh(make_sphere(6, 4))},
      cylinder_{StaticMesh(make_cylinder(16)), StaticMesh(make_cylinder(10)),
                StaticMesh(make_cylinder(6))},
      plane_(make_plane()) {
    glGenBuffers(1, &instance_buffer_);
}

SceneRenderer::~SceneRenderer() { glDeleteBuffers(1, &instance_buffer_); }

void SceneRenderer::draw(const World& world, int width, int height) {
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    Camera* camera = Camera::current(world);
    const Color clear = camera ? camera->clear_color : Color{0, 0, 0, 1};
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) return;

    collect(world, *camera, height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    lit_.use();
    set_lights(world);
    lit_.set("u_view_projection", camera->view_projection_matrix());
    // Opaque items grouped by mesh, each group from the nearest to the farthest and the ground
    // planes last, so that hidden fragments fail the depth test before they are shaded (a
    // software renderer spends most of a frame shading); translucent ones from the farthest
    // to the nearest. Both go up in one buffer.
    std::sort(opaque_.begin(), opaque_.end(), [this](const DrawItem& a, const DrawItem& b) {
        const bool a_plane = a.mesh == &plane_, b_plane = b.mesh == &plane_;
        return std::tie(a_plane, a.mesh, a.mirrored, a.depth) <
               std::tie(b_plane, b.mesh, b.mirrored, b.depth);
    });
    std::sort(translucent_.begin(), translucent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    instances_.resize(0);
    for (const auto* items : {&opaque_, &translucent_})
        for (const DrawItem& item : *items) instances_.push_back(item.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    if (bytes > instance_capacity_) {
        instance_capacity_ = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    glDisable(GL_BLEND);
    draw_runs(opaque_, 0);
    if (!translucent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw_runs(translucent_, opaque_.size());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    effects_->draw(world, *camera);
}

void SceneRenderer::collect(const World& world, const Camera& camera, int height) {
    opaque_.resize(0);
    translucent_.resize(0);
    camera_position_ = camera.transform().position();
    camera_forward_ = camera.transform().forward();
    // The view's six planes (left, right, bottom, top, near, far), inside where positive.
    const glm::mat4 m = glm::transpose(camera.view_projection_matrix());
    for (int i = 0; i < 3; ++i) {
        frustum_[2 * i] = m[3] + m[i];
        frustum_[2 * i + 1] = m[3] - m[i];
    }
    for (Vec4& plane : frustum_) plane /= glm::length(Vec3(plane));
    pixels_per_unit_ = camera.projection_matrix()[1][1] * 0.5f * static_cast<float>(height);
    for (const MeshRenderer* renderer : EnabledList<MeshRenderer>::in(world)) {
        if (renderer->color.a <= 0.0f) continue;
        const Mat4 placement = renderer->transform().local_to_world();
        const Vec3& size = renderer->size;
        const Vec4 color = to_vec4(renderer->color);
        // A hit's white over a warning's glow.
        flash_ = renderer->flash > 0.0f ? Vec4(1.0f, 1.0f, 1.0f, std::min(renderer->flash, 1.0f))
                                        : Vec4(renderer->glow.r, renderer->glow.g, renderer->glow.b,
                                               std::clamp(renderer->glow.a, 0.0f, 1.0f));
        switch (renderer->shape) {
            case PrimitiveShape::Box:
                add_item(box_, glm::scale(placement, size), color);
                break;
            case PrimitiveShape::Sphere:
                add_item(sphere_, glm::scale(placement, size), color, true);
                break;
            case PrimitiveShape::Cylinder:
                add_item(cylinder_, glm::scale(placement, size), color, false);
                break;
            case PrimitiveShape::Plane:
                add_item(plane_, glm::scale(placement, {size.x, 1.0f, size.z}), color);
                break;
            case PrimitiveShape::Capsule: {
                // A cylinder between two end spheres as tall as the mean diameter.
                const float cap = std::min((size.x + size.z) * 0.5f, size.y);
                const float body = size.y - cap;
                if (body > 0.0f)
                    add_item(cylinder_, glm::scale(placement, {size.x, body, size.z}), color,
                             false);
                for (float end : {-0.5f, 0.5f}) {
                    const Mat4 at = glm::translate(placement, {0.0f, end * body, 0.0f});
                    add_item(sphere_, glm::scale(at, {size.x, cap, size.z}), color, true);
                }
                break;
            }
        }
    }
}

void SceneRenderer::add_item(const ShapeMeshes& meshes, const Mat4& model, const Vec4& color,
                             bool round_on_every_axis) {
    // The radius its roundness is seen at: of its widest axis, or of its cross-section for a
    // cylinder (a thin rod looks round only across).
    const float x = glm::length(Vec3(model[0])), z = glm::length(Vec3(model[2]));
    const float y = round_on_every_axis ? glm::length(Vec3(model[1])) : 0.0f;
    const float radius = 0.5f * std::max({x, y, z});
    const float depth =
        std::max(glm::dot(Vec3(model[3]) - camera_position_, camera_forward_), 1e-3f);
    std::size_t level = 0;
    while (level + 1 < kLevels && radius * pixels_per_unit_ < kLevelBelowPixels[level] * depth)
        ++level;
    add_item(meshes.levels[level], model, color);
}

void SceneRenderer::add_item(const StaticMesh& mesh, const Mat4& model, const Vec4& color) {
    // Items wholly outside the view are left out: a long track is mostly behind the camera or
    // beyond its sides. A unit primitive fits in a sphere of radius half its diagonal.
    const Vec3 centre(model[3]);
    const float radius = 0.5f * std::sqrt(glm::dot(Vec3(model[0]), Vec3(model[0])) +
                                          glm::dot(Vec3(model[1]), Vec3(model[1])) +
                                          glm::dot(Vec3(model[2]), Vec3(model[2])));
    for (const Vec4& plane : frustum_)
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return;
    const float depth = glm::dot(Vec3(model[3]) - camera_position_, camera_forward_);
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    (color.w < 1.0f ? translucent_ : opaque_)
        .push_back({&mesh,
                    mirrored,
                    depth,
                    {model, normal_matrix_of(model, mirrored ? -1.0f : 1.0f), color, flash_}});
}

void SceneRenderer::set_lights(const World& world) {
    Vec3 directions[kMaxLights];
    Vec3 colors[kMaxLights];
    int count = 0;
    for (const Light* light : EnabledList<Light>::in(world)) {
        if (count == kMaxLights) break;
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

void SceneRenderer::draw_runs(const std::vector<DrawItem>& items, std::size_t first_instance) {
    // A run: consecutive items of one mesh and winding, drawn as one instanced call.
    for (std::size_t begin = 0; begin < items.size();) {
        std::size_t end = begin + 1;
        while (end < items.size() && items[end].mesh == items[begin].mesh &&
               items[end].mirrored == items[begin].mirrored)
            ++end;
        glFrontFace(items[begin].mirrored ? GL_CW : GL_CCW);
        items[begin].mesh->draw_instances(instance_buffer_,
                                          (first_instance + begin) * sizeof(Instance), end - begin);
        begin = end;
    }
    glFrontFace(GL_CCW);
}

}  // namespace engine
