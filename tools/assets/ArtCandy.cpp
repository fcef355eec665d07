// Candies and the pictures of the element table: gems, keys, extra moves,
// envelopes, floor layers, ice blocks and ties (the colour rugs, balloons,
// coloured padlocks, stones and statues are SVG drawings in
// content/elements/candy/).
//
// Sections:
//   colours and gems
//   element pictures
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace art {

namespace {

// The centre of a 90 x 90 canvas, the size of every picture here except the envelopes.
const Vec kMid{45.0f, 45.0f};

// Lit from above: lighter at the top, darker below, a dark rim round the edge.
Paint gemPaint(Rgba base, float top, float bottom) {
    return [base, top, bottom](Vec p, float inside) {
        if (inside < 2.5f) return scaled(base, 0.45f);
        // Clamped so that pixels above `top` or below `bottom` keep the end shades. With 9 and 81,
        // y = 45 gives 36 / 72 = 0.5.
        const float t = std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
        Rgba body = mix(scaled(base, 1.3f), scaled(base, 0.78f), t);
        // A soft bevel just inside the rim.
        if (inside < 7.0f) body = mix(scaled(base, 0.7f), body, (inside - 2.5f) / 4.5f);
        return body;
    };
}

// `k` scales every size and offset together, so the outline keeps its proportions.
Sdf gemShape(int colour, Vec c, float k) {
    switch (colour) {
        case 1:
            return box(c, {33 * k, 33 * k}, 12 * k);
        case 2:
            return circle(c, 36 * k);
        case 3:
            return rounded(regular(c, 34 * k, 6, 30), 4 * k);
        case 4:
            return rounded(regular(c, 36 * k, 4, 0), 5 * k);
        case 5:
            // The centre is moved down, at k = 1 from y = 45 to y = 50, because a triangle reaches
            // farther from its centre to a corner than to a side.
            return rounded(regular({c.x, c.y + 5 * k}, 36 * k, 3, 0), 7 * k);
        case 6:
            return rounded(regular(c, 35 * k, 8, 22.5f), 3 * k);
        default:
            // Colour 7 and the colourless 0 both land here, so they share a pentagon and differ
            // only in paint.
            return rounded(regular({c.x, c.y + 2 * k}, 34 * k, 5, 0), 5 * k);
    }
}

void highlight(Canvas& c, Vec at, Vec half, float alpha) {
    // Taking the smaller half size as the corner radius rounds the short ends fully, giving a
    // pill: {11, 5} gets radius 5.
    c.fill(box(at, half, std::min(half.x, half.y)), rgb(255, 255, 255), alpha);
}

// The shadow is 2 pixels lower and 1.5 larger than the gem, so it shows about 3.5 pixels below it
// and stays hidden at the top.
Canvas drawGem(int colour) {
    Canvas c(90, 90);
    // A soft shadow under the gem, then the gem, then its shine.
    c.fill(rounded(gemShape(colour, {kMid.x, kMid.y + 2}, 1.0f), 1.5f), rgb(0, 0, 0), 0.25f);
    // The shading range 9 to 81 is 45 plus or minus 36, the full height of the round gem.
    c.fill(gemShape(colour, kMid, 1.0f), gemPaint(candyColour(colour), 9, 81));
    highlight(c, {35, 27}, {11, 5}, 0.55f);
    c.fill(circle({56, 26}, 3), rgb(255, 255, 255), 0.6f);
    return c;
}

}  // namespace

// ---------------------------------------------------------------- colours and gems

Rgba candyColour(int colour) {
    switch (colour) {
        case 1:
            return rgb(222, 38, 52);
        case 2:
            return rgb(38, 116, 235);
        case 3:
            return rgb(36, 168, 62);
        case 4:
            return rgb(246, 198, 36);
        case 5:
            return rgb(150, 58, 212);
        case 6:
            return rgb(246, 118, 30);
        case 7:
            return rgb(236, 70, 200);
        default:
            // Colour 0, like any number outside 1 to 7, is white.
            return rgb(255, 255, 255);
    }
}

Canvas gem(int colour) { return drawGem(colour); }

// ---------------------------------------------------------------- element pictures

namespace {

Canvas key(int colour) {
    Canvas c = drawGem(colour);
    const Rgba gold = rgb(255, 214, 90), rim = rgb(110, 70, 10);
    // The bow, shaft and two teeth overlap and are joined into one shape, so the rim runs round
    // the whole key and not across its joints.
    const Sdf shape = unite({ring(circle({32, 45}, 10), 4), box({55, 45}, {17, 3.5f}, 2),
                             box({66, 52}, {2.5f, 6}, 1), box({58, 51}, {2.5f, 5}, 1)});
    c.fill(rounded(shape, 2.5f), rim);
    c.fill(shape, gold);
    return c;
}

Canvas extraMoves(int moves) {
    Canvas c(90, 90);
    c.fill(circle(kMid, 37), gemPaint(rgb(40, 190, 170), 8, 82));
    const std::string text = "+" + std::to_string(moves);
    const float h = 34, stroke = 3.6f;
    float w = 0;
    // Each glyph counts with a gap of 4 after it; the last gap is taken off again when centring.
    // Two glyphs 20 wide give w = 48, a text width of 44 and a start at x = 23.
    for (char ch : text) w += glyphWidth(ch, h) + 4;
    float x = 45 - (w - 4) / 2;
    for (char ch : text) {
        Sdf g;
        if (glyphShape(ch, {x, 45 - h / 2}, h, stroke, &g)) {
            c.fill(rounded(g, 2.2f), rgb(10, 80, 70));
            c.fill(g, rgb(255, 255, 255));
        }
        // Advances by the same step as the measuring loop, even when a glyph has no shape, so the
        // rest of the text stays where it was measured.
        x += glyphWidth(ch, h) + 4;
    }
    return c;
}

Canvas envelope(int columns, int rows) {
    // One cell is 90 pixels, so 1 column by 2 rows gives a 90 x 180 canvas. Margins, line widths
    // and the seal are fixed in pixels and do not grow with it.
    const int w = columns * 90, h = rows * 90;
    Canvas c(w, h);
    const Vec mid{w / 2.0f, h / 2.0f};
    const Rgba paper = rgb(246, 236, 210), line = rgb(170, 140, 100);
    c.fill(box(mid, {w / 2.0f - 6, h / 2.0f - 6}, 8), gemPaint(paper, 6, static_cast<float>(h) - 6));
    // The flap: two lines from the upper corners to the middle.
    const Vec a{10, 12}, b{w - 10.0f, 12}, m{mid.x, mid.y + 4};
    c.fill(segment(a, m, 2), line);
    c.fill(segment(b, m, 2), line);
    // Drawn last so the seal covers the point where the two flap lines meet.
    c.fill(circle(m, 7), rgb(200, 50, 60));
    return c;
}

Canvas floorLayer(int level) {
    Canvas c(90, 90);
    const Rgba colours[] = {rgb(244, 176, 204), rgb(226, 122, 172), rgb(192, 78, 140)};
    // The clamp keeps the index within the three colours: level 0 uses the first and level 5 the
    // last.
    const Rgba base = colours[std::clamp(level, 1, 3) - 1];
    c.fill(box(kMid, {44, 44}, 9), withAlpha(base, 0.88f));
    c.fill(ring(box(kMid, {37, 37}, 6), 1.5f), scaled(base, 1.25f), 0.8f);
    return c;
}

Canvas iceLayer(int level) {
    Canvas c(90, 90);
    const Rgba base = level >= 2 ? rgb(136, 196, 240) : rgb(190, 228, 250);
    c.fill(box(kMid, {44, 44}, 9), withAlpha(base, 0.9f));
    for (int i = 0; i < 3; ++i) {
        // Steps of 60 degrees: three lines through the centre make the six arms of a snowflake,
        // and a fourth would repeat the first.
        const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
        const Vec d{std::cos(a) * 16, std::sin(a) * 16};
        c.fill(segment(kMid - d, kMid + d, 1.6f), rgb(255, 255, 255), 0.8f);
    }
    return c;
}

Canvas iceBlock(int level) {
    Canvas c(90, 90);
    // Higher levels look thicker: opacity goes from 0.32 at level 1 to 0.52 at level 3, and the
    // white ring below widens with it.
    const float a = 0.22f + 0.1f * static_cast<float>(level);
    c.fill(box(kMid, {44, 44}, 12), rgb(170, 220, 255), a);
    c.fill(ring(box(kMid, {41, 41}, 10), 1.0f + static_cast<float>(level)), rgb(255, 255, 255), 0.9f);
    c.fill(segment({20, 34}, {34, 20}, 2.5f), rgb(255, 255, 255), 0.8f);
    c.fill(segment({22, 48}, {48, 22}, 1.8f), rgb(255, 255, 255), 0.6f);
    if (level >= 3) c.fill(segment({58, 70}, {70, 58}, 2.2f), rgb(255, 255, 255), 0.7f);
    return c;
}

Canvas pretzel(int level) {
    Canvas c(90, 90);
    const Rgba rope = rgb(196, 134, 66), rim = rgb(104, 62, 24);
    std::vector<Sdf> parts = {segment({12, 12}, {78, 78}, 5), segment({78, 12}, {12, 78}, 5)};
    // Straps add up: level 1 has the two diagonals, level 2 adds the horizontal one and level 3
    // the vertical one as well.
    if (level >= 2) parts.push_back(segment({6, 45}, {84, 45}, 5));
    if (level >= 3) parts.push_back(segment({45, 6}, {45, 84}, 5));
    const Sdf shape = unite(parts);
    // The rim is drawn from the united shape, so no dark lines cut through where the straps cross.
    c.fill(rounded(shape, 2), rim);
    c.fill(shape, gemPaint(rope, 0, 90));
    return c;
}

}  // namespace

void drawCandies(Sheet& sheet) {
    const std::string candy = "match/images/candy/";
    // Colour 0: what a special candy made without a colour shows.
    sheet.add(candy + "brick0_0.png", drawGem(0));
    // Starts at 1 because colour 0 has a candy picture but no key.
    for (int colour = 1; colour <= 7; ++colour) {
        sheet.add(candy + "brick" + std::to_string(colour) + "_0.png", drawGem(colour));
        sheet.add(candy + "key" + std::to_string(colour) + ".png", key(colour));
    }
    for (int level = 1; level <= 3; ++level) {
        sheet.add(candy + "FloorLayer_" + std::to_string(level) + ".png", floorLayer(level));
        sheet.add(candy + "IceBlock_" + std::to_string(level) + ".png", iceBlock(level));
        sheet.add(candy + "Pretzel_" + std::to_string(level) + ".png", pretzel(level));
    }
    // Stops at 2 because `iceLayer` has only two shades; level 3 would look the same as level 2.
    for (int level = 1; level <= 2; ++level)
        sheet.add(candy + "IceLayer_" + std::to_string(level) + ".png", iceLayer(level));
    for (int moves = 1; moves <= 5; ++moves)
        sheet.add(candy + "extramove/AddStep_" + std::to_string(moves) + ".png", extraMoves(moves));
    // Sized for their largest use: 1x1 is the 3 x 3 envelope (smaller ones scale it down).
    sheet.add(candy + "envelope1x1.png", envelope(3, 3));
    // From here on the name gives the real size as columns x rows, so 1x2 is 90 x 180 pixels.
    sheet.add(candy + "envelope1x2.png", envelope(1, 2));
    sheet.add(candy + "envelope2x3.png", envelope(2, 3));
    sheet.add(candy + "envelope3x4.png", envelope(3, 4));
}

}  // namespace art
