/*
 * Answers intersection and distance queries by solving for a parameter s, where 0 is a_ and 1 is
 * b_, and turning it into a point with pointAt(). The overloads that yield points build on those
 * that yield parameters, and leave their outputs untouched on failure.
 */
#include "support/Line.h"

#include <cmath>

namespace pro {

bool Line::intersectWithLine(const Line& other, float* s, float* t) const {
    return engine::Vec2::lineIntersect(a_, b_, other.a_, other.b_, s, t);
}

bool Line::intersectWithLine(const Line& other, engine::Vec2* point) const {
    float s = 0.0f;
    if (!intersectWithLine(other, &s, nullptr)) return false;
    if (point) *point = pointAt(s);
    return true;
}

// Rotating the direction a quarter turn gives the perpendicular through the point. The foot is not
// clamped to the segment, so s may lie outside 0 to 1.
float Line::distanceFrom(const engine::Vec2& point, float* s) const {
    const engine::Vec2 dir = b_ - a_;
    const Line perpendicular(point, point + engine::Vec2{-dir.y, dir.x});
    float sv = 0.0f;
    if (!intersectWithLine(perpendicular, &sv, nullptr)) return 0.0f;
    if (s) *s = sv;
    return point.distance(pointAt(sv));
}

bool Line::intersectWithCircle(const engine::Vec2& centre, float radius, float* s1, float* s2) const {
    const engine::Vec2 d = b_ - a_;
    const engine::Vec2 f = a_ - centre;
    const float qa = d.dot(d);
    const float qb = 2.0f * f.dot(d);
    const float qc = f.dot(f) - radius * radius;
    // A zero-length segment would divide by zero below.
    if (qa == 0.0f) return false;
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f) return false;
    // From (0, 0) to (10, 0), centre (5, 0), radius 3: qa = 100, qb = -100, qc = 16, root = 60,
    // giving s = 0.2 and 0.8.
    const float root = std::sqrt(disc);
    const float r1 = (-qb - root) / (2.0f * qa);
    const float r2 = (-qb + root) / (2.0f * qa);
    if (s1) *s1 = r1;
    if (s2) *s2 = r2;
    return true;
}

bool Line::intersectWithCircle(const engine::Vec2& centre, float radius, engine::Vec2* p1,
                               engine::Vec2* p2) const {
    float s1 = 0.0f, s2 = 0.0f;
    if (!intersectWithCircle(centre, radius, &s1, &s2)) return false;
    if (p1) *p1 = pointAt(s1);
    if (p2) *p2 = pointAt(s2);
    return true;
}

}  // namespace pro
