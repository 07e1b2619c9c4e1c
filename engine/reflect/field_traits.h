#pragma once
// Field values to and from JSON: the conversions of plain values, enumerations, lists and
// references, and the contexts that say where in which file a value is read. Other modules
// specialise FieldTraits<T> for their own value types (declared with described.h, defined in
// their source files).
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/described.h"

namespace engine {

// A content error: what was expected, where (file and JSON path inside it).
class ContentError : public std::runtime_error {
  public:
    ContentError(std::string file, std::string json_path, std::string expected)
        : std::runtime_error(file + ": " + (json_path.empty() ? "/" : json_path) + ": " + expected),
          file_(std::move(file)),
          json_path_(std::move(json_path)),
          expected_(std::move(expected)) {}
    const std::string& file() const { return file_; }
    const std::string& json_path() const { return json_path_; }
    const std::string& expected() const { return expected_; }

  private:
    std::string file_, json_path_, expected_;
};

// Reading field values: knows where in which file it is, and resolves references once the
// whole tree being read exists.
class ReadContext {
  public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}
    virtual ~ReadContext() = default;

    const std::string& file() const { return file_; }
    std::string json_path() const;
    // Throws a ContentError at the current path.
    [[noreturn]] void fail(const std::string& expected) const;
    // Fails with "expected one of A B C".
    [[noreturn]] void fail_one_of(const std::vector<std::string_view>& names) const;

    // Enters a key or index of the document for the length of a scope.
    class Scope {
      public:
        Scope(ReadContext& context, std::string key) : context_(context) {
            context_.path_.push_back(std::move(key));
        }
        ~Scope() { context_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ReadContext& context_;
    };

    // Resolves a reference (see content/README.md for its forms) to an object; `assign` is
    // called before the tree's components are created, with nullptr for a null reference.
    // The default fails: plain records do not hold references.
    virtual void resolve_object(const Json& reference, std::function<void(SceneObject*)> assign);
    // A named asset of a kind ("sprite", "clip", a record type name ...), or nullptr.
    virtual const void* find_asset(std::string_view kind, std::string_view name);

  private:
    std::string file_;
    std::vector<std::string> path_;
};

// Writing field values: how to name a referenced object.
class WriteContext {
  public:
    virtual ~WriteContext() = default;
    // By default the object's path from its root, "Root/Child"; null for none.
    virtual Json object_reference(const SceneObject* object) const;
};

// Where a field or operation argument leads when a script follows it.
using Target = std::variant<std::monostate, SceneObject*, Component*>;

// ---- value conversions --------------------------------------------------------------

template <>
struct FieldTraits<bool> {
    static Json write(bool v, const WriteContext&) { return v; }
    static void read(const Json& j, bool& v, ReadContext& c);
};
template <>
struct FieldTraits<int> {
    static Json write(int v, const WriteContext&) { return v; }
    static void read(const Json& j, int& v, ReadContext& c);
};
template <>
struct FieldTraits<float> {
    static Json write(float v, const WriteContext&) { return v; }
    static void read(const Json& j, float& v, ReadContext& c);
};
template <>
struct FieldTraits<double> {
    static Json write(double v, const WriteContext&) { return v; }
    static void read(const Json& j, double& v, ReadContext& c);
};
template <>
struct FieldTraits<std::string> {
    static Json write(const std::string& v, const WriteContext&) { return v; }
    static void read(const Json& j, std::string& v, ReadContext& c);
};
template <>
struct FieldTraits<Vec2> {
    static Json write(const Vec2& v, const WriteContext&) { return {v.x, v.y}; }
    static void read(const Json& j, Vec2& v, ReadContext& c);
};
template <>
struct FieldTraits<Vec3> {
    static Json write(const Vec3& v, const WriteContext&) { return {v.x, v.y, v.z}; }
    static void read(const Json& j, Vec3& v, ReadContext& c);
};
template <>
struct FieldTraits<Color> {
    static Json write(const Color& v, const WriteContext&) { return {v.r, v.g, v.b, v.a}; }
    // [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void read(const Json& j, Color& v, ReadContext& c);
};

// Enumerations: by name or by value.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Json write(E v, const WriteContext&) {
        for (const auto& [value, name] : EnumNames<E>::values)
            if (value == v) return std::string(name);
        return static_cast<long long>(v);
    }
    static void read(const Json& j, E& v, ReadContext& c) {
        if (j.is_string()) {
            for (const auto& [value, name] : EnumNames<E>::values)
                if (name == j.get_ref<const std::string&>()) {
                    v = value;
                    return;
                }
        } else if (j.is_number_integer()) {
            for (const auto& [value, name] : EnumNames<E>::values)
                if (static_cast<long long>(value) == j.get<long long>()) {
                    v = value;
                    return;
                }
        }
        std::vector<std::string_view> names;
        for (const auto& entry : EnumNames<E>::values) names.push_back(entry.second);
        c.fail_one_of(names);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static Json write(const std::vector<T>& v, const WriteContext& w) {
        Json out = Json::array();
        for (const T& item : v) out.push_back(FieldTraits<T>::write(item, w));
        return out;
    }
    static void read(const Json& j, std::vector<T>& v, ReadContext& c) {
        if (!j.is_array()) c.fail("a list");
        // Sized first: references resolve later into elements that must not move.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope scope(c, std::to_string(i));
            FieldTraits<T>::read(j[i], v[i], c);
        }
    }
    // A list of references: scripts follow one element.
    static Target follow_element(const std::vector<T>& v, std::size_t index) requires
        requires(const T& t) {
        FieldTraits<T>::follow(t);
    }
    { return index < v.size() ? FieldTraits<T>::follow(v[index]) : Target{}; }
};

template <>
struct FieldTraits<Ref<SceneObject>> {
    static Json write(const Ref<SceneObject>& v, const WriteContext& w) {
        return w.object_reference(v.get());
    }
    static void read(const Json& j, Ref<SceneObject>& v, ReadContext& c) {
        c.resolve_object(j, [&v](SceneObject* o) { v = Ref<SceneObject>(o); });
    }
    static Target follow(const Ref<SceneObject>& v) {
        return v ? Target(v.get()) : Target(std::monostate{});
    }
};
template <>
struct FieldTraits<Ref<Transform>> {
    static Json write(const Ref<Transform>& v, const WriteContext& w) {
        return w.object_reference(v ? &v->object() : nullptr);
    }
    static void read(const Json& j, Ref<Transform>& v, ReadContext& c) {
        c.resolve_object(
            j, [&v](SceneObject* o) { v = o ? Ref<Transform>(o->transform()) : nullptr; });
    }
    static Target follow(const Ref<Transform>& v) {
        return v ? Target(&v->object()) : Target(std::monostate{});
    }
};
// A component reference names an object; the first component of the type on it is taken.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Json write(const Ref<T>& v, const WriteContext& w) {
        return w.object_reference(v ? &v->object() : nullptr);
    }
    static void read(const Json& j, Ref<T>& v, ReadContext& c) {
        const std::string where = c.json_path();
        const std::string file = c.file();
        c.resolve_object(j, [&v, where, file](SceneObject* o) {
            if (!o) {
                v = nullptr;
                return;
            }
            T* component = o->get_component<T>();
            if (!component)
                throw ContentError(file, where,
                                   "expected an object with the referenced component type");
            v = Ref<T>(component);
        });
    }
    static Target follow(const Ref<T>& v) {
        return v ? Target(static_cast<Component*>(v.get())) : Target(std::monostate{});
    }
};

}  // namespace engine
