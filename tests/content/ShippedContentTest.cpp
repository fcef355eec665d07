// The shipped content: every layout document, sprite sheet and the score font load
// without a single logged fault, and every name and length that content/README.md
// promises to the code is really in the files. The tables of the README are read
// here, so a promise changed there is checked against the files at once.
//
// Sections:
//   reading the README
//   ShippedContent: documents, lengths, sheets and the font, as files
//   ElementDocuments: the element documents played and shown as elements do
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SceneFixture.h"
#include "ShippedAssets.h"
#include "TestSupport.h"
#include "board/BorderSprite.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/Timeline.h"
#include "level/CandyKind.h"
#include "level/TargetIcons.h"

namespace {

const std::string kAssets = GLIMMERBY_SOURCE_DIR "/assets";
// The sheets the element factory loads before the first board.
const char* const kSheets[] = {
    "match/images/img_candy.plist",         "match/images/img_ui.plist",
    "match/images/img_mapnav.plist",        "match/images/img_dialog.plist",
    "match/images/img_hud.plist",           "match/common/images/img_ui_level.plist",
    "match/common/images/img_mapnav.plist", "match/images/img_board.plist"};

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) cells.push_back(trim(cell));
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

// ---------------------------------------------------------------- reading the README

// One row of the README's document tables.
struct Promise {
    std::string document;
    std::vector<std::string> children;  // paths below the root, or below "body" for elements
    std::string animation;              // "whole", a name, or "—" for none
    int start = 0, end = 0;
    double seconds = 0;
};

// One row of the README's frame tables: a name with %d and the values it takes.
struct FrameFamily {
    std::vector<std::string> names;
    int from = 0, to = -1;  // no range: the names stand as they are
};

struct Readme {
    std::vector<Promise> promises;
    std::vector<FrameFamily> frames;
};

Readme readReadme() {
    Readme readme;
    std::ifstream in(GLIMMERBY_SOURCE_DIR "/content/README.md");
    std::string line;
    const std::regex frames(R"((\d+)\s*(?:–|-)\s*(\d+))");
    while (std::getline(in, line)) {
        if (line.rfind("| match/", 0) != 0) continue;
        const std::vector<std::string> cells = cellsOf(line);
        if (cells.size() == 5 && cells[0].size() > 4 && cells[0].substr(cells[0].size() - 4) == ".csb") {
            Promise p;
            p.document = cells[0];
            std::smatch m;
            std::string names = cells[1];
            const std::regex child("`([^`]+)`");
            for (auto it = std::sregex_iterator(names.begin(), names.end(), child);
                 it != std::sregex_iterator(); ++it)
                p.children.push_back((*it)[1]);
            p.animation = cells[2];
            if (std::regex_search(cells[3], m, frames)) {
                p.start = std::stoi(m[1]);
                p.end = std::stoi(m[2]);
                p.seconds = std::stod(cells[4]);
            }
            readme.promises.push_back(p);
        } else if (cells.size() == 2) {
            FrameFamily f;
            std::stringstream names(cells[0]);
            std::string name, folder;
            while (std::getline(names, name, ',')) {
                name = trim(name);
                // "a/b/x.png, y.png": later names share the first one's folder.
                if (name.find('/') == std::string::npos)
                    name.insert(0, folder);
                else
                    folder = name.substr(0, name.rfind('/') + 1);
                f.names.push_back(name);
            }
            std::smatch m;
            if (std::regex_search(cells[1], m, frames)) {
                f.from = std::stoi(m[1]);
                f.to = std::stoi(m[2]);
            }
            readme.frames.push_back(f);
        }
    }
    return readme;
}

std::string format(const std::string& pattern, int value) {
    const size_t at = pattern.find("%d");
    return at == std::string::npos ? pattern
                                   : pattern.substr(0, at) + std::to_string(value) + pattern.substr(at + 2);
}

engine::Node* findPath(engine::Node* node, const std::string& path) {
    std::stringstream in(path);
    std::string name;
    while (node && std::getline(in, name, '/')) node = node->getChildByName(name);
    return node;
}

// ---------------------------------------------------------------- ShippedContent

class ShippedContent : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failed;
        ASSERT_TRUE(assets_.use({std::begin(kSheets), std::end(kSheets)}, &failed)) << failed;
    }
    void TearDown() override { assets_.restore(); }
    static bool hasFrame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
    }

private:
    contenttest::ShippedAssets assets_;
};

TEST_F(ShippedContent, EveryDocumentBuildsWithoutALoggedLine) {
    const std::vector<std::string> docs = contenttest::documentsUnder("match");
    ASSERT_GE(docs.size(), 50u);
    for (const std::string& doc : docs) {
        SCOPED_TRACE(doc);
        EXPECT_TRUE(engine::LayoutLoader::validate(doc).empty());
        testing_support::LogCapture log;
        engine::Timeline* timeline = nullptr;
        engine::RefPtr<engine::Node> node = engine::LayoutLoader::createNodeWithTimeline(doc, &timeline);
        ASSERT_TRUE(node);
        // A missing frame or picture is logged by the sprite that asks for it.
        EXPECT_EQ(log.lines, std::vector<std::string>{});
        node->cleanup();
    }
}

TEST_F(ShippedContent, TheReadmesChildrenAndAnimationLengthsAreInTheDocuments) {
    const Readme readme = readReadme();
    ASSERT_GE(readme.promises.size(), 72u);
    for (const Promise& p : readme.promises) {
        SCOPED_TRACE(p.document + " " + p.animation);
        engine::Timeline* timeline = nullptr;
        engine::RefPtr<engine::Node> root =
            engine::LayoutLoader::createNodeWithTimeline(p.document, &timeline);
        ASSERT_TRUE(root);
        engine::RefPtr<engine::Timeline> keep = timeline;
        // Element documents name their children below "body", where the element sees them.
        engine::Node* body = root->getChildByName("body");
        for (const std::string& child : p.children) {
            engine::Node* found = findPath(root.get(), child);
            if (!found && body) found = findPath(body, child);
            EXPECT_NE(found, nullptr) << child;
        }
        if (p.animation == "—" || p.animation.empty()) {
            root->cleanup();
            continue;
        }
        ASSERT_NE(timeline, nullptr);
        EXPECT_NEAR(p.seconds, (p.end - p.start) / 60.0, 5e-8)
            << "the README's seconds disagree with its frames";
        if (p.animation == "whole") {
            EXPECT_EQ(p.start, 0);
            EXPECT_EQ(timeline->getDuration(), p.end);
        } else {
            ASSERT_TRUE(timeline->hasAnimation(p.animation));
            const engine::AnimationInfo info = timeline->getAnimationInfo(p.animation);
            EXPECT_EQ(info.startIndex, p.start);
            EXPECT_EQ(info.endIndex, p.end);
        }
        root->cleanup();
    }
}

TEST_F(ShippedContent, TheTimesTheGameCountsOnAreWholeFrameLengths) {
    // The striped candy leaves at 0.36666667 s together with its centre effect,
    // and two rainbows' board-wide wave starts at 1.9166666 s when its effect ends.
    const std::map<std::string, double> lengths = {
        {"match/effects/explode_hori_center.csb", 0.36666667},
        {"match/effects/explode_bigrainbow.csb", 1.9166666},
    };
    for (const auto& [doc, seconds] : lengths) {
        engine::RefPtr<engine::Timeline> timeline = engine::LayoutLoader::createTimeline(doc);
        ASSERT_TRUE(timeline) << doc;
        EXPECT_NEAR(timeline->getDuration() / 60.0, seconds, 1e-6) << doc;
    }
    // A converted special must exist before the shrinking beam (0.5 s) gives its hit.
    engine::RefPtr<engine::Timeline> hit =
        engine::LayoutLoader::createTimeline("match/effects/explode_rainbow_hit.csb");
    ASSERT_TRUE(hit);
    EXPECT_LT(hit->getDuration() / 60.0, 0.5);
    // A firework without function bursts in the 0.3 s the game gives it.
    engine::RefPtr<engine::Timeline> firework =
        engine::LayoutLoader::createTimeline("match/elems/firework.csb");
    ASSERT_TRUE(firework);
    const engine::AnimationInfo explode = firework->getAnimationInfo("explode");
    EXPECT_LE((explode.endIndex - explode.startIndex) / 60.0, 0.3 + 1e-9);
}

TEST_F(ShippedContent, EveryPictureNameOfTheElementTableIsInTheSheet) {
    // Every type the element table gives a picture for, over the values the README promises.
    const Readme readme = readReadme();
    int pictures = 0;
    for (int type = 1; type <= 52; ++type)
        for (int value = 1; value <= 7; ++value) {
            const CandyKind kind{static_cast<CandyType>(type), static_cast<CandyColor>(value), value, 0};
            const std::string name = getCandySpriteFrameName(kind);
            if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
            bool promised = false;
            for (const FrameFamily& f : readme.frames)
                for (const std::string& n : f.names)
                    if (f.to < 0 ? n == name : (value >= f.from && value <= f.to && format(n, value) == name))
                        promised = true;
            const bool colourPicture = type == 1 || type == 3;
            if (!promised && !colourPicture) continue;  // a level the README leaves out
            EXPECT_TRUE(promised) << name;
            EXPECT_TRUE(hasFrame(name)) << name;
            ++pictures;
        }
    EXPECT_GE(pictures, 7 + 7 + 3 + 3 + 5 + 1 + 3 + 2 + 3 + 3);
}

// The colour and coverage of a frame: the alpha-weighted mean of its pixels and
// the share of them that are more than half opaque.
struct FrameLook {
    double r = 0, g = 0, b = 0, cover = 0;
};

FrameLook lookOf(const engine::SpriteFrame* frame) {
    FrameLook look;
    if (!frame || !frame->getTexture() || frame->isRotated()) return look;
    const engine::Texture2D* texture = frame->getTexture();
    const std::vector<uint8_t>& px = texture->getPixels();
    const engine::Rect& rect = frame->getRect();
    const int x0 = int(rect.origin.x), y0 = int(rect.origin.y), w = int(rect.size.width),
              h = int(rect.size.height);
    const int width = int(texture->getPixelsWide());
    double alpha = 0;
    int opaque = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const double a = p[3] / 255.0;
            look.r += p[0] * a;
            look.g += p[1] * a;
            look.b += p[2] * a;
            alpha += a;
            if (p[3] > 127) ++opaque;
        }
    if (alpha > 0) {
        look.r /= alpha;
        look.g /= alpha;
        look.b /= alpha;
    }
    // Against the picture's full square, so that a trimmed frame counts its margins.
    const engine::Size& full = frame->getOriginalSize();
    look.cover = double(opaque) / std::max(1.0, double(full.width) * double(full.height));
    return look;
}

// A goal's icon is the piece it counts, drawn from the piece's own picture: the
// same colours over the same share of its square (a floor-tile goal is not a blue
// disc while the tiles are pink squares, nor a tie goal a grey cross).
TEST_F(ShippedContent, EveryGoalIconShowsThePieceItCounts) {
    const std::pair<TargetId, const char*> goals[] = {
        {TargetId::Color1, "brick1_0.png"},        {TargetId::Color4, "brick4_0.png"},
        {TargetId::Color7, "brick7_0.png"},        {TargetId::Firework, "special/firework.png"},
        {TargetId::Balloon, "balloon_1.png"},      {TargetId::Book, "elem/book.png"},
        {TargetId::Drop, "elem/chandelier.png"},   {TargetId::Sculpture, "statue_1.png"},
        {TargetId::Table, "elem/table.png"},       {TargetId::Ground, "envelope1x1.png"},
        {TargetId::Tile, "FloorLayer_1.png"},      {TargetId::Tied, "Pretzel_1.png"},
        {TargetId::Timebomb, "elem/timebomb.png"},
    };
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const auto& [goal, piece] : goals) {
        const std::string icon = gszTargetSpriteFrameNames[static_cast<int>(goal)];
        SCOPED_TRACE(icon);
        const engine::SpriteFrame* iconFrame = cache->getSpriteFrameByName(icon);
        const engine::SpriteFrame* pieceFrame =
            cache->getSpriteFrameByName(std::string("match/images/candy/") + piece);
        ASSERT_NE(iconFrame, nullptr);
        ASSERT_NE(pieceFrame, nullptr) << piece;
        const FrameLook a = lookOf(iconFrame), b = lookOf(pieceFrame);
        EXPECT_GT(a.cover, 0.05) << "the icon shows something";
        EXPECT_NEAR(a.r, b.r, 16.0);
        EXPECT_NEAR(a.g, b.g, 16.0);
        EXPECT_NEAR(a.b, b.b, 16.0);
        EXPECT_NEAR(a.cover, b.cover, 0.08);
    }
}

// The goal bar lays its icons out at one size: an icon drawn larger than the
// others (a block area's badge over its 4 x 3 cells) covers its neighbours and
// the star bar.
TEST_F(ShippedContent, EveryGoalIconHasTheSizeOfTheOthers) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const engine::SpriteFrame* first = cache->getSpriteFrameByName(gszTargetSpriteFrameNames[1]);
    ASSERT_NE(first, nullptr);
    for (int id = 2; id <= kMaxTargetId; ++id) {
        SCOPED_TRACE(gszTargetSpriteFrameNames[id]);
        const engine::SpriteFrame* icon = cache->getSpriteFrameByName(gszTargetSpriteFrameNames[id]);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getOriginalSize().width, first->getOriginalSize().width);
        EXPECT_EQ(icon->getOriginalSize().height, first->getOriginalSize().height);
    }
}

TEST_F(ShippedContent, EveryFrameTheReadmeListsIsInTheSheet) {
    const Readme readme = readReadme();
    ASSERT_GE(readme.frames.size(), 16u);
    for (const FrameFamily& f : readme.frames)
        for (const std::string& n : f.names) {
            if (f.to < 0) {
                EXPECT_TRUE(hasFrame(n)) << n;
                continue;
            }
            for (int v = f.from; v <= f.to; ++v) EXPECT_TRUE(hasFrame(format(n, v))) << format(n, v);
        }
}

TEST_F(ShippedContent, TheScoreFontWritesScoresWithoutAMissingCharacter) {
    testing_support::LogCapture log;
    engine::RefPtr<engine::Label> label = engine::Label::createWithBMFont(
        "match/fonts/fnt_common.fnt", "12,345", engine::TextHAlignment::Center);
    ASSERT_TRUE(label);
    EXPECT_GT(label->getContentSize().width, 60.0f);
    label->setString("+1/0.5x-67 890");
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}

// ---------------------------------------------------------------- ElementDocuments

// The element documents played the way an element plays them: the element takes
// the child "body" out of the document and runs the timeline on it.
class ElementDocuments : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        std::string failed;
        ASSERT_TRUE(assets_.use({kSheets[0]}, &failed)) << failed;
    }
    void TearDown() override {
        assets_.restore();
        SceneFixture::TearDown();
    }
    // The body, in the scene, with the document's timeline running on it (not started).
    engine::Node* takeBody(const std::string& doc, engine::Timeline** timeline) {
        engine::Node* root = engine::LayoutLoader::createNodeWithTimeline(doc, timeline);
        if (!root) return nullptr;
        engine::RefPtr<engine::Node> body = root->getChildByName("body");
        if (!body) return nullptr;
        body->removeFromParentAndCleanup(false);
        scene->addChild(body.get());
        if (*timeline) body->runAction(*timeline);
        return body.get();
    }

private:
    contenttest::ShippedAssets assets_;
};

TEST_F(ElementDocuments, SpawnGrowsTheElementToFullSizeWithoutTouchingTheBody) {
    for (const char* doc :
         {"match/elems/hori.csb", "match/elems/vert.csb", "match/elems/crossbomb.csb",
          "match/elems/minibomb.csb", "match/elems/rainbow.csb", "match/elems/firework.csb"}) {
        SCOPED_TRACE(doc);
        engine::Timeline* timeline = nullptr;
        engine::Node* body = takeBody(doc, &timeline);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(timeline, nullptr);
        body->setScale(0.8f);  // the game's cell scale
        engine::Node* normal = body->getChildByName("normal");
        ASSERT_NE(normal, nullptr);
        int endedAt = -1, steps = 0;
        timeline->setAnimationEndCallFunc("spawn", [&] { endedAt = steps; });
        timeline->play("spawn", false);
        for (steps = 1; steps <= 4; ++steps) step();
        EXPECT_LT(normal->getScaleX(), 0.9f) << "the candy grows in";
        for (; steps <= 30 && endedAt < 0; ++steps) step();
        EXPECT_EQ(endedAt, 18);
        EXPECT_FLOAT_EQ(normal->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(body->getScaleX(), 0.8f);
        body->removeFromParentAndCleanup(true);
    }
}

TEST_F(ElementDocuments, SpecialCandiesOfferAGemToColourInBothLooks) {
    for (const char* doc : {"match/elems/hori.csb", "match/elems/vert.csb", "match/elems/crossbomb.csb",
                            "match/elems/minibomb.csb"}) {
        SCOPED_TRACE(doc);
        engine::Timeline* timeline = nullptr;
        engine::Node* body = takeBody(doc, &timeline);
        ASSERT_NE(body, nullptr);
        for (const char* look : {"normal", "rainbow"}) {
            engine::Node* group = body->getChildByName(look);
            ASSERT_NE(group, nullptr) << look;
            EXPECT_EQ(group->isVisible(), std::string(look) == "normal");
            auto* brick = dynamic_cast<engine::Sprite*>(group->getChildByName("brick"));
            ASSERT_NE(brick, nullptr) << look;
            EXPECT_TRUE(brick->setSpriteFrame("match/images/candy/brick5_0.png"));
        }
        body->removeFromParentAndCleanup(true);
    }
}

TEST_F(ElementDocuments, TheLineRocketPassesEachCellWhenItIsHit) {
    // Cell k is hit 0.36666667 + 0.06 k s after the blast starts; the rocket
    // covers one 90-unit cell per 3.6 frames after waiting 22.
    engine::Timeline* timeline = nullptr;
    engine::RefPtr<engine::Node> arm =
        engine::LayoutLoader::createNodeWithTimeline("match/effects/explode_hori_right.csb", &timeline);
    ASSERT_TRUE(arm);
    ASSERT_NE(timeline, nullptr);
    scene->addChild(arm.get());
    arm->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    engine::Node* rocket = arm->getChildByName("rocket");
    ASSERT_NE(rocket, nullptr);
    int frame = 0;
    for (const int k : {0, 5, 10}) {
        const int at = 22 + 18 * k / 5;  // frame 22 + 3.6 k, whole for these k
        step(at - frame);
        frame = at;
        EXPECT_NEAR(rocket->getPositionX(), 90.0f * static_cast<float>(k), 0.01f) << "cell " << k;
    }
    arm->removeFromParentAndCleanup(true);
}

// The carpet's pieces, picked by the carpet's own rule from each cell's
// neighbours, paint every quarter of every carpet cell exactly once and nothing
// beside the carpet: read from the pixels of the pieces in the sheet.
TEST_F(ElementDocuments, CarpetPiecesCoverAnyCarpetExactlyOnce) {
    constexpr int kRows = 7, kCols = 9;
    const int dr[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int dc[8] = {0, -1, 0, 1, -1, -1, 1, 1};
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int trial = 0; trial < 40; ++trial) {
        bool carpet[kRows][kCols];
        for (auto& row : carpet)
            for (bool& cell : row) cell = next() % 100 < 60;
        auto on = [&](int r, int c) { return r >= 0 && c >= 0 && r < kRows && c < kCols && carpet[r][c]; };
        // How many pieces paint each quarter: [row][col][quarter], quarters lt, rt, lb, rb.
        int painted[kRows][kCols][4] = {};
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                if (!on(r, c)) continue;
                int bits = 0;
                for (int i = 0; i < 8; ++i)
                    if (!on(r + dr[i], c + dc[i])) bits |= 1 << i;
                engine::RefPtr<BorderSprite2> piece = BorderSprite2::create("match/elems/carpet.csb");
                ASSERT_TRUE(piece);
                piece->setBorder(bits);
                for (engine::Node* child : piece->getChildren()) {
                    auto* sprite = dynamic_cast<engine::Sprite*>(child);
                    if (!sprite || !sprite->isVisible()) continue;
                    const engine::SpriteFrame* frame = sprite->getSpriteFrame();
                    ASSERT_NE(frame, nullptr);
                    const engine::Rect& rect = frame->getRect();
                    const std::vector<uint8_t>& pixels = frame->getTexture()->getPixels();
                    const int pageWidth = frame->getTexture()->getPixelsWide();
                    // Quarter centres of this cell and its neighbours, in this cell's units (y up).
                    for (int qr = r - 1; qr <= r + 1; ++qr)
                        for (int qc = c - 1; qc <= c + 1; ++qc)
                            for (int q = 0; q < 4; ++q) {
                                if (qr < 0 || qc < 0 || qr >= kRows || qc >= kCols) continue;
                                const float ux = (qc - c) * 100.0f + (q % 2 ? 25.0f : -25.0f);
                                const float uy = (r - qr) * 100.0f + (q < 2 ? 25.0f : -25.0f);
                                const float px = ux - (sprite->getPositionX() - rect.size.width / 2);
                                const float py = (sprite->getPositionY() + rect.size.height / 2) - uy;
                                if (px < 0 || py < 0 || px >= rect.size.width || py >= rect.size.height)
                                    continue;
                                const size_t at = (static_cast<size_t>(rect.origin.y + py) * pageWidth +
                                                   static_cast<size_t>(rect.origin.x + px)) *
                                                      4 +
                                                  3;
                                if (pixels[at] > 128) ++painted[qr][qc][q];
                            }
                }
            }
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                for (int q = 0; q < 4; ++q)
                    ASSERT_EQ(painted[r][c][q], on(r, c) ? 1 : 0)
                        << "trial " << trial << " cell " << r << "," << c << " quarter " << q;
    }
}

}  // namespace
