// The settings dialog: the music and sound switches, the rate button and an exit
// button whose action the opener gives (setOnQuitListener): the level map goes
// back to the title, the play scene's pause menu gives the level up. The play
// scene hides the rate button (btnRate is public for that).
//
// Each switch is a pair of buttons of which one shows: "btn_music_on" while music
// is on, "btn_music_off" while it is off; pressing the shown one flips the sound
// manager's switch (saved at once) and shows the other. The same for
// "btn_sound_on" / "btn_sound_off" and the effects; the press still clicks when
// it switches effects off, as the sound plays before the switch. The back key
// and "btn_close" close the dialog.
//
// The dialog owns its layout (a child) and registers for language changes while
// it lives. Main thread only.
#pragma once

#include <functional>

#include "support/Localization.h"
#include "support/Popup.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class SettingsDialog : public pro::Popup, public pro::ILocalized {
public:
    static constexpr const char* kLayoutPath = "match/scene/SettingDlg.csb";
    static constexpr unsigned char kMaskAlpha = 120;
    // Drawing order of the rate dialog in this dialog's parent.
    static constexpr int kRateZOrder = 5;

    // Null when it cannot be built.
    static SettingsDialog* create();
    ~SettingsDialog() override;
    bool init() override;

    // Gives the exit button its action: effect sound, press animation, then
    // quit(). Until it is called the exit button does nothing.
    void setOnQuitListener(std::function<void()> onQuit);

    // ---- what the buttons do once their press animation has ended
    // Flips the music switch and shows the button of the new state.
    void toggleMusic();
    // Flips the effects switch and shows the button of the new state.
    void toggleSound();
    // Closes the dialog, then calls the quit listener.
    void quit();
    // Shows a new rate dialog in this dialog's parent, over this one.
    void openRate();
    // Hides the rate button with its label (during play) and moves the exit
    // button and its label to the middle, under the two switches, so that no gap
    // is left where the rate button stood.
    void hideRate();

    // The layout carries its own title; nothing to rewrite.
    void onLanguageChanged() override {}

    engine::Node* btnRate = nullptr;  // "btn_rate"; public: the play scene hides it
    engine::Label* lblTitle = nullptr;
    engine::Button* btnMusicOn = nullptr;
    engine::Button* btnMusicOff = nullptr;
    engine::Button* btnSoundOn = nullptr;
    engine::Button* btnSoundOff = nullptr;
    engine::Button* btnExit = nullptr;

protected:
    ENGINE_ALLOW_CREATE;
    SettingsDialog();

private:
    // Shows the button of each switch's current state.
    void showSwitches();

    std::function<void()> onQuit_;
};
