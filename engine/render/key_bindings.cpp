/*
 * Turns a JSON document into the table of joystick and button bindings, checking its shape
 * strictly on the way. parse() opens one ReadContext for the file, and nested steps add a Scope to
 * it, so a failure is reported with the path to the offending value. Unknown keys are refused in
 * an object before its members are read. load() takes the same path with a document read from
 * disk.
 */
#include "engine/render/key_bindings.h"

#include <initializer_list>

#include "engine/reflect/registry.h"
#include "engine/scene/json_file.h"

namespace engine {

namespace {

// Fails on a key other than the allowed ones.
void only(const Json& object, std::initializer_list<const char*> keys, ReadContext& c) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) {
            // The scope adds the unknown key itself to the path, so the error points at that key
            // and not at the object around it.
            ReadContext::Scope at(c, json_path_key(key));
            std::string expected = "one of";
            for (const char* k : keys) expected += std::string(" ") + k;
            c.fail(expected);
        }
    }
}

std::string read_key(const Json& object, const char* name, ReadContext& c) {
    ReadContext::Scope at(c, name);
    if (!object.contains(name)) c.fail("a key name");
    std::string key;
    FieldTraits<std::string>::read(object[name], key, c);
    if (key.empty()) c.fail("a key name that is not empty");
    return key;
}

std::vector<std::string> read_objects(const Json& object, ReadContext& c) {
    ReadContext::Scope at(c, "objects");
    std::vector<std::string> paths;
    if (!object.contains("objects")) c.fail("a list of object paths");
    FieldTraits<std::vector<std::string>>::read(object["objects"], paths, c);
    if (paths.empty()) c.fail("at least one object path");
    return paths;
}

}  // namespace

KeyBindings KeyBindings::parse(const Json& document, const std::string& file) {
    ReadContext c(file);
    if (!document.is_object()) c.fail("an object with \"joystick\" and \"buttons\"");
    only(document, {"joystick", "buttons"}, c);
    // Both sections are optional: an empty object parses to a table with no joystick and no
    // buttons.
    KeyBindings bindings;
    if (document.contains("joystick")) {
        ReadContext::Scope at(c, "joystick");
        const Json& j = document["joystick"];
        if (!j.is_object()) c.fail("an object");
        only(j, {"objects", "up", "left", "down", "right"}, c);
        // Braced initialisers are evaluated left to right and fill Stick in its field order, so
        // reordering the fields would silently swap directions.
        bindings.joystick = Stick{read_objects(j, c), read_key(j, "up", c), read_key(j, "left", c),
                                  read_key(j, "down", c), read_key(j, "right", c)};
    }
    if (document.contains("buttons")) {
        ReadContext::Scope at(c, "buttons");
        const Json& list = document["buttons"];
        if (!list.is_array()) c.fail("a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            ReadContext::Scope item(c, std::to_string(i));
            if (!list[i].is_object()) c.fail("an object with \"key\" and \"objects\"");
            only(list[i], {"key", "objects"}, c);
            bindings.buttons.push_back({read_key(list[i], "key", c), read_objects(list[i], c)});
        }
    }
    return bindings;
}

KeyBindings KeyBindings::load(const std::string& file) { return parse(read_json_file(file), file); }

}  // namespace engine
