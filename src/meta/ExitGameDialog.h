// Asks whether to leave the game: "btnYes" closes and ends the application
// (the director's end), "btnNo", "btn_close" and the back key close. Glimby cries
// when the layout carries him ("character" with its own timeline). No button
// plays a sound or the press animation.
//
// The dialog owns its layout (a child). Main thread only.
#pragma once

#include "support/Popup.h"

namespace engine {
class Button;
}

class ExitGameDialog : public pro::Popup {
public:
    static constexpr const char* kLayoutPath = "match/scene/ExitGameDlg.csb";
    static constexpr const char* kName = "ExitGameDialog";
    static constexpr unsigned char kMaskAlpha = 120;

    static ExitGameDialog* create();
    bool init() override;

    // "btnYes": closes, then the application ends.
    void leave();

    engine::Button* btnYes = nullptr;
    engine::Button* btnNo = nullptr;
    engine::Button* btnClose = nullptr;

protected:
    ENGINE_ALLOW_CREATE;
    ExitGameDialog() = default;
};
