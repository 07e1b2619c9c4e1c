#pragma once
// The command table of automation scripts (docs/automation.md). Modules add their commands
// from their own source files:
//
//   namespace {
//   const bool registered = engine::register_script_command(
//       "press", {"press BUTTON", 1, 1, [](engine::ScriptContext& script, const engine::ScriptArgs&
//       args) {
//           ...
//       }});
//   }
//
// A command's name is one word ("frames") or two ("expect text"); for each line the first two
// words are looked up before the first one alone.
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/reflect/described.h"

namespace engine {

// One word of a line; a quoted word ("Not enough coin") comes without its quotes.
struct ScriptArg {
    std::string text;
    bool quoted = false;
};
using ScriptArgs = std::vector<ScriptArg>;

// A line that cannot be carried out as written: the script stops and exits 2.
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a command works with while its line runs.
class ScriptContext {
  public:
    ScriptContext(World& world, std::ostream& out, std::ostream& report)
        : world_(world), out_(out), report_(report) {}

    World& world() { return world_; }
    // Printed results (dumps).
    std::ostream& out() { return out_; }

    // An expectation of the line. A failed one prints the line with the expected and actual
    // values, and the script exits 1 at its end.
    void expect(bool held, const std::string& expected, const std::string& actual);
    [[noreturn]] void malformed(const std::string& message) const { throw ScriptError(message); }

    // Set by the runner for each line.
    void set_line(const std::string& file, int number, const std::string& text);
    int passed() const { return passed_; }
    int failed() const { return failed_; }

  private:
    World& world_;
    std::ostream& out_;
    std::ostream& report_;
    std::string where_;
    std::string text_;
    int passed_ = 0;
    int failed_ = 0;
};

struct ScriptCommand {
    std::string usage;  // "frames N": shown with errors
    int min_args = 0;
    int max_args = 0;  // -1 for any number
    std::function<void(ScriptContext&, const ScriptArgs&)> run;
    // Optional: checks the arguments before the script starts (calls malformed()).
    std::function<void(ScriptContext&, const ScriptArgs&)> check = nullptr;
};

// Adds a command; a second one of the same name replaces the first. Returns true, for use in a
// static initialiser.
bool register_script_command(std::string name, ScriptCommand command);
const ScriptCommand* find_script_command(std::string_view name);

// ---- helpers for commands ------------------------------------------------------------

// A value as written in a script: a quoted word is a text; otherwise JSON (10, 1.5, true,
// null, [1, 2, 3]), or else the bare word as a text (an enumeration name).
Json script_value(const ScriptArg& arg);
// == != < <= > >= and ~= (numbers within 0.001, element by element for lists).
bool is_comparison(std::string_view op);
bool compare_values(const Json& actual, std::string_view op, const Json& expected);
// A value as a report shows it: JSON, texts in quotes.
std::string show_value(const Json& value);
// JSON as printed, with `indent` (-1: one line); bytes that are not UTF-8 show as U+FFFD.
std::string show_json(const Json& value, int indent = -1);
// Lists and objects in a value may nest this deep; the runner checks every word of a script.
constexpr int kMaxValueDepth = 64;
// How deep lists and objects nest in a word written as JSON.
int value_depth(std::string_view text);
// Whole and real numbers of a line; malformed() otherwise.
long long script_integer(ScriptContext& script, const ScriptArg& arg);
double script_number(ScriptContext& script, const ScriptArg& arg);

}  // namespace engine
