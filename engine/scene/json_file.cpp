#include "engine/scene/json_file.h"

#include "engine/reflect/registry.h"

#include <fstream>
#include <sstream>

namespace engine {

Json read_json_file(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw ContentError(file.string(), "", "expected an existing file");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw ContentError(file.string(), "", "expected a readable file");
    return parse_json_text(text.str(), file.string());
}

Json parse_json_text(std::string_view text, const std::string& file) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // A syntax error, or a number too large for a double ("number overflow parsing
        // '1e999'"). The library's text reads "[json.exception.parse_error.101] parse error at
        // line 3, column 1: syntax error ..."; keep what follows the tag.
        std::string what = e.what();
        if (const auto tag_end = what.find("] "); tag_end != std::string::npos)
            what.erase(0, tag_end + 2);
        throw ContentError(file, "", "expected valid JSON (" + what + ")");
    }
}

std::string json_path_key(std::string_view key) {
    std::string out;
    for (const char ch : key) {
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
    return out;
}

}  // namespace engine
