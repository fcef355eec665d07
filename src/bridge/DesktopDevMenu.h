// The desktop's stand-in for the phone host's store and video player, so that
// the coin shop and the video continue can be tried without a phone. F10 opens
// a menu over the running scene: 1 to 7 finish buying that coin pack, 8
// finishes watching a rewarded video (the five-move continue); F10 or the back
// key closes it. What the menu finishes travels the way a host's callbacks do
// (GGBridge::postPayFinish, postRewardedVideo), so it reaches the game in the
// next frame, with the same checks.
//
// While installed, the desktop host offers rewarded videos (so that the
// out-of-moves dialog shows its video button) and says how to finish a purchase
// or a video it was asked for. Main thread only.
#pragma once

#include <string>

#include "engine/Event.h"

class DesktopDevMenu {
public:
    // The item that finishes a watched video; 1..7 are the coin packs.
    static constexpr int kVideoItem = 8;

    // Listens for the menu's keys on the director's dispatcher, ahead of the
    // scenes. Installing twice is installing once.
    static void install();
    static void uninstall();
    static bool isInstalled();
    static bool isOpen();

    // The menu's answer to a released key (what the listener calls): true when
    // the key was the menu's, which the scenes then do not hear.
    static bool onKeyReleased(engine::KeyCode key);
    // The menu as shown: one line a choice.
    static std::string getText();
};
