#include "support/MotionActions.h"

#include <cmath>

#include "engine/Node.h"
#include "support/Math.h"

namespace pro {

// ---------------------------------------------------------------- ParabolicSpline1To

ParabolicSpline1To* ParabolicSpline1To::create(float duration, const engine::Vec2& start,
                                               const engine::Vec2& end, float vertexY) {
    return engine::createObject<ParabolicSpline1To>(duration, start, end, vertexY);
}

bool ParabolicSpline1To::initWithDuration(float duration, const engine::Vec2& start, const engine::Vec2& end,
                                          float vertexY) {
    if (!std::isfinite(duration) || duration < 0.0f) return false;
    if (!ActionInterval::initWithDuration(duration)) return false;
    start_ = start;
    end_ = end;
    vertexY_ = vertexY;

    const float x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y;
    float h = vertexY;
    const bool aboveBoth = h > y1 && h > y2;
    const bool belowBoth = h < y1 && h < y2;
    if (!aboveBoth && !belowBoth) {
        // No parabola has its vertex between the heights of its ends: use the nearer end.
        h = std::fabs(h - y1) <= std::fabs(h - y2) ? y1 : y2;
    }
    height_ = h;
    vertical_ = (x1 == x2);
    if (vertical_) return true;

    if (h == y1 && h == y2) {
        vertexX_ = x1;  // a level flight: k = 0
        k_ = 0.0f;
    } else if (h == y1) {
        vertexX_ = x1;
        k_ = (y2 - h) / ((x2 - x1) * (x2 - x1));
    } else if (h == y2) {
        vertexX_ = x2;
        k_ = (y1 - h) / ((x1 - x2) * (x1 - x2));
    } else {
        const float s = std::sqrt((y2 - h) / (y1 - h));
        vertexX_ = (x2 + s * x1) / (1.0f + s);
        const float l = (x2 - x1) / (-1.0f - s);  // x1 - vertexX
        k_ = (y1 - h) / (l * l);
    }
    return true;
}

ParabolicSpline1To* ParabolicSpline1To::clone() const { return create(duration_, start_, end_, vertexY_); }

ParabolicSpline1To* ParabolicSpline1To::reverse() const { return create(duration_, end_, start_, vertexY_); }

engine::Vec2 ParabolicSpline1To::positionAt(float t) const {
    if (t >= 1.0f) return end_;
    if (!vertical_) {
        const float x = start_.x + (end_.x - start_.x) * t;
        return {x, height_ + k_ * (x - vertexX_) * (x - vertexX_)};
    }
    // Straight up (or down) to the vertex height and back to the end height, at
    // one speed: d is the whole distance travelled, e the moment of the turn.
    const float y1 = start_.y, y2 = end_.y, h = height_;
    const float d = 2.0f * h - y1 - y2;
    if (d == 0.0f) return start_;  // start, end and vertex at one height
    const float e = (h - y1) / d;
    const float y = t < e ? y1 + d * t : h - d * (t - e);
    return {start_.x, y};
}

void ParabolicSpline1To::update(float t) {
    if (target_) target_->setPosition(positionAt(t));
}

// ---------------------------------------------------------------- BezierToEx

BezierToEx* BezierToEx::create(float duration, const engine::BezierConfig& config) {
    return engine::createObject<BezierToEx>(duration, config);
}

BezierToEx* BezierToEx::clone() const { return create(duration_, getConfig()); }

void BezierToEx::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since the last frame is in `before` already, so
    // the step measured here is the curve's own.
    const engine::Vec2 before = target_->getPosition();
    BezierTo::update(t);
    const engine::Vec2 after = target_->getPosition();
    if (after != before) target_->setRotation(Math::getRotation(before, after));
}

}  // namespace pro
