// A growable array that grows by exactly 8 elements at a time, never by doubling.
// A new list has room for 8 value-initialised (zero for plain types) elements.
// Most board lists stay within a few dozen entries, so linear growth is enough,
// and nothing allocates except growth.
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <utility>

namespace pro {

template <typename T>
class List {
public:
    static constexpr int kGrowStep = 8;

    List() : items_(std::make_unique<T[]>(kGrowStep)), capacity_(kGrowStep) {}
    List(std::initializer_list<T> init) : List() {
        for (const T& v : init) add(v);
    }
    List(const List& o)
        : items_(std::make_unique<T[]>(o.capacity_)), capacity_(o.capacity_), count_(o.count_) {
        for (int i = 0; i < count_; ++i) items_[i] = o.items_[i];
    }
    List(List&& o) noexcept : List() { swap(o); }
    List& operator=(List o) noexcept {
        swap(o);
        return *this;
    }
    ~List() = default;

    void swap(List& o) noexcept {
        std::swap(items_, o.items_);
        std::swap(capacity_, o.capacity_);
        std::swap(count_, o.count_);
    }

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }

    T& operator[](int i) {
        assert(i >= 0 && i < count_);
        return items_[i];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < count_);
        return items_[i];
    }
    T& last() { return (*this)[count_ - 1]; }

    T* begin() { return items_.get(); }
    T* end() { return items_.get() + count_; }
    const T* begin() const { return items_.get(); }
    const T* end() const { return items_.get() + count_; }

    void add(const T& v) {
        T copy = v;  // v may live inside this list
        if (count_ == capacity_) reallocate(capacity_ + kGrowStep);
        items_[count_++] = std::move(copy);
    }
    void add(T&& v) {
        if (count_ == capacity_) {
            T moved = std::move(v);
            reallocate(capacity_ + kGrowStep);
            items_[count_++] = std::move(moved);
            return;
        }
        items_[count_++] = std::move(v);
    }

    // Inserts at index, clamped into [0, count].
    void insert(const T& v, int index) {
        T copy = v;
        if (count_ == capacity_) reallocate(capacity_ + kGrowStep);
        if (index < 0) index = 0;
        if (index > count_) index = count_;
        for (int i = count_; i > index; --i) items_[i] = std::move(items_[i - 1]);
        items_[index] = std::move(copy);
        ++count_;
    }

    // Makes room for n elements; never shrinks and leaves count alone.
    void setSize(int n) {
        if (capacity_ < n) reallocate(n);
    }

    void removeAt(int index) {
        assert(index >= 0 && index < count_);
        for (int i = index; i + 1 < count_; ++i) items_[i] = std::move(items_[i + 1]);
        --count_;
        items_[count_] = T{};
    }
    // Removes the first occurrence; false when absent.
    bool remove(const T& v) {
        const int i = indexOf(v);
        if (i < 0) return false;
        removeAt(i);
        return true;
    }
    int indexOf(const T& v) const {
        for (int i = 0; i < count_; ++i)
            if (items_[i] == v) return i;
        return -1;
    }
    bool contains(const T& v) const { return indexOf(v) >= 0; }
    // Empties the list and keeps its buffer.
    void clear() {
        for (int i = 0; i < count_; ++i) items_[i] = T{};
        count_ = 0;
    }

    // Exchange sort: for i before k, the two are exchanged when swapIf(items[i],
    // items[k]) says the later one should come first. Not stable; the resulting tie
    // order is part of the game's behaviour wherever elements or moves are ranked.
    void sort(const std::function<bool(T&, T&)>& swapIf) {
        for (int i = 0; i + 1 < count_; ++i)
            for (int k = i + 1; k < count_; ++k)
                if (swapIf(items_[i], items_[k])) std::swap(items_[i], items_[k]);
    }

private:
    void reallocate(int newCapacity) {
        auto fresh = std::make_unique<T[]>(newCapacity);
        for (int i = 0; i < count_; ++i) fresh[i] = std::move(items_[i]);
        items_ = std::move(fresh);
        capacity_ = newCapacity;
    }

    std::unique_ptr<T[]> items_;
    int capacity_ = 0;
    int count_ = 0;
};

}  // namespace pro
