// A map keyed by object address in one flat table (open addressing, linear
// probing, removal by moving the rest of a run back), for the engine's per-target
// bookkeeping: targets come and go with every animation, and a node-based map
// would allocate for each. Keys are never null. Values are small and copyable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <typename V>
class PointerMap {
public:
    // The value stored for key, or null.
    V* find(const void* key) {
        if (slots_.empty()) return nullptr;
        for (size_t i = home(key);; i = next(i)) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (!slots_[i].key) return nullptr;
        }
    }
    const V* find(const void* key) const { return const_cast<PointerMap*>(this)->find(key); }
    size_t count(const void* key) const { return find(key) ? 1 : 0; }

    // The value for key, made with V{} when it is new.
    V& operator[](const void* key) {
        if (V* v = find(key)) return *v;
        if ((count_ + 1) * 2 > slots_.size()) grow();
        size_t i = home(key);
        while (slots_[i].key) i = next(i);
        slots_[i] = {key, V{}};
        ++count_;
        return slots_[i].value;
    }

    // Returns whether key was there.
    bool erase(const void* key) {
        if (slots_.empty()) return false;
        size_t i = home(key);
        while (slots_[i].key != key) {
            if (!slots_[i].key) return false;
            i = next(i);
        }
        // Close the gap: a later slot of the run moves back unless its home lies
        // cyclically in (i, j], where it would no longer be found.
        for (size_t j = next(i); slots_[j].key; j = next(j)) {
            const size_t h = home(slots_[j].key);
            const bool homeBetween = i <= j ? (i < h && h <= j) : (i < h || h <= j);
            if (homeBetween) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = Slot{};
        --count_;
        return true;
    }

    void clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        count_ = 0;
    }
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }

private:
    struct Slot {
        const void* key = nullptr;
        V value{};
    };
    // Fibonacci hashing: the high bits of the address times 2^64 / golden ratio.
    size_t home(const void* key) const {
        return static_cast<size_t>(
            (static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void grow() {
        std::vector<Slot> old(std::max<size_t>(kFirstSize, slots_.size() * 2));
        old.swap(slots_);
        shift_ = 64;
        for (size_t n = slots_.size(); n > 1; n >>= 1) --shift_;
        count_ = 0;
        for (const Slot& s : old)
            if (s.key) (*this)[s.key] = s.value;
    }

    static constexpr size_t kFirstSize = 64;
    std::vector<Slot> slots_;  // a power of two in size, at most half full
    size_t count_ = 0;
    unsigned shift_ = 64;  // 64 - log2(slots_.size())
};

}  // namespace engine
