#pragma once
// The component registry: every component type and plain record type registers its name,
// its fields (authored ones, and read-only run-time state) and the operations a scene may
// bind to a button or an animation event. One registry serves scene loading, cloning,
// state dumps and the automation scripts.
//
// Declaring a described type:
//
//   class Mover : public engine::Component {
//   public:
//       float speed = 1;
//       void Stop();
//       ENGINE_DESCRIBED(Mover)
//   private:
//       float travelled_ = 0;
//   };
//
// and next to its definitions:
//
//   ENGINE_REGISTER_COMPONENT(Mover, engine::Component) {
//       type.field("speed", &Mover::speed);
//       type.read_only("travelled", &Mover::travelled_);
//       type.operation("Stop", &Mover::Stop);
//   }
//
// Plain records use ENGINE_DESCRIBED and ENGINE_REGISTER_RECORD(Type) the same way; enums
// give their names with ENGINE_ENUM_NAMES. Field values convert to and from JSON through
// FieldTraits<T> (field_traits.h), which other modules specialise for their own value types.
//
// A type may also describe methods to be called by name with run-time arguments, and carry
// attributes (plain values the code looks up by their type), on itself and on its methods:
//
//   ENGINE_REGISTER_COMPONENT(Level, engine::Component) {
//       type.method("OnEnd", &Level::OnEnd).attribute(Marker{1});
//       type.method("OnCheckpoint", &Level::OnCheckpoint).visibility(Visibility::Private);
//       type.attribute(Persistent{true});
//   }
//
// Other classes that only need that register with ENGINE_REGISTER_CLASS(Type, Base). Lookups
// walk the registered bases and stop at the first base that is not registered.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/reflect/described.h"
#include "engine/reflect/field_traits.h"

namespace engine {

// ---- type descriptions --------------------------------------------------------------

struct FieldInfo {
    std::string name;
    bool read_only = false;
    std::function<Json(const void* self, const WriteContext&)> write;
    std::function<void(void* self, const Json&, ReadContext&)> read;  // empty when read-only
    std::function<Target(const void* self)> follow;                   // empty for plain values
    // For lists of references: where element `index` leads (empty for other fields).
    std::function<Target(const void* self, std::size_t index)> follow_element;
};

struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    // Calls it on `self` with `argument`, which the caller has checked against the kind.
    std::function<void(Component& self, const Argument& argument)> call;
    // For a component argument: the component of the parameter's type on an object, or nullptr.
    std::function<Component*(const SceneObject& object)> component_argument;
};

// How a described method was declared.
enum class Visibility { Public, Protected, Private };

class TypeInfo;

struct MethodInfo {
    std::string name;
    Visibility visibility = Visibility::Public;
    // It overrides a virtual method of a base, described there too.
    bool overrides = false;
    std::vector<std::any> attributes;
    const TypeInfo* declared_in = nullptr;
    // Calls the method on `self` (a pointer to `declared_in`'s type) with `arguments`; a count
    // or a type that does not fit throws std::invalid_argument.
    std::function<void(void* self, const std::vector<std::any>& arguments)> invoke;
};

// The first attribute of type A in a list, or nullptr.
template <class A>
const A* find_attribute(const std::vector<std::any>& attributes) {
    for (const std::any& a : attributes)
        if (const A* found = std::any_cast<A>(&a)) return found;
    return nullptr;
}

class TypeInfo {
  public:
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    bool is_component() const { return static_cast<bool>(create_component_); }
    bool is_record() const { return static_cast<bool>(create_record_); }
    // The registered base, or nullptr.
    const TypeInfo* base() const;
    bool is_a(const TypeInfo& other) const;

    // Own fields and those of every registered base, base first.
    std::vector<const FieldInfo*> fields() const;
    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;

    // Its own described methods, in the order described.
    const std::vector<std::unique_ptr<MethodInfo>>& methods() const { return methods_; }
    // The attribute of type A on the type itself, or also on its registered bases when
    // `inherit` (the nearest wins); nullptr when none carries it.
    template <class A>
    const A* attribute(bool inherit) const {
        for (const TypeInfo* t = this; t; t = inherit ? t->base() : nullptr)
            if (const A* a = find_attribute<A>(t->attributes_)) return a;
        return nullptr;
    }
    // A pointer to this type as a pointer to its base.
    void* to_base(void* self) const { return to_base_(self); }
    // Whether it derives from Trackable, and `object` as a pointer to this type (nullptr when
    // it is not one, or not yet: under construction).
    bool is_trackable() const { return static_cast<bool>(from_trackable_); }
    void* from_trackable(Trackable& object) const {
        return from_trackable_ ? from_trackable_(object) : nullptr;
    }

    // nullptr for an abstract component type.
    std::unique_ptr<Component> create_component() const { return create_component_(); }
    // A default-made plain record, owned by the pointer.
    std::shared_ptr<void> create_record() const { return create_record_(); }

    // What is wrong with a loaded value as a whole (its own check after those of its bases),
    // or an empty text. Loading reports it as a content error.
    std::string check(const void* self) const;

  private:
    template <class T>
    friend class TypeBuilder;
    friend class Registry;

    std::string name_;
    std::type_index type_ = typeid(void);
    std::type_index base_ = typeid(void);
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    std::vector<std::unique_ptr<MethodInfo>> methods_;
    std::vector<std::any> attributes_;
    std::function<void*(void*)> to_base_;
    std::function<void*(Trackable&)> from_trackable_;
    std::function<std::unique_ptr<Component>()> create_component_;
    std::function<std::shared_ptr<void>()> create_record_;
    std::function<std::string(const void* self)> check_;
};

namespace detail {
template <class A>
struct ArgumentOf;
template <>
struct ArgumentOf<bool> {
    static constexpr ArgumentKind kind = ArgumentKind::Bool;
    static bool get(const Argument& a) { return std::get<bool>(a); }
};
template <>
struct ArgumentOf<int> {
    static constexpr ArgumentKind kind = ArgumentKind::Int;
    static int get(const Argument& a) { return std::get<int>(a); }
};
template <>
struct ArgumentOf<float> {
    static constexpr ArgumentKind kind = ArgumentKind::Float;
    static float get(const Argument& a) { return std::get<float>(a); }
};
template <>
struct ArgumentOf<std::string> {
    static constexpr ArgumentKind kind = ArgumentKind::Text;
    static const std::string& get(const Argument& a) { return std::get<std::string>(a); }
};
template <>
struct ArgumentOf<SceneObject*> {
    static constexpr ArgumentKind kind = ArgumentKind::Object;
    static SceneObject* get(const Argument& a) { return std::get<SceneObject*>(a); }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ArgumentOf<C*> {
    static constexpr ArgumentKind kind = ArgumentKind::Component;
    static C* get(const Argument& a) { return dynamic_cast<C*>(std::get<Component*>(a)); }
};
}  // namespace detail

class MethodBuilder {
  public:
    explicit MethodBuilder(MethodInfo& info) : info_(info) {}
    MethodBuilder& visibility(Visibility visibility) {
        info_.visibility = visibility;
        return *this;
    }
    MethodBuilder& overrides() {
        info_.overrides = true;
        return *this;
    }
    template <class A>
    MethodBuilder& attribute(A a) {
        info_.attributes.emplace_back(std::move(a));
        return *this;
    }

  private:
    MethodInfo& info_;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A method to be called by name with run-time arguments.
    template <class Owner, class... Args>
    MethodBuilder method(std::string name, void (Owner::*m)(Args...)) {
        static_assert(std::is_base_of_v<Owner, T>);
        auto method = std::make_unique<MethodInfo>();
        method->name = name;
        method->declared_in = &info_;
        method->invoke = [m, name](void* self, const std::vector<std::any>& arguments) {
            if (arguments.size() != sizeof...(Args))
                throw std::invalid_argument(name + " takes " + std::to_string(sizeof...(Args)) +
                                            " arguments, not " + std::to_string(arguments.size()));
            call(static_cast<T*>(self), m, arguments, name, std::index_sequence_for<Args...>{});
        };
        MethodInfo& ref = *method;
        info_.methods_.push_back(std::move(method));
        return MethodBuilder(ref);
    }
    template <class A>
    TypeBuilder& attribute(A a) {
        info_.attributes_.emplace_back(std::move(a));
        return *this;
    }

    // An authored field: loaded, cloned and dumped.
    template <class Owner, class V>
    TypeBuilder& field(std::string name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f = describe(std::move(name), member);
        f.read = [member](void* self, const Json& j, ReadContext& c) {
            FieldTraits<V>::read(j, static_cast<T*>(self)->*member, c);
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }
    // Run-time state: dumped and readable by scripts, never loaded.
    template <class Owner, class V>
    TypeBuilder& read_only(std::string name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f = describe(std::move(name), member);
        f.read_only = true;
        info_.fields_.push_back(std::move(f));
        return *this;
    }
    // A computed value, read-only.
    template <class V>
    TypeBuilder& property(std::string name, std::function<V(const T&)> getter) {
        FieldInfo f;
        f.name = std::move(name);
        f.read_only = true;
        f.write = [getter](const void* self, const WriteContext& w) {
            return FieldTraits<V>::write(getter(*static_cast<const T*>(self)), w);
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    // An operation a scene may bind: no argument, or one bool, int, float, text, object or
    // component.
    // A check of the loaded value as a whole, for rules between fields ("a list of at least
    // count + 1 entries"): what is wrong, as the rest of a content error ("expected ..."), or
    // an empty text. Loading runs a component's once the file's references are resolved, a
    // plain record's as soon as its fields are read.
    TypeBuilder& check(std::function<std::string(const T&)> check) {
        info_.check_ = [check = std::move(check)](const void* self) {
            return check(*static_cast<const T*>(self));
        };
        return *this;
    }

    template <class Owner>
    TypeBuilder& operation(std::string name, void (Owner::*method)()) {
        info_.operations_.push_back(
            {std::move(name), ArgumentKind::None,
             [method](Component& self, const Argument&) { (static_cast<T&>(self).*method)(); },
             nullptr});
        return *this;
    }
    template <class Owner, class A>
    TypeBuilder& operation(std::string name, void (Owner::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        OperationInfo op{std::move(name), detail::ArgumentOf<Plain>::kind,
                         [method](Component& self, const Argument& a) {
                             (static_cast<T&>(self).*method)(detail::ArgumentOf<Plain>::get(a));
                         },
                         nullptr};
        if constexpr (detail::ArgumentOf<Plain>::kind == ArgumentKind::Component) {
            op.component_argument = [](const SceneObject& object) -> Component* {
                return object.get_component<std::remove_pointer_t<Plain>>();
            };
        }
        info_.operations_.push_back(std::move(op));
        return *this;
    }

  private:
    template <class Owner, class... Args, std::size_t... I>
    static void call(T* self, void (Owner::*m)(Args...), const std::vector<std::any>& arguments,
                     const std::string& name, std::index_sequence<I...>) {
        (self->*m)(argument<Args>(arguments, I, name)...);
    }
    template <class A>
    static const std::decay_t<A>& argument(const std::vector<std::any>& arguments,
                                           std::size_t index, const std::string& method) {
        const auto* value = std::any_cast<std::decay_t<A>>(&arguments[index]);
        if (!value)
            throw std::invalid_argument(method + ": argument " + std::to_string(index) +
                                        " has another type");
        return *value;
    }

    template <class Owner, class V>
    static FieldInfo describe(std::string name, V Owner::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.write = [member](const void* self, const WriteContext& w) {
            return FieldTraits<V>::write(static_cast<const T*>(self)->*member, w);
        };
        if constexpr (requires(const V& v) { FieldTraits<V>::follow(v); }) {
            f.follow = [member](const void* self) {
                return FieldTraits<V>::follow(static_cast<const T*>(self)->*member);
            };
        }
        if constexpr (requires(const V& v) { FieldTraits<V>::follow_element(v, 0); }) {
            f.follow_element = [member](const void* self, std::size_t index) {
                return FieldTraits<V>::follow_element(static_cast<const T*>(self)->*member, index);
            };
        }
        return f;
    }

    TypeInfo& info_;
};

class Registry {
  public:
    static Registry& instance();

    template <class T, class Base>
    bool register_component(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<Base, T>);
        TypeInfo& info = add<T, Base>(std::move(name));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create_component_ = [] {
                return std::unique_ptr<Component>(Component::make<T>());
            };
        else
            info.create_component_ = []() -> std::unique_ptr<Component> { return nullptr; };
        TypeBuilder<T> builder(info);
        T::describe(builder);
        return true;
    }
    template <class T>
    bool register_record(std::string name) {
        TypeInfo& info = add<T, void>(std::move(name));
        info.create_record_ = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        TypeBuilder<T> builder(info);
        T::describe(builder);
        return true;
    }
    // A class that is neither a component nor a record: methods and attributes only.
    template <class T, class Base>
    bool register_class(std::string name) {
        static_assert(!std::is_base_of_v<Component, T> && std::is_base_of_v<Base, T>);
        TypeBuilder<T> builder(add<T, Base>(std::move(name)));
        T::describe(builder);
        return true;
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    // The most derived registered type of a component.
    const TypeInfo* type_of(const Component& component) const;
    std::vector<const TypeInfo*> types() const;

  private:
    template <class T, class Base>
    TypeInfo& add(std::string name) {
        TypeInfo& info = add(std::move(name), typeid(T), typeid(Base));
        if constexpr (!std::is_void_v<Base>)
            info.to_base_ = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        if constexpr (std::is_base_of_v<Trackable, T>)
            info.from_trackable_ = [](Trackable& object) -> void* {
                return dynamic_cast<T*>(&object);
            };
        return info;
    }
    TypeInfo& add(std::string name, std::type_index type, std::type_index base);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;
    std::map<std::type_index, TypeInfo*> by_type_;
};

// Every field of a described value as one JSON object, read-only ones too when asked.
Json write_fields(const TypeInfo& type, const void* self, const WriteContext& w,
                  bool include_read_only);
// Sets the authored fields named in a JSON object; an unknown or read-only one is an error.
// `self` points at the described type itself.
void read_fields(const TypeInfo& type, void* self, const Json& fields, ReadContext& c);
// The first component on an object whose registered type is `type` or derives from it.
Component* find_component(const SceneObject& object, const TypeInfo& type);

// A registered plain record held by value: its fields are written as a JSON object.
// (Kept out of clang-format: version 14 cannot lay out the requires expression in it.)
// clang-format off
template <class R>
struct FieldTraits<R, std::enable_if_t<std::is_class_v<R> && requires { &R::describe; } &&
                                       !std::is_base_of_v<Component, R>>> {
    static Json write(const R& v, const WriteContext& w) {
        return write_fields(info(), &v, w, false);
    }
    // A record's own check runs as soon as its fields are read, before their references resolve.
    static void read(const Json& j, R& v, ReadContext& c) {
        read_fields(info(), &v, j, c);
        if (const std::string problem = info().check(&v); !problem.empty()) c.fail(problem);
    }

  private:
    static const TypeInfo& info() {
        const TypeInfo* t = Registry::instance().find(typeid(R));
        if (!t) throw std::logic_error("record type not registered");
        return *t;
    }
};
// clang-format on

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT(Type, Base)                                 \
    namespace {                                                               \
    [[maybe_unused]] const bool registered_##Type =                           \
        ::engine::Registry::instance().register_component<Type, Base>(#Type); \
    }                                                                         \
    void Type::describe([[maybe_unused]] ::engine::TypeBuilder<Type>& type)

#define ENGINE_REGISTER_CLASS(Type, Base)                                 \
    namespace {                                                           \
    [[maybe_unused]] const bool registered_##Type =                       \
        ::engine::Registry::instance().register_class<Type, Base>(#Type); \
    }                                                                     \
    void Type::describe([[maybe_unused]] ::engine::TypeBuilder<Type>& type)

#define ENGINE_REGISTER_RECORD(Type)                                 \
    namespace {                                                      \
    [[maybe_unused]] const bool registered_##Type =                  \
        ::engine::Registry::instance().register_record<Type>(#Type); \
    }                                                                \
    void Type::describe([[maybe_unused]] ::engine::TypeBuilder<Type>& type)
