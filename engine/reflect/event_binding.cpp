/*
 * Binds a named component operation and an argument to a scene object, calls it, and converts such
 * a binding to and from JSON. The constructor and read both find the operation in the registry and
 * keep a pointer to its description, without which invoke calls nothing. Object and component
 * arguments are held as a reference to the object, apart from plain values, with a flag for
 * whether one was given. When reading, the target and such an argument arrive through callbacks,
 * so the binding must stay at its address until the context has run them.
 */
#include "engine/reflect/event_binding.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"

namespace engine {
namespace {

// Records and plain classes give nullptr like an unknown name, so a binding cannot name them. An
// abstract component type passes, because registration gives it a factory too, one that returns
// nullptr.
const TypeInfo* component_type(std::string_view name) {
    const TypeInfo* type = Registry::instance().find(name);
    return type && type->is_component() ? type : nullptr;
}

}  // namespace

const char* argument_kind_name(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None:
            return "no argument";
        case ArgumentKind::Bool:
            return "true or false";
        case ArgumentKind::Int:
            return "a whole number";
        case ArgumentKind::Float:
            return "a number";
        case ArgumentKind::Text:
            return "a text";
        case ArgumentKind::Object:
            return "an object";
        case ArgumentKind::Component:
            return "an object with the argument's component";
    }
    return "";
}

// The match is exact: an int 2 does not fit Float, because the bound call takes the value out with
// std::get, which throws on another alternative. A null object pointer still fits Object.
bool argument_fits(ArgumentKind kind, const Argument& a) {
    switch (kind) {
        case ArgumentKind::None:
            return std::holds_alternative<std::monostate>(a);
        case ArgumentKind::Bool:
            return std::holds_alternative<bool>(a);
        case ArgumentKind::Int:
            return std::holds_alternative<int>(a);
        case ArgumentKind::Float:
            return std::holds_alternative<float>(a);
        case ArgumentKind::Text:
            return std::holds_alternative<std::string>(a);
        case ArgumentKind::Object:
            return std::holds_alternative<SceneObject*>(a);
        case ArgumentKind::Component:
            return std::holds_alternative<Component*>(a);
    }
    return false;
}

// The target is not checked here and may be null; invoke looks for the component at each call.
EventBinding::EventBinding(SceneObject* target, std::string type, std::string operation,
                           Argument argument)
    : target_(target), type_(std::move(type)), operation_(std::move(operation)) {
    const TypeInfo* info = component_type(type_);
    info_ = info ? info->operation(operation_) : nullptr;
    if (!info_) throw std::invalid_argument("no operation " + type_ + "." + operation_);
    if (!argument_fits(info_->argument, argument))
        throw std::invalid_argument(type_ + "." + operation_ + " takes " +
                                    argument_kind_name(info_->argument));
    // Pointers are split off at compile time because value_ has no alternative for them. A
    // component is stored as its object, and invoke asks that object for the component again.
    std::visit(
        [this](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, SceneObject*>)
                set_argument_object(v);
            else if constexpr (std::is_same_v<V, Component*>)
                set_argument_object(v ? &v->object() : nullptr);
            else
                value_ = v;
        },
        argument);
}

bool EventBinding::invoke() const {
    if (!info_) return false;  // a default-made binding calls nothing
    SceneObject* target = target_.get();
    // A set info_ means type_ was found as a component when the binding was filled, and the
    // registry offers no removal, so the result is used unchecked.
    const TypeInfo* type = Registry::instance().find(type_);
    Component* component = target ? find_component(*target, *type) : nullptr;
    if (!component) {
        log::warning("event " + type_ + "." + operation_ + ": the target " +
                     (target ? "has no " + type_ : std::string("is gone")));
        return false;
    }
    Argument argument;
    if (info_->argument == ArgumentKind::Object || info_->argument == ArgumentKind::Component) {
        SceneObject* object = argument_object_.get();
        // A null argument stays null; one that pointed at something now destroyed is not called.
        if (!object && has_argument_object_) {
            log::warning("event " + type_ + "." + operation_ + ": the argument is gone");
            return false;
        }
        if (info_->argument == ArgumentKind::Object) {
            argument = object;
        } else {
            // The call expects the Component* alternative even when it is null, so a null object
            // is passed on as a null component.
            Component* c = object ? info_->component_argument(*object) : nullptr;
            if (object && !c) {
                log::warning("event " + type_ + "." + operation_ +
                             ": the argument's component is gone");
                return false;
            }
            argument = c;
        }
    } else {
        std::visit([&argument](const auto& v) { argument = v; }, value_);
    }
    info_->call(*component, argument);
    return true;
}

Json FieldTraits<EventBinding>::write(const EventBinding& v, const WriteContext& w) {
    Json out = {{"target", w.object_reference(v.target_.get())},
                {"type", v.type_},
                {"operation", v.operation_}};
    if (!v.info_) return out;
    switch (v.info_->argument) {
        case ArgumentKind::None:
            break;
        case ArgumentKind::Object:
        case ArgumentKind::Component:
            // Written even when null, since read demands the key for an operation that takes an
            // argument.
            out["argument"] = w.object_reference(v.argument_object_.get());
            break;
        default:
            std::visit(
                [&out](const auto& value) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
                        out["argument"] = value;
                },
                v.value_);
    }
    return out;
}

// Type, operation and argument are read in that order, as each is looked up or converted by what
// the one before it gave. A failure throws partway and leaves v partly filled.
void FieldTraits<EventBinding>::read(const Json& j, EventBinding& v, ReadContext& c) {
    if (!j.is_object()) c.fail("an event: {\"target\", \"type\", \"operation\", \"argument\"}");
    for (const auto& [key, value] : j.items()) {
        // The scope puts the offending key in the error path, so a misspelt "args" is reported at
        // a path ending in /args.
        ReadContext::Scope at(c, key);
        if (key != "target" && key != "type" && key != "operation" && key != "argument")
            c.fail("only the keys target, type, operation and argument");
    }
    // Clears what an earlier value left, such as has_argument_object_, which a plain argument
    // would not reset.
    v = EventBinding();
    const TypeInfo* type = nullptr;
    {
        ReadContext::Scope at(c, "type");
        const auto it = j.find("type");
        if (it == j.end() || !it->is_string()) c.fail("the name of a component type");
        type = component_type(it->get_ref<const std::string&>());
        if (!type) c.fail("the name of a registered component type");
        v.type_ = type->name();
    }
    {
        ReadContext::Scope at(c, "operation");
        const auto it = j.find("operation");
        if (it == j.end() || !it->is_string()) c.fail("the name of an operation of " + v.type_);
        v.info_ = type->operation(it->get_ref<const std::string&>());
        if (!v.info_) c.fail("the name of an operation of " + v.type_);
        v.operation_ = v.info_->name;
    }
    {
        ReadContext::Scope at(c, "target");
        const auto it = j.find("target");
        if (it == j.end()) c.fail("the target object");
        c.resolve_object(*it, [&v](SceneObject* o) { v.target_ = o; });
    }
    const ArgumentKind kind = v.info_->argument;
    const auto it = j.find("argument");
    ReadContext::Scope at(c, "argument");
    // Presence alone counts: even "argument": null is refused here.
    if (kind == ArgumentKind::None) {
        if (it != j.end()) c.fail("no argument: " + v.type_ + "." + v.operation_ + " takes none");
        return;
    }
    if (it == j.end())
        c.fail(std::string(argument_kind_name(kind)) + " for " + v.type_ + "." + v.operation_);
    const Json& a = *it;
    // Each plain value is read as the type of its kind, so 2 for a Float operation is stored as
    // 2.0f and the call's std::get finds a float. A 2.0 for an Int operation fails.
    switch (kind) {
        case ArgumentKind::Bool: {
            bool value = false;
            FieldTraits<bool>::read(a, value, c);
            v.value_ = value;
            break;
        }
        case ArgumentKind::Int: {
            int value = 0;
            FieldTraits<int>::read(a, value, c);
            v.value_ = value;
            break;
        }
        case ArgumentKind::Float: {
            float value = 0;
            FieldTraits<float>::read(a, value, c);
            v.value_ = value;
            break;
        }
        case ArgumentKind::Text: {
            std::string value;
            FieldTraits<std::string>::read(a, value, c);
            v.value_ = std::move(value);
            break;
        }
        case ArgumentKind::Object:
            c.resolve_object(a, [&v](SceneObject* o) { v.set_argument_object(o); });
            break;
        case ArgumentKind::Component: {
            // The check below runs when the reference resolves, which may be after this scope has
            // closed, so the file and path are copied for its error.
            const std::string file = c.file();
            const std::string where = c.json_path();
            const OperationInfo* info = v.info_;
            c.resolve_object(a, [&v, info, file, where](SceneObject* o) {
                if (o && !info->component_argument(*o))
                    throw ContentError(file, where,
                                       "expected an object with the argument's component type");
                v.set_argument_object(o);
            });
            break;
        }
        case ArgumentKind::None:
            break;
    }
}

}  // namespace engine
