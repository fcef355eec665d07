/*
 * Each maker computes a picture pixel by pixel from a formula, with no state kept between calls.
 * It first forces the sizes into a workable range, then fills a row-by-row buffer of four bytes
 * per pixel (red, green, blue, alpha), row 0 being the top. Finally it moves the buffer into a new
 * texture and returns whatever createFromPixels gives, unchecked.
 */
#include "app/GeneratedArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamping comes first because shading and highlights push values past 255, and converting an
// out-of-range float to a byte is undefined.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

engine::Texture2D* makeGemTexture(int size, const engine::Color3B& color) {
    size = std::max(size, 2);
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f - r) / r;
            const float dy = (y + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Brighter towards a highlight up and to the left, darker at the rim.
            const float hx = dx + 0.35f, hy = dy + 0.35f;
            // 1 at the highlight's centre, falling to 0 at 0.625 of the radius away.
            const float highlight = std::max(0.0f, 1.0f - std::sqrt(hx * hx + hy * hy) * 1.6f);
            const float shade = 0.65f + 0.35f * (1.0f - d) + 0.6f * highlight;
            const float edge =
                std::clamp((1.0f - d) * r * 0.5f, 0.0f, 1.0f);  // about two pixels of soft edge
            uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // The added white lightens even a channel that is 0: at full highlight it becomes 128.
            p[0] = toByte(color.r * shade + 255.0f * highlight * 0.5f);
            p[1] = toByte(color.g * shade + 255.0f * highlight * 0.5f);
            p[2] = toByte(color.b * shade + 255.0f * highlight * 0.5f);
            p[3] = toByte(255.0f * edge);
        }
    }
    return engine::Texture2D::createFromPixels(size, size, std::move(rgba));
}

engine::Texture2D* makeStarTexture(int size) {
    size = std::max(size, 2);
    // Everything starts opaque white, so the loop writes alpha only.
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 255);
    const float c = size * 0.5f;
    // A star is inside when its radius at that angle exceeds the distance.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c;
            const float dy = c - (y + 0.5f);
            const float d = std::sqrt(dx * dx + dy * dy) / c;
            // Angles count from straight up, where one point lies. The star is mirror-symmetric,
            // so the sign can be dropped; fmod would otherwise keep it. Due left gives 90 degrees,
            // 18 within its 72-degree sector, so t is 0.5 and the radius about 0.55.
            float a = std::atan2(dy, dx) - kPi / 2.0f;
            const float sector = 2.0f * kPi / 5.0f;
            a = std::fmod(std::fabs(a), sector);
            const float t = std::fabs(a - sector / 2.0f) / (sector / 2.0f);  // 1 at a point, 0 between
            const float radius = 0.42f + 0.53f * t * t;
            rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = d <= radius ? 255 : 0;
        }
    }
    return engine::Texture2D::createFromPixels(size, size, std::move(rgba));
}

engine::Texture2D* makeStripeTexture(int size, const engine::Color3B& a, const engine::Color3B& b) {
    size = std::max(size, 2);
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Integer division makes the bands: x + y from 0 to 11 takes b, 12 to 23 takes a, then
            // it repeats.
            const engine::Color3B& c = ((x + y) / 12) % 2 ? a : b;
            uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return engine::Texture2D::createFromPixels(size, size, std::move(rgba));
}

engine::Texture2D* makePanelTexture(int width, int height, int radius, const engine::Color3B& top,
                                    const engine::Color3B& bottom) {
    width = std::max(width, 2);
    height = std::max(height, 2);
    // At most half the shorter side, so that the clamps below never get a lower bound above the
    // upper one.
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        // The minimum height of 2 keeps this divisor above zero.
        const float t = float(y) / float(height - 1);
        for (int x = 0; x < width; ++x) {
            // Distance outside the rounded corner's circle decides the edge.
            const float cx = std::clamp(x + 0.5f, float(radius), float(width - radius));
            const float cy = std::clamp(y + 0.5f, float(radius), float(height - radius));
            // Zero inside the rectangle inset by the radius. Beside a straight side it still
            // agrees with the plain distance: radius 10 and x = 3 give d = 6.5, edge 3.5.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Distance to the outline in pixels: round in the corners, straight elsewhere.
            const float edge = d > 0.0f ? float(radius) - d
                                        : std::min({x + 0.5f, y + 0.5f, width - x - 0.5f, height - y - 0.5f});
            const float inside = std::clamp(edge + 0.5f, 0.0f, 1.0f);
            // Full strength up to 2 pixels from the outline, gone at 3.
            const float rim = std::clamp(3.0f - edge, 0.0f, 1.0f) * 0.35f;
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = toByte(top.r + (bottom.r - top.r) * t + 255.0f * rim);
            p[1] = toByte(top.g + (bottom.g - top.g) * t + 255.0f * rim);
            p[2] = toByte(top.b + (bottom.b - top.b) * t + 255.0f * rim);
            p[3] = toByte(255.0f * inside);
        }
    }
    return engine::Texture2D::createFromPixels(width, height, std::move(rgba));
}

}  // namespace app
