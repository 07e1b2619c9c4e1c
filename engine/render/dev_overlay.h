#pragma once
// Developer overlays over the game's picture, drawn with Dear ImGui (desktop only):
//   F3  frame times: a graph of the last frames' work, the time of each phase of the world's
//       frame, and the render phase's parts (drawing, presenting, waiting for the next frame)
//   F1  inspector: the scene tree; for the selected object, every registered field of each
//       of its components, read-only run-time state included, as the registry dumps it
// Both are off until their key is pressed. While the pointer is over an overlay's window,
// the game does not see its presses.
#include <array>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/world.h"

union SDL_Event;

namespace engine {

class SceneObject;
class Window;

// The parts of one frame, in seconds.
struct FrameParts {
    std::array<float, kPhaseCount> phases{};  // the world's, World::phase_seconds
    // The render phase as the window sees it:
    float draw = 0.0f;     // the renderer
    float present = 0.0f;  // the swap
    float wait = 0.0f;     // sleeping out the rest of the period

    // Seconds of work: the whole frame but the wait.
    float busy() const;
};

class DevOverlay {
  public:
    static constexpr int kHistory = 240;

    // nullptr, with the reason in `error`, when ImGui cannot start on the window.
    static std::unique_ptr<DevOverlay> open(Window& window, std::string& error);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // A window event: true when the overlays take it (F1, F3, the pointer over an overlay).
    bool take(const SDL_Event& event);
    bool visible() const { return show_frames_ || show_inspector_; }

    // The parts of the frame just finished.
    void record(const FrameParts& parts);
    // Draws the overlays that are on into the bound framebuffer.
    void draw(World& world);

  private:
    DevOverlay() = default;
    void draw_frames();
    void draw_inspector(World& world);
    void draw_tree(SceneObject& object);

    bool show_frames_ = false;
    bool show_inspector_ = false;
    std::array<FrameParts, kHistory> history_{};
    std::size_t next_ = 0;
    Ref<SceneObject> selected_;
};

}  // namespace engine
