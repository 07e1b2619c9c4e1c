#pragma once
// Draws the 3D scene as the current camera sees it: mesh renderers lit by the directional
// lights, opaque ones first, then translucent ones from the farthest to the nearest, then the
// effects (particles, lines). Renderers of the same shape are drawn together, instanced: a
// frame makes one draw call per shape and level of detail, plus one per run of translucent
// items. Spheres and cylinders that look small are drawn with fewer triangles: a software
// renderer shades and sets up every triangle of every instance on the drawing thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/effect_renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/static_mesh.h"

namespace engine {

class Camera;
class MeshRenderer;
class World;

class SceneRenderer {
  public:
    // Up to this many directional lights light a frame; further ones are left out.
    static constexpr int kMaxLights = 4;

    // nullptr, with the reason in `error`, when a shader does not build.
    static std::unique_ptr<SceneRenderer> create(GlslDialect dialect, std::string& error);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the bound framebuffer of `width` x `height` pixels to the camera's colour and
    // draws; without a camera it clears to black.
    void draw(const World& world, int width, int height);

  private:
    struct DrawItem {
        const StaticMesh* mesh;
        bool mirrored;  // a negative scale turns the winding of its faces around
        float depth;    // along the camera's forward axis, for sorting translucent items
        Instance instance;
    };

    SceneRenderer(ShaderProgram lit, std::unique_ptr<EffectRenderer> effects);
    // A round shape's meshes from the finest to the coarsest: an item whose radius on screen
    // is under kLevelBelowPixels[i] pixels is drawn with a level past i (boxes and planes have
    // only the one mesh).
    static constexpr std::size_t kLevels = 3;
    static constexpr float kLevelBelowPixels[kLevels - 1] = {48.0f, 16.0f};
    struct ShapeMeshes {
        StaticMesh levels[kLevels];
    };

    void collect(const World& world, const Camera& camera, int height);
    // The item, unless it is wholly outside the view.
    void add_item(const StaticMesh& mesh, const Mat4& model, const Vec4& color);
    // At the level of detail of its size on screen.
    void add_item(const ShapeMeshes& meshes, const Mat4& model, const Vec4& color,
                  bool round_on_every_axis);
    void set_lights(const World& world);
    void draw_runs(const std::vector<DrawItem>& items, std::size_t first_instance);

    ShaderProgram lit_;
    std::unique_ptr<EffectRenderer> effects_;
    StaticMesh box_;
    ShapeMeshes sphere_;
    ShapeMeshes cylinder_;
    StaticMesh plane_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> translucent_;
    std::vector<Instance> instances_;
    GLuint instance_buffer_ = 0;
    std::size_t instance_capacity_ = 0;  // bytes
    Vec3 camera_position_{0.0f};
    Vec3 camera_forward_{0.0f, 0.0f, 1.0f};
    Vec4 frustum_[6];
    float pixels_per_unit_ = 0.0f;  // on screen, of a length across the view at depth 1
    Vec4 flash_{0.0f};              // of the mesh renderer being collected
};

}  // namespace engine
