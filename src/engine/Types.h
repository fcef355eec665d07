// Plain value types of the engine layer: points, sizes, rectangles, colours and
// the 2-D affine transform. Units are design points unless a name says pixels.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// The arithmetic operators return new values and leave both operands alone. Division does not
// check for zero, so a zero divisor gives infinities or NaN.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison, so two results that differ only by rounding are unequal, and a vector
    // holding NaN is not even equal to itself. Computed positions are better compared with
    // fuzzyEquals.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3-D cross product: (1,0) cross (0,1) is 1, and the swapped order gives -1.
    // Zero means the vectors are parallel or one of them has no length.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // A zero vector has no direction and comes back as zero instead of being divided by its
    // length. A NaN length fails the same test and also gives zero.
    Vec2 normalized() const {
        float l = length();
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    // The tolerance applies to each axis by itself, and a difference of exactly eps still passes.
    // With eps 1, (0,0) and (1,1) are equal although they lie about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
    // t is not clamped: 0 gives a, 1 gives b (up to rounding), and values outside that range run
    // on past the ends.
    static constexpr Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }

    // Intersection of the lines A-B and C-D. On success s is the parameter along
    // A-B and t along C-D; false when the lines are parallel.
    static bool lineIntersect(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float* s, float* t);

    // Only declared here, because the struct is still incomplete inside its own body. The inline
    // constexpr definitions follow it, so including the header in many sources still yields one
    // object.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};

// The lines are treated as endless, so a caller interested in segments must also check that s and
// t lie in 0..1. For A(0,0), B(2,0), C(1,-1), D(1,1) denom is 4 and both s and t come out as 0.5,
// which is the point (1,0).
inline bool Vec2::lineIntersect(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float* s,
                                float* t) {
    const Vec2 r = b - a;
    const Vec2 q = d - c;
    const float denom = q.y * r.x - q.x * r.y;
    // Also true for coinciding lines and when either pair of points is the same point. *s and *t
    // are left unwritten then. The test is exact, so almost parallel lines pass and can give very
    // large parameters.
    if (denom == 0.0f) return false;
    const Vec2 ac = a - c;
    // Either output may be null when the caller needs only one parameter.
    if (s) *s = (q.x * ac.y - q.y * ac.x) / denom;
    if (t) *t = (r.x * ac.y - r.y * ac.x) / denom;
    return true;
}

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }

    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0.0f, 0.0f};

// The origin is the corner with the smallest coordinates as long as the size is not negative.
// Negative sizes are stored as given, and the max getters then return less than the min getters.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // All four edges belong to the rectangle, so a point on the border shared by two neighbours is
    // inside both.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests for a gap on either axis and negates it. Touching counts as meeting: (0,0,10,10) and
    // (10,0,5,5) intersect, because 10 < 10 is false.
    constexpr bool intersectsRect(const Rect& o) const {
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    // Smallest rectangle holding both.
    Rect unionWith(const Rect& o) const;

    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr Color3B rgb() const { return {r, g, b}; }

    static const Color4B WHITE;
    static const Color4B BLACK;
};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 to 0..1, so 255 becomes exactly 1. Being explicit, the conversion has to be
    // spelled out by the caller.
    explicit constexpr Color4F(const Color4B& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
};

// Row-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `this` first and then `outer`.
    constexpr AffineTransform then(const AffineTransform& outer) const {
        // The translation of this passes through outer's matrix before outer's own is added, so
        // order matters: a shift by 10 followed by a doubling gives tx 20, the doubling followed
        // by the shift gives tx 10.
        return {a * outer.a + b * outer.c,
                a * outer.b + b * outer.d,
                c * outer.a + d * outer.c,
                c * outer.b + d * outer.d,
                tx * outer.a + ty * outer.c + outer.tx,
                tx * outer.b + ty * outer.d + outer.ty};
    }
    // Scale 2 with tx 10 has det 4 and inverts to scale 0.5 with tx -5, so 5 maps to 20 and back
    // to 5.
    AffineTransform inverted() const {
        const float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse.
        // The identity is returned and nothing signals it, so a caller that cares must check the
        // determinant itself.
        if (det == 0.0f) return {};
        const float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    static const AffineTransform IDENTITY;
};
inline constexpr AffineTransform AffineTransform::IDENTITY{};

// Works on corners, so an empty rectangle still counts as a point: (10,10,5,5) joined with ZERO
// gives (0,0,15,15). Start a running union from the first real rectangle, not from ZERO.
inline Rect Rect::unionWith(const Rect& o) const {
    const float x0 = std::fmin(getMinX(), o.getMinX());
    const float y0 = std::fmin(getMinY(), o.getMinY());
    const float x1 = std::fmax(getMaxX(), o.getMaxX());
    const float y1 = std::fmax(getMaxY(), o.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Axis-aligned bounds of a rectangle after a transform.
inline Rect transformRect(const Rect& r, const AffineTransform& t) {
    // All four corners are needed, since a rotation, skew or negative scale can make a different
    // corner the extreme one on each side. A unit square turned by 45 degrees gets bounds about
    // 1.41 wide.
    const Vec2 p[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
                       t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::fmin(x0, q.x);
        x1 = std::fmax(x1, q.x);
        y0 = std::fmin(y0, q.y);
        y1 = std::fmax(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The drawn colour is multiplied by src, the colour already in the target by dst, and the two are
// added. The defaults equal ALPHA_PREMULTIPLIED and expect colours already multiplied by their
// alpha.
struct BlendFunc {
    enum class Factor : uint8_t { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstColor, OneMinusSrcColor };
    Factor src = Factor::One;
    Factor dst = Factor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::Factor::One,
                                                          BlendFunc::Factor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::Factor::SrcAlpha,
                                                              BlendFunc::Factor::OneMinusSrcAlpha};
// The target keeps its full value and the source is added in proportion to its alpha, so
// overlapping draws can only brighten.
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFunc::Factor::SrcAlpha, BlendFunc::Factor::One};

}  // namespace engine
