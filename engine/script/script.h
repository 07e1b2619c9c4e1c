#pragma once
// ScriptRunner: runs an automation script (docs/automation.md) against a world, headless on
// its clock. Every line is read and checked before the first one runs.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/script/script_commands.h"

namespace engine {

struct ScriptLine {
    int number = 0;
    std::string text;
    ScriptArgs words;
};

// Splits script text into lines of words: blank and comment lines dropped, "quoted text" and
// [bracketed text] kept whole. Throws ScriptError "LINE: message" for an unclosed quote.
std::vector<ScriptLine> split_script(std::string_view text);

class ScriptRunner {
  public:
    // Dumps go to `out`; failed expectations, errors and the closing count to `report`.
    ScriptRunner(World& world, std::ostream& out, std::ostream& report)
        : world_(world), out_(out), report_(report) {}

    // Larger script files are refused.
    static constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

    // 0 when every expectation held, 1 when one failed, 2 for a malformed script, an unreadable
    // or too large file, a content error or any other failure of a line, reported as
    // FILE:LINE: reason (the rest of the script is not run).
    int run_file(const std::filesystem::path& file);
    int run_text(std::string_view text, const std::string& file);

  private:
    World& world_;
    std::ostream& out_;
    std::ostream& report_;
};

}  // namespace engine
