// What the two goal banners of the play field share: a layout over a dark mask
// that slides in and closes by itself a fixed time after it has arrived (result
// -4). The play field goes on when the banner has closed.
#pragma once

#include "meta/DialogParts.h"
#include "support/Popup.h"

class LevelBannerDialog : public pro::Popup {
public:
    // The banner's layout root; the placeholder when its layout is missing.
    engine::Node* getRootNode() const { return root; }

protected:
    LevelBannerDialog() = default;
    // Mask of that alpha, the layout at `path` with its timeline (if it has one)
    // played from frame 0, closing `seconds` after showing. False without a level.
    [[nodiscard]] bool initBanner(const Level* level, const char* path, unsigned char maskAlpha,
                                  float seconds, bool loop);

    engine::Node* root = nullptr;  // a child; owned by the banner
};
