#pragma once
// Class information the game looks up at run time: a class's registered base, the methods it
// marks for the event bus (with their visibility) and the attributes it carries. A class
// declares it next to its definition, the way components describe their fields:
//
//   class Level : public EventBehaviour {
//   public:
//       void OnEnd();
//       GAME_CLASS_DESCRIBED(Level)
//   private:
//       void OnCheckpoint(int index);
//   };
//
//   GAME_REGISTER_CLASS(Level, EventBehaviour) {
//       info.method("OnEnd", &Level::OnEnd).event(EventKey::Endgame);
//       info.method("OnCheckpoint", &Level::OnCheckpoint)
//           .visibility(Visibility::Private)
//           .event(EventKey::CheckpointEndgame);
//       info.attribute(ContDestroyOnloadAttribute(true));
//   }
//
// A class that marks methods, or derives from one that does, registers; lookups walk the
// registered bases and stop at the first base that is not registered.
#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "game/foundation/event_attributes.h"

enum class Visibility { Public, Protected, Private };

struct ClassInfo;

struct MethodInfo {
    std::string name;
    Visibility visibility = Visibility::Public;
    // It overrides a virtual method of a base, whose markers it then inherits.
    bool overrides = false;
    std::vector<EventAttribute> events;
    const ClassInfo* declared_in = nullptr;
    // Calls the method on `self` (a pointer to `declared_in`'s class) with `datas` as its
    // arguments; a count or a type that does not fit throws std::invalid_argument.
    std::function<void(void* self, const std::vector<std::any>& datas)> invoke;
};

// A marked method of one object: what the event bus holds and calls. The object is reached
// from its runtime class only when called, so that an object may register while it is still
// being constructed.
struct EventMethod {
    const MethodInfo* info = nullptr;
    engine::Trackable* owner = nullptr;
    const ClassInfo* runtime = nullptr;

    // The owner must be alive.
    void Invoke(const std::vector<std::any>& datas) const;
    bool operator==(const EventMethod&) const = default;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index base = typeid(void);
    // Converts a pointer to this class into a pointer to its base.
    std::function<void*(void*)> to_base;
    // A pointer to this class from an owner of it (for classes of scene or plain owners).
    std::function<void*(engine::Trackable&)> from_owner;
    std::vector<std::unique_ptr<MethodInfo>> methods;
    std::vector<std::any> attributes;

    template <class A>
    const A* attribute() const {
        for (const std::any& a : attributes)
            if (const A* found = std::any_cast<A>(&a)) return found;
        return nullptr;
    }
};

class MethodBuilder {
  public:
    explicit MethodBuilder(MethodInfo& info) : info_(info) {}
    MethodBuilder& event(EventKey key) {
        info_.events.emplace_back(key);
        return *this;
    }
    MethodBuilder& visibility(Visibility visibility) {
        info_.visibility = visibility;
        return *this;
    }
    MethodBuilder& overrides() {
        info_.overrides = true;
        return *this;
    }

  private:
    MethodInfo& info_;
};

template <class T>
class ClassInfoBuilder {
  public:
    explicit ClassInfoBuilder(ClassInfo& info) : info_(info) {}

    template <class Owner, class... Args>
    MethodBuilder method(std::string name, void (Owner::*m)(Args...)) {
        static_assert(std::is_base_of_v<Owner, T>);
        auto method = std::make_unique<MethodInfo>();
        method->name = name;
        method->declared_in = &info_;
        method->invoke = [m, name](void* self, const std::vector<std::any>& datas) {
            if (datas.size() != sizeof...(Args))
                throw std::invalid_argument(name + " takes " + std::to_string(sizeof...(Args)) +
                                            " arguments, not " + std::to_string(datas.size()));
            call(static_cast<T*>(self), m, datas, name, std::index_sequence_for<Args...>{});
        };
        MethodInfo& ref = *method;
        info_.methods.push_back(std::move(method));
        return MethodBuilder(ref);
    }

    template <class A>
    ClassInfoBuilder& attribute(A a) {
        info_.attributes.emplace_back(std::move(a));
        return *this;
    }

  private:
    template <class Owner, class... Args, std::size_t... I>
    static void call(T* self, void (Owner::*m)(Args...), const std::vector<std::any>& datas,
                     const std::string& name, std::index_sequence<I...>) {
        (self->*m)(argument<Args>(datas, I, name)...);
    }
    template <class A>
    static const std::decay_t<A>& argument(const std::vector<std::any>& datas, std::size_t index,
                                           const std::string& method) {
        const auto* value = std::any_cast<std::decay_t<A>>(&datas[index]);
        if (!value)
            throw std::invalid_argument(method + ": argument " + std::to_string(index) +
                                        " has another type");
        return *value;
    }

    ClassInfo& info_;
};

class ClassRegistry {
  public:
    static ClassRegistry& instance();

    template <class T, class Base>
    bool add(std::string name) {
        static_assert(std::is_base_of_v<Base, T>);
        auto info = std::make_unique<ClassInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->base = typeid(Base);
        info->to_base = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        if constexpr (std::is_base_of_v<engine::Trackable, T>)
            info->from_owner = [](engine::Trackable& owner) -> void* {
                return dynamic_cast<T*>(&owner);
            };
        ClassInfoBuilder<T> builder(*info);
        T::describe_class(builder);
        by_type_[info->type] = std::move(info);
        return true;
    }

    const ClassInfo* find(std::type_index type) const;

    // The attribute on the class itself, or also on its registered bases when `inherit`
    // (the nearest one wins); nullptr when none carries it.
    template <class A>
    const A* find_attribute(std::type_index type, bool inherit) const {
        for (const ClassInfo* c = find(type); c; c = inherit ? find(c->base) : nullptr)
            if (const A* a = c->template attribute<A>()) return a;
        return nullptr;
    }

    // The event listeners of `owner`, of the runtime class `type`: every marked method of the
    // class, and the public and protected ones of its bases, with the keys of its markers and
    // of the declarations it overrides.
    struct Listener {
        EventKey key;
        EventMethod method;
    };
    std::vector<Listener> event_listeners(std::type_index type, engine::Trackable& owner) const;

  private:
    std::map<std::type_index, std::unique_ptr<ClassInfo>> by_type_;
};

#define GAME_CLASS_DESCRIBED(Type) \
  public:                          \
    static void describe_class(::ClassInfoBuilder<Type>& info);

#define GAME_REGISTER_CLASS(Type, Base)                     \
    namespace {                                             \
    [[maybe_unused]] const bool class_registered_##Type =   \
        ::ClassRegistry::instance().add<Type, Base>(#Type); \
    }                                                       \
    void Type::describe_class([[maybe_unused]] ::ClassInfoBuilder<Type>& info)
