// Script commands that feed input, each running one frame so that the event is applied:
//
//   touch ID begin|move|end X Y     a touch at (X, Y) screen pixels, origin bottom left
//   key down|up NAME
//   joystick X Y                    axes for the first active joystick, applied by the next
//                                   frame (runs no frame)
#include <cmath>

#include "engine/input/input.h"
#include "engine/script/script_commands.h"
#include "engine/ui/joystick.h"

namespace engine {
namespace {

// Both the checks and the runs read coordinates through here, so a value accepted at check time is
// accepted again when the line runs. The finite test has to stand on its own: every comparison
// with NaN is false, so the magnitude test alone would let NaN through. Exactly 1000000 still
// passes.
float coordinate(ScriptContext& script, const ScriptArg& arg) {
    const double v = script_number(script, arg);
    if (!std::isfinite(v) || std::abs(v) > 1e6)
        script.malformed("expected a coordinate, got " + arg.text);
    return static_cast<float>(v);
}

// Returns at the first match, so the message is reached only after the loop has joined all the
// words, as in "expected begin|move|end, got tap". A quoted word never matches, even with the
// right letters.
void check_word(ScriptContext& script, const ScriptArg& arg,
                std::initializer_list<const char*> words) {
    std::string choices;
    for (const char* w : words) {
        if (!arg.quoted && arg.text == w) return;
        if (!choices.empty()) choices += '|';
        choices += w;
    }
    script.malformed("expected " + choices + ", got " + arg.text);
}

// touch() repeats none of these tests. It relies on the id range for its narrowing to int and on
// the word test for its final else.
void check_touch(ScriptContext& s, const ScriptArgs& a) {
    const long long id = script_integer(s, a[0]);
    if (id < 0 || id > 1000) s.malformed("expected a touch id from 0 to 1000, got " + a[0].text);
    check_word(s, a[1], {"begin", "move", "end"});
    coordinate(s, a[2]);
    coordinate(s, a[3]);
}

void touch(ScriptContext& s, const ScriptArgs& a) {
    const int id = static_cast<int>(script_integer(s, a[0]));
    const Vec2 at(coordinate(s, a[2]), coordinate(s, a[3]));
    Input& input = Input::of(s.world());
    // The last branch takes whatever is neither begin nor move, which check_touch has limited to
    // "end".
    if (a[1].text == "begin")
        input.queue_touch_begin(id, at);
    else if (a[1].text == "move")
        input.queue_touch_move(id, at);
    else
        input.queue_touch_end(id, at);
    s.world().step();
}

// Only the direction is checked beforehand; the key name goes to the input queue as written.
void key(ScriptContext& s, const ScriptArgs& a) {
    Input& input = Input::of(s.world());
    if (a[0].text == "down")
        input.queue_key_down(a[1].text);
    else
        input.queue_key_up(a[1].text);
    s.world().step();
}

void joystick(ScriptContext& s, const ScriptArgs& a) {
    const Vec2 axes(coordinate(s, a[0]), coordinate(s, a[1]));
    // A missing joystick counts as a failed expectation and the script goes on, whereas a bad
    // coordinate ends it.
    if (!s.world().find_first<Joystick>()) {
        s.expect(false, "an active Joystick", "none");
        return;
    }
    Input::of(s.world()).queue_stick_axes(axes);
}

// The initializer does the registering while this file's globals are set up; the bool only gives
// it something to initialize. The two numbers in each entry are the least and most arguments,
// tested before the check runs, so the checks may index without looking at the size.
const bool registered = [] {
    register_script_command(
        "touch", {"touch ID begin|move|end X Y", 4, 4, touch, check_touch,
                  "a touch at (X, Y) screen pixels, origin bottom left (runs one frame)"});
    register_script_command("key", {"key down|up NAME", 2, 2, key,
                                    [](ScriptContext& s, const ScriptArgs& a) {
                                        check_word(s, a[0], {"down", "up"});
                                    },
                                    "a key goes down or up (runs one frame)"});
    register_script_command("joystick",
                            {"joystick X Y", 2, 2, joystick,
                             [](ScriptContext& s, const ScriptArgs& a) {
                                 coordinate(s, a[0]);
                                 coordinate(s, a[1]);
                             },
                             "sets the axes of the first active joystick (runs no frame)"});
    return true;
}();

}  // namespace
}  // namespace engine
