#pragma once
// Ref<T>: the way to hold on to a scene object or component. It reads as empty once its
// target is destroyed, and an empty Ref compares equal to nullptr and to every other empty Ref.
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

// Shared between a living thing and the handles to it (LivenessRef); outlives the target.
class Liveness {
  public:
    bool alive = true;

  private:
    friend class LivenessRef;
    friend class Trackable;
    Liveness() = default;
    // The target and each handle. Atomic: an SDK may take a handle on its own thread (a
    // platform callback with an owner).
    std::atomic<std::uint32_t> holders_ = 1;
};

// A counted handle to a Liveness: tells whether its target still lives.
class LivenessRef {
  public:
    LivenessRef() = default;
    LivenessRef(const LivenessRef& other) : liveness_(other.liveness_) { hold(); }
    LivenessRef(LivenessRef&& other) noexcept : liveness_(other.liveness_) {
        other.liveness_ = nullptr;
    }
    LivenessRef& operator=(LivenessRef other) noexcept {
        std::swap(liveness_, other.liveness_);
        return *this;
    }
    ~LivenessRef() { release(liveness_); }

    const Liveness* operator->() const { return liveness_; }
    explicit operator bool() const { return liveness_ != nullptr; }
    bool operator==(const LivenessRef& other) const { return liveness_ == other.liveness_; }
    void reset() {
        release(liveness_);
        liveness_ = nullptr;
    }

  private:
    friend class Trackable;
    explicit LivenessRef(Liveness* liveness) : liveness_(liveness) { hold(); }
    void hold() const {
        if (liveness_) liveness_->holders_.fetch_add(1, std::memory_order_relaxed);
    }
    static void release(Liveness* liveness) {
        if (liveness && liveness->holders_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete liveness;
    }

    Liveness* liveness_ = nullptr;
};

// Base of everything a Ref can point at.
class Trackable {
  public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() {
        liveness_->alive = false;
        LivenessRef::release(liveness_);
    }

    bool is_alive() const { return liveness_->alive; }
    LivenessRef liveness() const { return LivenessRef(liveness_); }

  protected:
    void mark_destroyed() { liveness_->alive = false; }

  private:
    Liveness* liveness_ = new Liveness();
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), liveness_(target ? target->liveness() : LivenessRef()) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return liveness_ && liveness_->alive ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() {
        target_ = nullptr;
        liveness_.reset();
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

  private:
    T* target_ = nullptr;
    LivenessRef liveness_;
};

}  // namespace engine
