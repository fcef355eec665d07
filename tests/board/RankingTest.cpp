// The ranking shared by the move search and the cascade search must give exactly
// the order of the plain exchange sort, ties included: which of two equal moves is
// hinted, and which of two equal groups explodes first, depend on it.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "board/ScoreTables.h"

namespace {

// The exchange sort as written: for every place i and every later place j, the two
// are exchanged when the score at place i is below the score at place j.
std::vector<int> exchangeSorted(const std::vector<int>& scores) {
    const int n = static_cast<int>(scores.size());
    std::vector<int> ranks(scores.size());
    for (int i = 0; i < n; ++i) ranks[i] = i;
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (scores[ranks[i]] < scores[ranks[j]]) std::swap(ranks[i], ranks[j]);
    return ranks;
}

std::vector<int> ranked(const std::vector<int>& scores) {
    std::vector<int> ranks(scores.size(), -7);
    rankByScore(scores.data(), ranks.data(), static_cast<int>(scores.size()));
    return ranks;
}

TEST(RankingTest, SmallListsGiveTheExchangeSortsUnstableOrder) {
    struct Case {
        std::vector<int> scores;
        std::vector<int> ranks;
    };
    const Case cases[] = {
        {{}, {}},
        {{5}, {0}},
        {{1, 2}, {1, 0}},
        {{2, 2}, {0, 1}},
        // Place 0 gives index 0 up to where index 2 stood: the two 1s come out reversed.
        {{1, 1, 2}, {2, 1, 0}},
        {{0, 1, 2, 1}, {2, 1, 3, 0}},
        {{3, 1, 2}, {0, 2, 1}},
        {{1, 1, 3, 3}, {2, 3, 0, 1}},
        {{-1, 0, -1, 10, 10, 3}, {3, 4, 5, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exchangeSorted(c.scores), c.ranks) << "the reference itself";
        EXPECT_EQ(ranked(c.scores), c.ranks) << c.scores.size() << " scores";
    }
}

TEST(RankingTest, RandomListsWithManyTiesMatchThePlainExchangeSort) {
    std::mt19937 random(20261223);
    // Score ranges from a few distinct values (many ties, as on a real board) to
    // nearly distinct ones, and the extremes of int. Lists of up to 16 distinct
    // scores are ranked through bit sets per score, longer ones through a tree: the
    // ranges 0..15 and -1..15 sit on either side of that bound.
    const std::vector<std::pair<int, int>> ranges = {
        {0, 0}, {0, 1}, {-1, 1}, {-1, 5}, {0, 10}, {0, 15}, {-1, 15}, {-1000, 1000}, {INT_MIN, INT_MAX}};
    for (int round = 0; round < 900; ++round) {
        const auto [lo, hi] = ranges[static_cast<size_t>(round) % ranges.size()];
        std::uniform_int_distribution<int> score(lo, hi);
        const int n = round < 20 ? kScoreTableSize : static_cast<int>(random() % (kScoreTableSize + 1));
        std::vector<int> scores(static_cast<size_t>(n));
        for (int& s : scores) s = score(random);
        ASSERT_EQ(ranked(scores), exchangeSorted(scores))
            << "round " << round << ", " << n << " scores in [" << lo << ", " << hi << "]";
    }
}

TEST(RankingTest, SortedAndReversedRunsMatchThePlainExchangeSort) {
    std::vector<int> rising(kScoreTableSize), falling(kScoreTableSize), sawtooth(kScoreTableSize);
    for (int i = 0; i < kScoreTableSize; ++i) {
        rising[i] = i;
        falling[i] = kScoreTableSize - i;
        sawtooth[i] = i % 7 - 1;
    }
    EXPECT_EQ(ranked(rising), exchangeSorted(rising));
    EXPECT_EQ(ranked(falling), exchangeSorted(falling));
    EXPECT_EQ(ranked(sawtooth), exchangeSorted(sawtooth));
}

TEST(RankingTest, CountIsClampedToTheTable) {
    std::vector<int> scores(kScoreTableSize + 10, 0);
    scores[kScoreTableSize + 5] = 99;  // beyond the table: never looked at
    scores[3] = 1;
    std::vector<int> ranks(scores.size(), -7);
    rankByScore(scores.data(), ranks.data(), static_cast<int>(scores.size()));
    EXPECT_EQ(ranks[0], 3);
    EXPECT_EQ(ranks[kScoreTableSize], -7) << "nothing is written past the table";
    rankByScore(scores.data(), ranks.data(), -4);
    EXPECT_EQ(ranks[0], 3) << "a negative count ranks nothing";
}

}  // namespace
