/*
 * Records where a moving node has been and turns those points into a ribbon of triangles. update
 * ages the points, drops the expired ones and may append the current position; visit notes the
 * parent's transform and then, through Node::visit, reaches draw, which builds the strip from the
 * points.
 */
#include "engine/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/Texture2D.h"

namespace engine {

MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth,
                                   const Color3B& color, const std::string& texturePath) {
    Texture2D* texture = texturePath.empty() ? nullptr : TextureCache::getInstance()->addImage(texturePath);
    return createObject<MotionStreak>(fadeSeconds, minSegment, strokeWidth, color, texture);
}

MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth,
                                   const Color3B& color, Texture2D* texture) {
    return createObject<MotionStreak>(fadeSeconds, minSegment, strokeWidth, color, texture);
}

bool MotionStreak::init(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                        Texture2D* texture) {
    if (!Node::init()) return false;
    // Negated comparisons also reject NaN, which fails every comparison. draw divides by the fade
    // time, so it must be above zero.
    if (!(fadeSeconds > 0.0f) || !(strokeWidth >= 0.0f) || !std::isfinite(fadeSeconds)) return false;
    fadeSeconds_ = fadeSeconds;
    minSegment_ = std::max(0.0f, minSegment);
    stroke_ = strokeWidth;
    texture_ = texture;
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::reset() { points_.clear(); }

void MotionStreak::setTexture(Texture2D* texture) { texture_ = texture; }

void MotionStreak::update(float dt) {
    for (Point& p : points_) p.age += dt;
    std::erase_if(points_, [this](const Point& p) { return p.age >= fadeSeconds_; });
    const Vec2 here = getPosition();
    if (points_.empty() || here.distance(points_.back().position) >= minSegment_) {
        // Matters when minSegment_ is 0: a distance of 0 passes the test above, and a resting node
        // would pile up identical points.
        if (!points_.empty() && here == points_.back().position) return;  // standing still
        points_.push_back({here, 0.0f});
    }
}

void MotionStreak::visit(Renderer* renderer, const VisitState& parent) {
    // draw is handed this node's own transform, but the points are in the parent's space, so the
    // parent's must be kept first.
    parentTransform_ = parent.transform;
    Node::visit(renderer, parent);
}

void MotionStreak::draw(Renderer* renderer, const VisitState& self) {
    const size_t n = points_.size();
    if (!renderer || n < 2 || self.opacity == 0) return;

    vertices_.clear();
    // Each gap between neighbouring points is a quad of two triangles: 4 points give 18 vertices.
    vertices_.reserve((n - 1) * 6);
    const float half = stroke_ * 0.5f;
    Vertex prevLeft{}, prevRight{};
    for (size_t i = 0; i < n; ++i) {
        // Across the ribbon: perpendicular to the path through the neighbours.
        const Vec2 ahead = points_[std::min(i + 1, n - 1)].position;
        // The first and last points have one neighbour only, so the point itself stands in for the
        // other.
        const Vec2 behind = points_[i > 0 ? i - 1 : 0].position;
        const Vec2 along = (ahead - behind).normalized();
        const Vec2 across = Vec2{-along.y, along.x} * half;
        const Vec2 at = points_[i].position;

        // With a fade of 0.5 s, a point aged 0.125 s gets 0.75, so opacity 255 becomes 191.
        const float fade = std::clamp(1.0f - points_[i].age / fadeSeconds_, 0.0f, 1.0f);
        const Color4B c(self.color, static_cast<uint8_t>(std::lround(self.opacity * fade)));
        const float u = float(i) / float(n - 1);
        const Vertex left{parentTransform_.apply(at + across), c, {u, 0.0f}};
        const Vertex right{parentTransform_.apply(at - across), c, {u, 1.0f}};
        if (i > 0) vertices_.insert(vertices_.end(), {prevLeft, prevRight, left, left, prevRight, right});
        prevLeft = left;
        prevRight = right;
    }
    renderer->drawTriangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()), blend_);
}

}  // namespace engine
