// The play screen's own pictures (sheet img_hud): the background, the side panel
// and its plates, the score bar with its star marks, the goal tick, the pause and
// booster buttons with their badges, the praise banner, the star that flies to a
// mark, the parts of the panel's character, and the soft hole of a tutorial step.
// Sizes are in design units (one pixel each) unless a comment says otherwise.
//
// Sections:
//   shapes
//   background and panel
//   bar, stars and tick
//   buttons and badges
//   banner and tutorial hole
//   the character
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
const std::string kDir = "match/images/hud/";

// ---------------------------------------------------------------- shapes

float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// An axis-aligned ellipse; the distance is exact on the axes and close elsewhere.
Sdf ellipse(Vec c, float rx, float ry) {
    return [c, rx, ry](Vec p) {
        const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    };
}

// A five-pointed star, one point up; `inner` is the inner radius over the outer one.
Sdf star(Vec c, float r, float inner) {
    std::vector<Vec> pts;
    pts.reserve(10);
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * kPi / 5 - kPi / 2;
        const float rr = i % 2 ? r * inner : r;
        pts.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return polygon(pts);
}

// Straight top-to-bottom gradient paint with a darker rim of `rim` pixels.
Paint glossy(Rgba top, Rgba bottom, Rgba edge, float rim, float y0, float y1) {
    return [=](Vec p, float inside) {
        if (inside < rim) return edge;
        return mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f));
    };
}

// One colour inside a rim of another, `rim` pixels wide.
Paint rimmed(Rgba edge, float rim, Rgba fill) {
    return [=](Vec, float inside) { return inside < rim ? edge : fill; };
}

// A white gloss over the upper part of a shape: the shape cut below `cutY`.
void shine(Canvas& c, const Sdf& shape, float cutY, float alpha) {
    const Sdf upper = intersect(rounded(shape, -4), [cutY](Vec p) { return p.y - cutY; });
    c.fill(
        upper, [cutY](Vec p, float) { return withAlpha(rgb(255, 255, 255), 1 - p.y / cutY); }, alpha);
}

// ---------------------------------------------------------------- background and panel

// Drawn at a quarter of the 1280 x 720 design area; the layout scales it by 4.
Canvas background() {
    Canvas c(320, 180);
    const Rgba top = rgb(26, 58, 124), bottom = rgb(18, 128, 158);
    struct Glow {
        Vec at;
        float r, a;
    };
    const Glow glows[] = {{{40, 30}, 46, 0.20f},   {{120, 150}, 60, 0.14f}, {{250, 40}, 70, 0.16f},
                          {{300, 150}, 40, 0.18f}, {{190, 95}, 28, 0.10f},  {{80, 95}, 22, 0.12f}};
    c.shade([&](Vec p) {
        Rgba col = mix(top, bottom, p.y / 180);
        // Soft diagonal bands, like light through water.
        const float band = 0.5f + 0.5f * std::sin((p.x * 0.6f + p.y) * 0.05f);
        col = mix(col, rgb(120, 200, 230), band * 0.08f);
        for (const Glow& g : glows) {
            const float d = length(p - g.at) / g.r;
            col = mix(col, rgb(200, 240, 255), g.a * std::exp(-d * d * 2));
        }
        return col;
    });
    // A few tiny sparkles.
    const Vec dots[] = {{22, 60}, {64, 18}, {150, 30}, {210, 160}, {290, 92}, {262, 12}, {172, 128}};
    for (const Vec& d : dots) c.fill(circle(d, 1.2f), rgb(255, 255, 255), 0.55f);
    return c;
}

// The side panel: a dark glass board with a light rim.
Canvas panel() {
    Canvas c(236, 580);
    const Sdf shape = box(c.centre(), {114, 286}, 30);
    c.fill(rounded(shape, 2), rgb(0, 0, 0), 0.25f);
    c.fill(shape, [](Vec p, float inside) {
        if (inside < 3) return rgb(150, 205, 255, 0.85f);
        return mix(rgb(34, 54, 120, 0.82f), rgb(22, 34, 84, 0.86f), p.y / 580);
    });
    shine(c, shape, 60, 0.12f);
    return c;
}

// A lighter plate inside the panel, for the moves and for the goals.
Canvas plate(int w, int h) {
    Canvas c(w, h);
    const Sdf shape = box(c.centre(), {w * 0.5f - 1, h * 0.5f - 1}, 18);
    c.fill(shape, rimmed(rgb(190, 225, 255, 0.45f), 2, rgb(255, 255, 255, 0.12f)));
    return c;
}

// ---------------------------------------------------------------- bar, stars and tick

Canvas barFrame() {
    Canvas c(212, 36);
    const Sdf shape = box(c.centre(), {105, 17}, 17);
    c.fill(shape, rimmed(rgb(160, 210, 255), 2.5f, rgb(10, 18, 48, 0.9f)));
    return c;
}

Canvas barFill() {
    Canvas c(200, 24);
    const Sdf shape = box(c.centre(), {100, 12}, 12);
    c.fill(shape, [](Vec p, float inside) {
        const Rgba along = mix(rgb(255, 110, 170), rgb(255, 214, 70), p.x / 200);
        if (inside < 1.5f) return scaled(along, 0.75f);
        return mix(scaled(along, 1.15f), scaled(along, 0.85f), p.y / 24);
    });
    shine(c, shape, 10, 0.45f);
    return c;
}

Canvas goldStar(int size) {
    Canvas c(size, size);
    const float r = static_cast<float>(size) * 0.47f;
    const Vec m{static_cast<float>(size) * 0.5f, static_cast<float>(size) * 0.53f};
    const Sdf shape = rounded(star(m, r - 2, 0.48f), 2);
    c.fill(rounded(shape, 1.5f), rgb(150, 70, 10));
    c.fill(shape, glossy(rgb(255, 240, 120), rgb(250, 160, 30), rgb(200, 110, 20), 2, m.y - r, m.y + r));
    c.fill(circle({m.x - r * 0.25f, m.y - r * 0.25f}, r * 0.14f), rgb(255, 255, 255), 0.8f);
    return c;
}

Canvas starSlot() {
    Canvas c(44, 44);
    const Vec m{22, 23.3f};
    const Sdf shape = rounded(star(m, 18.5f, 0.48f), 2);
    c.fill(shape, rimmed(rgb(170, 200, 240, 0.8f), 2, rgb(10, 18, 48, 0.75f)));
    return c;
}

Canvas tick() {
    Canvas c(44, 44);
    const Vec m = c.centre();
    c.fill(circle(m, 20), glossy(rgb(120, 230, 110), rgb(40, 170, 70), rgb(20, 90, 40), 2.5f, 2, 42));
    const Sdf check = unite(segment({12, 23}, {19, 30}, 3.4f), segment({19, 30}, {32, 14}, 3.4f));
    c.fill(rounded(check, 1.5f), rgb(20, 90, 40));
    c.fill(check, rgb(255, 255, 255));
    return c;
}

// ---------------------------------------------------------------- buttons and badges

Canvas pauseButton() {
    Canvas c(84, 84);
    const Vec m = c.centre();
    c.fill(circle({m.x, m.y + 3}, 38), rgb(0, 0, 0), 0.3f);
    const Sdf shape = circle(m, 37);
    c.fill(shape, glossy(rgb(255, 200, 90), rgb(240, 120, 40), rgb(130, 50, 10), 3, 6, 78));
    shine(c, shape, 30, 0.35f);
    const Sdf bars = unite(box({m.x - 9, m.y}, {5, 15}, 3), box({m.x + 9, m.y}, {5, 15}, 3));
    c.fill(rounded(bars, 2), rgb(130, 50, 10), 0.8f);
    c.fill(bars, rgb(255, 255, 255));
    return c;
}

Canvas itemBackground() {
    Canvas c(110, 110);
    const Vec m = c.centre();
    c.fill(box({m.x, m.y + 3}, {52, 52}, 24), rgb(0, 0, 0), 0.3f);
    const Sdf shape = box(m, {51, 51}, 24);
    c.fill(shape, glossy(rgb(150, 130, 255), rgb(86, 60, 200), rgb(40, 24, 110), 3, 4, 106));
    shine(c, shape, 40, 0.25f);
    return c;
}

// A gold glow round the booster button while the booster waits for its target.
Canvas itemSelected() {
    Canvas c(128, 128);
    c.shade([](Vec p) {
        const Sdf frame = box({64, 64}, {54, 54}, 26);
        const float d = frame(p);
        const float a = std::exp(-(d / 5) * (d / 5));
        return withAlpha(rgb(255, 230, 90), a);
    });
    return c;
}

Canvas badge(Rgba colour, bool plus) {
    Canvas c(40, 40);
    const Vec m = c.centre();
    c.fill(circle(m, 18.5f), [colour](Vec p, float inside) {
        if (inside < 3) return rgb(255, 255, 255);
        return mix(scaled(colour, 1.2f), scaled(colour, 0.85f), p.y / 40);
    });
    if (plus) c.fill(unite(box(m, {9, 3}, 2), box(m, {3, 9}, 2)), rgb(255, 255, 255));
    return c;
}

// ---------------------------------------------------------------- banner and tutorial hole

// The praise ribbon, light grey so that the document tints it.
Canvas banner() {
    Canvas c(520, 120);
    const Rgba light = rgb(255, 255, 255), shade = rgb(200, 200, 200), dark = rgb(140, 140, 140);
    for (const float side : {-1.0f, 1.0f}) {
        const float x0 = 260 + side * 200, x1 = 260 + side * 258;
        const Sdf tail = polygon({{x0, 34}, {x1, 34}, {260 + side * 236, 64}, {x1, 94}, {x0, 94}});
        c.fill(tail, [dark](Vec, float inside) { return inside < 2 ? scaled(dark, 0.7f) : dark; });
        const Sdf fold = polygon({{260 + side * 212, 94}, {260 + side * 212, 106}, {260 + side * 190, 94}});
        c.fill(fold, scaled(dark, 0.6f));
    }
    const Sdf band = box({260, 56}, {212, 40}, 14);
    c.fill(band, [=](Vec p, float inside) {
        if (inside < 3) return shade;
        return mix(light, shade, std::clamp((p.y - 16) / 80, 0.0f, 1.0f));
    });
    shine(c, band, 40, 0.5f);
    return c;
}

// One highlighted cell of a tutorial step: white where the veil opens, fading out
// over the last few units so the hole's corners are soft. 122 units wide.
Canvas tutorialHole() {
    Canvas c(122, 122);
    const Sdf shape = box(c.centre(), {56, 56}, 22);
    c.shade([shape](Vec p) { return withAlpha(rgb(255, 255, 255), 1 - smooth(-4, 2, shape(p))); });
    return c;
}

// ---------------------------------------------------------------- the character

// Glimby, the panel's jelly friend: a mint gumdrop with a sprout on its head.
const Rgba kMint = rgb(96, 214, 176);
const Rgba kMintDark = rgb(24, 104, 92);

Sdf jellyShape() { return unite(circle({60, 56}, 42), box({60, 80}, {52, 26}, 26)); }

Canvas characterBody() {
    Canvas c(120, 112);
    const Sdf shape = jellyShape();
    c.fill(rounded(shape, 3), kMintDark);
    c.fill(shape, glossy(scaled(kMint, 1.15f), scaled(kMint, 0.85f), scaled(kMint, 0.7f), 2, 14, 106));
    c.fill(ellipse({40, 36}, 14, 9), rgb(255, 255, 255), 0.55f);
    c.fill(circle({30, 33}, 3.5f), rgb(255, 255, 255), 0.8f);
    for (const float x : {30.0f, 90.0f}) c.fill(ellipse({x, 76}, 10, 6), rgb(255, 120, 150), 0.55f);
    return c;
}

Canvas characterEye() {
    Canvas c(22, 28);
    c.fill(ellipse({11, 14}, 9, 12), rgb(40, 30, 56));
    c.fill(circle({14, 9}, 3.2f), rgb(255, 255, 255));
    c.fill(circle({8, 19}, 1.6f), rgb(255, 255, 255), 0.7f);
    return c;
}

Canvas characterSmile() {
    Canvas c(40, 22);
    const Sdf arc = intersect(ring(circle({20, 0}, 15), 2.6f), [](Vec p) { return 5 - p.y; });
    c.fill(arc, rgb(40, 30, 56));
    return c;
}

Canvas characterGrin() {
    Canvas c(44, 30);
    const Sdf mouth = intersect(circle({22, 3}, 19), [](Vec p) { return 5 - p.y; });
    c.fill(rounded(mouth, 1.5f), rgb(40, 30, 56));
    c.fill(intersect(mouth, circle({22, 30}, 10)), rgb(255, 120, 140));
    return c;
}

Canvas characterArm() {
    Canvas c(28, 38);
    const Sdf arm = segment({14, 10}, {14, 27}, 9);
    c.fill(rounded(arm, 2.5f), kMintDark);
    c.fill(arm, glossy(scaled(kMint, 1.1f), scaled(kMint, 0.85f), scaled(kMint, 0.7f), 1.5f, 2, 36));
    return c;
}

// The sprout grows from the middle of its lower edge (the layout's anchor).
Canvas characterSprout() {
    Canvas c(40, 56);
    const Sdf stem = segment({20, 54}, {20, 26}, 2.6f);
    c.fill(stem, rgb(50, 150, 70));
    const Sdf leaf = ellipse({28, 38}, 7, 3.5f);
    c.fill(leaf, rgb(90, 200, 90));
    const Sdf top = rounded(star({20, 17}, 14, 0.5f), 1.5f);
    c.fill(rounded(top, 1.5f), rgb(150, 70, 10));
    c.fill(top, glossy(rgb(255, 240, 120), rgb(250, 170, 40), rgb(200, 110, 20), 1.5f, 3, 31));
    return c;
}

Canvas characterShadow() {
    Canvas c(100, 24);
    c.shade([](Vec p) {
        const float dx = (p.x - 50) / 48, dy = (p.y - 12) / 11;
        return withAlpha(rgb(0, 10, 30), 0.4f * (1 - smooth(0.4f, 1, std::sqrt(dx * dx + dy * dy))));
    });
    return c;
}

}  // namespace

void drawHud(Sheet& sheet) {
    const std::pair<const char*, Canvas> frames[] = {
        {"back.png", background()},
        {"panel.png", panel()},
        {"plate_moves.png", plate(196, 96)},
        {"plate_goals.png", plate(220, 132)},
        {"bar_frame.png", barFrame()},
        {"bar_fill.png", barFill()},
        {"star.png", goldStar(44)},
        {"star_big.png", goldStar(72)},
        {"star_slot.png", starSlot()},
        {"tick.png", tick()},
        {"btn_pause.png", pauseButton()},
        {"item_bg.png", itemBackground()},
        {"item_selected.png", itemSelected()},
        {"num_bg.png", badge(rgb(230, 60, 80), false)},
        {"plus.png", badge(rgb(70, 190, 80), true)},
        {"banner.png", banner()},
        {"char_body.png", characterBody()},
        {"char_eye.png", characterEye()},
        {"char_smile.png", characterSmile()},
        {"char_grin.png", characterGrin()},
        {"char_arm.png", characterArm()},
        {"char_sprout.png", characterSprout()},
        {"char_shadow.png", characterShadow()},
    };
    for (const auto& [name, canvas] : frames) sheet.add(kDir + name, canvas);
    sheet.add("match/images/ui/tutorial_mask.png", tutorialHole());
}

}  // namespace art
