#pragma once
// The desktop's key-binding table: which keys press which on-screen controls. A control is
// named by object paths ("Canvas/FireButton"); the first of them that is active in the scene
// is the one pressed, so one table serves scenes with different layouts.
//
//   {"joystick": {"objects": ["Canvas/Joystick"], "up": "w", "left": "a", "down": "s",
//                 "right": "d"},
//    "buttons": [{"key": "space", "objects": ["Canvas/Jump"]}, ...]}
//
// Key names are in lower case, as the input reports them ("space", "e", "left shift").
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/described.h"

namespace engine {

struct KeyBindings {
    struct Button {
        std::string key;
        std::vector<std::string> objects;
    };
    struct Stick {
        std::vector<std::string> objects;
        std::string up, left, down, right;
    };

    std::optional<Stick> joystick;
    std::vector<Button> buttons;

    // Throws a ContentError naming `file` and the place in it.
    static KeyBindings parse(const Json& document, const std::string& file);
    static KeyBindings load(const std::string& file);
};

}  // namespace engine
