#pragma once
// Component: the base of every behaviour attached to a scene object.
//
// Lifecycle, in order:
//   on_create   once, when its object is first active in the hierarchy (an object loaded
//               inactive creates its components when it is first activated)
//   on_enable   each time it becomes active and enabled
//   on_start    once, at the beginning of the first frame after its creation, before any
//               per-step or per-frame call of that frame
//   on_fixed_update / on_update   per physics step / per frame, while active and enabled
//   on_disable  each time it stops being active and enabled
//   on_destroy  once, if it was created
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/ref.h"

namespace engine {

class Collider;
class Component;
class SceneObject;
class Transform;
class World;

// Calls on_fixed_update or on_update of the components list[first, end) that are started and
// running (see Component::make). Each entry is read afresh by index: a call may append to the
// list.
using DispatchCall = void (*)(const std::vector<Component*>& list, std::size_t first,
                              std::size_t end);

class Component : public Trackable {
  public:
    Component() = default;
    ~Component() override = default;

    // Components live in blocks (engine/core/block_pool.h): the world's per-frame walks over
    // them then read memory in order.
    static void* operator new(std::size_t size) { return block_pool::allocate(size); }
    static void operator delete(void* piece, std::size_t size) noexcept {
        block_pool::deallocate(piece, size);
    }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* piece, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(piece, align);
    }

    // Makes a component of type T. The world then calls the per-step and per-frame functions
    // of consecutive components of one type made this way (a pool's bullets, a crowd's agents)
    // in one loop that calls T's own functions directly, no virtual call, inlined where the
    // compiler can. A component made otherwise is called through its virtual functions.
    template <class T, class... Args>
    static std::unique_ptr<T> make(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->dispatch_type_ = dispatch_type_of<T>();
        return component;
    }

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    // The component's own switch; it runs only while also active in the hierarchy.
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    bool is_created() const { return created_; }
    bool is_started() const { return started_; }
    // Destroy was requested and takes effect at the end of the frame.
    bool is_destroy_pending() const { return destroy_pending_; }

    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    // Run each fixed step and each frame. Left as they are, they take the component off the
    // world's list for them the first time they run (an override must not call these).
    virtual void on_fixed_update();
    virtual void on_update();
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    // A solid of this object started or stopped touching another solid (one of the two on a
    // moving body); PhysicsWorld::contact_events() has the points.
    virtual void on_contact_enter(Collider& /*other*/) {}
    virtual void on_contact_exit(Collider& /*other*/) {}
    virtual void on_application_pause(bool /*paused*/) {}
    virtual void on_application_quit() {}

    // Kinds: one bit for each base class a module wants to find on per-frame paths without
    // dynamic_cast. The module takes a bit once (new_kind) and its base class's constructor
    // marks it; is_kind tests it, after which a static_cast is safe.
    using KindBit = std::uint16_t;
    static KindBit new_kind_bit();
    bool has_kind_bit(KindBit kind) const { return (kind_bits_ & kind) != 0; }

  protected:
    void mark_kind_bit(KindBit kind) { kind_bits_ |= kind; }

  private:
    friend class World;
    friend class SceneObject;

    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
    static constexpr std::size_t kDispatchTypes = 1024;  // what dispatch_type_ holds

    // The calls for the components of one type.
    struct DispatchType {
        DispatchCall fixed_updates;
        DispatchCall updates;
    };
    template <class T, bool Fixed>
    static void dispatch(const std::vector<Component*>& list, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            Component* c = list[i];
            if (!c->updating_) continue;
            T& self = static_cast<T&>(*c);
            // T's own function without a virtual call, where it can be named from here (an
            // override that is not public cannot). T = Component: the virtual call.
            constexpr bool virtual_call = std::is_same_v<T, Component>;
            if constexpr (Fixed) {
                if constexpr (!virtual_call && requires { self.T::on_fixed_update(); })
                    self.T::on_fixed_update();
                else
                    self.on_fixed_update();
            } else {
                if constexpr (!virtual_call && requires { self.T::on_update(); })
                    self.T::on_update();
                else
                    self.on_update();
            }
        }
    }
    static std::vector<DispatchType>& dispatch_types();  // [0]: the virtual calls
    // The index of a new type; past the last a bit field holds, 0 (the virtual calls).
    static std::uint16_t add_dispatch_type(DispatchType type);
    static const DispatchType& dispatch_type(std::uint16_t index);
    template <class T>
    static std::uint16_t dispatch_type_of() {
        static const std::uint16_t index =
            add_dispatch_type({&dispatch<T, true>, &dispatch<T, false>});
        return index;
    }

    SceneObject* object_ = nullptr;
    // Its places in the world's lists of components whose on_fixed_update and on_update it
    // calls.
    std::uint32_t fixed_update_slot_ = kNoSlot;
    std::uint32_t update_slot_ = kNoSlot;
    KindBit kind_bits_ = 0;
    // Bit fields, so that a trivial component (an int of its own) takes 40 bytes: the world's
    // walk over many reads them all.
    std::uint16_t dispatch_type_ : 10 = 0;  // kDispatchTypes; 0: through the virtual functions
    bool enabled_ : 1 = true;
    bool created_ : 1 = false;
    bool started_ : 1 = false;
    bool running_ : 1 = false;  // enabled and active: on_enable was the last call
    bool destroy_pending_ : 1 = false;
    bool updating_ : 1 = false;  // started and running: the world calls its updates
};

}  // namespace engine
