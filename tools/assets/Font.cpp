// The score font: round stroked digits and a few signs, white with a dark rim,
// written as a plain-text bitmap font (docs/bitmap-font-format.md) and its page.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Art.h"

namespace art {

namespace {

// Converts the degrees given to arc into the radians that cos and sin take.
constexpr float kPi = 3.14159265f;

using Stroke = std::vector<Vec>;  // a polyline in the glyph box, 0..1 both ways, y down

// Samples an ellipse with radii r at 25 points, both ends included, so a sweep from 0 to 360
// closes on its own start. The angles need not stay below 360: 190 to 380 passes over the top and
// stops at 20 degrees, and a toDeg smaller than fromDeg runs the arc backwards.
Stroke arc(Vec c, Vec r, float fromDeg, float toDeg) {
    Stroke s;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / steps) * kPi / 180.0f;
        s.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
    }
    return s;
}

// The last point of a and the first of b become neighbours, so glyphShape draws a straight line
// between them. In '2' this makes the diagonal: the arc ends near (0.91, 0.38) and the next point
// is (0.05, 1.0).
Stroke join(Stroke a, const Stroke& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Angles run clockwise on screen from +x (y is down).
std::vector<Stroke> strokesOf(char c) {
    switch (c) {
        case '0':
            return {arc({0.5f, 0.5f}, {0.5f, 0.5f}, 0, 360)};
        case '1':
            return {{{0.22f, 0.22f}, {0.58f, 0.0f}, {0.58f, 1.0f}}};
        case '2':
            return {join(arc({0.5f, 0.28f}, {0.44f, 0.28f}, 190, 380), Stroke{{0.05f, 1.0f}, {0.98f, 1.0f}})};
        case '3':
            return {join(arc({0.48f, 0.25f}, {0.4f, 0.25f}, 200, 450),
                         arc({0.5f, 0.73f}, {0.46f, 0.27f}, 270, 520))};
        case '4':
            return {{{0.74f, 1.0f}, {0.74f, 0.0f}, {0.02f, 0.7f}, {1.0f, 0.7f}}};
        case '5':
            return {join(Stroke{{0.9f, 0.0f}, {0.16f, 0.0f}, {0.1f, 0.44f}},
                         arc({0.5f, 0.68f}, {0.45f, 0.32f}, 235, 495))};
        case '6':
            // The stem runs backwards from 280 to 180 degrees and ends at (0.1, 0.52), close to
            // (0.06, 0.7), where the bowl starts its full turn. Sweeping it the other way would
            // end at the top and draw a stray line across the digit.
            return {join(arc({0.6f, 0.52f}, {0.5f, 0.52f}, 280, 180),
                         arc({0.5f, 0.7f}, {0.44f, 0.3f}, 180, 540))};
        case '7':
            return {{{0.02f, 0.0f}, {0.98f, 0.0f}, {0.36f, 1.0f}}};
        case '8':
            return {arc({0.5f, 0.25f}, {0.38f, 0.25f}, 0, 360), arc({0.5f, 0.73f}, {0.46f, 0.27f}, 0, 360)};
        case '9':
            return {
                join(arc({0.5f, 0.3f}, {0.44f, 0.3f}, 0, 360), arc({0.4f, 0.48f}, {0.5f, 0.52f}, 0, 100))};
        case ',':
            return {{{0.55f, 0.86f}, {0.25f, 1.18f}}};
        case '.':
            // The point is given twice because glyphShape makes one segment from each pair of
            // neighbours; a single point would give none.
            return {{{0.5f, 0.95f}, {0.5f, 0.95f}}};
        case '+':
            return {{{0.05f, 0.55f}, {0.95f, 0.55f}}, {{0.5f, 0.2f}, {0.5f, 0.9f}}};
        case '-':
            return {{{0.1f, 0.55f}, {0.9f, 0.55f}}};
        case 'x':
            return {{{0.1f, 0.35f}, {0.9f, 0.98f}}, {{0.9f, 0.35f}, {0.1f, 0.98f}}};
        case '/':
            return {{{0.9f, 0.0f}, {0.1f, 1.0f}}};
        default:
            // An empty list means there is nothing to draw. The space ends up here, and glyphShape
            // then returns false.
            return {};
    }
}

}  // namespace

// Width of the glyph box without the stroke around it. glyphShape stretches the strokes to it and
// drawFont derives cells and advances from it, so a change here moves all three. At height 30 a
// comma is 7.5 wide, a '1' 13.5 and other digits 18.
float glyphWidth(char c, float height) {
    if (c == ',' || c == '.') return 0.25f * height;
    if (c == '1') return 0.45f * height;
    if (c == ' ') return 0.3f * height;
    return 0.6f * height;
}

// Places the strokes in a box whose top-left corner is origin. stroke is a radius, so the ink
// reaches that far outside the box and the caller must leave room for it. On false, *out is left
// untouched.
bool glyphShape(char c, Vec origin, float height, float stroke, Sdf* out) {
    const std::vector<Stroke> strokes = strokesOf(c);
    if (strokes.empty()) return false;
    const float w = glyphWidth(c, height);
    std::vector<Sdf> parts;
    for (const Stroke& s : strokes)
        for (size_t i = 0; i + 1 < s.size(); ++i)
            parts.push_back(segment({origin.x + s[i].x * w, origin.y + s[i].y * height},
                                    {origin.x + s[i + 1].x * w, origin.y + s[i + 1].y * height}, stroke));
    *out = unite(parts);
    return true;
}

bool drawFont(Output& out) {
    constexpr float kHeight = 30;  // glyph box: the height of a digit, in pixels
    constexpr float kStroke = 3.4f;
    constexpr float kRim = 2.6f;
    // Stroke and rim together reach 3.4 + 2.6 = 6 pixels past the box, which leaves one pixel for
    // the soft edge.
    constexpr int kPad = 7;  // room for the stroke and the rim round the box
    constexpr int kLineHeight = 46;
    constexpr int kBase = 38;  // baseline, from the top of the line
    const std::string chars = "0123456789,.+-x/ ";

    // Lay the glyphs out in one row of cells.
    std::vector<int> xs;
    int x = 0;
    // The comma ends at 1.18 * 30 = 35.4 below the top of its box; with stroke, rim and top
    // padding that is 48.4, inside the cell's 50 pixels.
    const int cellHeight = static_cast<int>(kHeight) + 2 * kPad + 6;  // the comma hangs below
    for (char c : chars) {
        xs.push_back(x);
        // The step is the cell width used below plus two empty pixels, so neighbouring cells don't
        // touch. A '0' takes 18 + 14 + 2 = 34.
        x += static_cast<int>(std::ceil(glyphWidth(c, kHeight))) + 2 * kPad + 2;
    }
    // Both sides grow to the next power of two: the row is 545 pixels long and 50 high, so the
    // page becomes 1024 by 64.
    int pageWidth = 1;
    while (pageWidth < x) pageWidth *= 2;
    int pageHeight = 1;
    while (pageHeight < cellHeight) pageHeight *= 2;
    Canvas page(pageWidth, pageHeight);

    std::string fnt =
        "info face=\"Glimmerby Round\" size=" + std::to_string(static_cast<int>(kHeight)) + "\n";
    fnt += "common lineHeight=" + std::to_string(kLineHeight) + " base=" + std::to_string(kBase) +
           " scaleW=" + std::to_string(pageWidth) + " scaleH=" + std::to_string(pageHeight) + " pages=1\n";
    fnt += "page id=0 file=\"fnt_common_0.png\"\n";
    fnt += "chars count=" + std::to_string(chars.size()) + "\n";
    for (size_t i = 0; i < chars.size(); ++i) {
        const char c = chars[i];
        const int w = static_cast<int>(std::ceil(glyphWidth(c, kHeight))) + 2 * kPad;
        Sdf shape;
        // The space paints nothing but still gets its record below, since text needs its advance
        // and the count above includes it.
        if (glyphShape(c, {static_cast<float>(xs[i] + kPad), static_cast<float>(kPad)}, kHeight, kStroke,
                       &shape)) {
            // The rim is the same shape grown and goes first; the face then covers its middle and
            // leaves only the dark edge.
            page.fill(rounded(shape, kRim), rgb(30, 24, 40));
            page.fill(shape, [](Vec p, float) {
                // A little darker towards the bottom, so the tint keeps some depth.
                return mix(rgb(255, 255, 255), rgb(214, 214, 214), std::min(1.0f, p.y / 44.0f));
            });
        }
        // Counts the stroke on both sides plus one pixel, but not the rim, so the rims of
        // neighbouring digits may overlap. For a '0' this is 18 + 6.8 + 1 = 25.8, rounded to 26.
        const int advance = static_cast<int>(std::lround(glyphWidth(c, kHeight) + 2 * kStroke + 1));
        char line[200];
        // The offsets take the padding back out. yoffset is 38 - 30 - 7 = 1, which puts the bottom
        // of the glyph box at 1 + 7 + 30 = 38, on the baseline; xoffset is -7 + 3 = -4, as the
        // stroke is cut to a whole number.
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=0 width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0\n",
                      static_cast<int>(static_cast<unsigned char>(c)), xs[i], w, cellHeight,
                      -kPad + static_cast<int>(kStroke), kBase - static_cast<int>(kHeight) - kPad, advance);
        fnt += line;
    }
    return out.picture("match/fonts/fnt_common_0.png", page) && out.text("match/fonts/fnt_common.fnt", fnt);
}

}  // namespace art
