#pragma once
// `morvath --help-script`: the automation script commands, from the command table.
#include <string>

namespace app {

// Every registered command as a Markdown table (usage, what it does), in name order: the
// commands section of docs/automation.md, which a test keeps equal to it.
std::string script_commands_markdown();

}  // namespace app
