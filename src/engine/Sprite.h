// A node that shows one picture: a sprite frame (from a sheet or a whole file)
// drawn as one textured quad with the node's transform, colour and opacity.
//
// The sprite holds a reference to its frame (and so to the texture). Its
// content size is the frame's original (untrimmed) size; trimmed pixels are drawn
// where they belong inside that box. The anchor starts in the middle.
//
// A picture or frame name that cannot be found shows the placeholder checker at
// Texture2D::kPlaceholderSize points square and logs one line naming it, so a
// missing asset is visible on screen and never a crash.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite: no picture, zero size, draws nothing until given one.
    static Sprite* create();
    // A whole picture by resource path; when no such file exists a sprite frame of
    // that name is used instead (sheets name frames after their pictures).
    static Sprite* create(const std::string& picturePath);
    // A frame from the SpriteFrameCache; when no such frame is cached a picture
    // file of that name is used instead.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    // Null frame: the placeholder (logged).
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture, or a rectangle of it (texture pixels, origin top-left).
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    // Shows another frame; the content size follows it. Returns false (and shows
    // the placeholder, logged) when the name is neither a cached frame nor a picture.
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Shows the whole texture (null: the sprite shows nothing).
    void setTexture(Texture2D* texture);
    // Shows another picture file (placeholder when missing, logged).
    bool setTexture(const std::string& picturePath);
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // Shows a rectangle of the current texture (texture pixels, origin top-left);
    // the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect, bool rotated = false);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    Rect getTextureRect() const { return frame_ ? frame_->getRect() : Rect::ZERO; }
    // True while the placeholder stands in for a missing picture or frame.
    bool isShowingPlaceholder() const;

    // Mirrors the picture about its vertical (X) or horizontal (Y) middle line;
    // the node's geometry and children are untouched.
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Straight alpha blending by default, as texture pixels are not premultiplied.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The four corners this sprite draws, in node space and drawQuad order
    // (bottom-left, bottom-right, top-left, top-right), with their texture
    // coordinates; false when there is nothing to draw.
    bool getQuad(Vec2 positions[4], Vec2 uvs[4]) const;

    void draw(Renderer* renderer, const VisitState& self) override;

protected:
    ENGINE_ALLOW_CREATE;
    Sprite();
    bool init() override;
    bool init(const std::string& picturePath);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool init(SpriteFrame* frame);
    bool init(Texture2D* texture, const Rect& rect, bool rotated);

private:
    void showFrame(SpriteFrame* frame);
    void showPlaceholder();

    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
