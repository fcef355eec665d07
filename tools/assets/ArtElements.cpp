// First-version tokens for the element families that get their own art later:
// one badge per element in a colour of its own with a plain white sign, so every
// element of the table shows something on the board until its family is drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

enum class Sign { Ring, Dot, Star, Cross, Bars, Triangle, Diamond, Dots, Arrow, Box, Bell, Note, Wave };

struct Token {
    const char* name;  // the frame: match/images/candy/elem/<name>.png
    Rgba colour;
    Sign sign;
    int columns = 1, rows = 1;  // cells covered
    bool round = false;
};

Sdf signShape(Sign sign, Vec m, float r) {
    switch (sign) {
        case Sign::Ring:
            return ring(circle(m, r * 0.6f), r * 0.14f);
        case Sign::Dot:
            return circle(m, r * 0.4f);
        case Sign::Star: {
            std::vector<Vec> pts;
            pts.reserve(10);
            for (int i = 0; i < 10; ++i) {
                const float a = static_cast<float>(i) * kPi / 5 - kPi / 2;
                const float rr = i % 2 ? r * 0.3f : r * 0.75f;
                pts.push_back({m.x + rr * std::cos(a), m.y + rr * std::sin(a)});
            }
            return polygon(pts);
        }
        case Sign::Cross:
            return unite(box(m, {r * 0.7f, r * 0.16f}, r * 0.16f), box(m, {r * 0.16f, r * 0.7f}, r * 0.16f));
        case Sign::Bars:
            return unite({box({m.x, m.y - r * 0.4f}, {r * 0.6f, r * 0.12f}, r * 0.12f),
                          box(m, {r * 0.6f, r * 0.12f}, r * 0.12f),
                          box({m.x, m.y + r * 0.4f}, {r * 0.6f, r * 0.12f}, r * 0.12f)});
        case Sign::Triangle:
            return rounded(regular({m.x, m.y + r * 0.1f}, r * 0.6f, 3, 0), r * 0.06f);
        case Sign::Diamond:
            return rounded(regular(m, r * 0.62f, 4, 0), r * 0.05f);
        case Sign::Dots: {
            std::vector<Sdf> dots;
            dots.reserve(3);
            for (int i = 0; i < 3; ++i)
                dots.push_back(circle({m.x + (static_cast<float>(i) - 1) * r * 0.45f, m.y}, r * 0.15f));
            return unite(dots);
        }
        case Sign::Arrow:
            return polygon({{m.x - r * 0.2f, m.y - r * 0.6f},
                            {m.x + r * 0.2f, m.y - r * 0.6f},
                            {m.x + r * 0.2f, m.y},
                            {m.x + r * 0.5f, m.y},
                            {m.x, m.y + r * 0.6f},
                            {m.x - r * 0.5f, m.y},
                            {m.x - r * 0.2f, m.y}});
        case Sign::Box:
            return ring(box(m, {r * 0.5f, r * 0.5f}, r * 0.1f), r * 0.1f);
        case Sign::Bell:
            return unite(box({m.x, m.y - r * 0.05f}, {r * 0.4f, r * 0.45f}, r * 0.35f),
                         circle({m.x, m.y + r * 0.5f}, r * 0.12f));
        case Sign::Note:
            return unite({circle({m.x - r * 0.2f, m.y + r * 0.35f}, r * 0.2f),
                          box({m.x, m.y - r * 0.1f}, {r * 0.07f, r * 0.5f}, 0),
                          box({m.x + r * 0.18f, m.y - r * 0.55f}, {r * 0.2f, r * 0.07f}, 0)});
        case Sign::Wave:
        default: {
            std::vector<Sdf> parts;
            parts.reserve(8);
            for (int i = 0; i < 8; ++i) {
                const float x0 = m.x - r * 0.6f + r * 0.15f * static_cast<float>(i), x1 = x0 + r * 0.15f;
                parts.push_back(segment({x0, m.y + r * 0.2f * std::sin(static_cast<float>(i))},
                                        {x1, m.y + r * 0.2f * std::sin(static_cast<float>(i + 1))},
                                        r * 0.08f));
            }
            return unite(parts);
        }
    }
}

Canvas token(const Token& t) {
    const int w = 90 * t.columns, h = 90 * t.rows;
    Canvas c(w, h);
    const Vec m{w / 2.0f, h / 2.0f};
    const Sdf shape =
        t.round ? circle(m, std::min(w, h) / 2.0f - 6) : box(m, {w / 2.0f - 5, h / 2.0f - 5}, 14);
    c.fill(rounded(shape, 1.5f), rgb(0, 0, 0), 0.25f);
    const Rgba base = t.colour;
    c.fill(shape, [base, h](Vec p, float inside) {
        if (inside < 2.5f) return scaled(base, 0.5f);
        return mix(scaled(base, 1.2f), scaled(base, 0.8f), std::min(1.0f, p.y / static_cast<float>(h)));
    });
    const Sdf sign = signShape(t.sign, m, std::min(w, h) / 2.0f - 8);
    c.fill(rounded(sign, 2), scaled(base, 0.4f), 0.6f);
    c.fill(sign, rgb(255, 255, 255), 0.95f);
    return c;
}

const std::vector<Token>& elementTokens() {
    static const std::vector<Token> tokens = {
        {"mark", rgb(250, 200, 60), Sign::Star, 1, 1, true},
        {"timebomb", rgb(70, 70, 84), Sign::Ring, 1, 1, true},
        {"padlock", rgb(150, 150, 160), Sign::Box},
        {"lawnmower", rgb(90, 170, 80), Sign::Arrow},
        {"book", rgb(170, 90, 50), Sign::Bars},
        {"bear", rgb(200, 160, 100), Sign::Box},
        {"teddy", rgb(160, 110, 70), Sign::Dot, 1, 1, true},
        {"cup", rgb(230, 230, 240), Sign::Bell},
        {"chandelier", rgb(250, 220, 120), Sign::Diamond, 1, 1, true},
        {"mirror", rgb(170, 210, 240), Sign::Diamond},
        {"lamp", rgb(250, 230, 140), Sign::Dot, 1, 1, true},
        {"purplebox", rgb(140, 70, 190), Sign::Box},
        {"candle", rgb(240, 150, 80), Sign::Triangle},
        {"cuckoo", rgb(150, 100, 60), Sign::Bell},
        {"harp", rgb(220, 180, 80), Sign::Note},
        {"telephone", rgb(220, 60, 60), Sign::Bell},
        {"button", rgb(230, 90, 90), Sign::Dot, 1, 1, true},
        {"mousebox", rgb(180, 150, 110), Sign::Dots},
        {"mouse", rgb(170, 170, 180), Sign::Dot, 1, 1, true},
        {"music", rgb(80, 120, 220), Sign::Note, 1, 1, true},
        {"train", rgb(200, 50, 50), Sign::Arrow},
        {"wagon", rgb(60, 110, 200), Sign::Box},
        {"station", rgb(120, 120, 130), Sign::Bars},
        {"ticket", rgb(240, 200, 90), Sign::Dots},
        {"carpet_roll", rgb(196, 40, 62), Sign::Ring, 1, 1, true},
        {"alternator", rgb(90, 200, 200), Sign::Wave},
        {"chain", rgb(130, 130, 140), Sign::Ring},
        {"table", rgb(170, 110, 60), Sign::Dots, 2, 2},
        {"door", rgb(130, 80, 40), Sign::Box, 2, 2},
        {"umbrella", rgb(90, 160, 230), Sign::Triangle, 2, 2},
        {"curtain", rgb(170, 40, 70), Sign::Bars, 3, 3},
        {"block_area", rgb(90, 100, 140), Sign::Box, 4, 3},
    };
    return tokens;
}

}  // namespace

void drawElements(Sheet& sheet) {
    for (const Token& t : elementTokens())
        sheet.add(std::string("match/images/candy/elem/") + t.name + ".png", token(t));
}

// The picture `from` shrunk (or grown) to fit a size x size square, centred,
// each target pixel the average of the source pixels it covers (weighted by
// their alpha, so that edges do not darken).
Canvas fitted(const Canvas& from, int size) {
    Canvas c(size, size);
    const float k = static_cast<float>(std::max(from.width(), from.height())) / static_cast<float>(size);
    const float ox = (static_cast<float>(from.width()) - k * size) * 0.5f;
    const float oy = (static_cast<float>(from.height()) - k * size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int x0 = static_cast<int>(std::floor(ox + k * x)),
                      x1 = static_cast<int>(std::ceil(ox + k * (x + 1)));
            const int y0 = static_cast<int>(std::floor(oy + k * y)),
                      y1 = static_cast<int>(std::ceil(oy + k * (y + 1)));
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = std::max(y0, 0); sy < std::min(y1, from.height()); ++sy)
                for (int sx = std::max(x0, 0); sx < std::min(x1, from.width()); ++sx) {
                    const Rgba& p = from.at(sx, sy);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                    ++n;
                }
            if (n == 0 || a <= 0.0f) continue;
            c.set(x, y, {r / a, g / a, b / a, a / static_cast<float>(n)});
        }
    return c;
}

bool drawTargetIcons(Sheet& sheet, const Sheet& candy) {
    const std::string dir = "match/images/icon/";
    constexpr int kIconSize = 90;
    const std::string pieces = "match/images/candy/";
    // Each goal that counts a piece shows the piece as the board draws it: the
    // main picture of its element (the frame of its image, or of the body of its
    // layout document).
    std::vector<std::pair<std::string, std::string>> shown = {
        {"brick8", "special/firework.png"},
        {"bear", "elem/teddy.png"},
        {"balloon", "balloon_1.png"},
        {"book", "elem/book.png"},
        {"candle", "elem/candle.png"},
        {"mark", "elem/mark.png"},
        {"button", "elem/button.png"},
        {"cup", "elem/cup.png"},
        {"music", "elem/music.png"},
        {"lamp", "elem/lamp.png"},
        {"lawnmower", "elem/lawnmower.png"},
        {"mouse", "elem/mouse.png"},
        {"chandelier", "elem/chandelier.png"},
        {"sculpture", "statue_1.png"},
        {"telephone", "elem/telephone.png"},
        {"cuckoo", "elem/cuckoo.png"},
        {"train", "elem/train.png"},
        {"table", "elem/table.png"},
        {"door", "elem/door.png"},
        {"umbrella", "elem/umbrella.png"},
        {"envelope", "envelope1x1.png"},
        {"tile", "FloorLayer_1.png"},
        {"tied", "Pretzel_1.png"},
        {"alternater", "elem/alternator.png"},
        {"alarmclock", "elem/timebomb.png"},
    };
    for (int colour = 1; colour <= 7; ++colour)
        shown.emplace_back("brick" + std::to_string(colour), "brick" + std::to_string(colour) + "_0.png");
    for (const auto& [icon, piece] : shown) {
        const Canvas* picture = candy.find(pieces + piece);
        if (!picture) {
            std::fprintf(stderr,
                         "glimmerby-assets: the goal icon %s shows %s%s, which the element sheet lacks\n",
                         icon.c_str(), pieces.c_str(), piece.c_str());
            return false;
        }
        sheet.add(dir + icon + ".png", fitted(*picture, kIconSize));
    }
    // Pieces without one picture of their own (a carpet is drawn from its edges,
    // a block area is an outline around candies) keep a badge in their colours.
    const std::pair<const char*, const char*> badges[] = {{"carpet", "carpet_roll"},
                                                          {"blockarea", "block_area"}};
    for (const auto& [icon, element] : badges)
        for (Token t : elementTokens())
            if (std::string(t.name) == element) {
                t.name = icon;
                t.round = true;
                sheet.add(dir + icon + ".png", token(t));
            }
    return true;
}

}  // namespace art
