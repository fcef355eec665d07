// Effect pieces: soft flashes, rings, the line blast's band, the rainbow's beam,
// sparks, shards, the line rockets, the bonus coin and the booster's spoon. Most
// are white so that the documents tint them.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Canvas flash() {
    Canvas c(128, 128);
    c.shade([](Vec p) {
        const float r = std::min(length(p - Vec{64, 64}) / 64.0f, 1.0f);
        return withAlpha(rgb(255, 255, 255), (1 - r) * (1 - r));
    });
    return c;
}

Canvas glowRing(bool rainbow) {
    Canvas c(128, 128);
    c.shade([rainbow](Vec p) {
        const float r = length(p - Vec{64, 64});
        const float a = std::exp(-std::pow((r - 54.0f) / 5.0f, 2.0f));
        const Rgba colour =
            rainbow ? hsv(std::atan2(p.y - 64, p.x - 64) * 180.0f / kPi, 0.6f, 1.0f) : rgb(255, 255, 255);
        return withAlpha(colour, a);
    });
    return c;
}

Canvas band(int w, int h, float sigma, float endFade, Rgba colour) {
    Canvas c(w, h);
    c.shade([=](Vec p) {
        const float dy = p.y - static_cast<float>(h) / 2;
        const float ends =
            endFade > 0 ? smooth(0, endFade, p.x) * smooth(0, endFade, static_cast<float>(w) - p.x) : 1;
        return withAlpha(colour, std::exp(-(dy / sigma) * (dy / sigma)) * ends);
    });
    return c;
}

Canvas spark() {
    Canvas c(32, 32);
    c.shade([](Vec p) {
        const float x = std::fabs(p.x - 16), y = std::fabs(p.y - 16);
        const float arms = std::max(std::exp(-(x / 1.8f) * (x / 1.8f)) * (1 - y / 16),
                                    std::exp(-(y / 1.8f) * (y / 1.8f)) * (1 - x / 16));
        const float core = std::exp(-(x * x + y * y) / 18.0f);
        return withAlpha(rgb(255, 255, 255), std::clamp(arms + core, 0.0f, 1.0f));
    });
    return c;
}

Canvas shard() {
    Canvas c(24, 24);
    c.fill(polygon({{12, 2}, {21, 18}, {4, 20}}), rgb(255, 255, 255));
    return c;
}

// A firecracker flying along +x with its flame behind it.
Canvas rocket(bool rainbow) {
    Canvas c(64, 32);
    c.shade([rainbow](Vec p) {
        const float dx = (p.x - 10) / 12, dy = (p.y - 16) / 7;
        const float a = std::exp(-(dx * dx + dy * dy));
        return withAlpha(rainbow ? rgb(230, 150, 255) : rgb(255, 210, 80), a);
    });
    const Sdf body = box({32, 16}, {15, 7}, 4);
    c.fill(rounded(body, 1.5f), rgb(60, 20, 20));
    c.fill(body, [rainbow](Vec p, float) {
        if (rainbow) return hsv((p.x - 17) * 12, 0.55f, 1.0f);
        return std::fmod(p.x, 8.0f) < 4 ? rgb(230, 50, 50) : rgb(255, 240, 230);
    });
    const Sdf nose = polygon({{47, 9}, {60, 16}, {47, 23}});
    c.fill(rounded(nose, 1.2f), rgb(60, 20, 20));
    c.fill(nose, rainbow ? rgb(255, 255, 255) : rgb(255, 200, 60));
    return c;
}

// The spoon of the booster effect, drawn larger than its icon so it can swing.
Canvas spoon() {
    Canvas c(100, 100);
    const Sdf shape = spoonShape();
    c.fill(rounded(shape, 3), rgb(40, 44, 60));
    c.fill(shape, [](Vec p, float inside) {
        if (inside < 2) return rgb(150, 156, 176);
        return mix(rgb(250, 252, 255), rgb(176, 184, 204), std::min(1.0f, (p.x + p.y) / 150));
    });
    c.fill(circle({31, 31}, 5), rgb(255, 255, 255), 0.8f);
    return c;
}

}  // namespace

Canvas coin() {
    Canvas c(48, 48);
    const Vec m{24, 24};
    c.fill(circle(m, 21), [](Vec p, float inside) {
        if (inside < 2.2f) return rgb(140, 90, 10);
        return mix(rgb(255, 236, 120), rgb(230, 160, 30), std::clamp((p.y - 4) / 40, 0.0f, 1.0f));
    });
    c.fill(ring(circle(m, 15), 1.3f), rgb(180, 120, 20));
    c.fill(polygon({{24, 14}, {27, 21}, {34, 24}, {27, 27}, {24, 34}, {21, 27}, {14, 24}, {21, 21}}),
           rgb(255, 250, 210));
    return c;
}

void drawEffects(Sheet& sheet) {
    const std::string dir = "match/images/effect/";
    sheet.add(dir + "flash.png", flash());
    sheet.add(dir + "ring.png", glowRing(false));
    sheet.add(dir + "ring_rainbow.png", glowRing(true));
    sheet.add(dir + "line_flash.png", band(180, 60, 11, 40, rgb(255, 246, 210)));
    sheet.add(dir + "beam.png", band(80, 60, 14, 0, rgb(255, 255, 255)));
    sheet.add(dir + "beam_core.png", band(80, 60, 4, 0, rgb(255, 255, 255)));
    sheet.add(dir + "spark.png", spark());
    sheet.add(dir + "shard.png", shard());
    sheet.add(dir + "coin.png", coin());
    sheet.add(dir + "spoon.png", spoon());
    // 1 and 3 for the two arms of an ordinary line, 2 and 4 for a rainbow's.
    sheet.add(dir + "boom1.png", rocket(false));
    sheet.add(dir + "boom2.png", rocket(true));
    sheet.add(dir + "boom3.png", rocket(false));
    sheet.add(dir + "boom4.png", rocket(true));
}

bool drawParticles(Output& out) {
    // Particle systems and motion streaks load their pictures as files, not sheet
    // frames. The streak is white across its width so the streak's colour tints it.
    return out.picture("match/images/particle/spark.png", spark()) &&
           out.picture("match/images/particle/shard.png", shard()) &&
           out.picture("match/images/streak.png", band(32, 32, 8, 0, rgb(255, 255, 255)));
}

}  // namespace art
