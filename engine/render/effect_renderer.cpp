/*
 * Particle effects and lines are turned into world-space quads facing the camera and drawn blended
 * over the scene. Each draw() refills one vertex stream from the enabled effects and lines, noting
 * a batch with its pattern for each run of quads, then uploads the stream once and draws the
 * batches in that order. Spark positions are computed from the effect's time alone, so no particle
 * state is kept between frames.
 */
#include "engine/render/effect_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/line_renderer.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/enabled_list.h"

namespace engine {

namespace {

// Positions arrive in world space, already turned to the camera, so there is no model matrix.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Pattern 1 fades with the square of the distance to the rim: half way out alpha is 0.25. In
// pattern 2 the middle of the strip (across = 0) ends its bright part near u = 0.5 and the edges
// (across = 1) near 0.15, so the middle leads and forms the tip. The 0.1 floor keeps the line
// faintly visible between chevrons.
constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform int u_pattern;
layout(location = 0) out vec4 frag_color;
void main() {
    float alpha = 1.0;
    if (u_pattern == 1) {
        float r = length(v_uv - 0.5) * 2.0;
        alpha = clamp(1.0 - r, 0.0, 1.0);
        alpha *= alpha;
    } else if (u_pattern == 2) {
        // One chevron per texture repeat, pointing towards growing u.
        float across = abs(v_uv.y - 0.5) * 2.0;
        float along = fract(v_uv.x + across * 0.35);
        alpha = smoothstep(0.0, 0.08, along) * (1.0 - smoothstep(0.42, 0.5, along)) * 0.9 + 0.1;
    }
    frag_color = vec4(v_color.rgb, v_color.a * alpha);
}
)";

// A fixed pseudo-random value in [0, 1) for a spark and a purpose, the same every frame.
float hash01(std::uint32_t spark, std::uint32_t salt) {
    // Unsigned arithmetic wraps by definition, so the overflow is part of the mixing. Salts give
    // one spark unrelated values for its delay, direction and speed.
    std::uint32_t x = spark * 0x9E3779B1u ^ (salt + 0x7F4A7C15u) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    // The 24 bits kept fit a float exactly, so the largest result stays below 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

Vec4 to_vec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

std::unique_ptr<EffectRenderer> EffectRenderer::create(GlslDialect dialect, std::string& error) {
    ShaderProgram program = ShaderProgram::build(kVertex, kFragment, dialect, error);
    if (!program) return nullptr;
    return std::unique_ptr<EffectRenderer>(new EffectRenderer(std::move(program)));
}

EffectRenderer::EffectRenderer(ShaderProgram program) : program_(std::move(program)) {}

void EffectRenderer::add_particles(const ParticleEffect& effect, const Vec3& camera_right,
                                   const Vec3& camera_up) {
    const bool continuous = effect.loop || effect.duration <= 0.0f;
    // A continuous effect cycles each spark once a second; a burst's sparks live as long as its
    // duration, held within 0.2 to 2 seconds.
    const float life = continuous ? 1.0f : std::clamp(effect.duration, 0.2f, 2.0f);
    const float t = effect.time();
    const Vec3 scale = effect.transform().lossy_scale();
    // The largest axis without its sign, so a mirrored object still gets a positive size.
    const float size = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const Vec3 origin = effect.transform().position();
    const std::size_t first = stream_.size();
    for (int i = 0; i < kSparksPerEffect; ++i) {
        const auto spark = static_cast<std::uint32_t>(i);
        float age;
        if (continuous) {
            // Births are spread evenly over the first cycle: spark 12 of 24 first appears at 0.5
            // s, then starts again every second.
            const float birth = life * static_cast<float>(i) / kSparksPerEffect;
            if (t < birth) continue;
            age = std::fmod(t - birth, life);
        } else {
            // A burst delays each spark by up to a fifth of its life: with a life of 2 s and a
            // hash of 0.5 it starts at 0.2 s. Sparks not yet born or already spent are skipped.
            age = t - 0.2f * life * hash01(spark, 0);
            if (age < 0.0f || age >= life) continue;
        }
        const float k = age / life;
        // Out in any direction, mostly upwards, then slowed and pulled down a little.
        const float azimuth = 6.2831853f * hash01(spark, 1);
        const float rise = 0.2f + 0.8f * hash01(spark, 2);
        // Completes a unit vector: a rise of 0.6 leaves 0.8 sideways.
        const float spread = std::sqrt(1.0f - rise * rise);
        const Vec3 direction(spread * std::cos(azimuth), rise, spread * std::sin(azimuth));
        const float speed = (1.0f + 1.5f * hash01(spark, 3)) * size;
        // The slowing factor falls from 1 to 0.5, so at the end of its life a spark has covered
        // half the distance its starting speed would give, less the fall.
        const Vec3 centre = origin + direction * speed * age * (1.0f - 0.5f * k) -
                            Vec3(0.0f, 0.8f * size * age * age, 0.0f);
        const float half = 0.18f * size * (1.0f - 0.6f * k);
        const Vec4 color(1.0f, 0.9f - 0.5f * k, 0.4f - 0.3f * k, 1.0f - k);
        const Vec3 r = camera_right * half, u = camera_up * half;
        stream_.add_quad({{centre - r - u, {0, 0}, color},
                          {centre + r - u, {1, 0}, color},
                          {centre + r + u, {1, 1}, color},
                          {centre - r + u, {0, 1}, color}});
    }
    // The batch covers only this effect's vertices, and none is added when no spark is alive.
    if (stream_.size() > first) batches_.push_back({first, stream_.size() - first, 1});
}

void EffectRenderer::add_line(const LineRenderer& line, const Vec3& camera_position) {
    const std::vector<Vec3>& points = line.points();
    if (points.size() < 2 || line.width <= 0.0f) return;
    // u runs 0 to 1 along the whole line (by length), then the material scales and shifts it.
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
    // Points all in one place would make the divisions by total below fail.
    if (total <= 0.0f) return;
    const LineMaterial& m = line.material;
    const Vec4 color = to_vec4(line.color);
    const float half = line.width * 0.5f;
    auto side_at = [&](std::size_t i) {
        // The direction at a point runs from its previous to its next neighbour, or along the one
        // segment at an end. Both quads meeting at a point use the same side vector, so the strip
        // has no gap at a bend.
        const Vec3 along = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        const Vec3 side = glm::cross(along, camera_position - points[i]);
        const float length = glm::length(side);
        // Where the line points straight at the camera the cross product vanishes, and the strip
        // narrows to nothing instead of dividing by zero.
        return length > 1e-6f ? side / length * half : Vec3(0.0f);
    };
    const std::size_t first = stream_.size();
    float travelled = 0.0f;
    Vec3 side = side_at(0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float step = glm::length(points[i] - points[i - 1]);
        const Vec3 next_side = side_at(i);
        const float u0 = travelled / total * m.texture_scale.x + m.texture_offset.x;
        const float u1 = (travelled + step) / total * m.texture_scale.x + m.texture_offset.x;
        const float v0 = m.texture_offset.y, v1 = m.texture_scale.y + m.texture_offset.y;
        stream_.add_quad({{points[i - 1] - side, {u0, v0}, color},
                          {points[i] - next_side, {u1, v0}, color},
                          {points[i] + next_side, {u1, v1}, color},
                          {points[i - 1] + side, {u0, v1}, color}});
        travelled += step;
        side = next_side;
    }
    // Only whether a texture is named matters: a name gives chevrons, none a plain strip.
    batches_.push_back({first, stream_.size() - first, m.texture.empty() ? 0 : 2});
}

void EffectRenderer::draw(const World& world, const Camera& camera) {
    stream_.clear();
    batches_.resize(0);
    const Transform& eye = camera.transform();
    for (const ParticleEffect* effect : EnabledList<ParticleEffect>::in(world))
        if (effect->is_playing()) add_particles(*effect, eye.right(), eye.up());
    for (const LineRenderer* line : EnabledList<LineRenderer>::in(world))
        if (line->color.a > 0.0f) add_line(*line, eye.position());
    if (batches_.empty()) return;

    // The depth test lets meshes hide effects, while the mask keeps effects from hiding each
    // other. Culling is off because a strip's winding can turn with the viewpoint.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("u_view_projection", camera.view_projection_matrix());
    stream_.upload();
    for (const Batch& batch : batches_) {
        program_.set("u_pattern", batch.pattern);
        stream_.draw(batch.first, batch.count);
    }
    // Put back because a closed depth mask would also stop later depth clears.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine
