// The play scene's dialogs and its way back to the map (play/PlayDialogs.h): the
// game's own dialog classes and the level map, reached anew on every call.
#include <utility>

#include "meta/BuyBoosterDialog.h"
#include "meta/LevelCompleteDialog.h"
#include "meta/LevelEndGoalsDialog.h"
#include "meta/LevelRetryDialog.h"
#include "meta/LevelSelectScene.h"
#include "meta/LevelStartGoalsDialog.h"
#include "meta/OutofMovesDialog.h"
#include "meta/SettingsDialog.h"
#include "play/PlayDialogs.h"

namespace {

// Both headers declare this number (1) on their own, and createRetry's dialog reports it to a
// caller that knows only PlayDialogs. Changing one of them alone stops the build here.
static_assert(PlayDialogs::kResultRetry == LevelRetryDialog::kResultRetry);

// Holds no state, so one instance is as good as another. The create methods hand the dialog back
// without showing it; those that set it up further pass a null from the dialog's own create
// straight on, so the caller must test the result.
class GamePlayDialogs final : public PlayDialogs {
public:
    pro::Popup* createStartGoals(Level* level) override { return LevelStartGoalsDialog::create(level); }
    pro::Popup* createEndGoals(Level* level) override { return LevelEndGoalsDialog::create(level); }

    pro::Popup* createPauseMenu(std::function<void()> onQuit) override {
        SettingsDialog* dialog = SettingsDialog::create();
        if (!dialog) return nullptr;
        dialog->hideRate();
        dialog->setOnQuitListener(std::move(onQuit));
        return dialog;
    }

    pro::Popup* createRetry(Level* level, const std::string& failedLine,
                            std::function<void()> onRetry) override {
        LevelRetryDialog* dialog = LevelRetryDialog::create(level);
        if (!dialog) return nullptr;
        // An empty line means there is no failure to tell: the goals' caption and the play
        // button's text then stay as the layout has them.
        if (!failedLine.empty()) dialog->showFailed(failedLine);
        dialog->setOnRetryListener(std::move(onRetry));
        return dialog;
    }

    pro::Popup* createComplete(Level* level) override { return LevelCompleteDialog::create(level); }

    pro::Popup* createOutOfMoves(Level* level, std::function<void(int continueIndex)> onContinue,
                                 std::function<void()> onVideoContinue,
                                 std::function<void()> onQuit) override {
        OutofMovesDialog* dialog = OutofMovesDialog::create(level);
        if (!dialog) return nullptr;
        dialog->onContinue = std::move(onContinue);
        dialog->onVideoContinue = std::move(onVideoContinue);
        dialog->setOnQuitListener(std::move(onQuit));
        return dialog;
    }

    pro::Popup* createBuyBooster(BoosterType type, engine::Node* playScene) override {
        return BuyBoosterDialog::create(type, playScene);
    }

    void showMapAfterPlay() override {
        // The map sets and clears this pointer itself, so with no map alive nothing happens. After
        // a level that was not won showResultDlg returns at once, and refresh(true) is all the map
        // gets.
        if (LevelSelectScene* map = LevelSelectScene::_instance) {
            map->refresh(true);
            map->showResultDlg();
        }
    }
};

}  // namespace

std::unique_ptr<PlayDialogs> PlayDialogs::openGame() { return std::make_unique<GamePlayDialogs>(); }
