// The script commands of the engine itself: clock and seed, store, device settings, scene
// loads, calls, expectations and dumps.
#include <cstdint>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/reflect/event_binding.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/field_path.h"
#include "engine/script/script_commands.h"
#include "engine/store/store.h"

namespace engine {
namespace {

// The operator must be a bare word; a quoted "==" is refused.
void check_comparison(ScriptContext& script, const ScriptArg& op) {
    if (op.quoted || !is_comparison(op.text))
        script.malformed("expected one of == != < <= > >= ~=, got " + op.text);
}

// A path step the registry cannot know fails the script; a path that leads nowhere fails
// the expectation.
PathValue read(ScriptContext& script, const std::string& path) {
    // Turns an impossible path into a malformed line, which ends the script. A path that merely
    // leads nowhere at the moment comes back with `missing` filled in, and expect_value makes a
    // failed expectation of that. There is no return after malformed, so it must not come back.
    try {
        return read_path(script.world(), path);
    } catch (const std::invalid_argument& e) {
        script.malformed(e.what());
    }
}

// Shared end of the field and store expectations. A nonempty `missing` fails the expectation
// without comparing, since `actual` then holds nothing meaningful, and the reason takes the place
// of the actual value in the report.
void expect_value(ScriptContext& script, const Json& actual, const std::string& missing,
                  const ScriptArg& op, const ScriptArg& expected_arg) {
    const Json expected = script_value(expected_arg);
    const std::string expected_text = op.text + " " + show_value(expected);
    if (!missing.empty()) {
        script.expect(false, expected_text, missing);
        return;
    }
    script.expect(compare_values(actual, op.text, expected), expected_text, show_value(actual));
}

// The caller supplies the two accepted words: on and off for the network, true and false
// elsewhere. Quoted words are refused, so "true" in quotes is not a bool.
bool parse_bool(ScriptContext& script, const ScriptArg& arg, const char* yes, const char* no) {
    if (!arg.quoted && arg.text == yes) return true;
    if (!arg.quoted && arg.text == no) return false;
    script.malformed(std::string("expected ") + yes + " or " + no + ", got " + arg.text);
}

// Converts the words after TYPE.OPERATION to the kind the operation declares. Wrong usage is
// malformed and ends the script. An object that is not there, or lacks the wanted component, sets
// `found` to false instead, so that the caller can fail an expectation and let the script go on.
Argument call_argument(ScriptContext& script, const OperationInfo& op, const ScriptArgs& args,
                       bool& found) {
    found = true;
    if (op.argument == ArgumentKind::None) {
        if (!args.empty()) script.malformed(op.name + " takes no argument");
        return {};
    }
    // The call command takes at most two words, so one argument at most arrives here and looking
    // at the front is enough.
    if (args.empty()) script.malformed(op.name + " takes " + argument_kind_name(op.argument));
    const ScriptArg& a = args.front();
    switch (op.argument) {
        case ArgumentKind::Bool:
            return parse_bool(script, a, "true", "false");
        case ArgumentKind::Int: {
            const long long v = script_integer(script, a);
            // The range test must come before the cast: 2147483648 fits the long long but not an
            // int.
            if (v < INT32_MIN || v > INT32_MAX) script.malformed("the number is out of range");
            return static_cast<int>(v);
        }
        case ArgumentKind::Float:
            return static_cast<float>(script_number(script, a));
        case ArgumentKind::Text:
            return a.text;
        case ArgumentKind::Object:
        case ArgumentKind::Component: {
            SceneObject* object = find_object_path(script.world(), a.text);
            if (!object) {
                found = false;
                return {};
            }
            if (op.argument == ArgumentKind::Object) return object;
            // The operation itself picks the component it accepts from the object. None there is
            // treated like a missing object, not as a malformed line.
            Component* component = op.component_argument(*object);
            found = component != nullptr;
            return component;
        }
        case ArgumentKind::None:
            break;
    }
    return {};
}

// "TYPE.OPERATION" of a registered component type.
std::pair<const TypeInfo*, const OperationInfo*> operation_of(ScriptContext& script,
                                                              const std::string& name) {
    // Splits at the first dot, so everything behind it belongs to the operation's name. The checks
    // run from the outside in, and each failure names the part that was not found. Both returned
    // pointers are valid, as any miss has ended in malformed.
    const auto dot = name.find('.');
    if (dot == std::string::npos) script.malformed("expected TYPE.OPERATION, got " + name);
    const TypeInfo* type = Registry::instance().find(name.substr(0, dot));
    if (!type || !type->is_component())
        script.malformed("no component type " + name.substr(0, dot));
    const OperationInfo* op = type->operation(name.substr(dot + 1));
    if (!op) script.malformed(type->name() + " has no operation " + name.substr(dot + 1));
    return {type, op};
}

// Asks for the current store on each use and keeps no reference between commands.
Store& store() { return Store::current(); }

// ---- arguments: each read the same way when the script is checked and when it runs -------

double time_scale(ScriptContext& script, const ScriptArg& arg) {
    // Written as a negated range so that NaN is refused too: its comparisons are false, and the
    // negation makes the test true. Both ends are allowed, and 0 is a valid scale.
    const double scale = script_number(script, arg);
    if (!(scale >= 0 && scale <= 100)) script.malformed("expected a time scale from 0 to 100");
    return scale;
}

// Limits the value to what an int holds, so 2147483647 is accepted and 2147483648 ends in
// malformed rather than being cut down by the cast.
int stored_integer(ScriptContext& script, const ScriptArg& arg) {
    const long long value = script_integer(script, arg);
    if (value < INT32_MIN || value > INT32_MAX) script.malformed("the number is out of range");
    return static_cast<int>(value);
}

int frame_count(ScriptContext& script, const ScriptArg& arg) {
    // Zero is a valid count; negative counts and those beyond an int are malformed.
    const long long frames = script_integer(script, arg);
    if (frames < 0 || frames > INT32_MAX) script.malformed("expected a count of frames");
    return static_cast<int>(frames);
}

// The message in wait_seconds and the help text of wait spell this limit out, so they have to
// change along with it.
constexpr double kMaxWait = 1e6;

double wait_seconds(ScriptContext& script, const ScriptArg& arg) {
    const double seconds = script_number(script, arg);
    if (seconds < 0 || seconds > kMaxWait) script.malformed("expected seconds from 0 to 1000000");
    return seconds;
}

// Time zones run from 12 hours behind UTC to 14 ahead.
float time_zone_hours(ScriptContext& script, const ScriptArg& arg) {
    // Both ends are included and fractions are kept, so a zone at 5.5 hours can be set.
    const double hours = script_number(script, arg);
    if (hours < -12 || hours > 14) script.malformed("expected hours from UTC, from -12 to 14");
    return static_cast<float>(hours);
}

// What can be known of a call before the scene exists: the operation, and a plain argument.
void check_call(ScriptContext& script, const ScriptArgs& args) {
    // operation_of alone already refuses an unknown type or operation, so a misspelt call is
    // caught before any line has run.
    const OperationInfo& op = *operation_of(script, args[0].text).second;
    // An object path cannot be resolved yet, as earlier lines may still load the scene that holds
    // it. Only the presence of the argument is tested here; call_argument looks the object up when
    // the line runs.
    if (op.argument == ArgumentKind::Object || op.argument == ArgumentKind::Component) {
        if (args.size() < 2)
            script.malformed(op.name + " takes " + argument_kind_name(op.argument));
        return;
    }
    // Needed only to satisfy the signature. The two kinds that can set it to false have returned
    // above, so its value is not looked at.
    bool found = true;
    call_argument(script, op, ScriptArgs(args.begin() + 1, args.end()), found);
}

// Runs `read` on the argument at `index` when checking a line.
template <auto read, std::size_t index = 0>
void check_argument(ScriptContext& script, const ScriptArgs& args) {
    // The value read is dropped; what matters is that the reader ends the line as malformed if the
    // argument is bad. Using the same reader as the run keeps both in agreement. `index` picks the
    // argument, as for store set, where the number comes second, and must lie below the command's
    // least argument count.
    read(script, args[index]);
}

// Registers the commands while this file's globals are initialized. Each entry holds usage, least
// and most arguments, the run function, the check (nullptr where nothing can be tested beforehand)
// and a help text. Checks keep no results: the run functions read their arguments from the words
// again.
const bool registered = [] {
    register_script_command(
        "seed", {"seed N", 1, 1,
                 [](ScriptContext& s, const ScriptArgs& a) {
                     // A negative seed is valid: the cast wraps modulo 2^64, so -1 always gives
                     // the same large seed.
                     s.world().random().seed(static_cast<std::uint64_t>(script_integer(s, a[0])));
                 },
                 check_argument<script_integer>, "reseeds the world's random generator"});

    // Found by its two words together; the runner joins them with a single space before the
    // lookup, so the name here must have exactly one.
    register_script_command("store set", {"store set KEY INT", 2, 2,
                                          [](ScriptContext& s, const ScriptArgs& a) {
                                              store().set_int(a[0].text, stored_integer(s, a[1]));
                                          },
                                          check_argument<stored_integer, 1>,
                                          "writes a whole number to the saved-progress store"});
    register_script_command("store text", {"store text KEY TEXT", 2, 2,
                                           [](ScriptContext&, const ScriptArgs& a) {
                                               // The text is stored as it stands. Even 5 goes in
                                               // through set_string here, whereas store set writes
                                               // a number.
                                               store().set_string(a[0].text, a[1].text);
                                           },
                                           nullptr, "writes a text to the saved-progress store"});
    register_script_command(
        "store clear",
        {"store clear", 0, 0, [](ScriptContext&, const ScriptArgs&) { store().delete_all(); },
         nullptr, "empties the saved-progress store"});

    register_script_command(
        "net", {"net on|off", 1, 1,
                [](ScriptContext& s, const ScriptArgs& a) {
                    // Changes the current device setting at once and runs no frame; the same holds
                    // for language and tz.
                    Device::current().network_reachable = parse_bool(s, a[0], "on", "off");
                },
                [](ScriptContext& s, const ScriptArgs& a) { parse_bool(s, a[0], "on", "off"); },
                "device setting: whether the network is reachable"});
    register_script_command("language", {"language CODE", 1, 1,
                                         [](ScriptContext&, const ScriptArgs& a) {
                                             Device::current().language = a[0].text;
                                         },
                                         nullptr, "device setting: the system language"});
    register_script_command("tz", {"tz HOURS", 1, 1,
                                   [](ScriptContext& s, const ScriptArgs& a) {
                                       Device::current().time_zone_hours = time_zone_hours(s, a[0]);
                                   },
                                   check_argument<time_zone_hours>,
                                   "device setting: the time zone, hours from UTC (-12 to 14)"});

    register_script_command(
        "load",
        {"load N|NAME", 1, 1,
         [](ScriptContext& s, const ScriptArgs& a) {
             SceneManager& scenes = SceneManager::of(s.world());
             long long index = 0;
             // Only a bare word made up entirely of digits is an index. A quoted "3" is a scene
             // name, and so is -1, because of its minus sign.
             const bool by_index = !a[0].quoted && !a[0].text.empty() &&
                                   a[0].text.find_first_not_of("0123456789") == std::string::npos;
             if (by_index) {
                 index = script_integer(s, a[0]);
                 // An index too large for an int is passed as -1, since a plain cast could turn it
                 // into some other number that happens to be a valid scene.
                 scenes.load(index > INT32_MAX ? -1 : static_cast<int>(index));
             } else {
                 scenes.load(a[0].text);
             }
             s.world().step();  // the load happens at the end of this frame
         },
         nullptr,
         "a direct load by build index or scene name; runs the frame at whose end it happens"});
    register_script_command("frames", {"frames N", 1, 1,
                                       [](ScriptContext& s, const ScriptArgs& a) {
                                           // Frames run here, inside the command, so the next line
                                           // of the script sees the world after the last of them.
                                           s.world().step_frames(frame_count(s, a[0]));
                                       },
                                       check_argument<frame_count>, "runs N frames"});
    register_script_command("wait", {"wait SECONDS", 1, 1,
                                     [](ScriptContext& s, const ScriptArgs& a) {
                                         s.world().step_seconds(wait_seconds(s, a[0]));
                                     },
                                     check_argument<wait_seconds>,
                                     "runs SECONDS (0 to 1,000,000) of real time at the target "
                                     "frame rate (in the window: on the real clock)"});
    register_script_command(
        "timescale",
        {"timescale SCALE", 1, 1,
         [](ScriptContext& s, const ScriptArgs& a) {
             // Takes effect without running a frame, so the frames of later lines are the first to
             // use the new scale.
             s.world().time().set_time_scale(static_cast<float>(time_scale(s, a[0])));
         },
         check_argument<time_scale>,
         "sets the world's time scale (0 to 100): game time runs SCALE times real time"});

    register_script_command(
        "call", {"call TYPE.OPERATION [ARG]", 1, 2,
                 [](ScriptContext& s, const ScriptArgs& a) {
                     // Looks the operation up again, as the check passes nothing on to the run.
                     const auto [type, op] = operation_of(s, a[0].text);
                     bool found = true;
                     // The argument is resolved before the target component. When both are
                     // missing, the report therefore names the argument's object.
                     const Argument argument =
                         call_argument(s, *op, ScriptArgs(a.begin() + 1, a.end()), found);
                     if (!found) {
                         // a[1] exists here: `found` turns false only after call_argument has seen
                         // an argument.
                         s.expect(false, "an object " + a[1].text + " to pass", "none");
                         return;
                     }
                     // A type with no active component fails an expectation, and the operation is
                     // not called.
                     Component* component = first_active_component(s.world(), *type);
                     if (!component) {
                         s.expect(false, "an active " + type->name(), "none");
                         return;
                     }
                     op->call(*component, argument);
                 },
                 check_call,
                 "calls a registered operation on the first active component of TYPE; ARG is a "
                 "bool, number or text, or an object path for an object or component argument"});

    // The check covers the operator only. The path is followed when the line runs, so an unknown
    // type or field in it stops the script at that point, after the earlier lines have had their
    // effect.
    register_script_command(
        "expect field", {"expect field TYPE.FIELD[.FIELD...] OP VALUE", 3, 3,
                         [](ScriptContext& s, const ScriptArgs& a) {
                             const PathValue v = read(s, a[0].text);
                             expect_value(s, v.value, v.missing, a[1], a[2]);
                         },
                         [](ScriptContext& s, const ScriptArgs& a) { check_comparison(s, a[1]); },
                         "compares the value at a path (see Paths)"});
    register_script_command(
        "set field",
        {"set field TYPE.FIELD[.FIELD...] VALUE", 2, 2,
         [](ScriptContext& s, const ScriptArgs& a) {
             std::string missing;
             try {
                 // write_path reports in two ways. An exception means that the path or value
                 // cannot be right and ends the script as malformed; a returned text means that
                 // the path leads nowhere at present and becomes a failed expectation.
                 missing = write_path(s.world(), a[0].text, script_value(a[1]));
             } catch (const std::invalid_argument& e) {
                 s.malformed(e.what());
             }
             // Success records nothing, so a set field line adds to the count of failures at most,
             // never to the passes.
             if (!missing.empty()) s.expect(false, "a field to set at " + a[0].text, missing);
         },
         [](ScriptContext& s, const ScriptArgs& a) {
             try {
                 // Refuses beforehand what can be judged without the scene. What lies behind a
                 // reference is left to write_path, which is why the run function handles the same
                 // exception again.
                 check_write_path(s.world(), a[0].text, script_value(a[1]));
             } catch (const std::invalid_argument& e) {
                 s.malformed(e.what());
             }
         },
         "sets an authored field of a component (or its `enabled`, world.time_scale, "
         "world.target_frame_rate) at a path (see Paths) to VALUE, read as a scene file's; "
         "run-time state is refused"});
    register_script_command(
        "expect store",
        {"expect store KEY OP VALUE", 3, 3,
         [](ScriptContext& s, const ScriptArgs& a) {
             // Absent keys read as the default of the value's type: 0 or "".
             const Json expected = script_value(a[2]);
             // The expected value decides how the store is read: a number goes through get_int,
             // anything else through get_string. So for an absent key, "expect store coins == 0"
             // compares 0 with 0 and holds.
             const Json actual = expected.is_number() ? Json(store().get_int(a[0].text))
                                                      : Json(store().get_string(a[0].text));
             // The reason is empty because an absent key has a default to compare and so never
             // counts as missing.
             expect_value(s, actual, "", a[1], a[2]);
         },
         [](ScriptContext& s, const ScriptArgs& a) { check_comparison(s, a[1]); },
         "compares a stored value; an absent key reads 0 against a number, \"\" against a text"});
    register_script_command(
        "expect log",
        {"expect log TEXT", 1, 1,
         [](ScriptContext& s, const ScriptArgs& a) {
             bool found = false;
             // Looks for the text anywhere within a line, with case mattering. A text spread over
             // two captured lines is not found.
             for (const LogLine& line : log::captured())
                 found = found || line.text.find(a[0].text) != std::string::npos;
             // Has to be taken before the clearing, which would leave a count of zero for the
             // failure message.
             const std::size_t count = log::captured().size();
             log::clear_captured();  // the next expect log looks at lines written after this one
             s.expect(found, "a log line containing " + show_value(a[0].text),
                      std::to_string(count) + " lines written, none containing it");
         },
         nullptr, "a log line containing TEXT was written since the previous `expect log`"});
    register_script_command(
        "expect logs",
        {"expect logs OP N", 2, 2,
         [](ScriptContext& s, const ScriptArgs& a) {
             // Counted before the clearing for the same reason. Both log expectations empty the
             // one shared capture, so an expect log placed before this line removes the lines this
             // one would otherwise count.
             const long long count = static_cast<long long>(log::captured().size());
             log::clear_captured();  // as expect log: the next one looks at later lines
             const long long expected = script_integer(s, a[1]);
             s.expect(compare_values(Json(count), a[0].text, Json(expected)),
                      a[0].text + " " + std::to_string(expected) + " lines written",
                      std::to_string(count));
         },
         [](ScriptContext& s, const ScriptArgs& a) {
             // Both arguments can be judged without a world: the operator comes first here, unlike
             // in the field and store expectations, and the count must be a whole number.
             check_comparison(s, a[0]);
             script_integer(s, a[1]);
         },
         "compares the number of log lines written since the previous `expect log` or `expect "
         "logs`"});
    register_script_command(
        "expect active",
        {"expect active PATH true|false", 2, 2,
         [](ScriptContext& s, const ScriptArgs& a) {
             const bool expected = parse_bool(s, a[1], "true", "false");
             SceneObject* object = find_object_path(s.world(), a[0].text);
             // A missing object fails the expectation whichever state was expected; it does not
             // count as inactive. Use expect exists with false to test for absence.
             if (!object) {
                 s.expect(false, std::string("active ") + (expected ? "true" : "false"),
                          "no object " + a[0].text);
                 return;
             }
             // Asks for the state in the hierarchy rather than the object's own flag, so an object
             // switched on under an inactive parent reads false.
             const bool actual = object->active_in_hierarchy();
             s.expect(actual == expected, std::string("active ") + (expected ? "true" : "false"),
                      std::string("active ") + (actual ? "true" : "false"));
         },
         [](ScriptContext& s, const ScriptArgs& a) { parse_bool(s, a[1], "true", "false"); },
         "whether the object at PATH is active in the hierarchy"});

    register_script_command(
        "expect exists",
        {"expect exists PATH true|false", 2, 2,
         [](ScriptContext& s, const ScriptArgs& a) {
             const bool expected = parse_bool(s, a[1], "true", "false");
             const SceneObject* object = find_object_path(s.world(), a[0].text);
             // An object already marked for destruction may still be found by its path, so the
             // mark is tested as well. Unlike in expect active, finding nothing is a proper answer
             // here and satisfies an expected false.
             const bool actual = object && !object->is_destroy_pending();
             s.expect(actual == expected, expected ? "an object " + a[0].text : "none",
                      actual ? "an object " + a[0].text : "none");
         },
         [](ScriptContext& s, const ScriptArgs& a) { parse_bool(s, a[1], "true", "false"); },
         "whether an object is at PATH (destroyed ones and those about to be do not count)"});

    register_script_command(
        "dump", {"dump [PATH]", 0, 1,
                 [](ScriptContext& s, const ScriptArgs& a) {
                     // Without a path the whole world is printed. The text goes to the script's
                     // output stream, apart from the report that receives failures and the closing
                     // count.
                     if (a.empty()) {
                         s.out() << show_json(dump_world(s.world()), 2) << "\n";
                         return;
                     }
                     SceneObject* object = find_object_path(s.world(), a[0].text);
                     // A path without an object counts as a failed expectation, so the script goes
                     // on and prints nothing for this line.
                     if (!object) {
                         s.expect(false, "an object " + a[0].text + " to dump", "none");
                         return;
                     }
                     s.out() << show_json(dump_object(*object), 2) << "\n";
                 },
                 nullptr, "prints the scene, or one object, as JSON with every registered field"});
    return true;
}();

}  // namespace
}  // namespace engine
