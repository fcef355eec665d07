// First pictures of the interface sheets the element factory loads with the
// element sheet: the booster icons, the coin and the goal icons (img_ui), and the
// level map's level button (img_mapnav). The screens that use them come later.
#include <cmath>
#include <vector>

#include "Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
const Vec kMid{50, 50};

// The shadow disc goes down first, 2 pixels lower and 1 wider than the face, so it shows mostly
// below it. The face's outer 3 pixels take half the colour as a rim; further in, the colour runs
// from 1.25 times at the top towards 0.8 times at y 95, where the disc ends.
Canvas badge(Rgba colour) {
    Canvas c(100, 100);
    c.fill(circle({50, 52}, 46), rgb(0, 0, 0), 0.3f);
    c.fill(circle(kMid, 45), [colour](Vec p, float inside) {
        if (inside < 3) return scaled(colour, 0.5f);
        return mix(scaled(colour, 1.25f), scaled(colour, 0.8f), std::min(1.0f, p.y / 95));
    });
    return c;
}

// The grown shape has to be filled first: the plain one then covers all but its outer 2.5 pixels,
// which stay as a dark outline.
void symbol(Canvas& c, const Sdf& shape, Rgba colour) {
    c.fill(rounded(shape, 2.5f), rgb(30, 20, 40));
    c.fill(shape, colour);
}

Canvas linearIcon() {
    Canvas c = badge(rgb(230, 70, 60));
    symbol(c, unite(box(kMid, {30, 7}, 7), box(kMid, {7, 30}, 7)), rgb(255, 240, 220));
    return c;
}

Canvas bombIcon() {
    Canvas c = badge(rgb(240, 160, 40));
    symbol(c, unite(circle({46, 56}, 22), segment({58, 38}, {70, 22}, 3)), rgb(60, 56, 80));
    c.fill(circle({72, 20}, 6), rgb(255, 230, 120));
    return c;
}

Canvas rainbowIcon() {
    Canvas c = badge(rgb(120, 80, 210));
    c.fill(circle(kMid, 30), [](Vec p, float inside) {
        if (inside < 2.5f) return rgb(40, 20, 70);
        return hsv(std::atan2(p.y - 50, p.x - 50) * 180 / kPi, 0.7f, 1.0f);
    });
    // Hides the centre, where all the hues meet in one point.
    c.fill(circle(kMid, 10), rgb(255, 255, 255));
    return c;
}

Canvas spoonIcon() {
    Canvas c = badge(rgb(70, 150, 220));
    symbol(c, spoonShape(), rgb(228, 232, 240));
    return c;
}

}  // namespace

Canvas mapLevelBadge() {
    Canvas c(96, 96);
    c.fill(circle({48, 51}, 42), rgb(0, 0, 0), 0.3f);
    c.fill(circle({48, 48}, 41), [](Vec p, float inside) {
        if (inside < 3) return rgb(90, 50, 10);
        return mix(rgb(255, 220, 110), rgb(230, 150, 40), std::min(1.0f, p.y / 90));
    });
    // The band runs from radius 31 to 35, clear of the dark rim, which starts at 38.
    c.fill(ring(circle({48, 48}, 33), 2), rgb(255, 245, 200), 0.8f);
    return c;
}

Sdf starPolygon(Vec c, float outer, float inner) {
    std::vector<Vec> pts;
    // Corners lie 36 degrees apart and alternate between the two radii. As y points down, minus
    // the cosine puts the first one at the top: i = 0 gives (c.x, c.y - outer).
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * kPi / 5.0f;
        const float r = i % 2 ? inner : outer;
        pts.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    return polygon(pts);
}

Sdf spoonShape() {
    // An ellipse turned by 45 degrees.
    const Sdf bowl = [](Vec p) {
        const Vec r{(p.x - 38) * 0.7071f + (p.y - 38) * 0.7071f,
                    -(p.x - 38) * 0.7071f + (p.y - 38) * 0.7071f};
        const float e = std::sqrt((r.x / 19) * (r.x / 19) + (r.y / 13) * (r.y / 13));
        // Zero on the edge and negative inside, but a true distance only across the short axis.
        // Along the long one, a point 19 pixels beyond the edge has e = 2 and gives 13.
        return (e - 1) * 13;
    };
    // The handle starts about 11 pixels from the bowl's centre, well within its 19, so the two
    // join without a gap.
    return unite(bowl, segment({46, 46}, {74, 74}, 4.5f));
}

void drawUi(Sheet& ui, Sheet& map) {
    ui.add("match/images/ui/item_linear.png", linearIcon());
    ui.add("match/images/ui/item_bomb.png", bombIcon());
    ui.add("match/images/ui/item_rainbow.png", rainbowIcon());
    ui.add("match/images/ui/item_spoon.png", spoonIcon());
    ui.add("match/images/ui/coin.png", coin());
    map.add("match/images/mapnav/map_level.png", mapLevelBadge());
}

}  // namespace art
