// The level map's small pictures (sheet match/common/images/img_ui_level.plist):
// the level slot in its three states, the star marks and their plate, the
// bobbing indicator, the overlay's plates, icons and buttons, the loading bar of
// the splash; and the chapter dialog's pictures (sheet
// match/common/images/img_mapnav.plist): the landscape slice, the chapter's road
// in its locked and open forms, the chapter plate and its five landmarks.
// Numbers and words are the documents' labels, never drawn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
// The one dark tone behind the outlines here; the windmill's hub and the icon tile's border use it
// directly.
const Rgba kInk = rgb(56, 40, 48);

// The shape grown by `outline` is filled with ink first and the shape itself painted over it, so
// only the margin stays dark. The line therefore lies outside the shape and needs room on the
// canvas: a slot's radius of 42 with outline 3 reaches 45 of the 48 pixels available.
void inked(Canvas& c, const Sdf& shape, const Paint& paint, float outline = 2.5f) {
    c.fill(rounded(shape, outline), kInk);
    c.fill(shape, paint);
}

// y0 and y1 are canvas rows, not offsets within the shape, and must differ because their
// difference is the divisor. The clamp holds the end colours outside them: with 8 and 90, row 49
// gets an even mix and row 95 plain `bottom`.
Paint gradient(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](Vec p, float) { return mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

// A level slot: a round gem-like plate with a light rim and a gloss.
Canvas slot(Rgba light, Rgba dark) {
    // The extra four rows make room for the shadow, which reaches row 97 while the inked plate
    // ends at 93, so a dark crescent shows below.
    Canvas c(96, 100);
    c.fill(circle({48, 53}, 44), rgb(0, 0, 0), 0.3f);
    inked(c, circle({48, 48}, 42), gradient(light, dark, 8, 90), 3);
    c.fill(ring(circle({48, 48}, 35), 2.2f), rgb(255, 255, 255), 0.55f);
    // Distances are negative inside a shape, so `p.y - 40` counts as inside above row 40 and the
    // intersection keeps just the top of the disc, rows 12 to 40.
    c.fill(intersect(circle({48, 48}, 36), [](Vec p) { return p.y - 40; }), rgb(255, 255, 255), 0.22f);
    return c;
}

// The radii follow `size`, while the margin and outline stay fixed in pixels: size 34 gives an
// outer radius of 14 and an inner one of 6.3, size 60 gives 27 and 12.15.
Canvas starMark(int size) {
    Canvas c(size, size);
    const float h = static_cast<float>(size) / 2;
    inked(c, starPolygon({h, h + 1}, h - 3, (h - 3) * 0.45f),
          gradient(rgb(255, 244, 140), rgb(250, 170, 30), 2, static_cast<float>(size)), 1.8f);
    c.fill(circle({h - 3, h - 3}, h * 0.18f), rgb(255, 255, 255), 0.6f);
    return c;
}

// The plate the stars of a passed level sit on.
Canvas starPlate() {
    Canvas c(104, 40);
    // A corner radius equal to the half height, 13, turns the box into a pill with semicircular
    // ends.
    inked(c, box({52, 20}, {46, 13}, 13), gradient(rgb(150, 80, 170), rgb(96, 46, 118), 6, 34), 2);
    return c;
}

// The indicator over the current level: a bright pin with a star in it, drawn at
// twice the size it is shown at.
Canvas indicator() {
    // Coordinates, radii, gradient rows and the outline are all multiplied by k; one left unscaled
    // would drift from the rest when k changes.
    constexpr float k = 2.0f;
    Canvas c(static_cast<int>(90 * k), static_cast<int>(118 * k));
    c.fill(circle({45 * k, 112 * k}, 10 * k), rgb(0, 0, 0), 0.25f);
    // The disc reaches down to row 82 and the triangle starts at row 70 (before scaling), so they
    // overlap. Joining them before inking gives one outline round the pin, with no line across the
    // join.
    const Sdf pin = unite(circle({45 * k, 44 * k}, 38 * k),
                          polygon({{18 * k, 70 * k}, {72 * k, 70 * k}, {45 * k, 110 * k}}));
    inked(c, pin, gradient(rgb(255, 110, 120), rgb(200, 40, 80), 6 * k, 110 * k), 3 * k);
    c.fill(circle({45 * k, 44 * k}, 27 * k), rgb(255, 250, 236));
    c.fill(starPolygon({45 * k, 46 * k}, 20 * k, 9 * k), rgb(250, 180, 40));
    c.fill(circle({32 * k, 26 * k}, 7 * k), rgb(255, 255, 255), 0.5f);
    return c;
}

// The shadow under a slot.
Canvas slotShadow() {
    Canvas c(90, 30);
    c.fill(
        [](Vec p) {
            // An ellipse with half axes 40 and 12 (squares 1600 and 144). The normalised radius
            // less one, times the short half axis, is the true distance straight above and below;
            // at the sides it reads low, 1.2 for a point 4 pixels out.
            return (std::sqrt((p.x - 45) * (p.x - 45) / 1600 + (p.y - 15) * (p.y - 15) / 144) - 1) * 12;
        },
        rgb(0, 0, 0), 0.25f);
    return c;
}

// A counter's plate in the overlay: a wide dark pill the icon sits on at the left.
Canvas counterPlate() {
    Canvas c(210, 60);
    // The pill runs from x 20 to 204, leaving the left end of the canvas clear for the icon to
    // overhang.
    inked(c, box({112, 30}, {92, 22}, 22), gradient(rgb(120, 70, 140), rgb(70, 36, 90), 8, 52), 2.5f);
    c.fill(box({112, 24}, {84, 10}, 10), rgb(255, 255, 255), 0.12f);
    return c;
}

Canvas heart() {
    Canvas c(64, 60);
    // The triangle's top corners, at row 30, lie almost on the outer sides of the two discs, so
    // the lobes run into the straight flanks without a step. Inking the union keeps the inner
    // edges from showing.
    const Sdf shape =
        unite({circle({21, 22}, 15), circle({43, 22}, 15), polygon({{8, 30}, {56, 30}, {32, 56}})});
    inked(c, shape, gradient(rgb(255, 120, 130), rgb(210, 40, 70), 6, 56), 2.5f);
    c.fill(circle({19, 18}, 5), rgb(255, 255, 255), 0.5f);
    return c;
}

// Returns the blank button; the gear and map are drawn onto the returned canvas, so their
// coordinates depend on the centre at (44, 44).
Canvas roundButton(Rgba base) {
    Canvas c(88, 92);
    c.fill(circle({44, 48}, 41), rgb(0, 0, 0), 0.3f);
    inked(c, circle({44, 44}, 40), gradient(scaled(base, 1.25f), scaled(base, 0.8f), 4, 84), 3);
    c.fill(intersect(circle({44, 44}, 33), [](Vec p) { return p.y - 38; }), rgb(255, 255, 255), 0.2f);
    return c;
}

Canvas gearButton() {
    Canvas c = roundButton(rgb(90, 170, 220));
    std::vector<Sdf> teeth;
    // Teeth sit every 45 degrees on a circle of radius 19; tooth 1 is centred near (57.4, 57.4).
    // The boxes are moved but not turned, so the diagonal teeth point a corner outwards.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        teeth.push_back(box({44 + 19 * std::cos(a), 44 + 19 * std::sin(a)}, {6, 6}, 2));
    }
    teeth.push_back(circle({44, 44}, 19));
    // The hole is cut from the shape rather than painted on, so the button shows through it and
    // the ink also lines its inside, narrowing the opening from radius 8 to 5.5.
    const Sdf gear = subtract(unite(teeth), circle({44, 44}, 8));
    inked(c, gear, solid(rgb(255, 255, 255)), 2.5f);
    return c;
}

// The chapter button: a folded map with its path and a cross.
Canvas mapButton() {
    Canvas c = roundButton(rgb(120, 200, 90));
    const Sdf sheet =
        polygon({{20, 28}, {36, 22}, {52, 28}, {68, 22}, {68, 62}, {52, 68}, {36, 62}, {20, 68}});
    inked(c, sheet, solid(rgb(255, 246, 220)), 2.5f);
    c.fill(segment({36, 23}, {36, 62}, 0.9f), rgb(200, 170, 120));
    c.fill(segment({52, 29}, {52, 68}, 0.9f), rgb(200, 170, 120));
    // Dots step 8 right and 6 up, 10 pixels apart, from (27, 56) to (51, 38), leading to the cross
    // centred at (60, 38).
    for (int i = 0; i < 4; ++i) c.fill(circle({27 + 8.0f * i, 56 - 6.0f * i}, 2), rgb(220, 90, 70));
    c.fill(segment({56, 34}, {64, 42}, 2), rgb(220, 60, 60));
    c.fill(segment({64, 34}, {56, 42}, 2), rgb(220, 60, 60));
    return c;
}

Canvas smallPlus() {
    Canvas c(40, 42);
    inked(c, circle({20, 20}, 17), gradient(rgb(140, 230, 90), rgb(60, 170, 50), 3, 38), 2);
    c.fill(unite(box({20, 20}, {10, 3.5f}, 2), box({20, 20}, {3.5f, 10}, 2)), rgb(255, 255, 255));
    return c;
}

Canvas loadingFrame() {
    Canvas c(560, 52);
    inked(c, box({280, 26}, {272, 20}, 20), gradient(rgb(90, 50, 110), rgb(60, 30, 80), 6, 46), 3);
    return c;
}
// The bar is 528 x 24 against the frame's 544 x 40 interior, so it leaves an even 8 pixel gap when
// centred there. A change to either size has to be matched in the other.
Canvas loadingFill() {
    Canvas c(532, 28);
    c.fill(box({266, 14}, {264, 12}, 12), [](Vec p, float inside) {
        Rgba col = mix(rgb(255, 230, 110), rgb(250, 150, 40), std::clamp(p.y / 26.0f, 0.0f, 1.0f));
        // x + y is constant along a diagonal, so the stripes slant: 12 lighter pixels in each 28.
        // The rim is darkened afterwards so that it follows the stripes' shades.
        if (std::fmod(p.x + p.y, 28.0f) < 12) col = scaled(col, 1.1f);  // candy stripes
        if (inside < 2) col = scaled(col, 0.8f);
        return col;
    });
    c.fill(box({266, 8}, {258, 3}, 3), rgb(255, 255, 255), 0.35f);
    return c;
}

// ---- the chapter dialog

// A slice of the chapter list's background: meadow with soft stripes; the slices
// are stacked 124 points apart and overlap, so any number of them join.
Canvas sceneSlice() {
    Canvas c(450, 128);
    c.shade([](Vec p) {
        // The wave depends on x alone, so it is the same in each slice. The stripes repeat every 2
        // * pi * 20, about 125.7 rows, close to the 124 point step, which lets them run on almost
        // unbroken from slice to slice.
        const float wave = 6 * std::sin(p.x / 36.0f) + 4 * std::sin(p.x / 13.0f + 1);
        Rgba col = mix(rgb(150, 216, 100), rgb(120, 196, 86), 0.5f + 0.5f * std::sin((p.y + wave) / 20.0f));
        // flowers dotted over the meadow, kept off the slice's edges so that slices join
        const float cx = std::floor(p.x / 64.0f), cy = std::floor(p.y / 42.0f);
        // A repeatable hash in place of a random generator: it depends only on the cell and k, so
        // all pixels of a cell agree on one flower and each run draws the same picture.
        // Subtracting the floor brings negative values into range too.
        const auto rnd = [cx, cy](float k) {
            const float h = std::sin(cx * 12.9898f + cy * 78.233f + k) * 43758.5453f;
            return h - std::floor(h);
        };
        // Centres fall 10 to 54 across and 9 to 33 down a 64 x 42 cell. A flower reaches at most
        // 7.7 from its centre (6.5 of petal, 1.2 of rim), so it stays within its cell and a pixel
        // need only test its own. Larger petals or offsets would be cut at cell borders.
        const Vec f{cx * 64 + 10 + rnd(1) * 44, cy * 42 + 9 + rnd(2) * 24};
        // About a third of the cells stay empty. The fourth row of cells starts at 126 with
        // centres from 135 down, so the limit of 118 drops it; otherwise a petal tip could show on
        // the last row.
        if (rnd(3) > 0.35f && f.y < 118) {
            const Vec d = p - f;
            const float a = std::atan2(d.y, d.x), r = length(d);
            // cos(5a) peaks five times round the circle, giving five petals with a radius between
            // 2.5 and 6.5. The yellow heart, 2.2, fits inside even the narrowest part.
            const float petal = 4.5f + 2.0f * std::cos(5 * a);
            const Rgba petals[3] = {rgb(255, 255, 255), rgb(255, 140, 170), rgb(200, 150, 255)};
            if (r < 2.2f) return rgb(255, 210, 70);
            // One hash value for the whole cell, so a flower has a single colour. The remainder
            // keeps the index valid should the fraction round up to 1.
            if (r < petal) return petals[static_cast<int>(rnd(4) * 3) % 3];
            if (r < petal + 1.2f) return scaled(col, 0.75f);
        }
        return col;
    });
    return c;
}

Canvas mapLine() {
    Canvas c(200, 12);
    // Dots are 20 apart with half a gap, 10, before the first and after the last, so copies laid
    // end to end keep the spacing.
    for (int i = 0; i < 10; ++i) c.fill(circle({10 + 20.0f * i, 6}, 4), rgb(255, 255, 255), 0.8f);
    return c;
}

// The road of one chapter, from its bottom (this chapter) to its top (the next).
Canvas chapterRoad(bool open, bool mirrored) {
    Canvas c(180, 224);
    // One full sine turn over the height: the middle is at x 90 at both top and bottom, so either
    // form meets the next at the same point. Between them it swings to 140 at row 56 and 40 at row
    // 168, or the reverse when mirrored.
    const auto mid = [mirrored](float y) {
        const float x = 90 + 50 * std::sin(y / 224.0f * kPi * 2);
        return mirrored ? 180 - x : x;
    };
    const Rgba edge = open ? rgb(150, 104, 62) : rgb(110, 110, 120);
    const Rgba sand = open ? rgb(248, 222, 160) : rgb(190, 190, 200);
    c.shade([&](Vec p) {
        // The distance is measured along the row, not across the road, so the road is about 36
        // pixels wide on each row and looks narrower where it slants.
        const float d = std::fabs(p.x - mid(p.y));
        if (d > 18) return Rgba{};
        Rgba col = d > 14 ? edge : sand;
        if (d < 3 && std::fmod(p.y, 20.0f) < 9) col = mix(col, rgb(255, 255, 255), 0.6f);
        // Softens the sides, since this painter sets its own alpha: full up to 17.5 from the
        // middle, half at 18. It comes last so that the colour mixing above cannot alter it.
        col.a = std::clamp(18.5f - d, 0.0f, 1.0f);
        return col;
    });
    return c;
}

Canvas chapterPlate() {
    Canvas c(150, 150);
    c.fill(circle({75, 80}, 66), rgb(0, 0, 0), 0.3f);
    inked(c, circle({75, 75}, 64), gradient(rgb(255, 250, 232), rgb(240, 214, 170), 10, 140), 3);
    c.fill(ring(circle({75, 75}, 56), 2), rgb(200, 150, 100), 0.7f);
    return c;
}

// The five landmarks, one a chapter in turn: castle, windmill, great tree,
// lighthouse, mushroom house.
Canvas landmark(int which) {
    // Parts are laid back to front, each with its own outline, so a later part hides the ink of an
    // earlier one where they overlap. Reordering them would bring inner lines to the front.
    Canvas c(110, 110);
    switch (which) {
        case 1:
            inked(c, box({55, 68}, {30, 26}, 2), gradient(rgb(230, 220, 240), rgb(170, 160, 200), 40, 94));
            inked(c, box({28, 52}, {9, 40}, 2), solid(rgb(210, 200, 230)));
            inked(c, box({82, 52}, {9, 40}, 2), solid(rgb(210, 200, 230)));
            inked(c, polygon({{17, 14}, {28, -2}, {39, 14}}), solid(rgb(220, 70, 90)));
            inked(c, polygon({{71, 14}, {82, -2}, {93, 14}}), solid(rgb(220, 70, 90)));
            inked(c, box({55, 82}, {8, 12}, 7), solid(rgb(120, 70, 50)));
            break;
        case 2:
            inked(c, polygon({{40, 98}, {46, 40}, {64, 40}, {70, 98}}), solid(rgb(250, 230, 190)));
            inked(c, polygon({{38, 42}, {55, 22}, {72, 42}}), solid(rgb(200, 80, 60)));
            for (int i = 0; i < 4; ++i) {
                // Starting at 45 degrees sets the sails as a diagonal cross. With width and
                // outline the upper pair reaches about row 1, so longer sails would be clipped.
                const float a = kPi / 4 + static_cast<float>(i) * kPi / 2;
                inked(c, segment({55, 34}, {55 + 36 * std::cos(a), 34 + 36 * std::sin(a)}, 5),
                      solid(rgb(240, 240, 250)));
            }
            // Drawn after the sails to cover the point where their separate outlines cross.
            c.fill(circle({55, 34}, 5), kInk);
            break;
        case 3:
            inked(c, box({55, 84}, {8, 18}, 3), solid(rgb(140, 90, 50)));
            inked(c, unite({circle({55, 40}, 28), circle({32, 56}, 18), circle({78, 56}, 18)}),
                  gradient(rgb(120, 210, 90), rgb(50, 150, 60), 12, 74));
            c.fill(circle({44, 34}, 4), rgb(230, 60, 60));
            c.fill(circle({68, 48}, 4), rgb(230, 60, 60));
            break;
        case 4:
            inked(c, polygon({{42, 100}, {47, 30}, {63, 30}, {68, 100}}), [](Vec p, float) {
                // Stripes count from the canvas top, not the tower's: the tower starts at row 30,
                // so its first white stripe ends at row 36 and red follows to 48.
                return std::fmod(p.y, 24.0f) < 12 ? rgb(250, 250, 250) : rgb(220, 60, 60);
            });
            inked(c, box({55, 24}, {11, 8}, 2), solid(rgb(255, 230, 120)));
            inked(c, polygon({{42, 18}, {55, 4}, {68, 18}}), solid(rgb(220, 60, 60)));
            break;
        // Serves 5 and also any number outside 1 to 4, so the canvas is never returned empty.
        default:
            inked(c, box({55, 82}, {20, 18}, 6), solid(rgb(250, 240, 220)));
            // Keeps the upper half of the disc; its flat edge at row 64 meets the top of the wall.
            inked(c, intersect(circle({55, 64}, 40), [](Vec p) { return p.y - 64; }),
                  solid(rgb(230, 70, 80)));
            c.fill(circle({40, 48}, 6), rgb(255, 255, 255));
            c.fill(circle({68, 42}, 5), rgb(255, 255, 255));
            inked(c, box({55, 88}, {6, 10}, 5), solid(rgb(130, 80, 50)));
            break;
    }
    return c;
}

Canvas starLabelPlate() {
    Canvas c(150, 44);
    inked(c, box({75, 22}, {68, 16}, 16), gradient(rgb(120, 70, 140), rgb(80, 40, 100), 6, 38), 2);
    return c;
}

}  // namespace

Canvas appIcon() {
    Canvas c(256, 256);
    const Sdf tile = box({128, 128}, {116, 116}, 52);
    c.fill(rounded(tile, 4), kInk);
    c.fill(tile, gradient(rgb(110, 190, 255), rgb(200, 236, 255), 20, 180));
    // The sign is opposite to the gloss cuts: this is negative below the wavy line, so the ground
    // fills the tile from a horizon between rows 156 and 184, and the intersection keeps it within
    // the rounded corners.
    c.fill(intersect(tile, [](Vec p) { return 170 + 14 * std::sin(p.x / 30.0f) - p.y; }), rgb(110, 190, 80));
    // the gem: a rounded hexagon in the game's purple with its facet and gloss
    const Sdf gem = rounded(regular({128, 128}, 70, 6, 0), 10);
    // Asking the gem about a point 8 rows higher moves the shape 8 rows down. It must be filled
    // before the gem, which then covers all but the lower edge.
    c.fill([gem](Vec p) { return gem({p.x, p.y - 8}); }, rgb(0, 0, 0), 0.25f);
    inked(c, gem, gradient(rgb(220, 150, 255), rgb(130, 60, 200), 50, 210), 5);
    c.fill(regular({128, 128}, 38, 6, 0), rgb(255, 255, 255), 0.18f);
    c.fill(circle({104, 96}, 16), rgb(255, 255, 255), 0.55f);
    c.fill(starPolygon({190, 62}, 26, 9), rgb(255, 240, 150));
    return c;
}

void drawLevelUi(Sheet& level, Sheet& nav) {
    level.add("match/images/level/level_silver.png", slot(rgb(226, 230, 240), rgb(150, 156, 176)));
    level.add("match/images/level/level_blue.png", slot(rgb(130, 200, 255), rgb(40, 110, 210)));
    level.add("match/images/level/level_gold.png", slot(rgb(255, 230, 120), rgb(226, 150, 30)));
    level.add("match/images/level/bg_3star.png", starPlate());
    level.add("match/images/level/star.png", starMark(34));
    level.add("match/images/level/level_indicator.png", indicator());
    level.add("match/images/level/slot_shadow.png", slotShadow());
    level.add("match/images/level/counter_plate.png", counterPlate());
    level.add("match/images/level/icon_heart.png", heart());
    level.add("match/images/level/icon_star.png", starMark(60));
    level.add("match/images/level/btn_setting.png", gearButton());
    level.add("match/images/level/btn_map.png", mapButton());
    level.add("match/images/level/btn_plus.png", smallPlus());
    level.add("match/images/level/loading_frame.png", loadingFrame());
    level.add("match/images/level/loading_fill.png", loadingFill());

    nav.add("match/images/mapnav/slide_scene_slice.png", sceneSlice());
    nav.add("match/images/mapnav/map_line.png", mapLine());
    nav.add("match/images/mapnav/chapter_plate.png", chapterPlate());
    nav.add("match/images/mapnav/star_plate.png", starLabelPlate());
    // i is both the file's number and the landmark drawn, so the cases and these names have to
    // stay in step.
    for (int i = 1; i <= 5; ++i)
        nav.add("match/images/mapnav/BC_landmark_symbol_" + std::to_string(i) + ".png", landmark(i));
    // In the road names 0 is locked and 1 open, a is the plain curve and b its mirror image.
    nav.add("match/images/mapnav/map_road_0a.png", chapterRoad(false, false));
    nav.add("match/images/mapnav/map_road_0b.png", chapterRoad(false, true));
    nav.add("match/images/mapnav/map_road_1a.png", chapterRoad(true, false));
    nav.add("match/images/mapnav/map_road_1b.png", chapterRoad(true, true));
}

}  // namespace art
