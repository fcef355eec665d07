/*
 * Compares the booster catalogue of the BoosterManager singleton with a hand-written copy of its
 * rows and checks the lookups that work on it. A lookup goes from a type to its row, from a
 * position among the start items or in-game boosters to a type, or from a type back to its in-game
 * position. Types without a row end up at row 0, which is empty. The tests share one instance, and
 * the last test destroys and rebuilds it, so no pointer to it may be kept from one test to
 * another.
 */
#include "meta/BoosterManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RowCase {
    BoosterType type;
    bool isStartItem;
    bool isInGameItem;
    int phase;
    int cost;
    const char* image;
    // The two texts are compared through static lookups by type, not through the fields of a row.
    const char* name;
    const char* description;
};

// The order matters: a row's place must equal the number of its BoosterType, because the lookup
// test uses int(type) as the index. The texts must match to the last character, punctuation
// included.
const RowCase kCatalogue[] = {
    {BoosterType::None, false, false, 0, 0, "", "", ""},
    {BoosterType::Linear, true, false, 0, 50, "match/images/ui/item_linear.png", "Firecrackers",
     "Start with two Firecrackers on the board!"},
    {BoosterType::Bomb, true, false, 0, 75, "match/images/ui/item_bomb.png", "Big Firecracker",
     "Start with a Big Firecracker on the board!"},
    {BoosterType::Rainbow, true, false, 0, 100, "match/images/ui/item_rainbow.png", "Rainbow",
     "A colorful Rainbow for your starting board!"},
    {BoosterType::Spoon, false, true, 1, 150, "match/images/ui/item_spoon.png", "Silver Spoon",
     "Smash a single space on your board, in style!."},
};

TEST(BoosterManager, TheCatalogueHoldsEveryBoosterInOrder) {
    const BoosterManager* boosters = BoosterManager::getInstance();
    const pro::List<BoosterInfo>& items = boosters->getItems();
    // This has to stop the test on failure, as the loop uses the same index on kCatalogue and a
    // sixth item would read past its end.
    ASSERT_EQ(items.count(), 5);
    EXPECT_EQ(items.capacity(), 8);
    for (int i = 0; i < items.count(); ++i) {
        const RowCase& want = kCatalogue[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].type, want.type);
        EXPECT_EQ(items[i].isStartItem, want.isStartItem);
        EXPECT_EQ(items[i].isInGameItem, want.isInGameItem);
        EXPECT_EQ(items[i].phase, want.phase);
        EXPECT_EQ(items[i].cost, want.cost);
        EXPECT_STREQ(items[i].image, want.image);
    }
}

TEST(BoosterManager, LookupsByTypeFindTheRowAndItsTexts) {
    const BoosterManager* boosters = BoosterManager::getInstance();
    for (const RowCase& want : kCatalogue) {
        SCOPED_TRACE(int(want.type));
        // Comparing addresses shows that getItem hands out the row in the list itself and not a
        // copy.
        EXPECT_EQ(&boosters->getItem(want.type), &boosters->getItems()[int(want.type)]);
        EXPECT_EQ(boosters->getItemCost(want.type), want.cost);
        EXPECT_EQ(boosters->getItemPhase(want.type), want.phase);
        EXPECT_STREQ(boosters->getItemImageFilename(want.type), want.image);
        EXPECT_STREQ(BoosterManager::getItemName(want.type), want.name);
        EXPECT_STREQ(BoosterManager::getItemDescription(want.type), want.description);
    }
}

TEST(BoosterManager, ATypeNoRowCarriesGetsTheEmptyRow) {
    const BoosterManager* boosters = BoosterManager::getInstance();
    // 5 is the first number after the last row, -1 lies below the first, and 77 is far outside.
    for (const BoosterType missing : {BoosterType(5), BoosterType(-1), BoosterType(77)}) {
        SCOPED_TRACE(int(missing));
        // The fallback is row 0 itself, so callers get a cost of 0 and empty strings, not null
        // pointers.
        EXPECT_EQ(&boosters->getItem(missing), &boosters->getItems()[0]);
        EXPECT_EQ(boosters->getItemCost(missing), 0);
        EXPECT_EQ(boosters->getItemPhase(missing), 0);
        EXPECT_STREQ(boosters->getItemImageFilename(missing), "");
        EXPECT_STREQ(BoosterManager::getItemName(missing), "");
        EXPECT_STREQ(BoosterManager::getItemDescription(missing), "");
        EXPECT_EQ(boosters->getInGameItemIndex(missing), -1);
    }
}

struct NthCase {
    int n;
    BoosterType startItem;
    BoosterType inGameItem;
};

TEST(BoosterManager, StartItemsAndInGameBoostersCountInCatalogueOrder) {
    // Only rows with the matching flag are counted. Position 0 among the start items skips the
    // empty row and gives Linear, while Spoon, the fifth row, is position 0 of the in-game
    // boosters. Positions outside the range give None.
    const NthCase cases[] = {
        {-1, BoosterType::None, BoosterType::None}, {0, BoosterType::Linear, BoosterType::Spoon},
        {1, BoosterType::Bomb, BoosterType::None},  {2, BoosterType::Rainbow, BoosterType::None},
        {3, BoosterType::None, BoosterType::None},  {1000, BoosterType::None, BoosterType::None},
    };
    const BoosterManager* boosters = BoosterManager::getInstance();
    for (const NthCase& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(boosters->getStartItemType(c.n), c.startItem);
        EXPECT_EQ(boosters->getInGameItemType(c.n), c.inGameItem);
    }
}

TEST(BoosterManager, OnlyTheSpoonHasAnInGameIndex) {
    const BoosterManager* boosters = BoosterManager::getInstance();
    EXPECT_EQ(boosters->getInGameItemIndex(BoosterType::Spoon), 0);
    for (const BoosterType t :
         {BoosterType::None, BoosterType::Linear, BoosterType::Bomb, BoosterType::Rainbow})
        EXPECT_EQ(boosters->getInGameItemIndex(t), -1) << int(t);
    // The index leads back to the booster.
    EXPECT_EQ(boosters->getInGameItemType(boosters->getInGameItemIndex(BoosterType::Spoon)),
              BoosterType::Spoon);
}

TEST(BoosterManager, TheInstanceIsBuiltOnceAndRebuiltAfterShutdown) {
    BoosterManager* first = BoosterManager::getInstance();
    EXPECT_EQ(BoosterManager::getInstance(), first);
    // From here on first points to freed memory. It is not compared with second, because the
    // allocator may give out the same address again.
    BoosterManager::destroyInstance();
    BoosterManager* second = BoosterManager::getInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getItemCost(BoosterType::Bomb), 75);
    delete second;  // deleting it directly forgets it as well
    // If the destructor had left the instance pointer set, this call would use the deleted object.
    EXPECT_EQ(BoosterManager::getInstance()->getStartItemType(0), BoosterType::Linear);
}

}  // namespace
