/*
 * Draws pictures from signed distance functions: a shape is a closure that returns the distance
 * from a point to its edge, negative inside, and the combining functions wrap such closures in new
 * ones. Canvas::fill samples a shape at the pixel centres, turns the distance into edge coverage
 * and blends the paint's colour into float pixels. Shading and copying another canvas use the same
 * blend, so the order of calls is the stacking order. For output the pixels become 8-bit RGBA
 * bytes with unmultiplied colour, which libpng writes to a file.
 */
#include "Canvas.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace art {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Blends alpha along with the colour. t is not clamped, so a caller whose value can leave 0 to 1
// has to limit it first.
Rgba mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba scaled(const Rgba& c, float k) { return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a}; }

Rgba withAlpha(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }

Rgba hsv(float h, float s, float v, float a) {
    // The first fmod may leave a negative remainder; adding 360 and wrapping again brings it into
    // 0 to 360. For example -90 becomes 270, then 4.5: sector 4, halfway through.
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

Sdf circle(Vec c, float r) {
    return [c, r](Vec p) { return length(p - c) - r; };
}

Sdf box(Vec c, Vec half, float radius) {
    return [c, half, radius](Vec p) {
        // `half` already includes the rounding: the corner centres lie `radius` inside the edges,
        // so radius should not exceed the smaller half size. With half {40, 3.5} and radius 3.5, a
        // point 50 right of the centre gives qx = 13.5 and a distance of 10.
        const float qx = std::fabs(p.x - c.x) - half.x + radius;
        const float qy = std::fabs(p.y - c.y) - half.y + radius;
        const float outside = length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf segment(Vec a, Vec b, float r) {
    return [a, b, r](Vec p) {
        const Vec pa = p - a, ba = b - a;
        const float len2 = dot(ba, ba);
        // t is the nearest place along the line, held to its ends, which makes the caps round. If
        // both ends coincide it stays 0 and the shape is a circle.
        const float t = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
        return length(pa - ba * t) - r;
    };
}

Sdf polygon(std::vector<Vec> v) {
    // Needs at least one point, and neighbouring points must differ because each edge's squared
    // length is a divisor.
    return [v](Vec p) {
        float d = dot(p - v[0], p - v[0]);
        bool inside = false;
        // j trails i by one and starts at the last point, so the closing edge is included.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const Vec e = v[j] - v[i], w = p - v[i];
            const float t = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
            const Vec b = w - e * t;
            d = std::min(d, dot(b, b));
            // Flips `inside` for each edge that crosses the point's horizontal line on one side of
            // it. One comparison includes equality and the other does not, so a shared corner is
            // not counted twice; the points may run in either direction.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}

Sdf regular(Vec c, float r, int sides, float rotationDeg) {
    std::vector<Vec> pts;
    for (int i = 0; i < sides; ++i) {
        const float a =
            (rotationDeg + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * 3.14159265f / 180.0f;
        // Sine for x and minus cosine for y put the first corner at the top at 0 degrees, and the
        // rest follow clockwise.
        pts.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    return polygon(pts);
}

Sdf rounded(Sdf s, float r) {
    // Moves the edge outwards by r and rounds outer corners; a negative r shrinks the shape.
    return [s, r](Vec p) { return s(p) - r; };
}

Sdf ring(Sdf s, float halfWidth) {
    // The band lies on the old edge, half of it inside and half outside, so it is twice halfWidth
    // thick.
    return [s, halfWidth](Vec p) { return std::fabs(s(p)) - halfWidth; };
}

Sdf unite(Sdf a, Sdf b) {
    return [a, b](Vec p) { return std::min(a(p), b(p)); };
}

Sdf unite(const std::vector<Sdf>& parts) {
    return [parts](Vec p) {
        // The large start value means an empty list yields a shape that covers nothing.
        float d = 1e9f;
        for (const Sdf& s : parts) d = std::min(d, s(p));
        return d;
    };
}

Sdf subtract(Sdf a, Sdf b) {
    return [a, b](Vec p) { return std::max(a(p), -b(p)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [a, b](Vec p) { return std::max(a(p), b(p)); };
}

Paint solid(Rgba c) {
    return [c](Vec, float) { return c; };
}

Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height) {}

void Canvas::over(int x, int y, const Rgba& c) {
    // The position is not checked here; callers must stay within the canvas.
    Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
    // Alpha is not premultiplied, so the colours are weighted by it and divided by the result.
    // Half-opaque on half-opaque gives 0.75, with two thirds of the colour from the new layer.
    const float a = c.a + d.a * (1 - c.a);
    // Leaves before the division by zero when both layers are fully transparent.
    if (a <= 0) {
        d = {};
        return;
    }
    d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / a;
    d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / a;
    d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / a;
    d.a = a;
}

void Canvas::fill(const Sdf& shape, const Paint& paint, float alpha) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Vec p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float d = shape(p);
            // Gives a soft edge one pixel wide: full cover from half a pixel inside, half on the
            // edge, none from half a pixel outside.
            const float cover = clamp01(0.5f - d);
            if (cover <= 0) continue;
            // The paint gets the depth below the edge. It can drop to just above -0.5 on edge
            // pixels, so rim tests such as `inside < 3` include them.
            Rgba c = paint(p, -d);
            c.a = clamp01(c.a * cover * alpha);
            over(x, y, c);
        }
}

void Canvas::shade(const std::function<Rgba(Vec)>& f) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Rgba c = f({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            c.a = clamp01(c.a);
            if (c.a > 0) over(x, y, c);
        }
}

void Canvas::draw(const Canvas& other, int x0, int y0) {
    for (int y = 0; y < other.h_; ++y)
        for (int x = 0; x < other.w_; ++x) {
            const int tx = x0 + x, ty = y0 + y;
            // Skips pixels that fall outside, so the offset may be negative or push the picture
            // past the border.
            if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
            const Rgba& c = other.at(x, y);
            if (c.a > 0) over(tx, ty, c);
        }
}

std::vector<unsigned char> Canvas::bytes() const {
    std::vector<unsigned char> out(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba& c = px_[i];
        // An alpha that would round to 0 also clears the colour, so invisible pixels are written
        // as four zero bytes.
        const bool clear = c.a < 0.5f / 255.0f;
        out[i * 4 + 0] = clear ? 0 : static_cast<unsigned char>(std::lround(clamp01(c.r) * 255));
        out[i * 4 + 1] = clear ? 0 : static_cast<unsigned char>(std::lround(clamp01(c.g) * 255));
        out[i * 4 + 2] = clear ? 0 : static_cast<unsigned char>(std::lround(clamp01(c.b) * 255));
        out[i * 4 + 3] = static_cast<unsigned char>(std::lround(clamp01(c.a) * 255));
    }
    return out;
}

bool Canvas::writePng(const std::string& path) const { return art::writePng(path, w_, h_, bytes()); }

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // The smart pointer closes the file on every return below, and does not call fclose if opening
    // failed.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        std::fprintf(stderr, "glimmerby-assets: cannot write %s\n", path.c_str());
        return false;
    }
    // Without own error handlers libpng prints its message and jumps to the setjmp point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Info is null whenever this branch runs, so there is just the write struct to free.
        png_destroy_write_struct(&png, nullptr);
        std::fprintf(stderr, "glimmerby-assets: out of memory writing %s\n", path.c_str());
        return false;
    }
    // libpng reports failures by jumping back here; nothing with a destructor lives in between.
    if (setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp)
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "glimmerby-assets: failed writing %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Rows go out top to bottom, each width * 4 bytes long, so rgba must hold width * height * 4
    // bytes.
    for (int y = 0; y < height; ++y)
        png_write_row(png, &rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace art
