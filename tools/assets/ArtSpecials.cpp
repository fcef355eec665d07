// The special candies' own pieces: white marks laid over the gem of the
// candy's colour (stripes, bomb wrapper, minibomb dots), the rainbow orb and its
// glow, the firework ball and a shine.
#include <cmath>

#include "Art.h"

namespace art {

namespace {

const Vec kMid{45.0f, 45.0f};
constexpr float kPi = 3.14159265f;

// A white mark with a thin dark rim, readable on every gem colour.
void mark(Canvas& c, const Sdf& shape) {
    // The grown shape goes down first and the white one on top of it, so just a band 2 pixels wide
    // stays dark. In the other order the rim colour would tint the whole mark.
    c.fill(rounded(shape, 2.0f), rgb(20, 20, 40), 0.45f);
    c.fill(shape, rgb(255, 255, 255), 0.95f);
}

Canvas stripes(bool horizontal) {
    Canvas c(90, 90);
    std::vector<Sdf> bands;
    // Offsets of -15, 0 and 15 with bands 7 pixels thick leave gaps of 8 between the stripes.
    for (int i = -1; i <= 1; ++i) {
        const float o = 15.0f * static_cast<float>(i);
        const Vec at = horizontal ? Vec{45, 45 + o} : Vec{45 + o, 45};
        const Vec half = horizontal ? Vec{40, 3.5f} : Vec{3.5f, 40};
        bands.push_back(box(at, half, 3.5f));
    }
    // The circle trims the 80 pixel bands to a round patch: the middle one keeps a half length of
    // 30, the outer two about 26 on their centre lines (the root of 900 - 225). Trimming before
    // mark lets the dark rim follow the cut ends as well.
    mark(c, intersect(unite(bands), circle(kMid, 30)));
    return c;
}

Canvas bombWrap() {
    Canvas c(90, 90);
    const Sdf frame = ring(box(kMid, {34, 34}, 13), 2.6f);
    const Sdf ribbons =
        intersect(unite(box(kMid, {3, 40}, 2), box(kMid, {40, 3}, 2)), box(kMid, {34, 34}, 13));
    // With radius 5, half width 2 and the rim of 2 that mark adds, the loops reach exactly y = 0
    // (9 - 5 - 2 - 2), so moving them up would cut them off.
    const Sdf bow = unite(ring(circle({38, 9}, 5), 2), ring(circle({52, 9}, 5), 2));
    // The parts are joined before marking; marked one by one, the rim of a later part would show
    // across an earlier one.
    mark(c, unite({frame, ribbons, bow}));
    return c;
}

Canvas minibombMark() {
    Canvas c(90, 90);
    std::vector<Sdf> dots = {circle(kMid, 4.5f)};
    for (int i = 0; i < 4; ++i) {
        // The angles are 0, 90, 180 and 270 degrees, which puts the dots right, below, left and
        // above, since y grows downwards.
        const float a = static_cast<float>(i) * kPi / 2;
        dots.push_back(circle({45 + 16 * std::cos(a), 45 + 16 * std::sin(a)}, 6.5f));
    }
    mark(c, unite(dots));
    return c;
}

float angleOf(Vec p) { return std::atan2(p.y - 45.0f, p.x - 45.0f) * 180.0f / kPi; }

Canvas rainbowOrb() {
    Canvas c(90, 90);
    // The shadow sits 2 lower and is 1 larger than the orb, so it shows 3 pixels below it (85
    // against 82).
    c.fill(circle({45, 47}, 38), rgb(0, 0, 0), 0.25f);
    c.fill(circle(kMid, 37), [](Vec p, float inside) {
        if (inside < 2.5f) return rgb(40, 20, 70);
        const float r = length(p - Vec{45, 45}) / 37.0f;
        // Seven colour sectors, whiter towards the middle.
        const float sector = std::floor((angleOf(p) + 180.0f) / (360.0f / 7.0f));
        // The sector number picks one of seven evenly spaced hues: angle 0 gives floor(180 /
        // 51.43) = 3, hue about 154. Saturation climbs from 0.25 in the centre to 0.85 at the
        // edge.
        return hsv(sector * 360.0f / 7.0f, 0.25f + 0.6f * r, 1.0f);
    });
    c.fill(circle(kMid, 11), rgb(255, 255, 255), 0.9f);
    c.fill(box({34, 25}, {10, 4.5f}, 4.5f), rgb(255, 255, 255), 0.55f);
    return c;
}

Canvas rainbowGlow() {
    Canvas c(100, 100);
    c.shade([](Vec p) {
        const float r = length(p - Vec{50, 50});
        // A bell curve over the radius: full strength at 42, about 0.37 at 36 and 48, and almost
        // nothing in the middle or the corners.
        const float a = std::exp(-std::pow((r - 42.0f) / 6.0f, 2.0f));
        return withAlpha(hsv(std::atan2(p.y - 50, p.x - 50) * 180.0f / kPi, 0.55f, 1.0f), a * 0.9f);
    });
    return c;
}

Canvas firework() {
    Canvas c(90, 90);
    c.fill(circle({45, 47}, 36), rgb(0, 0, 0), 0.25f);
    c.fill(circle(kMid, 35), [](Vec p, float inside) {
        if (inside < 2.5f) return rgb(12, 16, 50);
        return mix(rgb(70, 90, 190), rgb(24, 30, 96), std::clamp((p.y - 10) / 70, 0.0f, 1.0f));
    });
    // Seven balls stand evenly on a circle of radius 22, the first at the top because of the
    // quarter turn taken off, and they ask for colours 1 to 7.
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 7 - kPi / 2;
        c.fill(circle({45 + 22 * std::cos(a), 45 + 22 * std::sin(a)}, 5), candyColour(i + 1));
    }
    // A four-pointed star in the middle.
    const Sdf star =
        polygon({{45, 29}, {49, 41}, {61, 45}, {49, 49}, {45, 61}, {41, 49}, {29, 45}, {41, 41}});
    c.fill(star, rgb(255, 248, 220));
    c.fill(box({33, 21}, {8, 3.5f}, 3.5f), rgb(255, 255, 255), 0.45f);
    return c;
}

Canvas shine() {
    Canvas c(90, 90);
    // The eight points alternate between tips at r and waist points at 0.22 r on both axes, which
    // makes the thin four-pointed sparkle. A smaller factor gives sharper rays.
    auto sparkle = [&c](Vec at, float r) {
        c.fill(polygon({{at.x, at.y - r},
                        {at.x + r * 0.22f, at.y - r * 0.22f},
                        {at.x + r, at.y},
                        {at.x + r * 0.22f, at.y + r * 0.22f},
                        {at.x, at.y + r},
                        {at.x - r * 0.22f, at.y + r * 0.22f},
                        {at.x - r, at.y},
                        {at.x - r * 0.22f, at.y - r * 0.22f}}),
               rgb(255, 255, 255), 0.95f);
    };
    sparkle({28, 26}, 12);
    sparkle({62, 62}, 6);
    return c;
}

}  // namespace

void drawSpecials(Sheet& sheet) {
    const std::string dir = "match/images/candy/special/";
    sheet.add(dir + "stripes_h.png", stripes(true));
    sheet.add(dir + "stripes_v.png", stripes(false));
    sheet.add(dir + "bomb_wrap.png", bombWrap());
    sheet.add(dir + "minibomb_mark.png", minibombMark());
    sheet.add(dir + "rainbow_orb.png", rainbowOrb());
    sheet.add(dir + "rainbow_glow.png", rainbowGlow());
    sheet.add(dir + "firework.png", firework());
    sheet.add(dir + "shine.png", shine());
}

}  // namespace art
