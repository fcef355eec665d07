// One tutorial step on screen: a dark veil over the whole screen with holes over
// the step's cells, and the step's text in a speech box. An information step
// closes on the first touch anywhere (the touch goes no further); a swap step
// lets touches through only on its cells, so that the player makes the shown
// swap on the board below. The back key (or, in an information step, any key)
// closes the step and drops every later tutorial of the level.
//
// The dialog does not claim touches and does not pause the play field. It is
// shown and removed at once (no slide). It registers with the localization
// manager while it exists and rewrites its text when the language changes.
//
// Ownership: the step lives in the level definition and the board in the play
// field; the dialog keeps plain pointers to both and must be closed before they
// go. TutorialManager::_curDlg names the dialog on screen. Main thread only.
#pragma once

#include "engine/Types.h"
#include "support/List.h"
#include "support/Localization.h"
#include "support/Popup.h"

namespace engine {
class Label;
}

class Board;
struct TutorialInfo;

class TutorialDialog;

// The tutorial dialog on screen, if any (the play field closes it after a move).
struct TutorialManager {
    static TutorialDialog* _curDlg;
};

class TutorialDialog : public pro::Popup, public pro::ILocalized {
public:
    // The highlight picture is drawn for a cell 122 units wide.
    static constexpr float kMaskPictureWidth = 122.0f;
    static constexpr const char* kMaskFrame = "match/images/ui/tutorial_mask.png";
    static constexpr const char* kLayoutPath = "match/scene/TutorialDlg.csb";
    static constexpr int kVeilZOrder = -100;
    static constexpr unsigned char kVeilAlpha = 180;
    static constexpr float kHoleAlphaThreshold = 0.95f;

    // A dialog for that step over that board; null when it cannot be built.
    static TutorialDialog* create(const TutorialInfo* info, Board* board);
    ~TutorialDialog() override;

    [[nodiscard]] bool initWithInfo(const TutorialInfo* info, Board* board);

    // Rewrites the speech box's text from the step.
    void onLanguageChanged() override;

    void onEnterTransitionDidFinish() override;

    // ---- for the play scene and tests
    const pro::List<engine::Rect>& getTouchRects() const { return touchRects; }
    engine::Label* getLabel() const { return label; }
    // The speech box of the layout, or null when the layout has none.
    engine::Node* getLabelBox() const { return labelBox_; }

protected:
    ENGINE_ALLOW_CREATE;
    TutorialDialog();

    void onBeforeShow(engine::Node* parent) override;
    engine::FiniteTimeAction* getDefaultShowAction() override { return nullptr; }
    engine::FiniteTimeAction* getDefaultCloseAction() override { return nullptr; }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

private:
    // Empties the level's tutorial list: no later turn shows a step.
    void dropLevelTutorials();

    const TutorialInfo* info = nullptr;  // not owned; lives in the level definition
    Board* board = nullptr;              // not owned
    pro::List<engine::Rect> touchRects;  // world rectangles; swap steps only
    engine::Label* label = nullptr;      // inside labelBox_, or null
    engine::Node* labelBox_ = nullptr;   // a descendant; owned by the scene graph
    bool ownListenersAdded_ = false;
};
