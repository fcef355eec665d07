// The dialogs the play scene opens around a level and the way back to the map:
// the start and end goal banners, the pause menu, the retry dialog, the complete
// dialog, the out-of-moves dialog and the booster shop. The play folder declares
// them; the dialogs' side (meta/GamePlayDialogs.cpp) defines them over the map and
// its dialogs, so that play never includes meta.
//
// Each create function makes a dialog that is set up but not shown; the caller
// shows it (then its parent owns it) and may set its close callback. Null when the
// dialog cannot be built. The listeners given run when the dialog's own buttons
// are pressed.
//
// Ownership: openGame() gives its caller an object of its own; it holds nothing,
// so it may outlive any scene and dialog. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "level/CandyTypes.h"

namespace engine {
class Node;
}
namespace pro {
class Popup;
}
class Level;

class PlayDialogs {
public:
    // The retry dialog's result when its play button was pressed.
    static constexpr int kResultRetry = 1;

    // The game's own dialogs and level map.
    [[nodiscard]] static std::unique_ptr<PlayDialogs> openGame();
    virtual ~PlayDialogs() = default;

    // The goals of the level as it starts and as it ends; they close by themselves.
    virtual pro::Popup* createStartGoals(Level* level) = 0;
    virtual pro::Popup* createEndGoals(Level* level) = 0;
    // The settings dialog without its rate button, as the pause menu; onQuit runs
    // when its exit button is pressed.
    virtual pro::Popup* createPauseMenu(std::function<void()> onQuit) = 0;
    // The dialog that offers the level again: after a loss `failedLine` (when not
    // empty) says that the level failed and why. onRetry runs when the player plays
    // again; the dialog then closes with kResultRetry.
    virtual pro::Popup* createRetry(Level* level, const std::string& failedLine,
                                    std::function<void()> onRetry) = 0;
    // The won level's stars, score and reward.
    virtual pro::Popup* createComplete(Level* level) = 0;
    // The offer of more moves for a lost level: onContinue(continue index) once the
    // coins are paid, onVideoContinue once a video has been watched, onQuit when
    // the player declines.
    virtual pro::Popup* createOutOfMoves(Level* level, std::function<void(int continueIndex)> onContinue,
                                         std::function<void()> onVideoContinue,
                                         std::function<void()> onQuit) = 0;
    // The shop for one booster, over the play scene (which may be null).
    virtual pro::Popup* createBuyBooster(BoosterType type, engine::Node* playScene) = 0;

    // After the play scene has been popped: the level map, when it is there,
    // refreshes and shows what comes next.
    virtual void showMapAfterPlay() = 0;
};
