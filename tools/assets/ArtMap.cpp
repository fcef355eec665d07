// The level map's landscape and the screens before it: the start piece "seg0" and
// the twelve pieces the map recycles (picture files, drawn at half size and shown
// at twice their size), the document match/scene/LevelSelectScene.csb that places
// them with their level slots along the road, the splash and title backgrounds
// and the loading bar.
//
// The pieces join without a seam in any order the map puts them in: the road,
// the sky and the far hills are functions of the world x that repeat after the
// twelve pieces, and the ground's colours change only inside a piece, from its
// left palette to its right, which is the next piece's left.
//
// Sections:
//   terrain shared by every piece
//   decorations (trees, houses, flowers, rocks)
//   pieces and their document
//   splash and title
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
// The land is laid out in units of half a point: a piece is 480 x 360 of them and
// the map shows it 960 x 720 points wide. The pieces' pictures have a pixel for
// kPiecePixel units (they are soft, and twelve of them stay loaded under a level
// in play); the splash and title pictures one a unit.
constexpr int kPieceW = 480;
constexpr int kPieceH = 360;
constexpr int kSeg0W = 240;
constexpr float kPiecePixel = 1.2f;
constexpr int kPieces = 12;
constexpr int kSlotsPerPiece = 4;
constexpr float kWorldW = static_cast<float>(kPieceW * kPieces);
constexpr float kRoadHalf = 15.0f;
const Rgba kInk = rgb(56, 40, 48);

// ---------------------------------------------------------------- terrain shared by every piece

// The road's middle line at world x (picture pixels, y down): one swing per piece.
float roadY(float worldX) { return 212.0f + 58.0f * std::sin(2 * kPi * worldX / kPieceW); }
float roadSlope(float worldX) { return 58.0f * 2 * kPi / kPieceW * std::cos(2 * kPi * worldX / kPieceW); }

// The top of the far hills; repeats after the twelve pieces.
float farHill(float worldX) {
    const float t = 2 * kPi * worldX / kWorldW;
    return 96.0f + 14.0f * std::sin(t * 6) + 9.0f * std::sin(t * 17 + 1.3f) + 5.0f * std::sin(t * 31 + 0.4f);
}
float nearHill(float worldX) {
    const float t = 2 * kPi * worldX / kWorldW;
    return 128.0f + 10.0f * std::sin(t * 9 + 2.0f) + 6.0f * std::sin(t * 23 + 0.7f);
}

float hash(float x, float y) {
    const float h = std::sin(x * 127.1f + y * 311.7f) * 43758.5453f;
    return h - std::floor(h);
}
// Smooth value noise, 0..1.
float noise(float x, float y) {
    const float ix = std::floor(x), iy = std::floor(y), fx = x - ix, fy = y - iy;
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const float a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

struct Palette {
    Rgba meadow, meadowDeep, farHills, nearHills;
};
// The ground of the four lands the road crosses, in turn: spring meadow, flower
// hills, golden autumn, candy fields.
const Palette kPalettes[4] = {
    {rgb(132, 210, 86), rgb(78, 168, 70), rgb(150, 190, 226), rgb(104, 186, 120)},
    {rgb(164, 222, 96), rgb(96, 184, 76), rgb(170, 176, 228), rgb(128, 200, 112)},
    {rgb(214, 204, 92), rgb(170, 150, 56), rgb(214, 170, 150), rgb(196, 170, 84)},
    {rgb(236, 170, 196), rgb(196, 120, 168), rgb(190, 164, 226), rgb(220, 150, 190)},
};
Palette paletteAt(int piece, float t) {
    const Palette& a = kPalettes[piece % 4];
    const Palette& b = kPalettes[(piece + 1) % 4];
    const float s = t * t * (3 - 2 * t);
    return {mix(a.meadow, b.meadow, s), mix(a.meadowDeep, b.meadowDeep, s), mix(a.farHills, b.farHills, s),
            mix(a.nearHills, b.nearHills, s)};
}

// Sky, far and near hills, the meadow and the road, in one pass; `width` and
// `x0` (the picture's left end in world x) are in units, `k` units a pixel,
// `piece` the palette (the start piece uses the first palette all through).
Canvas terrain(int width, float x0, int piece, bool road, float k) {
    Canvas c(static_cast<int>(std::lround(static_cast<float>(width) / k)),
             static_cast<int>(std::lround(kPieceH / k)));
    c.shade([=](Vec pixel) {
        const Vec p = pixel * k;
        const float wx = x0 + p.x;
        const Palette pal = piece < 0 ? paletteAt(0, 0) : paletteAt(piece, p.x / static_cast<float>(width));
        Rgba col = mix(rgb(120, 196, 250), rgb(214, 240, 255), std::clamp(p.y / 110.0f, 0.0f, 1.0f));
        // soft clouds in the sky
        const float cl = noise(wx / 46.0f, p.y / 18.0f) * noise(wx / 90.0f + 7, p.y / 30.0f);
        if (p.y < 90) col = mix(col, rgb(255, 255, 255), std::clamp((cl - 0.28f) * 3.0f, 0.0f, 0.8f));
        const float far = farHill(wx);
        if (p.y > far) col = mix(pal.farHills, rgb(236, 246, 255), 0.25f - std::min(0.25f, (p.y - far) / 80));
        const float nearTop = nearHill(wx);
        if (p.y > nearTop) {
            col = mix(pal.nearHills, pal.meadow, std::clamp((p.y - nearTop) / 40.0f, 0.0f, 1.0f));
            if (p.y < nearTop + 1.5f) col = scaled(col, 0.8f);
        }
        if (p.y > nearTop + 18) {
            const float n = noise(wx / 9.0f, p.y / 5.0f);
            const float depth = std::clamp((p.y - 150.0f) / 210.0f, 0.0f, 1.0f);
            col = mix(pal.meadow, pal.meadowDeep, depth * 0.7f + (n - 0.5f) * 0.35f);
        }
        if (road) {
            const float slope = roadSlope(wx);
            const float d = std::fabs(p.y - roadY(wx)) / std::sqrt(1 + slope * slope);
            if (d < kRoadHalf + 3) {
                const float edge = std::clamp(kRoadHalf + 3 - d, 0.0f, 1.0f);
                col = mix(col, scaled(col, 0.6f), edge * 0.6f);  // the shadow the road's rim casts
            }
            if (d < kRoadHalf) {
                const float n = noise(wx / 4.0f, p.y / 4.0f);
                Rgba sand = mix(rgb(250, 226, 168), rgb(226, 190, 128), n);
                if (d > kRoadHalf - 2.5f) sand = rgb(150, 104, 62);  // the drawn edge
                const float inside = std::clamp(kRoadHalf - d, 0.0f, 1.0f);
                col = mix(col, sand, inside);
                // stepping stones down the middle
                const float along = std::fmod(wx + 10000.0f, 22.0f);
                if (d < 4 && along > 6 && along < 15) col = mix(col, rgb(255, 244, 214), 0.8f);
            }
        }
        return col;
    });
    return c;
}

// ---------------------------------------------------------------- decorations (trees, houses, flowers,
// rocks)

// A shape with the dark outline of every drawn thing round it.
void inked(Canvas& c, const Sdf& shape, const Paint& paint) {
    c.fill(rounded(shape, 1.6f), kInk);
    c.fill(shape, paint);
}
Paint shadedPaint(Rgba base, float top, float bottom) {
    return [=](Vec p, float) {
        return mix(scaled(base, 1.2f), scaled(base, 0.8f),
                   std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f));
    };
}

Canvas roundTree(Rgba leaves) {
    Canvas c(44, 58);
    c.fill(circle({22, 54}, 12), rgb(0, 0, 0), 0.18f);
    inked(c, box({22, 46}, {3.5f, 9}, 2), solid(rgb(140, 90, 50)));
    const Sdf crown = unite({circle({22, 20}, 15), circle({12, 30}, 10), circle({32, 30}, 10)});
    inked(c, crown, shadedPaint(leaves, 6, 40));
    c.fill(circle({17, 15}, 5), rgb(255, 255, 255), 0.25f);
    return c;
}

Canvas pineTree(Rgba leaves) {
    Canvas c(36, 62);
    c.fill(circle({18, 58}, 10), rgb(0, 0, 0), 0.18f);
    inked(c, box({18, 52}, {3, 7}, 1.5f), solid(rgb(130, 84, 48)));
    const Sdf body = unite({polygon({{18, 4}, {30, 24}, {6, 24}}), polygon({{18, 14}, {33, 36}, {3, 36}}),
                            polygon({{18, 24}, {35, 47}, {1, 47}})});
    inked(c, body, shadedPaint(leaves, 4, 47));
    return c;
}

Canvas house(Rgba wall, Rgba roof) {
    Canvas c(52, 50);
    c.fill(box({26, 46}, {22, 3}, 3), rgb(0, 0, 0), 0.2f);
    inked(c, box({26, 34}, {17, 12}, 1.5f), solid(wall));
    inked(c, polygon({{4, 24}, {26, 5}, {48, 24}}), shadedPaint(roof, 5, 24));
    inked(c, box({26, 39}, {4, 7}, 1.5f), solid(rgb(130, 80, 50)));
    inked(c, box({15, 32}, {4, 4}, 1), solid(rgb(255, 236, 140)));
    inked(c, box({37, 32}, {4, 4}, 1), solid(rgb(255, 236, 140)));
    return c;
}

Canvas flower(Rgba petal) {
    Canvas c(12, 12);
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 5;
        c.fill(circle({6 + 3.2f * std::sin(a), 6 - 3.2f * std::cos(a)}, 2.3f), petal);
    }
    c.fill(circle({6, 6}, 1.8f), rgb(255, 220, 80));
    return c;
}

Canvas rock() {
    Canvas c(26, 18);
    inked(c, unite(circle({10, 11}, 6), circle({17, 12}, 5)), shadedPaint(rgb(176, 170, 180), 5, 17));
    return c;
}

Canvas mushroom() {
    Canvas c(20, 22);
    inked(c, box({10, 16}, {3, 5}, 2), solid(rgb(250, 240, 220)));
    inked(c, intersect(circle({10, 12}, 9), [](Vec p) { return p.y - 12; }), solid(rgb(230, 60, 60)));
    c.fill(circle({7, 8}, 1.6f), rgb(255, 255, 255));
    c.fill(circle({13, 7}, 1.3f), rgb(255, 255, 255));
    return c;
}

// A small generator of our own so that each piece's decorations stay where they are.
struct Dice {
    unsigned s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 8) & 0xffffff) / 16777216.0f;
    }
};

struct Thing {
    Canvas picture;
    float x, y;  // the foot of the thing (units)
};

// Trees, houses, rocks and flowers of one piece, kept off the road and its slots;
// places in units, `k` units a pixel of `c` (the things keep their own pixels).
void decorate(Canvas& c, float x0, int piece, unsigned seed, float k) {
    Dice dice{seed};
    const Rgba leafColours[4] = {rgb(70, 170, 70), rgb(90, 186, 80), rgb(226, 140, 50), rgb(240, 120, 170)};
    const Rgba roofs[3] = {rgb(220, 80, 70), rgb(80, 120, 210), rgb(240, 170, 60)};
    std::vector<Thing> things;
    const int width = static_cast<int>(std::lround(static_cast<float>(c.width()) * k));
    const auto offRoad = [&](float x, float y, float margin) {
        return std::fabs(y - roadY(x0 + x)) > kRoadHalf + margin;
    };
    // A thing stands clear of the road and of the slots on it: above it with its
    // foot, below it with its top.
    const auto clear = [&](float x, float foot, float height) {
        const float road = roadY(x0 + x);
        const bool above = foot < road - kRoadHalf - 4;
        const bool below = foot - height > road + kRoadHalf + 4;
        if (!above && !below) return false;
        for (int k = 0; k < kSlotsPerPiece; ++k) {
            const float sx = (static_cast<float>(k) + 0.5f) * kPieceW / kSlotsPerPiece;
            const float sy = roadY(x0 + sx);
            if (std::fabs(x - sx) < 44 && foot > sy - 34 && foot - height < sy + 34) return false;
        }
        return true;
    };
    for (int i = 0; i < width / 22; ++i) {
        const float x = 28 + dice.next() * static_cast<float>(width - 56);  // nothing cut at the edges
        const float y = 150 + dice.next() * 200;
        const float pick = dice.next();
        const int land = static_cast<int>(x / static_cast<float>(width) > 0.5f ? piece + 1 : piece) & 3;
        if (piece < 0 && x < 90 && y < 230) continue;  // the start piece keeps its cottage clear
        Canvas picture = pick < 0.45f  ? roundTree(leafColours[land])
                         : pick < 0.7f ? pineTree(scaled(leafColours[land], 0.8f))
                         : pick < 0.8f ? house(rgb(255, 240, 214), roofs[i % 3])
                         : pick < 0.9f ? rock()
                                       : mushroom();
        if (clear(x, y, static_cast<float>(picture.height()) * k))
            things.push_back({std::move(picture), x, y});
    }
    if (piece < 0) things.push_back({house(rgb(255, 236, 200), rgb(220, 80, 70)), 48, 200});
    const Rgba petals[4] = {rgb(255, 255, 255), rgb(255, 120, 160), rgb(170, 120, 250), rgb(255, 200, 60)};
    for (int i = 0; i < width / 8; ++i) {
        const float x = 7 + dice.next() * static_cast<float>(width - 14);
        const float y = 140 + dice.next() * 220;
        if (offRoad(x, y, 6)) things.push_back({flower(petals[i % 4]), x, y});
    }
    std::stable_sort(things.begin(), things.end(), [](const Thing& a, const Thing& b) { return a.y < b.y; });
    for (const Thing& t : things)
        c.draw(t.picture, static_cast<int>(t.x / k) - t.picture.width() / 2,
               static_cast<int>(t.y / k) - t.picture.height());
}

// ---------------------------------------------------------------- pieces and their document

std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// One level slot of the map, at (x, y) in its piece's node (points, y up).
std::string slotJson(int i, float x, float y) {
    const std::string at = "[" + fmt(x) + ", " + fmt(y) + "]";
    return "        {\"type\": \"Node\", \"name\": \"slot" + std::to_string(i + 1) +
           "\", \"position\": " + at +
           ", \"children\": [\n"
           "          {\"type\": \"Sprite\", \"name\": \"shadow\", \"frame\": "
           "\"match/images/level/slot_shadow.png\", "
           "\"position\": [0, -30]},\n"
           "          {\"type\": \"Sprite\", \"name\": \"img_silver\", \"frame\": "
           "\"match/images/level/level_silver.png\"},\n"
           "          {\"type\": \"Sprite\", \"name\": \"img_blue\", \"frame\": "
           "\"match/images/level/level_blue.png\"},\n"
           "          {\"type\": \"Sprite\", \"name\": \"img_gold\", \"frame\": "
           "\"match/images/level/level_gold.png\"},\n"
           "          {\"type\": \"Button\", \"name\": \"button\", \"size\": [96, 96], \"anchor\": [0.5, "
           "0.5], "
           "\"pressedAction\": true},\n"
           "          {\"type\": \"Label\", \"name\": \"label\", \"text\": \"1\", \"font\": "
           "\"match/fonts/fnt_common.fnt\", \"position\": [0, 4], \"scale\": 0.8, \"align\": \"center\"},\n"
           "          {\"type\": \"Sprite\", \"name\": \"bg_3star\", \"frame\": "
           "\"match/images/level/bg_3star.png\", "
           "\"position\": [0, -44]},\n"
           "          {\"type\": \"Sprite\", \"name\": \"star1\", \"frame\": "
           "\"match/images/level/star.png\", "
           "\"position\": [-26, -40], \"rotation\": -18},\n"
           "          {\"type\": \"Sprite\", \"name\": \"star2\", \"frame\": "
           "\"match/images/level/star.png\", "
           "\"position\": [0, -46]},\n"
           "          {\"type\": \"Sprite\", \"name\": \"star3\", \"frame\": "
           "\"match/images/level/star.png\", "
           "\"position\": [26, -40], \"rotation\": 18}\n"
           "        ]}";
}

std::string pieceJson(const std::string& name, const std::string& picture, float width, float x,
                      const std::vector<Vec>& slots) {
    std::string s = "    {\"type\": \"Node\", \"name\": \"" + name + "\", \"size\": [" + fmt(width) +
                    ", 720], \"anchor\": [0.5, 0.5], \"position\": [" + fmt(x) + ", 360], \"children\": [\n" +
                    "      {\"type\": \"Sprite\", \"name\": \"bg\", \"picture\": \"" + picture +
                    "\", \"anchor\": [0, 0], \"scale\": " + fmt(2 * kPiecePixel) + "}";
    if (!slots.empty()) {
        s += ",\n      {\"type\": \"Node\", \"name\": \"level\", \"children\": [\n";
        for (size_t i = 0; i < slots.size(); ++i)
            s +=
                slotJson(static_cast<int>(i), slots[i].x, slots[i].y) + (i + 1 < slots.size() ? ",\n" : "\n");
        s += "      ]}";
    }
    return s + "\n    ]}";
}

std::string mapLockJson(float x) {
    return "    {\"type\": \"Sprite\", \"name\": \"maplock\", \"picture\": "
           "\"match/images/level/maplock.png\", "
           "\"scale\": 2, \"position\": [" +
           fmt(x) + ", 360]}";
}

// The cloud that closes the map after the last open block, drawn at half the
// 420 x 720 points the map shows it at (it is soft all through).
Canvas cloud(bool comingSoon) {
    Canvas c(210, 360);
    // Shapes and paints below are in the shown size.
    const auto fill = [&c](const Sdf& shape, const Paint& paint) {
        c.fill([shape](Vec p) { return shape(p * 2.0f) * 0.5f; },
               [paint](Vec p, float inside) { return paint(p * 2.0f, inside * 2.0f); });
    };
    Dice dice{comingSoon ? 77u : 41u};
    std::vector<Sdf> puffs;
    for (int i = 0; i < 26; ++i) {
        const float y = 20 + static_cast<float>(i) * 26;
        const float x = 120 + dice.next() * 120;
        puffs.push_back(circle({x, y}, 70 + dice.next() * 40));
    }
    puffs.push_back(box({330, 360}, {90, 360}, 0));
    const Sdf body = unite(puffs);
    fill(rounded(body, 5), solid(rgb(150, 160, 200)));
    fill(body, [](Vec p, float inside) {
        const float n = noise(p.x / 40.0f, p.y / 40.0f);
        return mix(rgb(255, 255, 255), rgb(210, 220, 246),
                   std::clamp(n * 0.8f - inside / 400.0f + 0.2f, 0.0f, 1.0f));
    });
    if (comingSoon) {
        // a ribbon across the cloud: the words are the map's label
        fill(box({160, 360}, {120, 44}, 16), solid(rgb(120, 60, 140)));
        fill(box({160, 356}, {114, 38}, 14), solid(rgb(230, 120, 180)));
    } else {
        // a padlock: more to play once these levels are passed
        fill(rounded(ring(box({200, 330}, {26, 30}, 26), 7), 3), solid(kInk));
        fill(ring(box({200, 330}, {26, 30}, 26), 7), solid(rgb(180, 180, 196)));
        fill(rounded(box({200, 380}, {44, 36}, 8), 3), solid(kInk));
        fill(box({200, 380}, {44, 36}, 8), shadedPaint(rgb(250, 200, 70), 344, 416));
        fill(circle({200, 374}, 8), solid(kInk));
        fill(box({200, 390}, {3, 12}, 2), solid(kInk));
    }
    return c;
}

}  // namespace

bool drawMap(Output& out) {
    bool ok = true;
    Canvas seg0 = terrain(kSeg0W, -kSeg0W, -1, true, kPiecePixel);
    decorate(seg0, -kSeg0W, -1, 5u, kPiecePixel);
    ok = out.picture("match/images/map/seg0.png", seg0) && ok;

    std::string doc =
        "{\n  \"version\": 1,\n  \"name\": \"LevelSelectScene\",\n"
        "  \"comment\": \"Written by glimmerby-assets (tools/assets/ArtMap.cpp): the slots follow the road "
        "drawn "
        "on the pieces. seg0 is the fixed start, seg1..seg12 the pieces the map recycles; each slot is "
        "shown for a level by the map.\",\n  \"size\": [" +
        std::to_string(2 * (kSeg0W + kPieceW * kPieces)) + ", 720],\n  \"nodes\": [\n";
    doc += pieceJson("seg0", "match/images/map/seg0.png", 2 * kSeg0W, kSeg0W, {}) + ",\n";
    for (int i = 0; i < kPieces; ++i) {
        const float x0 = static_cast<float>(i * kPieceW);
        Canvas piece = terrain(kPieceW, x0, i, true, kPiecePixel);
        decorate(piece, x0, i, 101u + static_cast<unsigned>(i) * 7919u, kPiecePixel);
        const std::string name = "match/images/map/seg" + std::to_string(i + 1) + ".png";
        ok = out.picture(name, piece) && ok;
        std::vector<Vec> slots;
        for (int k = 0; k < kSlotsPerPiece; ++k) {
            const float px = (static_cast<float>(k) + 0.5f) * kPieceW / kSlotsPerPiece;
            slots.push_back({2 * px, 2 * (kPieceH - roadY(x0 + px))});
        }
        doc += pieceJson("seg" + std::to_string(i + 1), name, 2 * kPieceW,
                         2 * kSeg0W + 2 * kPieceW * (static_cast<float>(i) + 0.5f), slots) +
               ",\n";
    }
    doc += mapLockJson(2 * (kSeg0W + kPieceW * kPieces)) + "\n  ]\n}\n";
    ok = out.text("match/scene/LevelSelectScene.csb", doc) && ok;

    // The splash and title backgrounds: the same land without the road.
    Canvas splash = terrain(640, 1200, 1, false, 1.0f);
    decorate(splash, 1200, 1, 12345u, 1.0f);
    ok = out.picture("match/images/splash/splash_bg.png", splash) && ok;
    Canvas title = terrain(640, 3000, 0, true, 1.0f);
    decorate(title, 3000, 0, 54321u, 1.0f);
    ok = out.picture("match/images/start/start_bg.png", title) && ok;
    ok = out.picture("icon/glimmerby.png", appIcon()) && ok;
    ok = drawMapLock(out) && ok;
    return ok;
}

bool drawMapLock(Output& out) {
    return out.picture("match/images/level/maplock.png", cloud(false)) &&
           out.picture("match/images/ui/cloud_comingsoon.png", cloud(true));
}

}  // namespace art
