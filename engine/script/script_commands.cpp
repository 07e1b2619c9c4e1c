/*
 * Keeps the table of script commands and gives commands their shared tools: reading arguments,
 * comparing values, printing them and counting expectations. A word of a line goes through
 * script_value, script_integer or script_number; the result can go to compare_values, and the
 * outcome to ScriptContext::expect. A failed expectation is reported and counted, and the command
 * carries on, while a malformed argument throws ScriptError and ends it.
 */
#include "engine/script/script_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_dump.h"

namespace engine {
namespace {

// A function-local static is built on first call, so commands registered by other source files'
// static initialisers find the map ready whatever order those files initialise in. std::less<>
// allows lookup by string_view without making a string.
std::map<std::string, ScriptCommand, std::less<>>& table() {
    static std::map<std::string, ScriptCommand, std::less<>> commands;
    return commands;
}

constexpr double kApproximately = 0.001;

// The tolerance is absolute and applies per number: [1, 2] matches [1.0005, 2], but lists of
// different lengths never match. Whatever is neither two numbers nor two lists must be exactly
// equal.
bool approximately(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number())
        return std::abs(a.get<double>() - b.get<double>()) <= kApproximately;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!approximately(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// Numbers of float fields are floats: 0.1 in a script equals a field set to 0.1.
bool equal(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        // A float field set to 0.1 widens to about 0.1000000015 as a double, so both sides are
        // narrowed to float before the test.
        if (a.is_number_float() || b.is_number_float())
            return static_cast<float>(a.get<double>()) == static_cast<float>(b.get<double>());
        // Two whole numbers stay exact: 16777216 and 16777217 differ here but would be equal as
        // floats.
        return a == b;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!equal(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

}  // namespace

// Must run before the line's command, since expect() prints this place and text with a failure.
void ScriptContext::set_line(const std::string& file, int number, const std::string& text) {
    where_ = file + ":" + std::to_string(number);
    text_ = text;
}

void ScriptContext::expect(bool held, const std::string& expected, const std::string& actual) {
    if (held) {
        ++passed_;
        return;
    }
    ++failed_;
    report_ << where_ << ": expect failed: " << text_ << "\n"
            << "    expected: " << expected << "\n"
            << "    actual:   " << actual << "\n";
}

bool register_script_command(std::string name, ScriptCommand command) {
    table()[std::move(name)] = std::move(command);
    return true;
}

// Returns null for an unknown name. Map entries do not move, so the pointer stays valid when more
// commands are added; registering the same name again changes the command it points to.
const ScriptCommand* find_script_command(std::string_view name) {
    const auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

Json script_value(const ScriptArg& arg) {
    if (arg.quoted) return arg.text;
    // With exceptions turned off, a word that is not JSON comes back as a discarded value instead
    // of throwing.
    Json parsed = Json::parse(arg.text, nullptr, false);
    return parsed.is_discarded() ? Json(arg.text) : parsed;
}

bool is_comparison(std::string_view op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" ||
           op == "~=";
}

bool compare_values(const Json& actual, std::string_view op, const Json& expected) {
    if (op == "==") return equal(actual, expected);
    if (op == "!=") return !equal(actual, expected);
    if (op == "~=") return approximately(actual, expected);
    // Ordering: numbers with numbers, texts with texts.
    int order = 0;
    if (actual.is_number() && expected.is_number()) {
        const double a = actual.get<double>(), b = expected.get<double>();
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else if (actual.is_string() && expected.is_string()) {
        const int c =
            actual.get_ref<const std::string&>().compare(expected.get_ref<const std::string&>());
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        // Unlike types have no order, so 5 < "5" and 5 >= "5" are both false, whereas 5 != "5" is
        // true.
        return false;
    }
    if (op == "<") return order < 0;
    if (op == "<=") return order <= 0;
    if (op == ">") return order > 0;
    if (op == ">=") return order >= 0;
    return false;
}

std::string show_value(const Json& value) {
    Json shown = value;
    tidy_numbers(shown);
    return show_json(shown);
}

std::string show_json(const Json& value, int indent) {
    // The default handler throws on invalid UTF-8; replacing the bytes lets a report be printed in
    // any case.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Counts brackets without building the value, so the depth is known before anything recurses into
// it. [1, [2]] gives 2; brackets inside quotes do not count, and a stray closing one is ignored.
int value_depth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool in_text = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (in_text) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                in_text = false;
        } else if (ch == '"') {
            in_text = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

long long script_integer(ScriptContext& script, const ScriptArg& arg) {
    long long value = 0;
    const char* end = arg.text.data() + arg.text.size();
    const auto [ptr, error] = std::from_chars(arg.text.data(), end, value);
    // from_chars stops at the first character that does not fit: "1.5" leaves ptr at the dot and
    // is refused, as are an empty word and a value too large for long long.
    if (arg.quoted || error != std::errc() || ptr != end)
        script.malformed("expected a whole number, got \"" + arg.text + "\"");
    return value;
}

double script_number(ScriptContext& script, const ScriptArg& arg) {
    // A quoted word becomes null and so fails the number test below, even if it reads "5".
    const Json value = arg.quoted ? Json() : Json::parse(arg.text, nullptr, false);
    if (!value.is_number()) script.malformed("expected a number, got \"" + arg.text + "\"");
    const double number = value.get<double>();
    if (!std::isfinite(number))
        script.malformed("expected a finite number, got \"" + arg.text + "\"");
    return number;
}

}  // namespace engine
