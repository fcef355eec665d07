/*
 * Wires the layout's buttons so that each action runs after its press animation, and keeps the
 * shown switches in step with the sound manager. The dialog stores no on or off state: a toggle
 * changes the manager, then showSwitches reads it back. The exit button stays without an action
 * until setOnQuitListener gives it one, which needs init to have found the button.
 */
#include "meta/SettingsDialog.h"

#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "meta/DialogParts.h"
#include "meta/RateDailog.h"
#include "support/SoundManager.h"

namespace {

// Gives a button its press: effect sound, press animation, then `then`.
void pressWith(engine::Button* button, std::function<void()> then) {
    // The stored action is handed on, not moved out, so it is still there for the next click.
    DialogParts::onClick(button, [button, then = std::move(then)] { DialogParts::press(button, then); });
}

void showPair(engine::Node* on, engine::Node* off, bool isOn) {
    DialogParts::setVisible(on, isOn);
    DialogParts::setVisible(off, !isOn);
}

}  // namespace

SettingsDialog* SettingsDialog::create() { return engine::createObject<SettingsDialog>(); }

// Registering here rather than in init pairs it with the destructor even when init fails.
SettingsDialog::SettingsDialog() { pro::Localization::getInstance()->registerLocalized(this); }

SettingsDialog::~SettingsDialog() { pro::Localization::getInstance()->unregisterLocalized(this); }

bool SettingsDialog::init() {
    if (!initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    setCloseOnBack(true);
    engine::Timeline* timeline = nullptr;
    engine::Node* root = DialogParts::loadLayout(this, kLayoutPath, &timeline);
    DialogParts::playFromStart(root, timeline, true);

    lblTitle = DialogParts::findLabel(root, "lbl_title");
    engine::Button* btnClose = DialogParts::findButton(root, "btn_close");
    pressWith(btnClose, [this] { close(); });

    btnMusicOn = DialogParts::findButton(root, "btn_music_on");
    btnMusicOff = DialogParts::findButton(root, "btn_music_off");
    btnSoundOn = DialogParts::findButton(root, "btn_sound_on");
    btnSoundOff = DialogParts::findButton(root, "btn_sound_off");
    // Both buttons of a pair get the same action, because it flips the state instead of setting
    // it.
    for (engine::Button* music : {btnMusicOn, btnMusicOff}) pressWith(music, [this] { toggleMusic(); });
    for (engine::Button* sound : {btnSoundOn, btnSoundOff}) pressWith(sound, [this] { toggleSound(); });
    showSwitches();

    btnExit = DialogParts::findButton(root, "btn_exit");
    auto* rate = DialogParts::findButton(root, "btn_rate");
    btnRate = rate;
    pressWith(rate, [this] { openRate(); });

    onLanguageChanged();
    return true;
}

void SettingsDialog::hideRate() {
    if (!btnRate) return;
    btnRate->setVisible(false);
    // The rate button is hidden by now; without these three buttons the exit button just stays in
    // place.
    if (!btnExit || !btnMusicOn || !btnSoundOn) return;
    // With the switches at x 100 and 300 the middle is 200; an exit button at 120 gives a shift of
    // 80, and its label moves by the same 80, keeping their offset. The positions are compared
    // directly, so the three buttons must share one coordinate space. A second call finds a shift
    // of 0.
    const float middle = 0.5f * (btnMusicOn->getPositionX() + btnSoundOn->getPositionX());
    const float shift = middle - btnExit->getPositionX();
    for (engine::Node* n : {static_cast<engine::Node*>(btnExit), DialogParts::find(this, "lbl_exit")})
        if (n) n->setPositionX(n->getPositionX() + shift);
}

void SettingsDialog::setOnQuitListener(std::function<void()> onQuit) {
    onQuit_ = std::move(onQuit);
    pressWith(btnExit, [this] { quit(); });
}

void SettingsDialog::toggleMusic() {
    pro::SoundManager::toggleBgMusicOn();
    showSwitches();
}

void SettingsDialog::toggleSound() {
    pro::SoundManager::toggleEffectsOn();
    showSwitches();
}

void SettingsDialog::showSwitches() {
    showPair(btnMusicOn, btnMusicOff, pro::SoundManager::isBgMusicOn());
    showPair(btnSoundOn, btnSoundOff, pro::SoundManager::isEffectsOn());
}

void SettingsDialog::quit() {
    // Held: the listener may replace the scene this dialog lives in.
    engine::RefPtr<SettingsDialog> self(this);
    close();
    // Without a listener the dialog has still closed.
    if (onQuit_) onQuit_();
}

void SettingsDialog::openRate() {
    engine::Node* parent = getParent();
    // The rate dialog becomes a sibling of this one, so there must be a parent to put it in.
    if (!parent) return;
    if (RateDailog* rate = RateDailog::create()) rate->show(parent, kRateZOrder);
}
