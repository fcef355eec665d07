/*
 * Sizes and draws an envelope from its `level`, then ties its collection to the ice above it. On
 * entering the board it scans its area, points each ice sprite it finds back at itself and counts
 * it; later notifyCoverDeath() calls run that count down to zero, which removes the envelope. The
 * ice must already be in the bottom layer when onEnterBoard() runs, or it is not counted.
 */
#include "candies/GroundCandySprite.h"

#include "board/Board.h"
#include "candies/BottomCandySprite.h"
#include "engine/Sprite.h"

namespace {

// Size codes share pictures: codes 6 and 7 use the same frame, the second turned by -90 degrees.
struct EnvelopePicture {
    const char* frame;
    float scale;     // after the body's own scale
    float rotation;  // degrees
};

// By size code 1..9.
constexpr EnvelopePicture kPictures[9] = {
    {"match/images/candy/envelope1x1.png", 1.0f / 3.0f, 0.0f},
    {"match/images/candy/envelope1x1.png", 2.0f / 3.0f, 0.0f},
    {"match/images/candy/envelope1x1.png", 1.0f, 0.0f},
    {"match/images/candy/envelope1x2.png", 1.0f, 0.0f},
    {"match/images/candy/envelope1x2.png", 1.0f, -90.0f},
    {"match/images/candy/envelope2x3.png", 1.0f, 0.0f},
    {"match/images/candy/envelope2x3.png", 1.0f, -90.0f},
    {"match/images/candy/envelope3x4.png", 1.0f, 0.0f},
    {"match/images/candy/envelope3x4.png", 1.0f, -90.0f},
};

}  // namespace

GroundCandySprite* GroundCandySprite::create() { return engine::createObject<GroundCandySprite>(); }

pro::IntVec2 GroundCandySprite::getCandySize() const { return getGroundSize(kind.level); }

void GroundCandySprite::updateImage() {
    CandySprite::updateImage();
    if (kind.level < 1 || kind.level > 9) return;
    const EnvelopePicture& picture = kPictures[kind.level - 1];
    auto* sprite = dynamic_cast<engine::Sprite*>(body);
    if (!sprite) return;
    imageName = picture.frame;
    (void)sprite->setSpriteFrame(imageName);  // a missing frame shows the placeholder, logged
    // Multiplies the scale already on the body instead of replacing it, so the base update has to
    // run first; code 2 leaves two thirds of it.
    sprite->setScale(sprite->getScaleX() * picture.scale, sprite->getScaleY() * picture.scale);
    sprite->setRotation(picture.rotation);
}

void GroundCandySprite::onEnterBoard(Board* b) {
    CandySprite::onEnterBoard(b);
    coverCount = 0;
    if (!board) return;
    const pro::IntVec2 size = getCandySize();
    for (int r = row; r < row + size.row; ++r)
        for (int c = col; c < col + size.col; ++c) {
            auto* ice = dynamic_cast<IceCookieCandySprite*>(board->getBottomCandy(r, c));
            if (!ice) continue;
            ice->cover = this;
            ++coverCount;
        }
}

// The count is tested before it is lowered, so a call for an envelope with no counted ice changes
// nothing. With 2 covers, the first call leaves 1 and the second collects.
void GroundCandySprite::notifyCoverDeath(CandySprite* /*cover*/) {
    if (coverCount <= 0) return;
    if (--coverCount == 0) destroyImmediately(false, false);
}
