#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& texturePath, const Rect& rect) {
    return create(texturePath, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& texturePath, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) return nullptr;
    return create(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return createObject<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

Rect SpriteFrame::getTrimmedRectInOriginal() const {
    const Size& kept = rect_.size;
    return {(originalSize_.width - kept.width) * 0.5f + offset_.x,
            (originalSize_.height - kept.height) * 0.5f + offset_.y, kept.width, kept.height};
}

void SpriteFrame::getCornerUVs(Vec2 uv[4]) const {
    const float texW = float(texture_->getPixelsWide());
    const float texH = float(texture_->getPixelsHigh());
    // The area the picture covers in the texture: turned pictures lie on their side.
    const float areaW = rotated_ ? rect_.size.height : rect_.size.width;
    const float areaH = rotated_ ? rect_.size.width : rect_.size.height;
    const float u0 = texW > 0 ? rect_.origin.x / texW : 0.0f;
    const float u1 = texW > 0 ? (rect_.origin.x + areaW) / texW : 0.0f;
    const float v0 = texH > 0 ? rect_.origin.y / texH : 0.0f;  // top of the area
    const float v1 = texH > 0 ? (rect_.origin.y + areaH) / texH : 0.0f;
    if (!rotated_) {
        uv[0] = {u0, v1};  // bottom-left
        uv[1] = {u1, v1};  // bottom-right
        uv[2] = {u0, v0};  // top-left
        uv[3] = {u1, v0};  // top-right
    } else {
        // A quarter turn clockwise moved the picture's top-left corner to the area's
        // top-right, its top-right to the bottom-right, and so on round.
        uv[0] = {u0, v0};  // bottom-left  -> area top-left
        uv[1] = {u0, v1};  // bottom-right -> area bottom-left
        uv[2] = {u1, v0};  // top-left     -> area top-right
        uv[3] = {u1, v1};  // top-right    -> area bottom-right
    }
}

}  // namespace engine
