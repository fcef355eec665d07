// A small raster canvas for the art builder: straight-alpha RGBA in floats,
// shapes given as signed distance functions (negative inside, in pixels) and
// painted with one pixel of anti-aliasing, composited "over" what is there.
// Coordinates: x to the right, y down, pixel centres at +0.5.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight alpha
};

inline Rgba rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
Rgba mix(const Rgba& x, const Rgba& y, float t);
Rgba scaled(const Rgba& c, float k);  // colour times k (alpha kept), clamped
Rgba withAlpha(const Rgba& c, float a);
// Hue 0..360, saturation and value 0..1.
Rgba hsv(float h, float s, float v, float a = 1.0f);

struct Vec {
    float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }
inline float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec a) { return std::sqrt(dot(a, a)); }

// Signed distance of a point to a shape, in pixels.
using Sdf = std::function<float(Vec)>;
// The colour of a point inside a shape; `inside` is the depth below the edge (pixels).
using Paint = std::function<Rgba(Vec p, float inside)>;

Sdf circle(Vec c, float r);
Sdf box(Vec c, Vec half, float radius);  // rounded rectangle
Sdf segment(Vec a, Vec b, float r);      // capsule around a segment
Sdf polygon(std::vector<Vec> points);    // any simple polygon
Sdf regular(Vec c, float r, int sides, float rotationDeg);
Sdf rounded(Sdf s, float r);       // grown by r (rounds the corners)
Sdf ring(Sdf s, float halfWidth);  // a band along the edge of s
Sdf unite(Sdf a, Sdf b);
Sdf unite(const std::vector<Sdf>& parts);
Sdf subtract(Sdf a, Sdf b);  // a without b
Sdf intersect(Sdf a, Sdf b);

Paint solid(Rgba c);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }
    Vec centre() const { return {w_ * 0.5f, h_ * 0.5f}; }

    // Paints the inside of `shape`, `alpha` times its coverage.
    void fill(const Sdf& shape, const Paint& paint, float alpha = 1.0f);
    void fill(const Sdf& shape, const Rgba& colour, float alpha = 1.0f) { fill(shape, solid(colour), alpha); }
    // Paints every pixel through a function that gives colour and alpha directly.
    void shade(const std::function<Rgba(Vec)>& f);
    // Draws another canvas with its top-left corner at (x, y).
    void draw(const Canvas& other, int x, int y);

    const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    void set(int x, int y, const Rgba& c) { px_[static_cast<size_t>(y) * w_ + x] = c; }
    // RGBA8, rows from the top.
    std::vector<unsigned char> bytes() const;
    // Writes the canvas as an 8-bit RGBA PNG; false (with a line on stderr) on failure.
    bool writePng(const std::string& path) const;

private:
    void over(int x, int y, const Rgba& c);
    int w_, h_;
    std::vector<Rgba> px_;
};

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace art
