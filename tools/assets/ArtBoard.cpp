// The board's own pictures, written as files: the plates under the cells, the
// twelve pieces of the frame round the board, the wall joints, belts, rails and
// the markers of drop exits and portals.
//
// Sections:
//   plates and frame
//   walls
//   belts and rails
//   markers
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------- plates and frame

Canvas plate(int parity) {
    Canvas c(101, 101);
    const Rgba colour = parity ? rgb(58, 78, 140, 0.86f) : rgb(44, 60, 116, 0.86f);
    c.shade([colour](Vec) { return colour; });
    return c;
}

// Frame pieces are drawn in cell units (the cell is 102 wide) with y up and the
// cell's centre at the middle of a 228-pixel canvas, one pixel per unit.
constexpr float kHalf = 51.0f;  // half a cell
constexpr float kBand = 10.0f;  // the frame's width, outside the cell's edge
constexpr float kCanvas = 228.0f;

Sdf rect(float x0, float x1, float y0, float y1) {
    const Vec centre{kCanvas / 2 + (x0 + x1) / 2, kCanvas / 2 - (y0 + y1) / 2};
    return box(centre, {(x1 - x0) / 2, (y1 - y0) / 2}, 0);
}

// The rounded outer corner at (sx · h, sy · h), sx and sy ±1.
Sdf outerCorner(float sx, float sy) {
    const Vec at{kCanvas / 2 + sx * kHalf, kCanvas / 2 - sy * kHalf};
    const float x0 = sx < 0 ? -kHalf - kBand : kHalf, y0 = sy < 0 ? -kHalf - kBand : kHalf;
    return intersect(circle(at, kBand), rect(x0, x0 + kBand, y0, y0 + kBand));
}

Canvas framePiece(const Sdf& shape) {
    Canvas c(static_cast<int>(kCanvas), static_cast<int>(kCanvas));
    c.fill(shape, rgb(246, 234, 204));
    return c;
}

std::vector<std::pair<std::string, Sdf>> framePieces() {
    const float h = kHalf, t = kBand, h2 = 2 * kHalf;
    return {
        {"edge_top_link", rect(0, h2, h, h + t)},
        {"corner_lt", unite({rect(-h, 0, h, h + t), rect(-h - t, -h, 0, h), outerCorner(-1, 1)})},
        {"corner_rt", unite({rect(0, h, h, h + t), rect(h, h + t, 0, h), outerCorner(1, 1)})},
        {"inner_tl", unite(rect(-h, 0, h, h + t), rect(-h, -h + t, h, h2))},
        {"inner_tr", unite(rect(0, h, h, h + t), rect(h - t, h, h, h2))},
        {"edge_left_link", rect(-h - t, -h, -h2, 0)},
        {"inner_lt", unite(rect(-h - t, -h, 0, h), rect(-h2, -h, h - t, h))},
        {"edge_bottom_link", rect(0, h2, -h - t, -h)},
        {"corner_lb", unite({rect(-h, 0, -h - t, -h), rect(-h - t, -h, -h, 0), outerCorner(-1, -1)})},
        {"corner_rb", unite({rect(0, h, -h - t, -h), rect(h, h + t, -h, 0), outerCorner(1, -1)})},
        {"edge_right_link", rect(h, h + t, -h2, 0)},
        {"inner_rt", unite(rect(h, h + t, 0, h), rect(h, h2, h - t, h))},
    };
}

// ---------------------------------------------------------------- walls

// A joint at a cell corner: the centre of a 164-pixel canvas, one cell wide.
// Bits: 1 the arm down, 2 right, 4 up, 8 left.
Canvas wall(int bits) {
    Canvas c(164, 164);
    const Vec m{82, 82};
    std::vector<Sdf> arms;
    if (bits & 1) arms.push_back(segment(m, {82, 200}, 9));
    if (bits & 2) arms.push_back(segment(m, {200, 82}, 9));
    if (bits & 4) arms.push_back(segment(m, {82, -36}, 9));
    if (bits & 8) arms.push_back(segment(m, {-36, 82}, 9));
    arms.push_back(circle(m, 9));
    const Sdf shape = unite(arms);
    c.fill(rounded(shape, 3), rgb(70, 40, 18));
    c.fill(shape, [](Vec, float inside) {
        const Rgba wood = rgb(176, 112, 58);
        return inside > 6 ? scaled(wood, 1.15f) : wood;
    });
    return c;
}

// ---------------------------------------------------------------- belts and rails

// A straight piece along x: cross pieces (`ties` of them) and two edges.
struct Track {
    int ties;
    Vec tieHalf;
    float tieRound;
    Rgba tie;
    float edgeOffset;  // from the middle line
    float edgeHalf;    // half the edge's width
    Rgba edge;
};

Canvas straight(const Track& t, Canvas c) {
    const float pitch = 90.0f / static_cast<float>(t.ties);
    for (int i = 0; i < t.ties; ++i)
        c.fill(box({pitch * (static_cast<float>(i) + 0.5f), 45}, t.tieHalf, t.tieRound), t.tie);
    for (float side : {-1.0f, 1.0f}) c.fill(box({45, 45 + side * t.edgeOffset}, {45, t.edgeHalf}, 0), t.edge);
    return c;
}

Canvas beltStraight() {
    Canvas bed(90, 90);
    bed.fill(box({45, 45}, {45, 32}, 0), rgb(70, 74, 86));
    return straight({6, {2, 26}, 1, rgb(120, 126, 140), 32, 2, rgb(40, 42, 50)}, bed);
}

// Joins the left and upper edges: a quarter ring round the upper-left corner.
Canvas beltCurve() {
    Canvas c(90, 90);
    const Vec corner{0, 0};
    const Sdf track = intersect(ring(circle(corner, 45), 32), box({45, 45}, {45, 45}, 0));
    c.fill(track, rgb(70, 74, 86));
    for (int i = 0; i < 5; ++i) {
        const float a = (static_cast<float>(i) + 0.5f) * kPi / 10.0f;
        const Vec d{std::cos(a), std::sin(a)};
        c.fill(segment(corner + d * 19, corner + d * 71, 2), rgb(120, 126, 140));
    }
    c.fill(intersect(ring(circle(corner, 13), 2), box({45, 45}, {45, 45}, 0)), rgb(40, 42, 50));
    c.fill(intersect(ring(circle(corner, 77), 2), box({45, 45}, {45, 45}, 0)), rgb(40, 42, 50));
    return c;
}

Canvas railStraight() {
    return straight({4, {4, 22}, 1.5f, rgb(130, 86, 46), 14, 2.5f, rgb(196, 200, 210)}, Canvas(90, 90));
}

Canvas railCurve() {
    Canvas c(90, 90);
    const Vec corner{0, 0};
    const Sdf inside = box({45, 45}, {45, 45}, 0);
    for (int i = 0; i < 4; ++i) {
        const float a = (static_cast<float>(i) + 0.5f) * kPi / 8.0f;
        const Vec d{std::cos(a), std::sin(a)};
        c.fill(intersect(segment(corner + d * 24, corner + d * 66, 4), inside), rgb(130, 86, 46));
    }
    c.fill(intersect(ring(circle(corner, 31), 2.5f), inside), rgb(196, 200, 210));
    c.fill(intersect(ring(circle(corner, 59), 2.5f), inside), rgb(196, 200, 210));
    return c;
}

// ---------------------------------------------------------------- markers

Canvas markerGlow() {
    Canvas c(80, 40);
    c.shade([](Vec p) {
        const float dx = (p.x - 40) / 36, dy = (p.y - 20) / 16;
        return withAlpha(rgb(255, 255, 220), std::max(0.0f, 1 - dx * dx - dy * dy) * 0.8f);
    });
    return c;
}

Canvas dropArrow() {
    Canvas c(44, 36);
    const Sdf arrow = polygon({{12, 3}, {32, 3}, {32, 15}, {41, 15}, {22, 33}, {3, 15}, {12, 15}});
    c.fill(rounded(arrow, 1.5f), rgb(30, 80, 30));
    c.fill(arrow, rgb(120, 230, 110));
    return c;
}

Canvas hole(bool entrance) {
    Canvas c(74, 30);
    const Sdf shape = [](Vec p) {
        const float dx = (p.x - 37) / 34, dy = (p.y - 15) / 12;
        return (std::sqrt(dx * dx + dy * dy) - 1) * 12;
    };
    c.fill(shape, entrance ? rgb(150, 80, 220) : rgb(90, 220, 240));
    c.fill(rounded(shape, -3), entrance ? rgb(24, 8, 40) : rgb(220, 250, 255));
    return c;
}

}  // namespace

void drawBoardSheet(Sheet& sheet) {
    const std::string dir = "match/images/board/";
    sheet.add(dir + "plate_bg_0.png", plate(0));
    sheet.add(dir + "plate_bg_1.png", plate(1));
    for (const auto& [name, shape] : framePieces())
        sheet.addTrimmed(dir + "border/" + (name + ".png"), framePiece(shape));
}

std::string candyPage(const std::string& name) {
    const std::string candy = "match/images/candy/";
    if (name.rfind(candy, 0) != 0) return "";  // the effects
    std::string rest = name.substr(candy.size());
    if (rest.rfind("brick", 0) == 0 || rest.rfind("special/", 0) == 0) return "";
    if (rest.rfind("elem/", 0) == 0) rest = rest.substr(5);
    // The kind: up to a folder's end, a digit, an underscore or the extension.
    const size_t end = rest.find_first_of("/_.0123456789");
    std::string word = rest.substr(0, end);
    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return word;
}

std::string uiPage(const std::string& name) {
    const std::string icon = "match/images/icon/";
    if (name.rfind(icon, 0) != 0) return "";
    std::string word = name.substr(icon.size());
    return "icon_" + word.substr(0, word.find('.'));
}

bool drawBoard(Output& out) {
    const std::string dir = "match/images/board/";
    bool ok = true;  // the plates and the border pieces are on the board's sheet (drawBoardSheet)
    for (int bits = 1; bits <= 15; ++bits)
        ok = ok && out.picture(dir + "wall_" + std::to_string(bits) + ".png", wall(bits));
    ok = ok && out.picture(dir + "conveyer_straight.png", beltStraight()) &&
         out.picture(dir + "conveyer_curve.png", beltCurve()) &&
         out.picture(dir + "RoadNodeNormal.png", railStraight()) &&
         out.picture(dir + "RoadNodeTurn.png", railCurve()) &&
         out.picture(dir + "marker_glow.png", markerGlow()) &&
         out.picture(dir + "drop_out.png", dropArrow()) && out.picture(dir + "hole_in.png", hole(true)) &&
         out.picture(dir + "hole_out.png", hole(false));
    return ok;
}

}  // namespace art
