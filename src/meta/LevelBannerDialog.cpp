/*
 * Builds a self-closing banner in one call: the mask must succeed before the close delay is set,
 * the layout loaded and its timeline started.
 */
#include "meta/LevelBannerDialog.h"

#include "engine/Timeline.h"

bool LevelBannerDialog::initBanner(const Level* level, const char* path, unsigned char maskAlpha,
                                   float seconds, bool loop) {
    if (!level || !initWithMask(true, engine::Color4B(0, 0, 0, maskAlpha))) return false;
    setAutoClose(true, seconds);
    engine::Timeline* timeline = nullptr;
    root = DialogParts::loadLayout(this, path, &timeline);
    DialogParts::playFromStart(root, timeline, loop);
    return true;
}
