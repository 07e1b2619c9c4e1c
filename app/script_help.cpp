#include "app/script_help.h"

#include "engine/script/script_commands.h"

namespace app {

std::string script_commands_markdown() {
    std::string out = "| command | effect |\n|---|---|\n";
    for (const auto& [name, command] : engine::script_commands()) {
        std::string usage;
        for (const char c : command->usage) {
            // A bar inside a table cell ends the cell unless escaped.
            if (c == '|') usage += '\\';
            usage += c;
        }
        out += "| `" + usage + "` | " + command->help + " |\n";
    }
    return out;
}

}  // namespace app
