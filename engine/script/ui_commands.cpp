// Script commands on UI elements: pointer presses on an element, and its text.
//
//   press PATH       pointer down on the centre of the element at PATH (runs one frame)
//   release PATH     pointer up there (one frame)
//   click PATH       both (two frames: each change is seen for a frame)
//   expect text PATH OP "TEXT"
#include "engine/input/input.h"
#include "engine/reflect/registry.h"
#include "engine/script/field_path.h"
#include "engine/script/script_commands.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// The screen centre of an active element, or nothing (with a failed expectation).
std::optional<Vec2> element_centre(ScriptContext& script, const std::string& path) {
    SceneObject* object = find_object_path(script.world(), path);
    std::optional<UiFrame> frame;
    if (object && object->active_in_hierarchy()) frame = frame_of(*object);
    if (!frame) {
        script.expect(false, "an active UI element " + path,
                      !object                         ? "no object"
                      : object->active_in_hierarchy() ? "not under a canvas"
                                                      : "inactive");
        return std::nullopt;
    }
    return frame->screen_rect().center();
}

// Pointer down on the element; false (reported as a failed expectation) when it is not there.
bool press(ScriptContext& script, const ScriptArgs& args) {
    const std::optional<Vec2> at = element_centre(script, args[0].text);
    if (!at) return false;
    Input::of(script.world()).queue_pointer_down(*at);
    script.world().step();
    return true;
}

void release(ScriptContext& script, const ScriptArgs& args) {
    if (const std::optional<Vec2> at = element_centre(script, args[0].text)) {
        Input::of(script.world()).queue_pointer_up(*at);
        script.world().step();
    }
}

void expect_text(ScriptContext& script, const ScriptArgs& args) {
    const std::string& path = args[0].text;
    const std::string expected = args[1].text + " " + show_value(script_value(args[2]));
    SceneObject* object = find_object_path(script.world(), path);
    const Text* text = object ? object->get_component<Text>() : nullptr;
    if (!text) {
        script.expect(false, expected, object ? "no Text on " + path : "no object " + path);
        return;
    }
    script.expect(compare_values(Json(text->text), args[1].text, script_value(args[2])), expected,
                  show_value(Json(text->text)));
}

const bool registered = [] {
    register_script_command(
        "press",
        {"press PATH", 1, 1, [](ScriptContext& s, const ScriptArgs& a) { press(s, a); }, nullptr,
         "pointer down on the centre of the UI element at PATH (runs one frame)"});
    register_script_command(
        "release", {"release PATH", 1, 1, release, nullptr,
                    "pointer up on the centre of the UI element at PATH (runs one frame)"});
    register_script_command(
        "click", {"click PATH", 1, 1,
                  [](ScriptContext& s, const ScriptArgs& a) {
                      // A missing element is one failure, not one per half.
                      if (press(s, a)) release(s, a);
                  },
                  nullptr, "press, then release (two frames: each change is seen for a frame)"});
    register_script_command(
        "expect text", {"expect text PATH OP \"TEXT\"", 3, 3, expect_text,
                        [](ScriptContext& s, const ScriptArgs& a) {
                            if (a[1].quoted || !is_comparison(a[1].text))
                                s.malformed("expected one of == != < <= > >= ~=, got " + a[1].text);
                        },
                        "compares the text of the Text at PATH"});
    return true;
}();

}  // namespace
}  // namespace engine
