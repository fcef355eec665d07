// A segment from a to b with intersection and distance queries.
#pragma once

#include "engine/Types.h"

namespace pro {

class Line {
public:
    Line() = default;
    Line(const engine::Vec2& a, const engine::Vec2& b) : a_(a), b_(b) {}

    const engine::Vec2& a() const { return a_; }
    const engine::Vec2& b() const { return b_; }
    engine::Vec2 pointAt(float s) const { return a_ + (b_ - a_) * s; }

    // s along this segment, t along the other; false when parallel.
    bool intersectWithLine(const Line& other, float* s, float* t) const;
    bool intersectWithLine(const Line& other, engine::Vec2* point) const;
    // Distance from the point to the foot of its perpendicular on this line (s is
    // the foot's parameter); 0 when the lines do not meet.
    float distanceFrom(const engine::Vec2& point, float* s) const;
    // Solves |a + s(b - a) - centre| = radius; false when there is no real root.
    // s1 is the smaller root.
    bool intersectWithCircle(const engine::Vec2& centre, float radius, float* s1, float* s2) const;
    bool intersectWithCircle(const engine::Vec2& centre, float radius, engine::Vec2* p1,
                             engine::Vec2* p2) const;

private:
    engine::Vec2 a_;
    engine::Vec2 b_;
};

}  // namespace pro
