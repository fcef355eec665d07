// The title: the land filling the screen, the game's name, Glimby waving and the
// play button, which fades (1 s) into a new level map in place of the title. The
// back key asks whether to leave the game (ExitGameDialog at drawing order 5);
// it is listened to only once the entering fade has finished.
//
// The layer owns its layout (a child). Main thread only.
#pragma once

#include "support/ScaledLayer.h"

namespace engine {
class Button;
}

class StartScene : public pro::ScaledLayer {
public:
    static constexpr const char* kLayoutPath = "match/scene/StartScene.csb";
    static constexpr float kMapFadeSeconds = 1.0f;
    static constexpr int kExitDialogZOrder = 5;

    static engine::Scene* createScene();
    static StartScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // What the play button does: effect sound 2 and the level map fades in.
    void play();
    // What the back key does: the exit dialog over the title.
    void showExitDlg();

    engine::Button* getPlayButton() const { return btnPlay_; }

protected:
    ENGINE_ALLOW_CREATE;
    StartScene() = default;

private:
    engine::Button* btnPlay_ = nullptr;  // inside the layout
    bool keysAdded_ = false;
    bool leaving_ = false;
};
