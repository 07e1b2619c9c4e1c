#pragma once
// Reading content files.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/reflect/described.h"

namespace engine {

// Reads and parses a JSON file; a missing, unreadable or malformed file is a ContentError
// naming it.
Json read_json_file(const std::filesystem::path& file);
// Parses JSON text; a syntax error is a ContentError naming `file` with the line and column.
Json parse_json_text(std::string_view text, const std::string& file);

// A key as one step of a JSON path ("/" and "~" escaped as in a JSON pointer).
std::string json_path_key(std::string_view key);

}  // namespace engine
