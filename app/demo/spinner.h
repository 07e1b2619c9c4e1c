#pragma once
// Spinner: turns a transform about its up axis at a steady rate of game time and calls its
// events in each frame that completes a full turn. Demo content, not part of the
// engine: the sandbox scene's moving part, and small enough to serve scene and script tests.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/described.h"
#include "engine/reflect/event_binding.h"

namespace demo {

class Spinner : public engine::Component {
  public:
    float speed = 90.0f;                   // degrees per second; negative turns the other way
    engine::Ref<engine::Transform> pivot;  // the transform turned; its own when unset
    std::vector<engine::EventBinding> on_turn;

    void on_update() override;

    void SetSpeed(float degrees_per_second) { speed = degrees_per_second; }
    void Reverse() { speed = -speed; }
    // Writes a debug line "NAME: TEXT".
    void Say(const std::string& text);

    int turns() const { return turns_; }

    ENGINE_DESCRIBED(Spinner)

  private:
    float turned_ = 0.0f;  // degrees since the last full turn
    int turns_ = 0;
};

}  // namespace demo
