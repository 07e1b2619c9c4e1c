#pragma once
// Draws the see-through effects of the 3D scene after its meshes: particle effects as
// camera-facing billboards, and line renderers as camera-facing strips with their material's
// texture scale and offset. Neither hides what is behind it (no depth writes).
//
// Particle effects carry no look of their own, so every playing effect shows the same
// procedural one: sparks from the object's position, spreading and rising, fading from
// yellow to orange, sized by the object's scale. A burst emits its sparks over the first part
// of the play; a looping effect (or one without a duration) emits continuously.
// A line's named texture is drawn as a procedural pattern of chevrons pointing along it.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/shader_program.h"
#include "engine/render/vertex_stream.h"

namespace engine {

class Camera;
class LineRenderer;
class ParticleEffect;
class World;

class EffectRenderer {
  public:
    static constexpr int kSparksPerEffect = 24;

    static std::unique_ptr<EffectRenderer> create(GlslDialect dialect, std::string& error);

    // Draws into the bound framebuffer, whose depth already holds the scene's meshes.
    void draw(const World& world, const Camera& camera);

  private:
    struct Batch {
        std::size_t first, count;
        int pattern;  // 0 plain, 1 soft disc, 2 chevrons
    };

    explicit EffectRenderer(ShaderProgram program);
    void add_particles(const ParticleEffect& effect, const Vec3& camera_right,
                       const Vec3& camera_up);
    void add_line(const LineRenderer& line, const Vec3& camera_position);

    ShaderProgram program_;
    VertexStream<StreamVertex> stream_;
    std::vector<Batch> batches_;
};

}  // namespace engine
