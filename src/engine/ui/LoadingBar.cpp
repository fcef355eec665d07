/*
 * Draws a picture cut at a percentage of the node's width, as a single quad computed anew on each
 * draw. Loading a picture sets the content size, and draw() measures the visible part against that
 * size, while the quad's corners may cover less of it. Setters only store values, so a new
 * percentage or direction shows at the next draw.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

LoadingBar* LoadingBar::create(const std::string& picture, float percent) {
    return createObject<LoadingBar>(picture, TextureResType::Local, percent);
}

LoadingBar* LoadingBar::create(const std::string& picture, TextureResType type, float percent) {
    return createObject<LoadingBar>(picture, type, percent);
}

bool LoadingBar::init(const std::string& picture, TextureResType type, float percent) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    loadTexture(picture, type);
    setPercent(percent);
    return true;
}

void LoadingBar::loadTexture(const std::string& picture, TextureResType type) {
    picture_ = widget::createPicture(picture, type);
    setContentSize(picture_ ? picture_->getContentSize() : Size::ZERO);
}

void LoadingBar::setPercent(float percent) {
    // std::clamp would pass a NaN through, because its comparisons with one are false.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::draw(Renderer* renderer, const VisitState& self) {
    Vec2 pos[4];  // bottom-left, bottom-right, top-left, top-right, in the picture's box
    Vec2 uv[4];
    if (!renderer || !picture_ || percent_ <= 0.0f || self.opacity == 0 || !picture_->getQuad(pos, uv))
        return;

    // The part of the box that shows, then the same cut through the (possibly
    // trimmed) quad, texture coordinates following the positions.
    const float width = getContentSize().width;
    const float shown = width * percent_ / 100.0f;
    const float x0 = pos[0].x;
    const float x1 = pos[1].x;
    if (x1 <= x0) return;
    // At width 200 and 40 %, Left keeps x up to 80 and Right keeps x from 120. With a trimmed quad
    // from 10 to 190, 4 % ends at 8, before the quad starts, so nothing is drawn.
    const float keepFrom = direction_ == Direction::Left ? x0 : std::max(x0, width - shown);
    const float keepTo = direction_ == Direction::Left ? std::min(x1, shown) : x1;
    if (keepTo <= keepFrom) return;
    // Fractions along the quad, not the box: keeping 10 to 80 of a quad from 10 to 190 gives s = 0
    // and t = 70 / 180. Positions and texture coordinates must use the same pair, or the picture
    // would stretch.
    const float s = (keepFrom - x0) / (x1 - x0);
    const float t = (keepTo - x0) / (x1 - x0);

    const Vec2 cutPos[4] = {Vec2::lerp(pos[0], pos[1], s), Vec2::lerp(pos[0], pos[1], t),
                            Vec2::lerp(pos[2], pos[3], s), Vec2::lerp(pos[2], pos[3], t)};
    const Vec2 cutUv[4] = {Vec2::lerp(uv[0], uv[1], s), Vec2::lerp(uv[0], uv[1], t),
                           Vec2::lerp(uv[2], uv[3], s), Vec2::lerp(uv[2], uv[3], t)};
    const Color4B color(self.color, self.opacity);
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = {self.transform.apply(cutPos[i]), color, cutUv[i]};
    renderer->drawQuad(picture_->getTexture(), corners, picture_->getBlendFunc());
}

}  // namespace engine
