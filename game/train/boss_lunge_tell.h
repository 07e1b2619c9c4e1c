#pragma once
// BossLungeTell: a warning before the boss lunges. For the last `lead` seconds before an
// attack is due the meshes of its object and its descendants glow towards `color`, pulsing; the
// glow holds while a due attack waits for the car's spacing, and goes out with the lunge. It
// only reads the boss's attack clock, so the lunge comes exactly when it would without it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/reflect/described.h"

class BossLungeTell : public engine::Component {
  public:
    // Game seconds of warning.
    float lead = 0.6f;
    engine::Color color{1.0f, 0.12f, 0.05f, 1.0f};
    // The glow's strength at the top of a pulse (0 to 1), and pulses per second.
    float strength = 0.65f;
    float pulse_rate = 6.0f;

    bool warning() const { return warning_; }

    void on_create() override;
    void on_update() override;
    void on_disable() override;

    ENGINE_DESCRIBED(BossLungeTell)

  private:
    void set_glow(float amount);

    bool warning_ = false;
    std::vector<engine::Ref<engine::MeshRenderer>> meshes_;
};
