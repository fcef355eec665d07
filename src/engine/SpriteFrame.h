// One picture inside a texture: the part of an atlas page (or of a whole
// picture) that a sprite shows.
//
// Geometry, all in texture pixels (one pixel is one design point):
// - `rect`: where the kept pixels sit in the texture, origin at the top-left of
//   the texture, y down, with the size of the picture as it is shown (upright).
// - `rotated`: the packer turned the picture a quarter turn clockwise to fit it,
//   so in the texture it covers rect.size.height columns by rect.size.width rows
//   starting at rect.origin.
// - `offset`: the packer trimmed transparent borders; this is how far the centre
//   of the kept pixels lies from the centre of the original picture (x right, y up).
// - `originalSize`: the size of the picture before trimming; what a sprite
//   showing the frame measures.
//
// A frame holds a reference to its texture. Frames do not change once made, so
// the sprite-frame cache can hand the same frame to any number of sprites.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // A frame of a picture found by resource path (through the TextureCache);
    // null when the picture cannot be loaded (logged by the texture).
    static SpriteFrame* create(const std::string& texturePath, const Rect& rect);
    static SpriteFrame* create(const std::string& texturePath, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // A frame of a texture already loaded; null when the texture is null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    // Where the kept pixels go inside the original picture, in points with the
    // origin at the picture's lower-left corner (y up): the quad a sprite draws.
    Rect getTrimmedRectInOriginal() const;
    // Texture coordinates (0..1, v = 0 at the top of the texture) of the upright
    // picture's corners, in Renderer::drawQuad order: bottom-left, bottom-right,
    // top-left, top-right. Rotation in the atlas is already undone.
    void getCornerUVs(Vec2 uv[4]) const;

private:
    ENGINE_ALLOW_CREATE;
    SpriteFrame() = default;
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
