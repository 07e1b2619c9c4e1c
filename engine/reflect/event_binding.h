#pragma once
// EventBinding: a call of a component operation that a scene wires to a button's click or an
// animation event. In a scene file:
//
//   {"target": "Canvas/Panel", "type": "CanvasTrain", "operation": "Upgrade", "argument": 2}
//
// `target` is an object reference (see content/README.md); the component called is the first
// one of `type` (or a type derived from it) on the target. `argument` is absent for an
// operation without one, else a bool, whole number, number, text or object reference as the
// operation takes (a component argument names the object that carries it).
#include <string>
#include <variant>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/described.h"

namespace engine {

struct OperationInfo;

class EventBinding {
  public:
    EventBinding() = default;
    // A binding made in code; throws std::invalid_argument when the type has no such
    // operation or the argument does not fit it.
    EventBinding(SceneObject* target, std::string type, std::string operation,
                 Argument argument = {});

    // Calls the operation; false, with a warning line, when the target or its component is
    // gone or the argument's object no longer exists.
    bool invoke() const;

    SceneObject* target() const { return target_.get(); }
    const std::string& type() const { return type_; }
    const std::string& operation() const { return operation_; }

  private:
    friend struct FieldTraits<EventBinding>;
    // The argument as stored: plain values as they are, objects and components by their
    // object, so that a destroyed one reads as gone.
    using Value = std::variant<std::monostate, bool, int, float, std::string>;

    void set_argument_object(SceneObject* object) {
        argument_object_ = object;
        has_argument_object_ = object != nullptr;
    }

    Ref<SceneObject> target_;
    std::string type_;
    std::string operation_;
    Value value_;
    Ref<SceneObject> argument_object_;
    bool has_argument_object_ = false;
    const OperationInfo* info_ = nullptr;
};

template <>
struct FieldTraits<EventBinding> {
    static Json write(const EventBinding& v, const WriteContext& w);
    static void read(const Json& j, EventBinding& v, ReadContext& c);
};

// Whether an argument has the kind an operation takes.
bool argument_fits(ArgumentKind kind, const Argument& argument);
const char* argument_kind_name(ArgumentKind kind);

}  // namespace engine
