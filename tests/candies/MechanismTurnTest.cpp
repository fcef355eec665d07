// The elements that change with the turns: telephones (one rings at a time and
// only the ringing one breaks), alternators (open and closed in turn) and cuckoo
// clocks (a hit opens them for the rest of the turn and the next one). The turn
// hooks are called directly, as the turn start calls them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ElementBoardFixture.h"
#include "board/CandyList.h"
#include "candies/AlternatorCandySprite.h"
#include "candies/CuckooCandySprite.h"
#include "candies/TelephoneCandySprite.h"
#include "engine/Timeline.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;

class MechanismTurnTest : public ElementBoardFixture {
protected:
    void SetUp() override {
        ElementBoardFixture::SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(4, 5))) << loadError;
        ASSERT_TRUE(
            setCandies("1 2 1 2 1\n"
                       "2 1 2 1 2\n"
                       "1 2 1 2 1\n"
                       "2 1 2 1 2"));
    }
    void TearDown() override {
        EXPECT_EQ(board->busyCount, 0);
        EXPECT_EQ(board->flyingCount, 0);
        EXPECT_EQ(layer->turn().lockCount, 0);
        ElementBoardFixture::TearDown();
    }
    template <typename T>
    T* place(int row, int col, CandyType type, int level) {
        return dynamic_cast<T*>(put(row, col, CandyKind(type, CandyColor::None, level)));
    }
    // A bomb's hit on the element, as a blast wave gives it.
    static void bombHit(CandySprite* e) {
        e->destroy(CandyList::generateUid(), ExplosionReason::Bomb, 0, false, ExplosionReason::Match,
                   CandyColor::None);
    }
    static void mowerHit(CandySprite* e) {
        e->destroy(CandyList::generateUid(), ExplosionReason::Lawnmower, 0, false, ExplosionReason::Match,
                   CandyColor::None);
    }
    // Lets a hit that the element took run to its end.
    static void finish() { stepSeconds(1.0f); }
    // Whether the element still stands on its cell.
    bool stands(const CandySprite* e, int row, int col) const { return board->getCandy(row, col) == e; }
    static std::string playing(const CandySprite* e) {
        return e->timeline ? e->timeline->getPlayingAnimationName() : "(no timeline)";
    }
    static std::vector<bool> ringing(const std::vector<TelephoneCandySprite*>& phones) {
        std::vector<bool> out;
        out.reserve(phones.size());
        for (const TelephoneCandySprite* p : phones) out.push_back(p->ringing);
        return out;
    }
};

// ---- telephones

TEST_F(MechanismTurnTest, TheRingingMovesOnOneTelephonePerTurnInBoardOrder) {
    TelephoneCandySprite::_activeIndex = -1;  // the first level since the program started
    std::vector<TelephoneCandySprite*> phones = {place<TelephoneCandySprite>(0, 3, CandyType::Telephone, 1),
                                                 place<TelephoneCandySprite>(2, 1, CandyType::Telephone, 1)};
    ASSERT_TRUE(phones[0] && phones[1]);
    EXPECT_EQ(ringing(phones), (std::vector<bool>{false, false}));

    TelephoneCandySprite::onNewTurn(board);  // the first turn
    EXPECT_EQ(ringing(phones), (std::vector<bool>{true, false}));
    step(1);
    EXPECT_EQ(playing(phones[0]), "activate");
    TelephoneCandySprite::onNewTurn(board);
    EXPECT_EQ(ringing(phones), (std::vector<bool>{false, true}));
    EXPECT_EQ(playing(phones[0]), "deactivate");
    TelephoneCandySprite::onNewTurn(board);
    EXPECT_EQ(ringing(phones), (std::vector<bool>{true, false}));
    EXPECT_EQ(TelephoneCandySprite::_activeIndex, 0);
    stepSeconds(0.4f);
    EXPECT_EQ(playing(phones[0]), "active") << "rings on after answering the turn";
}

TEST_F(MechanismTurnTest, OnlyTheRingingTelephoneBreaks) {
    TelephoneCandySprite::_activeIndex = -1;
    auto* silent = place<TelephoneCandySprite>(1, 1, CandyType::Telephone, 1);
    auto* ringer = place<TelephoneCandySprite>(0, 0, CandyType::Telephone, 1);
    ASSERT_TRUE(silent && ringer);
    TelephoneCandySprite::onNewTurn(board);
    ASSERT_TRUE(ringer->ringing);

    EXPECT_FALSE(silent->isExplodableByNeighbor(ExplosionReason::Match, CandyColor::Color1));
    EXPECT_TRUE(silent->isExplodableByNeighbor(ExplosionReason::Rainbow, CandyColor::Color1));
    EXPECT_TRUE(ringer->isExplodableByNeighbor(ExplosionReason::Match, CandyColor::Color1));

    bombHit(silent);
    finish();
    EXPECT_TRUE(stands(silent, 1, 1));
    EXPECT_EQ(silent->state, ElementState::Idle);
    bombHit(ringer);
    finish();
    EXPECT_FALSE(stands(ringer, 0, 0));
    // A lawnmower breaks a silent one too.
    mowerHit(silent);
    finish();
    EXPECT_FALSE(stands(silent, 1, 1));
}

TEST_F(MechanismTurnTest, WhenTheRingingTelephoneBreaksTheOneThatTookItsPlaceRingsNext) {
    TelephoneCandySprite::_activeIndex = -1;
    std::vector<TelephoneCandySprite*> phones = {place<TelephoneCandySprite>(0, 0, CandyType::Telephone, 1),
                                                 place<TelephoneCandySprite>(0, 2, CandyType::Telephone, 1),
                                                 place<TelephoneCandySprite>(0, 4, CandyType::Telephone, 1)};
    TelephoneCandySprite::onNewTurn(board);
    TelephoneCandySprite::onNewTurn(board);
    ASSERT_EQ(ringing(phones), (std::vector<bool>{false, true, false}));
    bombHit(phones[1]);
    finish();
    ASSERT_FALSE(stands(phones[1], 0, 2));

    TelephoneCandySprite::onNewTurn(board);
    EXPECT_FALSE(phones[0]->ringing);
    EXPECT_TRUE(phones[2]->ringing);
    EXPECT_EQ(TelephoneCandySprite::_activeIndex, 1);
    // And on around: the last one hands the ringing back to the first.
    TelephoneCandySprite::onNewTurn(board);
    EXPECT_TRUE(phones[0]->ringing);
    EXPECT_FALSE(phones[2]->ringing);
}

TEST_F(MechanismTurnTest, AnIndexLeftFromALongerListStartsAgainAtTheFirstTelephone) {
    TelephoneCandySprite::_activeIndex = 5;  // a board with more telephones came before
    std::vector<TelephoneCandySprite*> phones = {place<TelephoneCandySprite>(1, 0, CandyType::Telephone, 1),
                                                 place<TelephoneCandySprite>(1, 4, CandyType::Telephone, 1)};
    TelephoneCandySprite::onNewTurn(board);
    EXPECT_EQ(ringing(phones), (std::vector<bool>{true, false}));
    EXPECT_EQ(TelephoneCandySprite::_activeIndex, 0);
}

// ---- alternators

TEST_F(MechanismTurnTest, AnAlternatorFlipsEveryTurnAndBreaksOnlyWhileOpen) {
    auto* alt = place<AlternatorCandySprite>(1, 2, CandyType::Alternator, 1);
    ASSERT_NE(alt, nullptr);
    ASSERT_NE(alt->timeline, nullptr);
    // Closed: held on the last frame of "close".
    EXPECT_FALSE(alt->timeline->isPlaying());
    EXPECT_EQ(alt->timeline->getCurrentFrame(), alt->timeline->getAnimationInfo("close").endIndex);

    bombHit(alt);
    finish();
    EXPECT_TRUE(stands(alt, 1, 2));
    EXPECT_EQ(alt->state, ElementState::Idle);

    alt->updateState();  // the next turn opens it
    EXPECT_EQ(alt->kind.level, 0);
    EXPECT_EQ(playing(alt), "open");
    stepSeconds(0.4f);
    EXPECT_EQ(playing(alt), "normal");
    alt->updateState();  // and the one after closes it
    EXPECT_EQ(alt->kind.level, 1);
    EXPECT_EQ(playing(alt), "close");
    alt->updateState();
    ASSERT_EQ(alt->kind.level, 0);

    bombHit(alt);
    finish();
    EXPECT_FALSE(stands(alt, 1, 2));
}

TEST_F(MechanismTurnTest, ALawnmowerBreaksAClosedAlternator) {
    auto* alt = place<AlternatorCandySprite>(2, 2, CandyType::Alternator, 1);
    ASSERT_NE(alt, nullptr);
    mowerHit(alt);
    finish();
    EXPECT_FALSE(stands(alt, 2, 2));
}

// ---- cuckoo clocks

// Turn T: the clock is hit; then the turn starts that the case says, and a
// second hit comes (or not).
TEST_F(MechanismTurnTest, ACuckooClockOpenedByAHitStaysOpenForTheRestOfTheTurnAndTheNext) {
    struct Case {
        const char* name;
        int turnStartsBeforeSecondHit;
        bool breaks;
    };
    const Case cases[] = {
        {"second hit later in turn T", 0, true},
        {"second hit in turn T + 1", 1, true},
        {"second hit in turn T + 2: closed again, it only opens", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* clock = place<CuckooCandySprite>(1, 1, CandyType::Cuckoo, 0);
        ASSERT_NE(clock, nullptr);
        ASSERT_FALSE(clock->isOpen());
        bombHit(clock);
        finish();
        ASSERT_TRUE(stands(clock, 1, 1)) << "the first hit opens it";
        EXPECT_EQ(clock->kind.level, 2);
        for (int t = 0; t < c.turnStartsBeforeSecondHit; ++t) clock->updateState();
        if (c.turnStartsBeforeSecondHit == 2) {
            EXPECT_EQ(playing(clock), "close");
        }
        bombHit(clock);
        finish();
        EXPECT_EQ(!stands(clock, 1, 1), c.breaks);
        if (!c.breaks) {
            EXPECT_EQ(clock->kind.level, 2) << "opened afresh";
        }
    }
}

TEST_F(MechanismTurnTest, ALawnmowerBreaksAClosedCuckooClock) {
    auto* clock = place<CuckooCandySprite>(0, 4, CandyType::Cuckoo, 1);  // a level file's level is ignored
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->isOpen());
    clock->updateState();
    EXPECT_EQ(clock->kind.level, 0) << "a closed clock stays closed";
    mowerHit(clock);
    finish();
    EXPECT_FALSE(stands(clock, 0, 4));
}

}  // namespace
