/*
 * Runs a script in two passes over its lines. The text is first split into words, then each line
 * is matched to a registered command and checked, and only when all lines have passed are the
 * resulting steps run in order against the world. A typo on the last line therefore stops the
 * script before its first command has changed anything. Failed expectations are counted in the
 * shared ScriptContext and do not stop the run; exceptions do, with result 2.
 */
#include "engine/script/script.h"

#include "engine/reflect/registry.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// A checked line, ready to run. `line` points into the vector of split lines in run_text, which
// must neither change nor go away while steps exist. `args` holds the words after the command's
// name.
struct Step {
    const ScriptLine* line;
    const ScriptCommand* command;
    ScriptArgs args;
};

// Reads one word at `i`: a quoted text, or a run of characters up to a blank outside brackets.
ScriptArg read_word(std::string_view line, std::size_t& i) {
    ScriptArg word;
    // Only a quote at the very start makes a quoted word. It ends right behind its closing quote,
    // so "a"b gives two words, the quoted a and the bare b.
    if (line[i] == '"') {
        word.quoted = true;
        for (++i; i < line.size(); ++i) {
            const char ch = line[i];
            if (ch == '"') {
                ++i;
                return word;
            }
            if (ch == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                word.text += next == 'n' ? '\n' : next;
            } else {
                word.text += ch;
            }
        }
        throw ScriptError("a quoted text lacks its closing quote");
    }
    // Blanks end the word only at depth 0, so [Root/My Child].Spinner.speed stays one word. Inside
    // brackets, quotes and escapes are kept in the text, unlike in a quoted word.
    int depth = 0;
    bool in_quote = false;
    for (; i < line.size(); ++i) {
        const char ch = line[i];
        if (in_quote) {
            // Appends the backslash here and steps on, so that the shared append at the bottom of
            // the loop adds the escaped character. An escaped quote thus does not close the quoted
            // part.
            if (ch == '\\' && i + 1 < line.size())
                word.text += line[i++];
            else if (ch == '"')
                in_quote = false;
        } else if (ch == '"' && depth > 0) {
            in_quote = true;
        } else if (ch == '[') {
            ++depth;
        } else if (ch == ']' && depth > 0) {
            --depth;
        } else if ((ch == ' ' || ch == '\t') && depth == 0) {
            break;
        }
        word.text += ch;
    }
    // Reached at the end of the line or at a blank outside brackets; only the former can leave
    // something open, since brackets cannot span lines.
    if (depth > 0 || in_quote) throw ScriptError("a '[' lacks its closing ']'");
    return word;
}

std::string usage_of(const ScriptCommand& command) { return " (usage: " + command.usage + ")"; }

}  // namespace

std::vector<ScriptLine> split_script(std::string_view text) {
    std::vector<ScriptLine> lines;
    int number = 0;
    std::size_t start = 0;
    // The test is <= so that the piece after a final line break is visited too; it is empty and
    // gets dropped. With "a\nb", start goes 0, 2, 4 and the loop ends as 4 exceeds the size of 3.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ScriptLine line;
        line.number = number;
        try {
            for (std::size_t i = 0; i < raw.size();) {
                if (raw[i] == ' ' || raw[i] == '\t') {
                    ++i;
                    continue;
                }
                // Tested only where a word would begin, so a#b is a single word.
                if (raw[i] == '#') break;  // a comment runs to the end of the line
                line.words.push_back(read_word(raw, i));
            }
        } catch (const ScriptError& e) {
            // Adds the line number only; run_text puts the file name in front, giving FILE:LINE:
            // message.
            throw ScriptError(std::to_string(number) + ": " + e.what());
        }
        if (line.words.empty()) continue;
        // There is at least one word, so both searches find a character. For "  seed 5  " they
        // give 2 and 7, hence 6 characters. A trailing comment stays in the text, which is used
        // for messages.
        const std::size_t first = raw.find_first_not_of(" \t");
        line.text = std::string(raw.substr(first, raw.find_last_not_of(" \t") - first + 1));
        lines.push_back(std::move(line));
    }
    return lines;
}

int ScriptRunner::run_file(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error code, a path that does not exist throws nothing here; opening it then fails
    // and is reported below.
    if (std::filesystem::is_directory(file, ec)) {
        report_ << file.string() << ": cannot read the script: it is a directory\n";
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    // In pieces, stopping past the limit: an endless file (/dev/zero) ends too.
    char piece[64 * 1024];
    while (in && text.size() <= kMaxScriptBytes) {
        in.read(piece, sizeof piece);
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    // Reading up to the end sets the failure and end flags together. Failure without the end flag
    // means that the file did not open or a read broke off.
    if (!in && !in.eof()) {
        report_ << file.string() << ": cannot read the script\n";
        return 2;
    }
    if (text.size() > kMaxScriptBytes) {
        report_ << file.string() << ": the script is larger than the "
                << kMaxScriptBytes / (1024 * 1024) << " MB a script may be\n";
        return 2;
    }
    return run_text(text, file.string());
}

int ScriptRunner::run_text(std::string_view text, const std::string& file) {
    ScriptContext script(world_, out_, report_);
    std::vector<ScriptLine> lines;
    try {
        lines = split_script(text);
    } catch (const ScriptError& e) {
        report_ << file << ":" << e.what() << "\n";
        return 2;
    }

    // Check every line before running any.
    std::vector<Step> steps;
    for (const ScriptLine& line : lines) {
        script.set_line(file, line.number, line.text);
        const ScriptCommand* command = nullptr;
        std::size_t name_words = 1;
        // Two-word names go first: "store set k 1" finds "store set" and leaves k and 1 as
        // arguments, while "seed 5" finds nothing under both words and falls back to "seed".
        // Quoted words never name a command.
        if (line.words.size() >= 2 && !line.words[0].quoted && !line.words[1].quoted) {
            command = find_script_command(line.words[0].text + " " + line.words[1].text);
            name_words = 2;
        }
        if (!command) {
            command = line.words[0].quoted ? nullptr : find_script_command(line.words[0].text);
            name_words = 1;
        }
        if (!command) {
            report_ << file << ":" << line.number << ": unknown command: " << line.text << "\n";
            return 2;
        }
        ScriptArgs args(line.words.begin() + static_cast<std::ptrdiff_t>(name_words),
                        line.words.end());
        const int count = static_cast<int>(args.size());
        try {
            // A negative max_args means no upper limit. The count is settled before the command's
            // own check, which may then index its arguments freely.
            if (count < command->min_args || (command->max_args >= 0 && count > command->max_args))
                script.malformed("wrong number of arguments");
            for (const ScriptArg& arg : args)
                if (!arg.quoted && value_depth(arg.text) > kMaxValueDepth)
                    script.malformed("a value nested at most " + std::to_string(kMaxValueDepth) +
                                     " deep");
            if (command->check) command->check(script, args);
        } catch (const std::exception& e) {
            report_ << file << ":" << line.number << ": " << e.what() << usage_of(*command) << ": "
                    << line.text << "\n";
            return 2;
        }
        steps.push_back({&line, command, std::move(args)});
    }

    for (const Step& step : steps) {
        script.set_line(file, step.line->number, step.line->text);
        try {
            // Handlers are tried in order, so the general one stands last; placed earlier it would
            // take the errors that the specific ones report in their own form.
            step.command->run(script, step.args);
        } catch (const ScriptError& e) {
            report_ << file << ":" << step.line->number << ": " << e.what()
                    << usage_of(*step.command) << ": " << step.line->text << "\n";
            return 2;
        } catch (const ContentError& e) {
            report_ << "error: " << e.what() << " (" << file << ":" << step.line->number << ")\n";
            return 2;
        } catch (const std::exception& e) {
            // Anything else a command meets (a library's own exception) ends the script the same
            // way, never the program.
            report_ << file << ":" << step.line->number << ": " << e.what() << ": "
                    << step.line->text << "\n";
            return 2;
        }
    }
    report_ << "script: " << script.passed() << " passed, " << script.failed() << " failed\n";
    return script.failed() > 0 ? 1 : 0;
}

}  // namespace engine
