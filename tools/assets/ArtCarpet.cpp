// The carpet's pieces and its layout document.
//
// A carpet cell shows some of sixteen pieces, picked by which of its eight
// neighbours are carpet too. Each piece covers whole quarters of cells: the four
// "bg" quarters lie in the cell itself, a link covers one quarter here and one in
// the next cell, an inner corner turns round a diagonal neighbour and covers a
// quarter in each of three cells. Over any carpet every quarter is covered exactly
// once. Pieces are drawn in cell units (a 100-unit cell, y up, the cell's centre at
// 0), cropped to what they cover and placed at their centre in the document.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Art.h"

namespace art {

namespace {

constexpr float kHalf = 50.0f;   // half a cell
constexpr float kBand = 8.0f;    // the gold edge, inside the carpet
constexpr float kRound = 14.0f;  // outer corners

struct Area {
    float x0, x1, y0, y1;  // cell units, y up
};

struct Piece {
    std::string name;
    std::vector<Area> fill;
    std::vector<Area> edge;
    int corner = 0;  // 0 none; else the rounded outer corner: 1 lt, 2 rt, 3 lb, 4 rb
};

std::vector<Piece> pieces() {
    const float h = kHalf, b = kBand, h2 = 2 * kHalf;
    return {
        {"bg_lt", {{-h, 0, 0, h}}, {}},
        {"bg_rt", {{0, h, 0, h}}, {}},
        {"bg_lb", {{-h, 0, -h, 0}}, {}},
        {"bg_rb", {{0, h, -h, 0}}, {}},
        {"edge_top_link", {{0, h2, 0, h}}, {{0, h2, h - b, h}}},
        {"corner_lt", {{-h, 0, 0, h}}, {}, 1},
        {"corner_rt", {{0, h, 0, h}}, {}, 2},
        {"inner_tl", {{-h2, 0, 0, h}, {-h2, -h, h, h2}}, {{-h - b, 0, h - b, h}, {-h - b, -h, h, h2}}},
        {"inner_tr", {{0, h2, 0, h}, {h, h2, h, h2}}, {{0, h + b, h - b, h}, {h, h + b, h, h2}}},
        {"edge_left_link", {{-h, 0, -h2, 0}}, {{-h, -h + b, -h2, 0}}},
        {"inner_lt", {{-h, 0, 0, h2}, {-h2, -h, h, h2}}, {{-h, -h + b, 0, h + b}, {-h2, -h, h, h + b}}},
        {"edge_bottom_link", {{0, h2, -h, 0}}, {{0, h2, -h, -h + b}}},
        {"corner_lb", {{-h, 0, -h, 0}}, {}, 3},
        {"corner_rb", {{0, h, -h, 0}}, {}, 4},
        {"edge_right_link", {{0, h, -h2, 0}}, {{h - b, h, -h2, 0}}},
        {"inner_rt", {{0, h, 0, h2}, {h, h2, h, h2}}, {{h - b, h, 0, h + b}, {h, h2, h, h + b}}},
    };
}

// A piece's picture; *centre receives where its middle lies in cell units.
Canvas drawPiece(const Piece& p, Vec* centre) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Area& a : p.fill) {
        x0 = std::min(x0, a.x0);
        x1 = std::max(x1, a.x1);
        y0 = std::min(y0, a.y0);
        y1 = std::max(y1, a.y1);
    }
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    *centre = {(x0 + x1) / 2, (y0 + y1) / 2};
    // Cell units to pixels: x to the right from x0, y down from y1.
    auto toPixel = [x0, y1](float x, float y) { return Vec{x - x0, y1 - y}; };
    auto area = [&](const Area& a) {
        const Vec lo = toPixel(a.x0, a.y1), hi = toPixel(a.x1, a.y0);
        return box({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2}, 0);
    };
    std::vector<Sdf> fills, edges;
    for (const Area& a : p.fill) fills.push_back(area(a));
    for (const Area& a : p.edge) edges.push_back(area(a));
    Sdf fill = unite(fills);
    if (p.corner != 0) {
        // The whole cell with rounded corners, cut to this quarter; its rim is the edge.
        const Vec mid = toPixel(0, 0);
        const Sdf cell = box(mid, {kHalf, kHalf}, kRound);
        fill = intersect(fill, cell);
        edges.push_back(intersect(fill, [cell](Vec q) { return -cell(q) - kBand; }));
    }
    const Rgba red = rgb(196, 40, 62), light = rgb(220, 70, 86), gold = rgb(240, 196, 90);
    Canvas c(w, h);
    c.fill(fill, [&](Vec q, float) {
        // A diamond lattice in cell units, with a period that divides the cell,
        // so neighbouring pieces and cells meet seamlessly.
        const float ux = q.x + x0, uy = y1 - q.y;
        const float u = std::fmod(std::fabs(ux + uy + 1000.0f), 25.0f),
                    v = std::fmod(std::fabs(ux - uy + 1000.0f), 25.0f);
        return (u < 2.0f || v < 2.0f) ? light : red;
    });
    if (!edges.empty()) c.fill(intersect(unite(edges), fill), gold);
    return c;
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

bool drawCarpet(Sheet& sheet, Output& out) {
    std::string doc =
        "{\n  \"version\": 1,\n  \"name\": \"carpet\",\n"
        "  \"comment\": \"Written by glimmerby-assets (tools/assets/ArtCarpet.cpp). The pieces of a carpet "
        "cell, "
        "drawn for a 100-unit cell; the carpet shows the ones its carpet neighbours call for.\",\n  "
        "\"nodes\": [\n";
    const std::vector<Piece> all = pieces();
    for (size_t i = 0; i < all.size(); ++i) {
        Vec centre;
        const std::string frame = "match/images/candy/carpet/" + all[i].name + ".png";
        sheet.add(frame, drawPiece(all[i], &centre));
        doc += "    {\"type\": \"Sprite\", \"name\": \"" + all[i].name + "\", \"frame\": \"" + frame +
               "\", \"position\": [" + number(centre.x) + ", " + number(centre.y) + "]}" +
               (i + 1 < all.size() ? ",\n" : "\n");
    }
    doc += "  ]\n}\n";
    return out.text("match/elems/carpet.csb", doc);
}

}  // namespace art
