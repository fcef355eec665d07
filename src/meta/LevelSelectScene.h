// The level map, in a plain form for now: a background with the game's title, the
// level to play and a button that opens its start dialog. It is the hub every
// level returns to: the play scene is pushed over it and popped back to it.
//
// startLevel() makes a level current and pushes the play scene over the map with
// a 1 s fade; showResultDlg(), after a won level, moves on to the next level and
// opens its start dialog, whose play button starts it. The look will change when
// the map gets its scrolling landscape; this interface stays.
//
// `_instance` points to the live map (set by the constructor, cleared by the
// destructor). The map owns its nodes; the level belongs to the level manager.
// Main thread only.
#pragma once

#include "engine/Scene.h"

namespace engine {
class Label;
}

class LevelSelectScene : public engine::Layer {
public:
    // Seconds of the fade into the play scene.
    static constexpr float kPlayFadeSeconds = 1.0f;

    // A scene holding a new map; null when it cannot be built.
    static engine::Scene* createScene();
    static LevelSelectScene* create();
    static LevelSelectScene* _instance;

    bool init() override;
    ~LevelSelectScene() override;
    // Each time the map has entered: the rate dialog when it is due, otherwise
    // from top level 6 on the host's own pop-up window.
    void onEnterTransitionDidFinish() override;

    // Redraws the texts for the current level (the level manager's, else the
    // saved top level). The flag has no effect.
    void refresh(bool animated);
    // After a level: when the level that was played is won and a next level
    // exists, that one becomes current and its start dialog opens.
    void showResultDlg();
    // Makes level `number` (1-based) current and pushes the play scene over the
    // map with a 1 s fade; nothing (logged) when the level manager refuses it.
    void startLevel(int number);
    // Makes level `number` current and opens its start dialog at drawing order 3
    // (no start items chosen); its play button starts the level.
    void onSelectLevelIndex(int number);

    // The level the map shows: the current level, else the saved top level.
    int getShownLevel() const;

private:
    ENGINE_ALLOW_CREATE;
    LevelSelectScene();

    engine::Label* levelLabel_ = nullptr;
};
