#pragma once
// HitFlash: makes a hit visible. Flash() draws the mesh renderers of its object and of the
// object's descendants towards white for `duration` seconds of real time (a few frames), so
// a target lights up on the frame its hit is taken. Another hit while it flashes starts over.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/reflect/registry.h"

namespace engine {

class HitFlash : public Component {
  public:
    float duration = 0.08f;
    // How far towards white (0 to 1).
    float strength = 0.8f;

    void Flash();
    bool flashing() const { return remaining_ > 0.0f; }

    void on_update() override;
    void on_disable() override;

    ENGINE_DESCRIBED(HitFlash)

  private:
    void set_meshes(float flash);

    float remaining_ = 0.0f;
    std::int64_t flashed_frame_ = -1;
    std::vector<Ref<MeshRenderer>> meshes_;
};

}  // namespace engine
