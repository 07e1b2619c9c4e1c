#pragma once
// Turns the window's events into the world's input, as a phone would give it: the left mouse
// button is a touch (touch 0 unless a finger holds it), fingers are touches, and keys are
// keys. A bound key also presses its on-screen control, so game code sees only its own input:
// a button key holds a touch on the button's centre while it is down; the joystick keys set
// the stick's axes while no finger drives it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/key_bindings.h"
#include "engine/render/window.h"

namespace engine {

class Joystick;
class World;

class DesktopInput {
  public:
    DesktopInput(World& world, KeyBindings bindings);

    // Queues the event for the next frame; window events other than input are ignored.
    void handle(const WindowEvent& event);
    // Before each frame: the joystick keys held now, onto the stick of the current scene.
    void update();

  private:
    enum class Source { Mouse, Finger, Key };
    struct Contact {
        Source source;
        std::int64_t id;  // finger id, or index of the button binding
        int touch;
        Vec2 position;
    };

    Contact* find(Source source, std::int64_t id);
    void begin(Source source, std::int64_t id, Vec2 position);
    void move(Source source, std::int64_t id, Vec2 position);
    void end(Source source, std::int64_t id);
    void key_down(const std::string& key);
    void key_up(const std::string& key);
    // The first active object of a binding, or nullptr.
    SceneObject* bound_object(const std::vector<std::string>& paths) const;
    Joystick* bound_joystick() const;

    World& world_;
    KeyBindings bindings_;
    std::vector<Contact> contacts_;
    std::vector<std::string> held_keys_;
    bool stick_moved_by_keys_ = false;
};

}  // namespace engine
