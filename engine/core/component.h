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
#include <new>

#include "engine/core/block_pool.h"
#include "engine/core/ref.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;
class World;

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
    using KindBit = std::uint32_t;
    static KindBit new_kind_bit();
    bool has_kind_bit(KindBit kind) const { return (kind_bits_ & kind) != 0; }

  protected:
    void mark_kind_bit(KindBit kind) { kind_bits_ |= kind; }

  private:
    friend class World;
    friend class SceneObject;

    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

    SceneObject* object_ = nullptr;
    // Its places in the world's lists: all created components, and those whose on_fixed_update
    // and on_update the world calls.
    std::uint32_t live_index_ = 0;
    std::uint32_t fixed_update_slot_ = kNoSlot;
    std::uint32_t update_slot_ = kNoSlot;
    KindBit kind_bits_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool running_ = false;  // enabled and active: on_enable was the last call
    bool destroy_pending_ = false;
};

}  // namespace engine
