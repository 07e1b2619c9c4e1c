/*
 * Checks JSON values and stores them as plain C++ values, reporting a misfit with the file and the
 * path to it. A failed check ends in ReadContext::fail, which throws, so the code after it can
 * rely on the shape. The base contexts give the defaults: object references are refused when
 * reading and written as a path of names.
 */
#include "engine/reflect/field_traits.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace engine {

// ---- contexts -----------------------------------------------------------------------

std::string ReadContext::json_path() const {
    // The open scopes give the keys: "fields" then "speed" makes /fields/speed. With none open the
    // text is empty, which ContentError shows as /.
    std::string out;
    for (const std::string& key : path_) out += "/" + key;
    return out;
}

void ReadContext::fail(const std::string& expected) const {
    throw ContentError(file_, json_path(), "expected " + expected);
}

void ReadContext::fail_one_of(const std::vector<std::string_view>& names) const {
    std::string expected = "one of";
    for (std::string_view name : names) expected.append(" ").append(name);
    fail(expected);
}

void ReadContext::resolve_object(const Json&, std::function<void(SceneObject*)>) {
    fail("no object reference here");
}

const void* ReadContext::find_asset(std::string_view, std::string_view) { return nullptr; }

Json WriteContext::object_reference(const SceneObject* object) const {
    if (!object) return nullptr;
    std::string path = object->name();
    // Each parent goes in front: Panel under Canvas starts as Panel and becomes Canvas/Panel.
    for (const Transform* t = object->transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

// ---- plain values -------------------------------------------------------------------

void FieldTraits<bool>::read(const Json& j, bool& v, ReadContext& c) {
    if (!j.is_boolean()) c.fail("true or false");
    v = j.get<bool>();
}

void FieldTraits<int>::read(const Json& j, int& v, ReadContext& c) {
    if (j.is_number_integer()) {
        // The wider type lets 2147483648 be refused instead of cut to an int. A written 2.0 is no
        // integer to the JSON library and fails too.
        const auto n = j.get<long long>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            v = static_cast<int>(n);
            return;
        }
    }
    c.fail("a whole number");
}

void FieldTraits<float>::read(const Json& j, float& v, ReadContext& c) {
    if (!j.is_number()) c.fail("a number");
    v = j.get<float>();
}

void FieldTraits<double>::read(const Json& j, double& v, ReadContext& c) {
    if (!j.is_number()) c.fail("a number");
    v = j.get<double>();
}

void FieldTraits<std::string>::read(const Json& j, std::string& v, ReadContext& c) {
    if (!j.is_string()) c.fail("a text");
    v = j.get<std::string>();
}

namespace {
// Writes through a pointer to the first member, so x, y and z must be floats laid out in that
// order without gaps. A wrong entry at index 1 throws after out[0] is set.
template <int N>
void read_floats(const Json& j, float* out, ReadContext& c, const char* expected) {
    if (!j.is_array() || j.size() != N) c.fail(expected);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) c.fail(expected);
        out[i] = j[i].get<float>();
    }
}
}  // namespace

void FieldTraits<Vec2>::read(const Json& j, Vec2& v, ReadContext& c) {
    read_floats<2>(j, &v.x, c, "[x, y]");
}

void FieldTraits<Vec3>::read(const Json& j, Vec3& v, ReadContext& c) {
    read_floats<3>(j, &v.x, c, "[x, y, z]");
}

void FieldTraits<Color>::read(const Json& j, Color& v, ReadContext& c) {
    constexpr const char* kExpected = "a colour: [r, g, b], [r, g, b, a] or \"#rrggbb[aa]\"";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        const bool shape_ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                              std::all_of(s.begin() + 1, s.end(), [](char ch) {
                                  return std::isxdigit(static_cast<unsigned char>(ch));
                              });
        if (!shape_ok) c.fail(kExpected);
        // Channel i starts at character 1 + 2i: in "#ff8000" channel 1 is "80", 128 / 255, about
        // 0.5.
        auto channel = [&](int i) {
            return static_cast<float>(std::strtol(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) /
                   255.0f;
        };
        v = {channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.fail(kExpected);
    // Alpha stays 1 for three entries. Numbers are kept as given, without clamping, and v is set
    // only once all have passed.
    float rgba[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) c.fail(kExpected);
        rgba[i] = j[i].get<float>();
    }
    v = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace engine
