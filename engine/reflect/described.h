#pragma once
// The light half of reflection, for headers. A header declares its described types
// (ENGINE_DESCRIBED), names its enumerations' values (ENGINE_ENUM_NAMES) and declares the
// field conversions of its own value types (FieldTraits<T>) with this alone; the JSON library
// is only declared here. Source files that register types or define conversions include
// engine/reflect/registry.h (see there for how a type registers).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

using Json = nlohmann::json;

class Component;
class SceneObject;
class ReadContext;
class WriteContext;
template <class T>
class TypeBuilder;

// How a value type converts to and from JSON:
//   static Json write(const T&, const WriteContext&);
//   static void read(const Json&, T&, ReadContext&);
//   optional: static Target follow(const T&);
template <class T, class Enable = void>
struct FieldTraits;

// The names of an enumeration's values: static constexpr std::pair<E, std::string_view> values[].
template <class E>
struct EnumNames;

// An argument of a bound operation: none, a plain value, or a reference.
using Argument =
    std::variant<std::monostate, bool, int, float, std::string, SceneObject*, Component*>;

enum class ArgumentKind { None, Bool, Int, Float, Text, Object, Component };

}  // namespace engine

#define ENGINE_DESCRIBED(Type) \
  public:                      \
    static void describe(::engine::TypeBuilder<Type>& type);

// Names of an enumeration's values for content files; at global scope, next to the enum:
//   ENGINE_ENUM_NAMES(GunType, {GunType::Normal, "Normal"}, {GunType::Rocket, "Rocket"})
#define ENGINE_ENUM_NAMES(Enum, ...)                                                 \
    template <>                                                                      \
    struct engine::EnumNames<Enum> {                                                 \
        static constexpr std::pair<Enum, std::string_view> values[] = {__VA_ARGS__}; \
    }
