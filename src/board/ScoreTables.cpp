#include "board/ScoreTables.h"

#include <algorithm>
#include <climits>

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
