// The dialogs' pictures (sheet match/images/img_dialog.plist): the panels in three
// sizes, the title ribbon, the buttons (play, close, continue, video, buy, plus,
// music and sound on and off, exit, rate), the goal tick, the big coin, the job
// star, the booster button's plate and badges, the coin packs' piles and the
// pieces the continue offers are made of. Texts are not drawn: the documents put
// labels over the pictures, so a language change needs no new art.
//
// Sections:
//   shapes shared by the pictures
//   panels, ribbon and wells
//   buttons and their symbols
//   goal, reward and shop pictures
//   drawDialogs
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kInk = rgb(48, 26, 58);  // the dark outline of every symbol and rim

// ---------------------------------------------------------------- shapes shared by the pictures

// A symbol in white (or `colour`) with the dark outline round it.
void symbol(Canvas& c, const Sdf& shape, Rgba colour = rgb(255, 255, 255), float outline = 3.0f) {
    c.fill(rounded(shape, outline), kInk);
    c.fill(shape, colour);
}

// The glossy body of a button or badge: a soft shadow below, a dark rim, a body
// lighter at the top, and a gloss over its upper half.
void glossy(Canvas& c, const Sdf& shape, Rgba base, float rim = 4.0f) {
    const float top = 0, bottom = static_cast<float>(c.height());
    c.fill([shape](Vec p) { return shape({p.x, p.y - 4}); }, rgb(0, 0, 0), 0.3f);
    c.fill(shape, [base, rim, top, bottom](Vec p, float inside) {
        if (inside < rim) return scaled(base, 0.5f);
        const float t = std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
        return mix(scaled(base, 1.25f), scaled(base, 0.85f), t);
    });
    const float mid = bottom * 0.45f;
    c.fill(intersect(rounded(shape, -rim - 3), [mid](Vec p) { return p.y - mid; }), rgb(255, 255, 255),
           0.22f);
}

// A round plate: a soft shadow `drop` pixels below, a rim `rim` wide in `edge`,
// and a body running from `top` to `bottom` down the canvas.
void plate(Canvas& c, Vec centre, float r, float drop, float rim, Rgba edge, Rgba top, Rgba bottom) {
    c.fill(circle(centre + Vec{0, drop}, r), rgb(0, 0, 0), 0.3f);
    const float h = static_cast<float>(c.height());
    c.fill(circle(centre, r), [=](Vec p, float inside) {
        if (inside < rim) return edge;
        return mix(top, bottom, std::clamp(p.y / h, 0.0f, 1.0f));
    });
}

Canvas pill(int w, int h, Rgba base) {
    Canvas c(w, h + 6);
    const float r = static_cast<float>(h) / 2 - 1;
    glossy(c, box({w / 2.0f, h / 2.0f}, {w / 2.0f - 1, r}, r), base);
    return c;
}

Canvas roundButton(int size, Rgba base) {
    Canvas c(size, size + 6);
    glossy(c, circle({size / 2.0f, size / 2.0f}, size / 2.0f - 1), base, 4.5f);
    return c;
}

// A coin of any size, the same design as the bonus coin.
Canvas bigCoin(int size) {
    Canvas c(size, size);
    const float k = static_cast<float>(size) / 48.0f;
    const Vec m{size / 2.0f, size / 2.0f};
    c.fill(circle(m, 21 * k), [k](Vec p, float inside) {
        if (inside < 2.2f * k) return rgb(140, 90, 10);
        return mix(rgb(255, 236, 120), rgb(230, 160, 30), std::clamp((p.y - 4 * k) / (40 * k), 0.0f, 1.0f));
    });
    c.fill(ring(circle(m, 15 * k), 1.3f * k), rgb(180, 120, 20));
    std::vector<Vec> sparkle;
    sparkle.reserve(8);
    const float sx[8] = {0, 3, 10, 3, 0, -3, -10, -3}, sy[8] = {-10, -3, 0, 3, 10, 3, 0, -3};
    for (int i = 0; i < 8; ++i) sparkle.push_back({m.x + sx[i] * k, m.y + sy[i] * k});
    c.fill(polygon(sparkle), rgb(255, 250, 210));
    return c;
}

// ---------------------------------------------------------------- panels, ribbon and wells

// A dialog's panel: a plum rim round a warm cream body, a light line inside the rim.
Canvas panel(int w, int h) {
    Canvas c(w, h);
    const Vec mid{w / 2.0f, h / 2.0f - 4};
    const Sdf outer = box(mid, {w / 2.0f - 2, h / 2.0f - 8}, 38);
    c.fill([outer](Vec p) { return outer({p.x, p.y - 6}) - 2; }, rgb(0, 0, 0), 0.3f);
    const float fh = static_cast<float>(h);
    c.fill(outer, [fh](Vec p, float inside) {
        if (inside < 12) return mix(rgb(150, 84, 160), rgb(96, 46, 112), std::clamp(p.y / fh, 0.0f, 1.0f));
        return mix(rgb(255, 249, 236), rgb(250, 226, 202), std::clamp(p.y / fh, 0.0f, 1.0f));
    });
    c.fill(ring(rounded(outer, -17), 1.5f), rgb(255, 255, 255), 0.7f);
    c.fill(ring(rounded(outer, -12), 1.0f), rgb(60, 24, 70), 0.5f);
    return c;
}

// A sunken well inside a panel, where goals and offers sit.
Canvas well(int w, int h) {
    Canvas c(w, h);
    const Sdf shape = box({w / 2.0f, h / 2.0f}, {w / 2.0f - 1, h / 2.0f - 1}, 22);
    const float fh = static_cast<float>(h);
    c.fill(shape, [fh](Vec p, float inside) {
        if (inside < 2) return rgb(190, 140, 150);
        const float shade = std::clamp(1 - p.y / (fh * 0.25f), 0.0f, 1.0f);  // dark under the upper edge
        return mix(rgb(240, 208, 196), rgb(214, 176, 172), shade);
    });
    return c;
}

// The title ribbon: a pink band whose ends fold back behind it.
Canvas ribbon() {
    Canvas c(600, 130);
    const Rgba pink = rgb(226, 70, 130), dark = rgb(150, 30, 80);
    for (const float side : {-1.0f, 1.0f}) {
        const float x0 = 300 + side * 215, x1 = 300 + side * 296;
        std::vector<Vec> tail = {{x0, 44}, {x1, 44}, {300 + side * 270, 80}, {x1, 116}, {x0, 116}};
        c.fill(rounded(polygon(tail), 3), kInk);
        c.fill(polygon(tail), scaled(pink, 0.8f));
        c.fill(polygon({{x0, 100}, {300 + side * 240, 116}, {x0, 116}}), dark);
    }
    const Sdf band = polygon({{76, 18}, {524, 18}, {536, 100}, {64, 100}});
    c.fill(rounded(band, 3), kInk);
    c.fill(band, [pink](Vec p, float inside) {
        if (inside < 3) return scaled(pink, 0.6f);
        return mix(scaled(pink, 1.2f), scaled(pink, 0.9f), std::clamp((p.y - 18) / 82, 0.0f, 1.0f));
    });
    c.fill(box({300, 30}, {210, 3}, 3), rgb(255, 255, 255), 0.35f);
    return c;
}

// Rays behind the level-complete coins; white, so the document tints them.
Canvas rays() {
    Canvas c(360, 360);
    c.shade([](Vec p) {
        const Vec d = p - Vec{180, 180};
        const float r = length(d) / 180.0f;
        if (r >= 1) return Rgba{};
        const float a = std::atan2(d.y, d.x);
        const float beam = std::pow(std::max(0.0f, std::cos(a * 6)), 3.0f);
        const float fall = (1 - r) * (1 - r);
        return withAlpha(rgb(255, 255, 255), (0.25f + 0.75f * beam) * fall);
    });
    return c;
}

// ---------------------------------------------------------------- buttons and their symbols

Canvas closeButton() {
    Canvas c = roundButton(80, rgb(230, 64, 70));
    const Vec m{40, 40};
    symbol(
        c,
        unite(segment(m - Vec{15, 15}, m + Vec{15, 15}, 6), segment(m + Vec{15, -15}, m - Vec{15, -15}, 6)),
        rgb(255, 255, 255), 2.5f);
    return c;
}

Canvas plusButton(int size) {
    Canvas c = roundButton(size, rgb(80, 190, 60));
    const float m = size / 2.0f, arm = size * 0.26f, w = size * 0.08f;
    symbol(c, unite(box({m, m}, {arm, w}, w), box({m, m}, {w, arm}, w)), rgb(255, 255, 255), 2.0f);
    return c;
}

Sdf noteShape() {
    // Two beamed eighth notes.
    return unite({circle({44, 82}, 11), circle({78, 74}, 11), segment({53, 82}, {53, 40}, 4),
                  segment({87, 74}, {87, 32}, 4), polygon({{49, 36}, {91, 26}, {91, 40}, {49, 50}})});
}

Sdf speakerShape() {
    const Sdf body = polygon({{26, 50}, {42, 50}, {62, 32}, {62, 88}, {42, 70}, {26, 70}});
    const Sdf right = [](Vec p) { return 66 - p.x; };
    const Sdf waves = unite(intersect(ring(circle({60, 60}, 16), 3.5f), right),
                            intersect(ring(circle({60, 60}, 28), 3.5f), right));
    return unite(body, waves);
}

// A round switch: blue and bright when on, grey with a red stroke across when off.
Canvas switchButton(const Sdf& shape, bool on) {
    Canvas c = roundButton(120, on ? rgb(60, 150, 230) : rgb(150, 150, 165));
    symbol(c, shape, on ? rgb(255, 255, 255) : rgb(225, 225, 232));
    if (!on) symbol(c, segment({30, 90}, {90, 30}, 6), rgb(235, 60, 60), 2.5f);
    return c;
}

Canvas exitButton() {
    Canvas c = roundButton(120, rgb(235, 120, 50));
    const Sdf frame = unite(
        {segment({62, 30}, {36, 30}, 5), segment({36, 30}, {36, 90}, 5), segment({36, 90}, {62, 90}, 5)});
    const Sdf arrow = unite(segment({52, 60}, {80, 60}, 6), polygon({{76, 44}, {96, 60}, {76, 76}}));
    symbol(c, unite(frame, arrow));
    return c;
}

Canvas rateButton() {
    Canvas c = roundButton(120, rgb(245, 185, 40));
    symbol(c, rounded(starPolygon({60, 62}, 36, 15), 2), rgb(255, 255, 255));
    return c;
}

// The film-and-play sign of the video continue.
Canvas videoIcon() {
    Canvas c(64, 56);
    const Sdf screen = box({32, 28}, {28, 22}, 8);
    c.fill(rounded(screen, 2.5f), kInk);
    c.fill(screen, rgb(255, 255, 255));
    c.fill(polygon({{25, 16}, {44, 28}, {25, 40}}), rgb(140, 70, 200));
    return c;
}

// The video continue: a round purple button with the film sign on it.
Canvas videoButton() {
    Canvas c = roundButton(110, rgb(150, 80, 210));
    c.draw(videoIcon(), 23, 27);
    return c;
}

// Extra moves: two arrows, one each way, as a swap looks.
Canvas movesIcon() {
    Canvas c(90, 90);
    plate(c, {45, 45}, 41, 2, 3, rgb(30, 90, 150), rgb(120, 200, 255), rgb(50, 130, 220));
    const Sdf upper = unite(segment({22, 34}, {58, 34}, 5), polygon({{56, 21}, {72, 34}, {56, 47}}));
    const Sdf lower = unite(segment({32, 58}, {68, 58}, 5), polygon({{34, 45}, {18, 58}, {34, 71}}));
    symbol(c, unite(upper, lower), rgb(255, 255, 255), 2.5f);
    return c;
}

// ---------------------------------------------------------------- goal, reward and shop pictures

Canvas checkMark() {
    Canvas c(64, 64);
    plate(c, {32, 32}, 29, 2, 3, rgb(30, 110, 30), rgb(130, 230, 90), rgb(60, 170, 50));
    symbol(c, unite(segment({18, 33}, {28, 44}, 4.5f), segment({28, 44}, {47, 21}, 4.5f)), rgb(255, 255, 255),
           2.0f);
    return c;
}

// A star of the dialogs: its edge, a fill from `top` down to `bottom`, and a
// gloss on a shining one.
Canvas starPicture(int size, Rgba edge, Rgba top, Rgba bottom, bool gloss) {
    Canvas c(size, size);
    const float k = static_cast<float>(size) / 64.0f;
    const Sdf s = rounded(starPolygon({32 * k, 34 * k}, 28 * k, 12 * k), 2 * k);
    c.fill(rounded(s, 2.5f * k), edge);
    c.fill(s, [k, top, bottom](Vec p, float) {
        return mix(top, bottom, std::clamp((p.y - 6 * k) / (56 * k), 0.0f, 1.0f));
    });
    if (gloss) c.fill(rounded(starPolygon({30 * k, 28 * k}, 12 * k, 5 * k), k), rgb(255, 255, 230), 0.6f);
    return c;
}

Canvas jobStar(int size) {
    return starPicture(size, rgb(120, 70, 0), rgb(255, 240, 120), rgb(245, 170, 20), true);
}

// The empty socket of a star not earned: the star's outline sunk into the panel.
Canvas starSocket(int size) {
    return starPicture(size, rgb(150, 120, 170), rgb(205, 190, 215), rgb(235, 225, 240), false);
}

// The wallet: a dark pill with a light edge; a coin or star and the count sit on it.
Canvas wallet() {
    Canvas c(230, 64);
    const Sdf shape = box({115, 32}, {113, 28}, 28);
    c.fill(rounded(shape, 2), rgb(255, 230, 170), 0.9f);
    c.fill(shape, rgb(70, 34, 80), 0.92f);
    return c;
}

// The plate of a booster button, its count badge and its "chosen" ring.
Canvas itemPlate() {
    Canvas c(124, 124);
    plate(c, {62, 62}, 58, 3, 5, rgb(120, 70, 140), rgb(255, 244, 230), rgb(236, 208, 200));
    return c;
}

Canvas countBadge() {
    Canvas c(48, 48);
    c.fill(circle({24, 24}, 22), rgb(255, 255, 255));
    c.fill(circle({24, 24}, 19), rgb(200, 50, 110));
    return c;
}

Canvas selectedRing() {
    Canvas c(140, 140);
    c.shade([](Vec p) {
        const float r = length(p - Vec{70, 70});
        const float a = std::exp(-std::pow((r - 62.0f) / 6.0f, 2.0f));
        return withAlpha(rgb(255, 230, 90), a);
    });
    c.fill(ring(circle({70, 70}, 61), 3), rgb(255, 250, 200));
    return c;
}

Canvas packCard() {
    Canvas c(220, 210);
    const Sdf shape = box({110, 103}, {108, 100}, 22);
    c.fill([shape](Vec p) { return shape({p.x, p.y - 4}); }, rgb(0, 0, 0), 0.25f);
    c.fill(shape, [](Vec p, float inside) {
        if (inside < 4) return rgb(200, 150, 120);
        return mix(rgb(255, 255, 250), rgb(255, 236, 210), std::clamp(p.y / 210, 0.0f, 1.0f));
    });
    return c;
}

// A pile of `n` coins (1..12): bottom row first, each row one coin narrower.
Canvas coinPile(int n) {
    Canvas c(170, 120);
    const Canvas one = bigCoin(44);
    std::vector<Vec> places;
    int row = 0;
    int perRow = n <= 3 ? n : (n <= 6 ? 3 : (n <= 9 ? 4 : 5));
    while (static_cast<int>(places.size()) < n) {
        for (int i = 0; i < perRow && static_cast<int>(places.size()) < n; ++i)
            places.push_back({85 + (static_cast<float>(i) - (perRow - 1) / 2.0f) * 30.0f, 96 - row * 24.0f});
        ++row;
        perRow = std::max(1, perRow - 1);
    }
    for (const Vec& p : places) c.draw(one, static_cast<int>(p.x) - 22, static_cast<int>(p.y) - 22);
    return c;
}

Canvas noAdsTag() {
    Canvas c(120, 44);
    const Sdf shape = polygon({{4, 6}, {116, 6}, {108, 22}, {116, 38}, {4, 38}, {12, 22}});
    c.fill(rounded(shape, 2), kInk);
    c.fill(shape, rgb(220, 50, 60));
    return c;
}

}  // namespace

std::string dialogPage(const std::string& name) {
    const std::string dir = "match/images/dialog/";
    if (name.rfind(dir, 0) != 0) return "";
    const std::string word = name.substr(dir.size(), name.find('.') - dir.size());
    for (const char* own :
         {"panel_large", "panel_small", "panel_wide", "rays", "ribbon", "well", "pack_card"})
        if (word == own) return word;
    if (word.rfind("coins_", 0) == 0) return "coins";
    return "";
}

void drawDialogs(Sheet& sheet) {
    const std::string dir = "match/images/dialog/";
    sheet.add(dir + "panel_large.png", panel(720, 560));
    sheet.add(dir + "panel_small.png", panel(560, 440));
    sheet.add(dir + "panel_wide.png", panel(1000, 540));
    sheet.add(dir + "well.png", well(560, 170));
    sheet.add(dir + "ribbon.png", ribbon());
    sheet.add(dir + "rays.png", rays());
    sheet.add(dir + "btn_close.png", closeButton());
    sheet.add(dir + "btn_plus.png", plusButton(48));
    sheet.add(dir + "btn_green.png", pill(300, 96, rgb(80, 190, 60)));
    sheet.add(dir + "btn_orange.png", pill(300, 96, rgb(245, 150, 40)));
    sheet.add(dir + "btn_green_small.png", pill(170, 64, rgb(80, 190, 60)));
    sheet.add(dir + "btn_music_on.png", switchButton(noteShape(), true));
    sheet.add(dir + "btn_music_off.png", switchButton(noteShape(), false));
    sheet.add(dir + "btn_sound_on.png", switchButton(speakerShape(), true));
    sheet.add(dir + "btn_sound_off.png", switchButton(speakerShape(), false));
    sheet.add(dir + "btn_exit.png", exitButton());
    sheet.add(dir + "btn_rate.png", rateButton());
    sheet.add(dir + "btn_video.png", videoButton());
    sheet.add(dir + "moves.png", movesIcon());
    sheet.add(dir + "check.png", checkMark());
    sheet.add(dir + "coin_big.png", bigCoin(128));
    sheet.add(dir + "star.png", jobStar(64));
    sheet.add(dir + "star_big.png", jobStar(128));
    sheet.add(dir + "star_big_empty.png", starSocket(128));
    sheet.add(dir + "wallet.png", wallet());
    sheet.add(dir + "item_plate.png", itemPlate());
    sheet.add(dir + "num_bg.png", countBadge());
    sheet.add(dir + "selected.png", selectedRing());
    sheet.add(dir + "pack_card.png", packCard());
    const int coins[7] = {1, 2, 3, 5, 7, 9, 12};
    for (int i = 0; i < 7; ++i)
        sheet.add(dir + "coins_" + std::to_string(i + 1) + ".png", coinPile(coins[i]));
    sheet.add(dir + "noads.png", noAdsTag());
}

}  // namespace art
