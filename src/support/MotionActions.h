// Two flights for pieces and coins.
//
// ParabolicSpline1To flies a node from one point to another along a parabola
// with a vertical axis whose vertex lies at a given height: coins dip before they
// rise to the counter, collected pieces arc to the goal bar. BezierToEx is the
// absolute cubic Bezier move that also turns the node to face along its curve
// (the candle's flames).
//
// Both are interval actions: run them on a node (or wrap them in an ease); the
// action manager owns them while they run. Positions are in the parent's space.
#pragma once

#include "engine/ActionsInterval.h"

namespace pro {

// Flies from `start` to `end` along the parabola y = vertexY + k (x - vertexX)^2
// through both points, with its vertex between them. Absolute: the node is placed
// on the curve whatever its position was, and at t = 1 exactly on `end`. When the
// two points stand one above the other the node moves straight to the vertex
// height and on to the end height at constant speed.
//
// The vertex height belongs above both ends or below both. A height between them
// (or equal to one of them) has no such parabola; the flight then takes the
// nearer end's height as the vertex, so it still arrives smoothly.
class ParabolicSpline1To : public engine::ActionInterval {
public:
    // Seconds, points in the parent's space, the vertex height. Null for a negative
    // or non-finite duration.
    static ParabolicSpline1To* create(float duration, const engine::Vec2& start, const engine::Vec2& end,
                                      float vertexY);
    bool initWithDuration(float duration, const engine::Vec2& start, const engine::Vec2& end, float vertexY);

    ParabolicSpline1To* clone() const override;
    // The flight back from end to start under the same vertex height.
    ParabolicSpline1To* reverse() const override;
    void update(float t) override;

    // The position at fraction t in [0, 1].
    engine::Vec2 positionAt(float t) const;

    const engine::Vec2& getStart() const { return start_; }
    const engine::Vec2& getEnd() const { return end_; }
    float getVertexY() const { return vertexY_; }
    bool isVertical() const { return vertical_; }
    // The x of the vertex (not meaningful when vertical).
    float getVertexX() const { return vertexX_; }

protected:
    ENGINE_ALLOW_CREATE;
    ParabolicSpline1To() = default;
    bool init(float duration, const engine::Vec2& start, const engine::Vec2& end, float vertexY) {
        return initWithDuration(duration, start, end, vertexY);
    }

private:
    engine::Vec2 start_;
    engine::Vec2 end_;
    float vertexY_ = 0.0f;  // as given (clone and reverse keep it)
    float height_ = 0.0f;   // the vertex height the flight uses
    bool vertical_ = false;
    float vertexX_ = 0.0f;
    float k_ = 0.0f;
};

// The engine's absolute Bezier move that also turns the node along its path: each
// frame the rotation is set to the direction (0 degrees up, clockwise) of the
// step the curve itself made, so a node that another action moves at the same
// time keeps that displacement and still faces along the curve. A frame in which
// the curve does not move the node leaves its rotation alone.
class BezierToEx : public engine::BezierTo {
public:
    // Seconds; the end point and both control points are absolute.
    static BezierToEx* create(float duration, const engine::BezierConfig& config);

    BezierToEx* clone() const override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    BezierToEx() = default;
};

}  // namespace pro
