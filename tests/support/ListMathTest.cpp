/*
 * Pins down the exact results of the list, random, sorting, rotation, grid and line helpers, with
 * the answers they give for empty, equal and out-of-range arguments. The tests are independent,
 * but the random ones draw from one shared generator and so seed it first. Grid steps are (row,
 * column) with rows growing downwards, while vectors have y growing upwards. Up is therefore row
 * -1 in the grid and y +1 in a vector.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Grid.h"
#include "support/Line.h"
#include "support/List.h"
#include "support/Math.h"

namespace {

// The buffer grows by a fixed step and does not double: the ninth element takes it from 8 to 16,
// the seventeenth to 24. The elements must survive both moves.
TEST(List, GrowsByEightElements) {
    pro::List<int> list;
    EXPECT_EQ(list.capacity(), 8);
    for (int i = 0; i < 8; ++i) list.add(i);
    EXPECT_EQ(list.capacity(), 8);
    list.add(8);
    EXPECT_EQ(list.capacity(), 16);
    for (int i = 9; i < 17; ++i) list.add(i);
    EXPECT_EQ(list.capacity(), 24);
    ASSERT_EQ(list.count(), 17);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(list[i], i);
}

TEST(List, InsertClampsIndexAndSetSizeNeverShrinks) {
    pro::List<int> list{1, 2, 3};
    // The value comes first, then the index. Index 99 is cut to the end and -5 to the front, so
    // the list becomes 7, 1, 2, 3, 9.
    list.insert(9, 99);
    list.insert(7, -5);
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(list[4], 9);
    // setSize concerns the capacity and leaves the count alone. A request for 4 is ignored because
    // 8 is already there, while 13 is taken as it is and not rounded up to a step of 8.
    list.setSize(4);
    EXPECT_EQ(list.capacity(), 8);
    list.setSize(13);
    EXPECT_EQ(list.capacity(), 13);
    EXPECT_EQ(list.count(), 5);
}

TEST(List, RemoveSearchAndClearKeepOrderAndBuffer) {
    pro::List<std::string> list{"a", "b", "c", "b"};
    EXPECT_EQ(list.indexOf("b"), 1);
    // Takes out the first match and closes the gap, so the later "b" moves from index 3 to 2.
    EXPECT_TRUE(list.remove("b"));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list[1], "c");
    EXPECT_EQ(list[2], "b");
    EXPECT_EQ(list.indexOf("z"), -1);
    // Thirteen elements need more than the first buffer, so the check after clear() is made on a
    // buffer that has grown.
    for (int i = 0; i < 10; ++i) list.add("x");
    const int cap = list.capacity();
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), cap);
}

TEST(List, ExchangeSortTieOrderIsThatOfTheExchangeLoops) {
    // Pairs of (key, id); sorted by key descending. The exchange sort is not stable:
    // equal keys end up in the order its swaps leave them.
    struct Item {
        int key = 0;
        int id = 0;
        bool operator==(const Item&) const = default;
    };
    pro::List<Item> list{{1, 0}, {2, 1}, {2, 2}, {3, 3}, {2, 4}};
    // True means that the two elements change places. The swaps give the ids 3 1 2 0 4, then 3 2 0
    // 1 4, then 3 2 1 0 4 and last 3 2 1 4 0. A stable sort would give 3 1 2 4 0.
    list.sort([](Item& a, Item& b) { return b.key > a.key; });
    const int expectedIds[] = {3, 2, 1, 4, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i].id, expectedIds[i]) << "at " << i;
}

TEST(Math, RangesAndDegenerateArguments) {
    pro::Math::seed(7);
    EXPECT_EQ(pro::Math::random(3, 3), 3);
    // An empty or reversed range gives its lower bound, and a single limit of zero or less gives
    // 0.
    EXPECT_EQ(pro::Math::random(5, 2), 5);
    EXPECT_EQ(pro::Math::random(0), 0);
    EXPECT_EQ(pro::Math::random(-4), 0);
    for (int i = 0; i < 500; ++i) {
        const int v = pro::Math::random(2, 6);
        EXPECT_GE(v, 2);
        // The upper bound is left out for integers, while the float version below may reach it.
        EXPECT_LT(v, 6);
        const float f = pro::Math::random(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
}

TEST(Math, WeightedRandom) {
    pro::Math::seed(11);
    const int zeros[] = {0, 0, 0};
    // When all weights are zero the last index is returned, here 2.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pro::Math::random(3, zeros), 2);
    const int one[] = {5};
    EXPECT_EQ(pro::Math::random(1, one), 0);
    EXPECT_EQ(pro::Math::random(0, one), 0);

    // The weights add up to 15, so index 0 is due 10/15 of the draws and index 3 is due 5/15. A
    // weight of zero must not be drawn at all. Over 30000 draws the share varies by about 0.003,
    // so 0.02 leaves ample room.
    const int weights[] = {10, 0, 0, 5};
    int counts[4] = {};
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) ++counts[pro::Math::random(4, weights)];
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 0);
    EXPECT_NEAR(counts[0] / double(draws), 2.0 / 3.0, 0.02);
    EXPECT_NEAR(counts[3] / double(draws), 1.0 / 3.0, 0.02);
}

TEST(Math, SameSeedSameSequence) {
    pro::Math::seed(42);
    int a[16];
    for (int& v : a) v = pro::Math::random(1000);
    // Seeding restarts the sequence. One extra draw between here and the loop would shift all the
    // values.
    pro::Math::seed(42);
    for (int v : a) EXPECT_EQ(pro::Math::random(1000), v);
}

TEST(Math, MaxMinIndexAndIndexSort) {
    const int values[] = {5, 7, 7};
    // Of equal values the first index wins, and an empty array gives -1.
    EXPECT_EQ(pro::Math::getMaxIndex(values, 3), 1);
    EXPECT_EQ(pro::Math::getMaxIndex(values, 0), -1);

    const float f[] = {3.0f, -1.0f, 2.0f, -1.0f};
    EXPECT_EQ(pro::Math::getMinIndex(f, 4, [](float) { return true; }), 1);
    // The filter drops both -1 entries, which leaves 3 at index 0 and 2 at index 2. When it lets
    // nothing through, the result is -1.
    EXPECT_EQ(pro::Math::getMinIndex(f, 4, [](float v) { return v > 0; }), 2);
    EXPECT_EQ(pro::Math::getMinIndex(f, 4, [](float v) { return v > 10; }), -1);

    int v[] = {3, 1, 2};
    int idx[3];
    // False sorts downwards. The index array needs no values beforehand and receives where each
    // sorted value stood before: 2 was at index 2 and 1 at index 1, hence 0, 2, 1.
    pro::Math::sort(v, 3, idx, false);
    EXPECT_EQ((std::vector<int>{v[0], v[1], v[2]}), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ((std::vector<int>{idx[0], idx[1], idx[2]}), (std::vector<int>{0, 2, 1}));
    int w[] = {3, 1, 2};
    pro::Math::sort(w, 3, idx, true);
    EXPECT_EQ((std::vector<int>{w[0], w[1], w[2]}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ((std::vector<int>{idx[0], idx[1], idx[2]}), (std::vector<int>{1, 2, 0}));
}

TEST(Math, RotationPointsUpAndGrowsClockwise) {
    struct Case {
        engine::Vec2 v;
        float degrees;
    };
    const Case cases[] = {{{0, 1}, 0}, {{1, 0}, 90}, {{0, -1}, 180}, {{-1, 0}, -90}, {{1, 1}, 45}};
    for (const Case& c : cases) {
        EXPECT_NEAR(pro::Math::getRotation(c.v), c.degrees, 1e-3) << c.v.x << "," << c.v.y;
        // The way back gives a vector of length 1, so it is compared with the normalized input: 45
        // degrees gives about (0.707, 0.707).
        const engine::Vec2 back = pro::Math::getVector(c.degrees);
        EXPECT_NEAR(back.x, c.v.normalized().x, 1e-5);
        EXPECT_NEAR(back.y, c.v.normalized().y, 1e-5);
    }
    EXPECT_NEAR(pro::Math::getRotation({10, 10}, {10, 20}), 0.0f, 1e-4);
}

TEST(Grid, DirectionsStepsAndOpposites) {
    EXPECT_EQ(pro::directionStep(pro::Direction::Up), pro::IntVec2(-1, 0));
    EXPECT_EQ(pro::directionStep(pro::Direction::Left), pro::IntVec2(0, -1));
    EXPECT_EQ(pro::directionStep(pro::Direction8::DownLeft), pro::IntVec2(1, -1));
    // From a cell to a side neighbour; anything else is no side direction.
    const pro::IntVec2 c{4, 5};
    EXPECT_EQ(pro::sideDirectionTo(c, {3, 5}), pro::Direction::Up);
    EXPECT_EQ(pro::sideDirectionTo(c, {4, 4}), pro::Direction::Left);
    EXPECT_EQ(pro::sideDirectionTo(c, {5, 5}), pro::Direction::Down);
    EXPECT_EQ(pro::sideDirectionTo(c, {4, 6}), pro::Direction::Right);
    // The cell itself, a diagonal neighbour and two cells at a distance of two.
    for (const pro::IntVec2& far :
         {pro::IntVec2{4, 5}, pro::IntVec2{5, 6}, pro::IntVec2{2, 5}, pro::IntVec2{4, 7}})
        EXPECT_EQ(pro::sideDirectionTo(c, far), pro::Direction::None) << far.row << "," << far.col;
    EXPECT_EQ(pro::directionStep(pro::Direction8::UpRight), pro::IntVec2(-1, 1));
    for (int i = 0; i < 8; ++i) {
        // The eight directions are single bits, and a direction plus its opposite must lead back
        // to the start.
        const uint32_t d = 1u << i;
        const pro::IntVec2 s = pro::directionStep(d);
        const pro::IntVec2 o = pro::directionStep(pro::oppositeDirection(d));
        EXPECT_EQ(s + o, pro::IntVec2::ZERO) << d;
    }
    EXPECT_EQ(pro::directionAt(2), pro::Direction8::Down);
}

TEST(Line, IntersectionsAndDistance) {
    const pro::Line ab({0, 0}, {10, 0});
    engine::Vec2 p;
    ASSERT_TRUE(ab.intersectWithLine(pro::Line({5, -5}, {5, 5}), &p));
    EXPECT_NEAR(p.x, 5.0f, 1e-5);
    EXPECT_NEAR(p.y, 0.0f, 1e-5);
    EXPECT_FALSE(ab.intersectWithLine(pro::Line({0, 1}, {10, 1}), &p));

    float s = 0;
    // The second result is how far along the line the nearest point lies, as a share of its
    // length: x = 3 on a length of 10 gives 0.3.
    EXPECT_NEAR(ab.distanceFrom({3, 4}, &s), 4.0f, 1e-5);
    EXPECT_NEAR(s, 0.3f, 1e-5);

    float s1 = 0, s2 = 0;
    // The circle cuts the line at x = 3 and x = 7, and the smaller share comes first. The circle
    // below is 5 away with a radius of 2 and misses.
    ASSERT_TRUE(ab.intersectWithCircle({5, 0}, 2.0f, &s1, &s2));
    EXPECT_NEAR(s1, 0.3f, 1e-5);
    EXPECT_NEAR(s2, 0.7f, 1e-5);
    EXPECT_FALSE(ab.intersectWithCircle({5, 5}, 2.0f, &s1, &s2));
}

}  // namespace
