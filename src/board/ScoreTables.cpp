#include "board/ScoreTables.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

int g_scoreList[540] = {};
int g_rankList[540] = {};

const int gnScoresOfMakingSpecials[8] = {0, 250, 250, 250, 500, 250, 0, 0};

namespace {

// The exchange sort walks, for place i, over every later place j and takes the
// entry at j whenever it scores above the entry now at i; the entry it gives up
// goes to j. So one pass only moves the entries of the rising run of scores
// ("records") that it meets, and finding the next record is a search for the
// first later place that scores above the current one. A max tree over the
// places answers that in log n, which gives exactly the same order as the plain
// loops at a fraction of their cost (a pass meets at most as many records as
// there are distinct scores).
class PlaceMaxTree {
public:
    PlaceMaxTree(const int* scores, const int* ranks, int n) : n_(n) {
        while (leaves_ < n) leaves_ *= 2;
        for (int k = 0; k < leaves_; ++k) tree_[leaves_ + k] = k < n ? scores[ranks[k]] : INT_MIN;
        for (int x = leaves_ - 1; x > 0; --x) tree_[x] = std::max(tree_[2 * x], tree_[2 * x + 1]);
    }

    // The first place at or after `from` whose score is above `score`, or -1.
    int firstAbove(int from, int score) const {
        if (from >= n_) return -1;
        int x = leaves_ + from;
        while (tree_[x] <= score) {
            while (x & 1) x >>= 1;  // a right child: what lies right of it starts higher up
            if (x == 0) return -1;  // climbed past the root
            ++x;
        }
        while (x < leaves_) {
            x *= 2;
            if (tree_[x] <= score) ++x;
        }
        return x - leaves_;
    }

    void set(int place, int score) {
        int x = leaves_ + place;
        tree_[x] = score;
        for (x >>= 1; x > 0; x >>= 1) tree_[x] = std::max(tree_[2 * x], tree_[2 * x + 1]);
    }

private:
    static constexpr int kMaxLeaves = 1024;  // the smallest power of two above kScoreTableSize
    int n_;
    int leaves_ = 1;
    int tree_[2 * kMaxLeaves];
};
static_assert(1024 / 2 < kScoreTableSize && kScoreTableSize <= 1024);

// The same passes for a list with few distinct scores (a board's moves and cells
// score -1, 0 and a handful of group sizes): the places are kept as one bit set
// per score class (the places whose score is above that class's), so the next
// record after a place is the first set bit after it in the held score's set, a
// word at a time. The classes are numbered in rising score order, so comparing
// classes is comparing scores.
// False (and nothing written) when the list has more than kMaxClasses scores.
class FewScores {
public:
    static constexpr int kMaxClasses = 16;

    // Ranks as rankByScore does; ranks holds the identity on entry.
    static bool rank(const int* scores, int* ranks, int n) {
        FewScores few;
        if (!few.classify(scores, n)) return false;
        few.passes(ranks, n);
        return true;
    }

private:
    static constexpr int kWords = (kScoreTableSize + 63) / 64;

    bool classify(const int* scores, int n) {
        int values[kMaxClasses];
        int count = 0;
        int lastValue = 0;
        int lastClass = -1;
        for (int p = 0; p < n; ++p) {
            const int v = scores[p];
            if (lastClass >= 0 && v == lastValue) {
                class_[p] = static_cast<uint8_t>(lastClass);
                continue;
            }
            int k = 0;
            while (k < count && values[k] != v) ++k;
            if (k == count) {
                if (count == kMaxClasses) return false;
                values[count++] = v;
            }
            class_[p] = static_cast<uint8_t>(k);
            lastValue = v;
            lastClass = k;
        }
        // Number the classes in rising score order.
        int order[kMaxClasses];
        for (int k = 0; k < count; ++k) order[k] = k;
        std::sort(order, order + count, [&values](int a, int b) { return values[a] < values[b]; });
        uint8_t rankOf[kMaxClasses];
        for (int k = 0; k < count; ++k) rankOf[order[k]] = static_cast<uint8_t>(k);
        classes_ = count;
        for (int p = 0; p < n; ++p) {
            class_[p] = rankOf[class_[p]];
            for (int k = 0; k < class_[p]; ++k) above_[k][p >> 6] |= uint64_t{1} << (p & 63);
            ++count_[class_[p]];
        }
        return true;
    }

    // The first place after `from` whose class is above `held`; -1 when none.
    int firstAbove(int from, int held, int n) const {
        int w = from >> 6;
        uint64_t mask = ~uint64_t{0} << (from & 63);
        const uint64_t* above = above_[held];
        for (const int words = (n + 63) >> 6; w < words; ++w, mask = ~uint64_t{0})
            if (const uint64_t any = above[w] & mask) return (w << 6) + std::countr_zero(any);
        return -1;
    }

    // The place's score drops from its class to a lower one.
    void lower(int place, int to) {
        const uint64_t bit = uint64_t{1} << (place & 63);
        for (int k = to; k < class_[place]; ++k) above_[k][place >> 6] &= ~bit;
        class_[place] = static_cast<uint8_t>(to);
    }

    void passes(int* ranks, int n) {
        int top = classes_ - 1;  // the highest class among the places from i on
        for (int i = 0; i + 1 < n; ++i) {
            int held = class_[i];
            int cur = i;
            // A class above the held one lies after every record met so far.
            while (held < top) {
                const int j = firstAbove(cur + 1, held, n);
                if (j < 0) break;
                const int found = class_[j];
                std::swap(ranks[i], ranks[j]);
                lower(j, held);
                held = found;
                cur = j;
            }
            class_[i] = static_cast<uint8_t>(held);
            --count_[held];
            while (top > 0 && count_[top] == 0) --top;
        }
    }

    int classes_ = 0;
    uint8_t class_[kScoreTableSize];
    int count_[kMaxClasses] = {};
    uint64_t above_[kMaxClasses][kWords] = {};  // above_[k]: the places scoring above class k
};

}  // namespace

void rankByScore(const int* scores, int* ranks, int n) {
    if (n < 0) n = 0;
    if (n > kScoreTableSize) n = kScoreTableSize;
    for (int i = 0; i < n; ++i) ranks[i] = i;
    if (n < 2) return;
    // Once no place scores below the next one from place i on, no pass exchanges
    // anything any more. Most searches end early that way: a quiet board scores
    // nothing anywhere, and the low scores of the tail are often in order already.
    const auto rises = [scores, ranks](int k) { return scores[ranks[k]] < scores[ranks[k + 1]] ? 1 : 0; };
    const auto risesAround = [n, &rises](int i, int j) {
        return rises(i) + (j - 1 > i ? rises(j - 1) : 0) + (j + 1 < n ? rises(j) : 0);
    };
    int rising = 0;  // among the places from i on
    for (int k = 0; k + 1 < n; ++k) rising += rises(k);
    if (rising == 0) return;
    if (FewScores::rank(scores, ranks, n)) return;

    PlaceMaxTree tree(scores, ranks, n);
    for (int i = 0; i + 1 < n && rising > 0; ++i) {
        // Place i keeps the entry it holds until a later place scores above it.
        int held = ranks[i];
        for (int j = tree.firstAbove(i + 1, scores[held]); j >= 0; j = tree.firstAbove(j + 1, scores[held])) {
            rising -= risesAround(i, j);
            ranks[i] = ranks[j];
            ranks[j] = held;
            rising += risesAround(i, j);
            tree.set(j, scores[held]);
            held = ranks[i];
        }
        // Place i now holds the best of the rest, so it does not rise to place i + 1.
    }
}
