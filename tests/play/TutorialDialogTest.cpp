// The tutorial step over a real board: the holes where touches go through on a
// swap step, the information step that swallows its closing touch, and the back
// key that drops the rest of the level's steps.
#include <gtest/gtest.h>

#include <string>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "level/TutorialInfo.h"
#include "play/HeadlessPlayScene.h"
#include "play/MatchGameLayer.h"
#include "play/PlayFieldFixture.h"
#include "play/TutorialDialog.h"

namespace {

using testing_support::LevelSketch;
using testing_support::PlayFieldFixture;

// Step 0 swaps (1,1) with (1,2); step 1 shows (2,2) with a text; step 2 has a
// kind the game does not know; step 3 is an information step without text.
class TutorialDialogTest : public PlayFieldFixture {
protected:
    void SetUp() override {
        PlayFieldFixture::SetUp();
        ASSERT_TRUE(loadTutorials()) << loadError;

        // What lies below the dialog: counts the touches that reach it.
        probe = engine::Node::create();
        scene->addChild(probe, 0);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return false;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, probe);
    }

    bool loadTutorials() {
        std::string json = LevelSketch::filled(5, 4).json();
        json.insert(1,
                    "\n  \"tutorials\": [{\"num\": [1, 1, 1, 1, 1, 2], \"key\": \"Swap\"},"
                    " {\"num\": [0, 2, 2, 2], \"key\": \"Look\"},"
                    " {\"num\": [5, 1, 3, 3], \"key\": \"Odd\"},"
                    " {\"num\": [0, 1, 0, 0], \"key\": \"\"}],");
        return loadText(json) && level->info.tutorials.count() == 4;
    }

    TutorialDialog* showStep(int index) {
        TutorialDialog* dialog = TutorialDialog::create(&level->info.tutorials[index], board);
        held = dialog;  // tests look at the dialog after it has closed
        if (dialog) dialog->show(scene, 5);
        step();
        return dialog;
    }

    static void touch(const engine::Vec2& at) {
        engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
        d->touchBegan(1, at);
        d->touchEnded(1, at);
        step();
    }
    static void releaseKey(engine::KeyCode key) {
        engine::Director::getInstance()->getEventDispatcher()->keyReleased(key);
        step();
    }

    engine::RefPtr<TutorialDialog> held;
    engine::Node* probe = nullptr;
    int touchesBelow = 0;
};

TEST_F(TutorialDialogTest, SwapStepLetsTouchesThroughOnlyOnItsCells) {
    TutorialDialog* dialog = showStep(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TutorialManager::_curDlg, dialog);
    ASSERT_EQ(dialog->getTouchRects().count(), 2);
    ASSERT_NE(dialog->getLabel(), nullptr);
    EXPECT_EQ(dialog->getLabel()->getString(), "Swap");
    const engine::Node* anchor = dialog->getLabelBox()->getParent()->getChildByName("anchor_bottom");
    ASSERT_NE(anchor, nullptr);
    EXPECT_NE(dialog->getLabelBox()->getPosition(), anchor->getPosition()) << "the box left its own place";
    const engine::Vec2 hole = board->getCellWorldPos({1, 2});
    EXPECT_TRUE(dialog->getTouchRects()[1].containsPoint(hole));

    touch(board->getCellWorldPos({3, 0}));
    EXPECT_EQ(touchesBelow, 0) << "a touch outside the holes reached the board";
    touch(board->getCellWorldPos({1, 1}));
    touch(hole);
    EXPECT_EQ(touchesBelow, 2);
    EXPECT_EQ(TutorialManager::_curDlg, dialog) << "a swap step stays until the move is taken";

    dialog->close();
    step();
    EXPECT_EQ(TutorialManager::_curDlg, nullptr);
    EXPECT_EQ(level->info.tutorials.count(), 4);
}

TEST_F(TutorialDialogTest, InformationStepClosesOnTheFirstTouchAndKeepsIt) {
    TutorialDialog* dialog = showStep(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->getTouchRects().empty());
    ASSERT_NE(dialog->getLabel(), nullptr);
    EXPECT_EQ(dialog->getLabel()->getString(), "Look");
    ASSERT_NE(dialog->getLabelBox(), nullptr);
    EXPECT_TRUE(dialog->getLabelBox()->isVisible());
    // Its text goes below: the box sits at the layout's bottom anchor.
    const engine::Node* anchor = dialog->getLabelBox()->getParent()->getChildByName("anchor_bottom");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(dialog->getLabelBox()->getPosition(), anchor->getPosition());

    touch(board->getCellWorldPos({2, 2}));
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_EQ(TutorialManager::_curDlg, nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // Only a key drops the later steps.
    EXPECT_EQ(level->info.tutorials.count(), 4);
    touch(board->getCellWorldPos({2, 2}));
    EXPECT_EQ(touchesBelow, 1) << "the closed dialog still took touches";
}

TEST_F(TutorialDialogTest, StepWithoutTextShowsOnlyTheVeil) {
    TutorialDialog* dialog = showStep(3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLabel(), nullptr);
    ASSERT_NE(dialog->getLabelBox(), nullptr);
    EXPECT_FALSE(dialog->getLabelBox()->isVisible());
}

// Back during any step, or any key during an information step, closes it and
// no later turn of the level shows a step; other keys leave a swap step alone.
TEST_F(TutorialDialogTest, KeysCloseAndDropTheLevelsLaterSteps) {
    struct Case {
        int stepIndex;
        engine::KeyCode key;
        bool closes;
    };
    const Case cases[] = {
        {0, engine::KeyCode::Escape, true},           {0, engine::KeyCode::Backspace, true},
        {0, static_cast<engine::KeyCode>(76), false}, {1, static_cast<engine::KeyCode>(76), true},
        {2, engine::KeyCode::Escape, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.stepIndex) + " key " +
                     std::to_string(static_cast<int>(c.key)));
        ASSERT_TRUE(loadTutorials()) << loadError;
        TutorialDialog* dialog = showStep(c.stepIndex);
        ASSERT_NE(dialog, nullptr);
        releaseKey(c.key);
        EXPECT_EQ(dialog->getParent() == nullptr, c.closes);
        EXPECT_EQ(TutorialManager::_curDlg == nullptr, c.closes);
        EXPECT_EQ(level->info.tutorials.count(), c.closes ? 0 : 4);
        EXPECT_EQ(level->info.getTutorialInfo(3), c.closes ? nullptr : &level->info.tutorials[3]);
        if (!c.closes) dialog->close();
        step();
    }
}

TEST_F(TutorialDialogTest, UnknownKindLetsNoTouchThrough) {
    TutorialDialog* dialog = showStep(2);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->getTouchRects().empty());
    touch(board->getCellWorldPos({3, 3}));
    touch(board->getCellWorldPos({0, 0}));
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_EQ(TutorialManager::_curDlg, dialog);
}

}  // namespace

// The headless screen puts the real dialog up, so that scripted touches meet it,
// and takes it down when the play field closes the step.
TEST_F(TutorialDialogTest, HeadlessScreenShowsAndClosesTheRealDialog) {
    HeadlessPlayScene screen(scene);
    screen.showTutorial(level->info.tutorials[0], board);
    step();
    ASSERT_NE(TutorialManager::_curDlg, nullptr);
    EXPECT_EQ(TutorialManager::_curDlg->getTouchRects().count(), 2);
    touch(board->getCellWorldPos({3, 0}));
    EXPECT_EQ(touchesBelow, 0);
    screen.closeTutorial();
    step();
    EXPECT_EQ(TutorialManager::_curDlg, nullptr);
    EXPECT_FALSE(screen.tutorialOnScreen);
}
