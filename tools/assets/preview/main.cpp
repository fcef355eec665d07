// glimmerby-content-preview: draws the board content the way the game puts it
// together (plates, the frame round an uneven board, walls, belts, rails, markers,
// candies, specials and overlays) beside a row of effects caught mid-flight and a
// few score labels, offscreen into a PNG, so the art can be judged by eye.
//
//   glimmerby-content-preview --out preview.png [--assets DIR] [--carpet | --effects | --elements]
//   glimmerby-content-preview --element-sheet NAME --out docs/elements-NAME.png
//
// --carpet draws carpets and bubbles of uneven shapes instead; --effects draws
// every blast effect as a strip of five moments, from its first frame to its last;
// --elements every element document, as a board shows it; --hud the play screen
// around a board, --praise its banners, flying star and character; --element-sheet
// one family group's contact sheet (every document of the group enlarged at rest,
// then the key frames of its animations or its colours and levels at play size).
#include <cstdio>
#include <cstring>
#include <string>

#include "Dialogs.h"
#include "Elements.h"
#include "Hud.h"
#include "board/BorderSprite.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/backend/sdl/SdlApplication.h"

namespace {

using namespace engine;

// Side of a cell on the picture. The map's 8 x 8 cells therefore fill x 60 to 660 and y 80 to 680,
// and buildScene places the effects, belts and labels by hand around that square, so a change here
// or to the map's size means moving those too.
constexpr float kCell = 75.0f;
constexpr int kRows = 8;
constexpr int kCols = 8;
// '.' no cell; letters and digits say what stands on the cell (see candyAt).
const char* const kMap[kRows] = {
    "..1234..",  //
    ".512345.",  //
    "HVBMRF12",  //
    "3456.123",  //
    "712..567",  //
    "kSiTPt45",  //
    ".123456.",  //
    "..7123..",  //
};

// Centre of a cell. Row 0 is the top row while y grows upwards, hence the minus: cell (0, 0) lies
// at (97.5, 642.5) and cell (7, 7) at (622.5, 117.5).
Vec2 cellPos(int r, int c) { return {60.0f + (c + 0.5f) * kCell, 680.0f - (r + 0.5f) * kCell}; }
// The range tests come before the map is read, so callers may ask about neighbours beyond its edge
// and get false.
bool exists(int r, int c) { return r >= 0 && c >= 0 && r < kRows && c < kCols && kMap[r][c] != '.'; }

// Sets a bit for each missing neighbour: bits 0 to 3 are up, left, down and right, bits 4 to 7 are
// up-left, down-left, down-right and up-right. Cell (0, 2) lacks up, left and both upper corners,
// which gives 1 + 2 + 16 + 128 = 147. A cell with all its neighbours, such as (2, 2), gives 0.
int borderBits(int r, int c) {
    const int dr[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int dc[8] = {0, -1, 0, 1, -1, -1, 1, 1};
    int bits = 0;
    for (int i = 0; i < 8; ++i)
        if (!exists(r + dr[i], c + dc[i])) bits |= 1 << i;
    return bits;
}

// An element's body as the game shows it: the document's "body", scaled for the cell.
Node* element(const std::string& doc, int colour, const char* animation, int frame) {
    Timeline* timeline = nullptr;
    Node* root = LayoutLoader::createNodeWithTimeline(doc, &timeline);
    // An empty node stands in for a document that does not load, so callers can place and scale
    // the result without a test.
    if (!root) return Node::create();
    // Only the body is kept; the root is left behind. The RefPtr keeps a hold on the body from
    // before it leaves its parent, since the parent's hold ends there.
    RefPtr<Node> body = root->getChildByName("body");
    body->removeFromParentAndCleanup(false);
    // A "brick" sprite in either group is given the candy picture of the wanted colour: colour 2
    // shows brick2_0.png. Documents without these groups keep their own pictures, so `colour`
    // makes no difference to them.
    for (const char* group : {"normal", "rainbow"})
        if (Node* g = body->getChildByName(group))
            if (auto* brick = dynamic_cast<Sprite*>(g->getChildByName("brick")))
                brick->setSpriteFrame("match/images/candy/brick" + std::to_string(colour) + "_0.png");
    // The timeline runs on the body, because the root it was loaded with is not shown. `frame`
    // counts from the start of the named animation, not of the timeline: with an animation that
    // starts at 40, frame 30 stops at 70.
    if (timeline) {
        body->runAction(timeline);
        timeline->play(animation, true);
        timeline->gotoFrameAndPause(timeline->getAnimationInfo(animation).startIndex + frame);
    }
    body->setScale(kCell / 90.0f);
    return body.get();
}

// `divisor` is the length in the picture that has to cover one cell. With 90 the scale is 75 / 90
// = 0.83, so a picture 90 wide comes out 75 wide.
Node* picture(const std::string& name, float divisor) {
    Sprite* s = Sprite::create(name);
    s->setScale(kCell / divisor);
    return s;
}

// Gives the piece for a map character. 'i' and 't' give a plain candy of colour 6 here; buildScene
// adds the ice over it or the tile below it. Any character without a case goes into the picture's
// name, as '3' does in brick3_0.png, so a new letter needs a case of its own.
Node* candyAt(char code) {
    switch (code) {
        case 'H':
            return element("match/elems/hori.csb", 1, "normal", 0);
        case 'V':
            return element("match/elems/vert.csb", 2, "normal", 0);
        case 'B':
            return element("match/elems/crossbomb.csb", 3, "normal", 0);
        case 'M':
            return element("match/elems/minibomb.csb", 4, "normal", 0);
        case 'R':
            return element("match/elems/rainbow.csb", 0, "normal", 30);
        case 'F':
            return element("match/elems/firework.csb", 0, "normal", 0);
        case 'k':
            return picture("match/images/candy/key5.png", 90);
        case 'S':
            return picture("match/images/candy/Stone_2.png", 90);
        case 'T':
            return picture("match/images/candy/statue_3.png", 90);
        case 'P':
            return picture("match/images/candy/extramove/AddStep_3.png", 90);
        case 'i':
        case 't':
            return picture("match/images/candy/brick6_0.png", 90);
        default:
            return picture("match/images/candy/brick" + std::string(1, code) + "_0.png", 90);
    }
}

// An effect document frozen at `frame`.
void effect(Scene* scene, const std::string& doc, int frame, Vec2 at, float rotation, float scale) {
    // Unlike element(), this keeps the whole node, and `frame` counts from the start of the
    // timeline. A document that does not load is left out of the picture.
    Timeline* timeline = nullptr;
    Node* node = LayoutLoader::createNodeWithTimeline(doc, &timeline);
    if (!node) return;
    node->setPosition(at);
    node->setRotation(rotation);
    node->setScale(scale);
    // Order 5 puts effects above the board's layers, which use 1 to 3, and below the score labels
    // at 6.
    scene->addChild(node, 5);
    if (timeline) {
        node->runAction(timeline);
        timeline->gotoFrameAndPause(frame);
    }
}

// The default picture: the board of kMap on the left, belts and rails below on the right, and
// above them effects stopped at chosen frames, beams and score labels.
Scene* buildScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 26, 60, 255)));
    Node* plates = Node::create();
    Node* walls = Node::create();
    Node* candies = Node::create();
    // The order numbers decide what covers what, not the order of these calls: plates 1, candies
    // 2, walls 3. Walls thus cover candies although they are added first.
    scene->addChild(plates, 1);
    scene->addChild(walls, 3);
    scene->addChild(candies, 2);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!exists(r, c)) continue;
            const Vec2 p = cellPos(r, c);
            if (BorderSprite4* border = BorderSprite4::create("match/elems/cell_border.csb")) {
                border->setBorder(borderBits(r, c));
                border->setPosition(p);
                border->setScale(kCell / 102.0f);
                plates->addChild(border);
            }
            // The sum of row and column alternates between even and odd, so the two plate pictures
            // form a chequerboard: (0, 2) takes plate 0 and (0, 3) takes plate 1.
            Sprite* plate =
                Sprite::create("match/images/board/plate_bg_" + std::to_string((r + c) % 2) + ".png");
            plate->setPosition(p);
            plate->setScale(kCell / 101.0f);
            plates->addChild(plate);
            const char code = kMap[r][c];
            if (code == 't') {  // a tile under the candy
                Node* floor = picture("match/images/candy/FloorLayer_2.png", 90);
                floor->setPosition(p);
                // Order 1 lifts the tile above the plates and borders in the same layer, while the
                // whole layer stays below the candies.
                plates->addChild(floor, 1);
            }
            Node* candy = candyAt(code);
            candy->setPosition(p);
            candies->addChild(candy);
            if (code == 'i') {
                Node* ice = picture("match/images/candy/IceBlock_2.png", 90);
                ice->setPosition(p);
                // Order 1 within the candy layer puts the ice over the candies but still under the
                // walls.
                candies->addChild(ice, 1);
            }
        }
    // Walls: along the top of cells (6, 2..4) and the left of (3, 3).
    auto wall = [&](int bits, float r, float c) {
        Sprite* w = Sprite::create("match/images/board/wall_" + std::to_string(bits) + ".png");
        // Row and column count in cells from the centre of cell (0, 0), so halves fall on the
        // corners where cells meet: (5.5, 1.5) is the corner shared by rows 5 and 6 and columns 1
        // and 2, at (210, 230).
        w->setPosition(cellPos(0, 0) + Vec2(c * kCell, -r * kCell));
        w->setScale(kCell / 164.0f);
        walls->addChild(w);
    };
    // The wall over three cells passes through four corners. Its two ends take pictures 2 and 8,
    // and the corners between take 10, the sum of both. The upright wall needs just its two ends,
    // 1 and 4.
    wall(2, 5.5f, 1.5f);
    wall(10, 5.5f, 2.5f);
    wall(10, 5.5f, 3.5f);
    wall(8, 5.5f, 4.5f);
    wall(1, 2.5f, 2.5f);
    wall(4, 3.5f, 2.5f);
    // Markers along the lowest row, turned as for downward gravity.
    for (const auto& [doc, c] : {std::pair{"match/elems/drop_out.csb", 2}, {"match/elems/hole_in.csb", 4}}) {
        Timeline* t = nullptr;
        Node* m = LayoutLoader::createNodeWithTimeline(doc, &t);
        m->setPosition(cellPos(7, c));
        m->setScale(kCell / 100.0f);
        walls->addChild(m);
    }
    Node* exitMark = LayoutLoader::createNode("match/elems/hole_out.csb");
    exitMark->setPosition(cellPos(0, 3));
    exitMark->setScale(kCell / 100.0f);
    walls->addChild(exitMark);

    // Belts and rails, off the board.
    const char* const pieces[] = {"conveyer_straight", "conveyer_curve", "RoadNodeNormal", "RoadNodeTurn"};
    // The limit is the length of `pieces` written out, so a new name needs it raised. The pieces
    // stand 80 apart from x 720, clear of the board's right edge at 660.
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::create(std::string("match/images/board/") + pieces[i] + ".png");
        s->setPosition(720 + i * 80.0f, 60);
        s->setScale(kCell / 90.0f);
        scene->addChild(s, 1);
    }

    // Effects caught in flight, in a grid on the right.
    const float s = kCell / 90.0f;
    effect(scene, "match/effects/explode_hori_center.csb", 8, {760, 640}, 0, s);
    // The document holds one arm of the blast. It is drawn twice at the place of the centre piece,
    // the second time turned by 180 degrees, to give both arms.
    effect(scene, "match/effects/explode_hori_right.csb", 34, {760, 640}, 0, s);
    effect(scene, "match/effects/explode_hori_right.csb", 34, {760, 640}, 180, s);
    effect(scene, "match/effects/explode_bomb.csb", 40, {800, 470}, 0, s * 0.6f);
    effect(scene, "match/effects/explode_minibomb.csb", 18, {960, 470}, 0, s);
    effect(scene, "match/effects/explode_rainbow.csb", 20, {1100, 470}, 0, s);
    effect(scene, "match/effects/explode_bigrainbow.csb", 100, {1200, 640}, 0, s * 0.5f);
    effect(scene, "match/effects/explode_brick1.csb", 5, {760, 320}, 0, s);
    effect(scene, "match/effects/explode_brick4.csb", 10, {860, 320}, 0, s);
    effect(scene, "match/effects/explode_firework.csb", 8, {960, 320}, 0, s);
    effect(scene, "match/effects/explode_rainbow_hit.csb", 6, {1060, 320}, 0, s);
    effect(scene, "match/effects/explode_hori_blocked.csb", 6, {1160, 320}, 0, s);
    effect(scene, "match/effects/bonustime_getcoin.csb", 0, {1230, 320}, 0, s);
    for (int i = 0; i < 3; ++i) {
        Timeline* t = nullptr;
        // The names use odd numbers: i = 0, 1, 2 loads line1, line3 and line5. Each beam is
        // stretched to 3.2 along x but thinned to about 0.42 along y, so its length and thickness
        // are set apart.
        Node* beam = LayoutLoader::createNodeWithTimeline(
            "match/effects/explode_rainbow_line" + std::to_string(2 * i + 1) + ".csb", &t);
        beam->setPosition(1000, 190 - i * 30.0f);
        beam->setScale(3.2f, s * 0.5f);
        scene->addChild(beam, 5);
    }
    const int scores[] = {510, 1020, 12345};
    const Color3B colours[] = {{195, 8, 21}, {16, 99, 215}, {224, 183, 19}};
    for (int i = 0; i < 3; ++i) {
        Label* label = Label::createWithBMFont("match/fonts/fnt_common.fnt", std::to_string(scores[i]),
                                               TextHAlignment::Center);
        // The last label starts as 12345 and is then given a text with a comma, so the picture
        // also shows that glyph and a text changed after creation.
        if (i == 2) label->setString("12,345");
        label->setColor(colours[i]);
        label->setPosition(760 + i * 150.0f, 130);
        scene->addChild(label, 6);
    }
    return scene;
}

// Carpet and bubble patches: every cell's pieces picked from its neighbours.
Scene* buildCarpetScene() {
    const char* const carpet[] = {
        "..XXXX..XX.",  //
        ".XXXXXX.XX.",  //
        "XXX..XX....",  //
        "XX...XXX.X.",  //
        "XXX.XXXXX..",  //
        ".XX.X.XXXX.",  //
        "......XXX..",  //
    };
    // These must match the strings above, because on() checks its range against them before it
    // reads a character.
    const int rows = 7, cols = 11;
    auto on = [&](int r, int c) { return r >= 0 && c >= 0 && r < rows && c < cols && carpet[r][c] == 'X'; };
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 26, 60, 255)));
    // The same neighbour order as in borderBits(), so the bits mean the same here. Cell (6, 6)
    // lacks left, down, up-left and both lower corners: 2 + 4 + 16 + 32 + 64 = 118.
    const int dr[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int dc[8] = {0, -1, 0, 1, -1, -1, 1, 1};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Vec2 p{80.0f + c * kCell, 640.0f - r * kCell};
            Sprite* plate =
                Sprite::create("match/images/board/plate_bg_" + std::to_string((r + c) % 2) + ".png");
            plate->setPosition(p);
            plate->setScale(kCell / 101.0f);
            scene->addChild(plate);
            if (!on(r, c)) {
                // Some of the cells without carpet get a bubble. 255 sets all eight bits, as for a
                // cell with no neighbours, so each bubble is drawn closed by itself even where
                // another is near.
                if ((r + c) % 3 == 0) {
                    BorderSprite2x* bubble = BorderSprite2x::create("match/elems/bubble.csb");
                    bubble->setBorder(255);
                    bubble->setPosition(p);
                    bubble->setScale(kCell / 92.0f);
                    scene->addChild(bubble, 2);
                }
                continue;
            }
            int bits = 0;
            for (int i = 0; i < 8; ++i)
                if (!on(r + dr[i], c + dc[i])) bits |= 1 << i;
            BorderSprite2* piece = BorderSprite2::create("match/elems/carpet.csb");
            piece->setBorder(bits);
            piece->setPosition(p);
            piece->setScale(kCell / 100.0f);
            scene->addChild(piece, 1);
        }
    return scene;
}

// Each effect in a row, at 0, 1/4, 1/2, 3/4 and the end of its timeline.
Scene* buildEffectScene() {
    const char* const docs[] = {"explode_hori_center", "explode_hori_right",   "explode_hori_blocked",
                                "explode_bomb",        "explode_minibomb",     "explode_rainbow_emit",
                                "explode_rainbow_hit", "explode_rainbow_hit2", "explode_bigrainbow",
                                "explode_brick2",      "explode_firework",     "convert_special"};
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 26, 60, 255)));
    // The documents fill two columns of count / 2 rows, here 6 rows of 120. The count has to stay
    // even: with 13, the last one would land on the first row of the right column, over another
    // strip.
    const int count = static_cast<int>(sizeof docs / sizeof docs[0]);
    const float rowHeight = 720.0f / static_cast<float>(count / 2);
    for (int i = 0; i < count; ++i) {
        const std::string doc = std::string("match/effects/") + docs[i] + ".csb";
        // Loaded just to learn the length, as effect() needs frame numbers. If it does not load,
        // the length is 0 and the five moments are all frame 0.
        RefPtr<Timeline> probe = LayoutLoader::createTimeline(doc);
        const int duration = probe ? probe->getDuration() : 0;
        const float x0 = i < count / 2 ? 70.0f : 710.0f;
        const float y = 720.0f - rowHeight * (static_cast<float>(i % (count / 2)) + 0.5f);
        // Multiplying before dividing makes the last moment the true end: a length of 30 gives
        // frames 0, 7, 15, 22 and 30, while dividing first would stop at 28.
        for (int k = 0; k < 5; ++k) effect(scene, doc, duration * k / 4, {x0 + k * 125.0f, y}, 0, 0.35f);
    }
    return scene;
}

// Every element document of the element table, in a grid.
Scene* buildElementScene() {
    // The grid takes 8 names a row and 150 a step down from y 660, so the fifth row lies at y 60
    // and a sixth would fall below the picture. That leaves room for 40 names.
    const char* const docs[] = {
        "marked",      "timebomb_3", "balloon",  "padlock",   "lawnmower_2", "minibomb", "hori",
        "vert",        "crossbomb",  "rainbow",  "firework",  "book",        "bear",     "cup",
        "chandelier",  "mirror",     "lamp",     "purplebox", "candle",      "cuckoo",   "harp",
        "telephone",   "button",     "mousebox", "train",     "wagon",       "station",  "ticket",
        "carpet_roll", "alternator", "music",    "mouse",     "mark",        "chain",    "table",
        "door",        "umbrella_1", "curtain",  "block_area"};
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 26, 60, 255)));
    int i = 0;
    for (const char* name : docs) {
        const std::string doc = std::string("match/elems/") + name + ".csb";
        Node* body = element(doc, 2, "normal", 0);
        const bool big = std::strcmp(name, "curtain") == 0 || std::strcmp(name, "block_area") == 0;
        body->setPosition(60.0f + static_cast<float>(i % 8) * 150.0f,
                          660.0f - static_cast<float>(i / 8) * 150.0f);
        // Halves the scale element() has already set, from 0.83 to about 0.42, instead of
        // replacing it.
        if (big) body->setScale(body->getScaleX() * 0.5f);
        scene->addChild(body);
        ++i;
    }
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "preview.png";
    std::string assets = GLIMMERBY_ASSET_DIR;
    bool hud = false, praise = false;
    bool carpets = false, effects = false, elements = false, dialogs = false;
    std::string dialog;  // --dialogs NAME: that one only
    std::string sheet;   // --element-sheet NAME
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            std::puts(
                "usage: glimmerby-content-preview [--out F.png] [--assets DIR] [--hud [--praise] | --carpet "
                "| --effects | "
                "--elements | --dialogs [NAME] | --element-sheet NAME]");
            std::string names;
            for (const std::string& n : preview::elementSheetNames()) names += " " + n;
            std::printf("element sheets:%s\n", names.c_str());
            return 0;
        }
        if (!std::strcmp(argv[i], "--hud")) {
            hud = true;
        } else if (!std::strcmp(argv[i], "--praise")) {
            hud = praise = true;
        } else if (!std::strcmp(argv[i], "--carpet")) {
            carpets = true;
        } else if (!std::strcmp(argv[i], "--effects")) {
            effects = true;
        } else if (!std::strcmp(argv[i], "--elements")) {
            elements = true;
        } else if (!std::strcmp(argv[i], "--dialogs")) {
            dialogs = true;
            if (i + 1 < argc && argv[i + 1][0] != '-') dialog = argv[++i];
        } else if (!std::strcmp(argv[i], "--element-sheet") && i + 1 < argc) {
            sheet = argv[++i];
        } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "glimmerby-content-preview: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    engine::FileUtils::getInstance()->setSearchRoots({assets});
    engine::SdlApplicationDef def;
    def.headless = true;
    def.frames = hud ? preview::kHudFrames : 2;
    def.screenshotPath = out;
    def.audio = false;
    def.window.width = 1280;
    def.window.height = 720;
    if (dialogs && dialog.empty()) {  // the contact sheet: small dialogs, drawn larger
        def.window.width = 1920;
        def.window.height = 1080;
    }
    auto application = engine::SdlApplication::create(def);
    if (!application) return 1;
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("match/images/img_candy.plist") ||
        !engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("match/images/img_board.plist"))
        return 1;
    if (dialogs)
        for (const char* sheet : {"match/images/img_ui.plist", "match/images/img_dialog.plist"})
            if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) return 1;
    if (!sheet.empty()) {
        Scene* page = preview::buildElementSheet(sheet);
        if (!page) {
            std::fprintf(stderr, "glimmerby-content-preview: no element sheet '%s' (see --help)\n",
                         sheet.c_str());
            return 2;
        }
        engine::Director::getInstance()->runWithScene(page);
        const int rc = application->run();
        engine::Director::getInstance()->end();
        return rc;
    }
    Scene* first = hud        ? preview::buildHudScene(praise)
                   : dialogs  ? preview::buildDialogScene(dialog)
                   : carpets  ? buildCarpetScene()
                   : effects  ? buildEffectScene()
                   : elements ? buildElementScene()
                              : buildScene();
    engine::Director::getInstance()->runWithScene(first);
    const int rc = application->run();
    engine::Director::getInstance()->end();
    return rc;
}
