#pragma once
// RingQueue: a first-in, first-out queue in one block of storage that grows only when it is
// full. Once it has held its most elements, pushing and popping allocate nothing (a std::deque
// frees and makes blocks as its front and back move on). Elements are default-constructed in
// the free slots, and a popped one is reset to a default value: a queue of Refs holds on to
// nothing it no longer queues.
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RingQueue {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        reference operator*() const { return (*queue_)[index_]; }
        pointer operator->() const { return &(*queue_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

      private:
        friend class RingQueue;
        const_iterator(const RingQueue* queue, std::size_t index) : queue_(queue), index_(index) {}
        const RingQueue* queue_ = nullptr;
        std::size_t index_ = 0;
    };

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    // The i-th element from the front.
    T& operator[](std::size_t i) { return slots_[(head_ + i) % slots_.size()]; }
    const T& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    T& front() { return slots_[head_]; }
    const T& front() const { return slots_[head_]; }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (count_ == slots_.size()) grow();
        T& slot = (*this)[count_];
        slot = T(std::forward<Args>(args)...);
        ++count_;
        return slot;
    }
    void push_back(T value) { emplace_back(std::move(value)); }
    void pop_front() {
        slots_[head_] = T();
        head_ = (head_ + 1) % slots_.size();
        --count_;
    }
    void clear() {
        while (!empty()) pop_front();
        head_ = 0;
    }
    template <class It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) emplace_back(*first);
    }
    // Removes the elements `remove` holds for, keeping the order of the others.
    template <class Predicate>
    void erase_if(Predicate remove) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            if (remove(std::as_const((*this)[i]))) continue;
            if (kept != i) (*this)[kept] = std::move((*this)[i]);
            ++kept;
        }
        for (std::size_t i = kept; i < count_; ++i) (*this)[i] = T();
        count_ = kept;
    }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

  private:
    void grow() {
        std::vector<T> bigger(slots_.empty() ? 8 : 2 * slots_.size());
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move((*this)[i]);
        slots_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;  // of the front element
    std::size_t count_ = 0;
};

}  // namespace engine
