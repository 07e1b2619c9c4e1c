#pragma once
// Ref<T>: the way to hold on to a scene object or component. It reads as empty once its
// target is destroyed, and an empty Ref compares equal to nullptr and to every other empty Ref.
#include <concepts>
#include <cstddef>
#include <memory>

namespace engine {

// Shared between a living thing and the Refs to it; outlives the target.
struct Liveness {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Trackable {
  public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { liveness_->alive = false; }

    bool is_alive() const { return liveness_->alive; }
    const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

  protected:
    void mark_destroyed() { liveness_->alive = false; }

  private:
    std::shared_ptr<Liveness> liveness_ = std::make_shared<Liveness>();
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), liveness_(target ? target->liveness() : nullptr) {}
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
    std::shared_ptr<const Liveness> liveness_;
};

}  // namespace engine
