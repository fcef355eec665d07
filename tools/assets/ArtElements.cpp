// Badges for the goal icons of pieces that have no one picture of their own (a
// carpet is drawn from its edges, a block area is an outline around candies), and
// the goal icons of every other piece, taken from the piece's own picture. The
// elements themselves are drawn as SVG files (content/elements, ArtSvg.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Art.h"

namespace art {

namespace {

// The two signs the badges still carry.
enum class Sign { Ring, Box };

// A goal icon for a piece that has no one picture of its own: a round badge of
// one cell in the piece's colour, with its sign.
struct Badge {
    const char* icon;
    Rgba colour;
    Sign sign;
};

Sdf signShape(Sign sign, Vec m, float r) {
    if (sign == Sign::Ring) return ring(circle(m, r * 0.6f), r * 0.14f);
    return ring(box(m, {r * 0.5f, r * 0.5f}, r * 0.1f), r * 0.1f);
}

Canvas badge(const Badge& b) {
    constexpr int w = 90, h = 90;
    Canvas c(w, h);
    const Vec m{w / 2.0f, h / 2.0f};
    const Sdf shape = circle(m, w / 2.0f - 6);
    c.fill(rounded(shape, 1.5f), rgb(0, 0, 0), 0.25f);
    const Rgba base = b.colour;
    c.fill(shape, [base](Vec p, float inside) {
        if (inside < 2.5f) return scaled(base, 0.5f);
        return mix(scaled(base, 1.2f), scaled(base, 0.8f), std::min(1.0f, p.y / static_cast<float>(h)));
    });
    const Sdf sign = signShape(b.sign, m, w / 2.0f - 8);
    c.fill(rounded(sign, 2), scaled(base, 0.4f), 0.6f);
    c.fill(sign, rgb(255, 255, 255), 0.95f);
    return c;
}

}  // namespace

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
    const Badge badges[] = {{"carpet", rgb(196, 40, 62), Sign::Ring},
                            {"blockarea", rgb(90, 100, 140), Sign::Box}};
    for (const Badge& b : badges) sheet.add(dir + b.icon + ".png", badge(b));
    return true;
}

}  // namespace art
