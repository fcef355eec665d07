/*
 * Gives a node one current frame, taken from a picture file, a cached frame or a texture, and
 * draws it as a textured quad. Pictures reach the sprite through showFrame(), which keeps the
 * frame and sizes the node to it. Failed lookups and most null arguments lead to
 * showPlaceholder(), so the mistake is visible on screen. At draw time getQuad() derives corners
 * and texture coordinates from the frame and the flip flags, and draw() transforms them and hands
 * them to the renderer.
 */
#include "engine/Sprite.h"

#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

namespace {

// A picture file first, then a cached frame of the same name.
SpriteFrame* frameOfPicture(const std::string& path) {
    // When the file exists, the cache is not consulted, even if the file turns out to be
    // unreadable.
    if (FileUtils::getInstance()->isFileExist(path)) {
        Texture2D* texture = TextureCache::getInstance()->addImage(path);
        // An unreadable file was logged by the texture; the caller shows the placeholder.
        if (!texture) return nullptr;
        return SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize()));
    }
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(path);
}

// A cached frame first, then a picture file of the same name.
SpriteFrame* frameOfName(const std::string& name) {
    // The reverse order of frameOfPicture(): if a frame and a file share a name, setSpriteFrame()
    // shows the frame and setTexture() shows the file.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return frame;
    if (!FileUtils::getInstance()->isFileExist(name)) return nullptr;
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    return texture ? SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize())) : nullptr;
}

// Lets the setters tell a missing picture, which they log, from an unreadable one, which has been
// logged already.
bool existsAsFile(const std::string& path) { return FileUtils::getInstance()->isFileExist(path); }

}  // namespace

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Sprite* Sprite::create() { return createObject<Sprite>(); }

Sprite* Sprite::create(const std::string& picturePath) { return createObject<Sprite>(picturePath); }

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = createObject<Sprite>();
    // Done as a second step because init() with a string takes it as a picture path, which would
    // look for a file before a cached frame.
    sprite->initWithSpriteFrameName(frameName);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) { return createObject<Sprite>(frame); }

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // The null check keeps getContentSize() from being called through a null pointer; init()
    // answers a null texture with the placeholder.
    return createObject<Sprite>(texture, texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO,
                                false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createObject<Sprite>(texture, rect, rotated);
}

bool Sprite::init() { return Node::init(); }

bool Sprite::init(const std::string& picturePath) {
    if (!Node::init()) return false;
    setTexture(picturePath);
    return true;
}

// Does not run Node::init(), so the sprite must have been initialised before. It returns true for
// an unknown name as well, since the placeholder is shown then.
bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    setSpriteFrame(frameName);
    return true;
}

bool Sprite::init(SpriteFrame* frame) {
    if (!Node::init()) return false;
    if (frame) {
        showFrame(frame);
    } else {
        logWarning("sprite given no frame; showing the placeholder");
        showPlaceholder();
    }
    return true;
}

bool Sprite::init(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    if (texture) {
        // With no offset and an original size equal to the rect's size, the frame counts as
        // untrimmed.
        showFrame(SpriteFrame::create(texture, rect, rotated, Vec2::ZERO, rect.size));
    } else {
        logWarning("sprite given no texture; showing the placeholder");
        showPlaceholder();
    }
    return true;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = frameOfName(frameName)) {
        showFrame(frame);
        return true;
    }
    if (!existsAsFile(frameName)) logWarning("sprite frame '%s' not found", frameName.c_str());
    showPlaceholder();
    return false;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logWarning("sprite given no frame; showing the placeholder");
        showPlaceholder();
        return;
    }
    showFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    // Unlike a null frame, a null texture clears the sprite: no frame, zero size, nothing drawn
    // and no warning.
    if (!texture) {
        frame_ = nullptr;
        setContentSize(Size::ZERO);
        return;
    }
    showFrame(SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize())));
}

bool Sprite::setTexture(const std::string& picturePath) {
    if (SpriteFrame* frame = frameOfPicture(picturePath)) {
        showFrame(frame);
        return true;
    }
    // A file that exists but cannot be read was logged by the texture already.
    if (!existsAsFile(picturePath)) logWarning("picture '%s' not found", picturePath.c_str());
    showPlaceholder();
    return false;
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) { setTextureRect(rect, rotated, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    Texture2D* texture = getTexture();
    // The rect refers to the current texture, so a texture has to be set before this call has an
    // effect.
    if (!texture) return;
    // The kept pixels stay centred in the untrimmed box.
    showFrame(SpriteFrame::create(texture, rect, rotated, Vec2::ZERO, untrimmedSize));
}

// A sprite without a frame counts as showing nothing, not as showing the placeholder.
bool Sprite::isShowingPlaceholder() const { return frame_ && frame_->getTexture()->isPlaceholder(); }

void Sprite::showFrame(SpriteFrame* frame) {
    frame_ = frame;
    // The untrimmed size is used, so layout does not shift when the frames of an animation are
    // trimmed by different amounts. The frame must not be null.
    setContentSize(frame->getOriginalSize());
}

void Sprite::showPlaceholder() {
    Texture2D* texture = Texture2D::getPlaceholder();
    showFrame(SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize())));
}

// Corners come in the order min-min, max-min, min-max, max-max, and uvs follows the same order. On
// false neither array is written.
bool Sprite::getQuad(Vec2 positions[4], Vec2 uvs[4]) const {
    if (!frame_) return false;
    // A copy, so that mirroring below leaves the frame itself unchanged.
    Rect r = frame_->getTrimmedRectInOriginal();
    if (r.size.width <= 0 || r.size.height <= 0) return false;
    const Size& box = frame_->getOriginalSize();
    // Mirroring moves a trimmed picture to the other side of its box.
    if (flippedX_) r.origin.x = box.width - r.getMaxX();
    if (flippedY_) r.origin.y = box.height - r.getMaxY();
    positions[0] = {r.getMinX(), r.getMinY()};
    positions[1] = {r.getMaxX(), r.getMinY()};
    positions[2] = {r.getMinX(), r.getMaxY()};
    positions[3] = {r.getMaxX(), r.getMaxY()};
    Vec2 uv[4];
    frame_->getCornerUVs(uv);
    // Moving the rect does not mirror the image itself; swapping the coordinates of left and right
    // corners does. With both flips set, the two rounds of swaps reverse the order to 3, 2, 1, 0.
    if (flippedX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flippedY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    for (int i = 0; i < 4; ++i) uvs[i] = uv[i];
    return true;
}

void Sprite::draw(Renderer* renderer, const VisitState& self) {
    Vec2 positions[4];
    Vec2 uvs[4];
    // The arrays are uninitialised until getQuad() returns true, and that result also guarantees
    // that frame_ is set for the drawQuad() call.
    if (!renderer || !getQuad(positions, uvs)) return;
    const Color4B color(self.color, self.opacity);
    Vertex corners[4];
    // Tint and opacity come from the visit state passed in, and the four corners share one colour.
    for (int i = 0; i < 4; ++i) corners[i] = {self.transform.apply(positions[i]), color, uvs[i]};
    renderer->drawQuad(frame_->getTexture(), corners, blend_);
}

}  // namespace engine
