// The flat address-keyed table behind the engine's per-target bookkeeping, against
// a std::map doing the same: keys added, removed in a scrambled order and added
// again, through several growths, must always find exactly what is there.
#include "engine/PointerMap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

TEST(PointerMapTest, FindsExactlyWhatWasAddedThroughRemovalsAndGrowth) {
    // Keys in runs of neighbouring addresses, as objects from one allocator lie.
    constexpr int kKeys = 2000;
    std::vector<char> storage(kKeys * 8);
    auto key = [&](int i) { return static_cast<const void*>(&storage[static_cast<size_t>(i) * 8]); };

    engine::PointerMap<int> map;
    std::map<const void*, int> reference;
    auto check = [&](const char* when) {
        ASSERT_EQ(map.size(), reference.size()) << when;
        for (int i = 0; i < kKeys; ++i) {
            const auto it = reference.find(key(i));
            const int* found = map.find(key(i));
            if (it == reference.end()) {
                ASSERT_EQ(found, nullptr) << when << ": key " << i << " was removed";
            } else {
                ASSERT_NE(found, nullptr) << when << ": key " << i << " is lost";
                ASSERT_EQ(*found, it->second) << when << ": key " << i;
            }
        }
    };

    for (int round = 1; round <= 8; ++round) {
        for (int i = 0; i < kKeys; ++i)
            if ((i + round) % 3 != 0) {
                map[key(i)] = i * 10 + round;
                reference[key(i)] = i * 10 + round;
            }
        check("after adding");
        for (int k = 0; k < kKeys; ++k) {
            const int i = (k * 7919 + round * 101) % kKeys;  // 7919 is prime to 2000: each once
            if (k % 2 == 0) {
                EXPECT_EQ(map.erase(key(i)), reference.erase(key(i)) == 1) << "key " << i;
            }
            if (k % 97 == 0) check("while removing");
        }
        check("after removing");
    }
    EXPECT_FALSE(map.erase(&storage[1]));  // never added
    map.clear();
    reference.clear();
    check("after clearing");
    EXPECT_TRUE(map.empty());
}

}  // namespace
