#pragma once
// Event<Args...>: a list of listeners called in the order they were added.
//
// Listeners may add and remove listeners (themselves included) while the event runs: one
// removed before its turn is not called, one added is called from the next invoke on.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Names one added listener of one event; the empty handle names none.
struct ListenerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ListenerHandle&) const = default;
};

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    ListenerHandle add_listener(Listener listener) {
        const ListenerHandle handle{next_id_++};
        (invoking_ > 0 ? added_ : entries_).push_back({handle.id, std::move(listener), false});
        return handle;
    }

    // False when the handle names no listener of this event (never added, or removed).
    bool remove_listener(ListenerHandle handle) {
        if (std::erase_if(added_, [&](const Entry& e) { return e.id == handle.id; }) > 0)
            return true;
        for (Entry& e : entries_)
            if (e.id == handle.id && !e.removed) {
                e.removed = true;
                if (invoking_ == 0) compact();
                return true;
            }
        return false;
    }

    void remove_all_listeners() {
        added_.clear();
        for (Entry& e : entries_) e.removed = true;
        if (invoking_ == 0) compact();
    }

    std::size_t listener_count() const {
        std::size_t n = added_.size();
        for (const Entry& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }

    void invoke(Args... args) {
        // entries_ does not grow while invoking (additions wait in added_), so indices hold;
        // a removed entry keeps its function alive until the outermost invoke returns.
        Invoking guard(*this);
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].removed) entries_[i].listener(args...);
    }

  private:
    struct Entry {
        std::uint64_t id;
        Listener listener;
        bool removed;
    };

    struct Invoking {
        explicit Invoking(Event& event) : event(event) { ++event.invoking_; }
        ~Invoking() {
            if (--event.invoking_ == 0) event.compact();
        }
        Event& event;
    };

    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        for (Entry& e : added_) entries_.push_back(std::move(e));
        added_.clear();
    }

    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    std::uint64_t next_id_ = 1;
    int invoking_ = 0;
};

}  // namespace engine
