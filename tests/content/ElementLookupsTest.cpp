// Every element of the element table finds in its layout document the children and
// animations its family looks up and plays. A family that asks for a name its
// document lacks goes silently without it (CandySprite::playAnim skips a missing
// animation and runs its end callback at once), so a typo costs the player the
// motion and may shorten the time the game waits: only these tests see it.
//
// Sections:
//   the kinds: every variant a level file can give each type
//   the lookups: what each family asks of its documents, from its code
//   ElementLookups: the documents against the lookups, the code against the table
//   ElementsOnStage: every kind built and played as the game builds it, logging nothing
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ShippedAssets.h"
#include "TestSupport.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Timeline.h"
#include "level/CandyKind.h"
#include "support/Util.h"

namespace {

const char* const kSheets[] = {"match/images/img_candy.plist", "match/images/img_ui.plist",
                               "match/images/img_mapnav.plist"};

// ---------------------------------------------------------------- the kinds

// Names n..m with a prefix: numbered("off", 2, 4) is off2, off3, off4.
std::vector<std::string> numbered(const std::string& prefix, int from, int to,
                                  const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i) + suffix);
    return out;
}

std::vector<CandyKind> kindsOf(CandyType type) {
    std::vector<CandyKind> out;
    auto levels = [&](std::initializer_list<int> values, CandyColor color = CandyColor::None, int extra = 0) {
        for (int v : values) out.emplace_back(type, color, v, extra);
    };
    auto colours = [&](int level, int extra = 0) {
        for (int c = 1; c <= kMatchColorCount; ++c)
            out.emplace_back(type, static_cast<CandyColor>(c), level, extra);
    };
    switch (type) {
        case CandyType::Color:
        case CandyType::Marked:
        case CandyType::Key:
        case CandyType::Balloon:
        case CandyType::Padlock:
        case CandyType::Minibomb:
        case CandyType::Horizontal:
        case CandyType::Vertical:
        case CandyType::Bomb:
            colours(0);
            break;
        case CandyType::Timebomb:
            colours(5);
            break;
        case CandyType::Lawnmower:
            colours(3, 2);
            break;
        case CandyType::Firework:
            levels({0}, CandyColor::Firework);
            break;
        case CandyType::Book:
            levels({1, 2, 3, 4, 5, 6});
            break;
        case CandyType::Paperbox:
        case CandyType::Paperbox2:
            levels({1, 2, 3, 4, 5});
            break;
        case CandyType::Cup:
        case CandyType::Stone:
        case CandyType::Sculpture:
        case CandyType::Frozen:
        case CandyType::Tied:
        case CandyType::Tile:
            levels({1, 2, 3});
            break;
        case CandyType::IceCookie:
            levels({1, 2});
            break;
        case CandyType::ExtraMove:
            levels({1, 2, 3, 4, 5});
            break;
        case CandyType::Purplebox:
        case CandyType::Candle:
            levels({0, 1, 2, 3});
            break;
        case CandyType::Cuckoo:
            levels({0, 1, 2});
            break;
        case CandyType::Alternator:
        case CandyType::Curtain:
            levels({0, 1});
            break;
        case CandyType::Button:
            levels({1, 2, 3, 4});
            break;
        case CandyType::Mousebox:
            levels({1, 2, 3, 4, 11, 12, 13, 14});
            break;
        case CandyType::Train:
        case CandyType::Wagon:
            for (int road = 0; road <= 12; ++road) levels({road});
            break;
        case CandyType::Table:
            levels({1, 2, 3, 4, 5, 6, 7, 8});
            break;
        case CandyType::Door:
            levels({1, 2, 3, 4, 5});
            break;
        case CandyType::Umbrella:
            levels({1, 2, 3, 51, 52, 61, 62, 70});
            break;
        case CandyType::Ground:
            levels({1, 2, 3, 4, 5, 6, 7, 8, 9});
            break;
        case CandyType::BlockArea:
            levels({1}, CandyColor::None, 5);
            break;
        default:
            levels({0});
            break;
    }
    return out;
}

std::vector<CandyKind> everyKind() {
    std::vector<CandyKind> out;
    for (int t = 1; t < kCandyTypeCount; ++t) {
        const std::vector<CandyKind> kinds = kindsOf(static_cast<CandyType>(t));
        out.insert(out.end(), kinds.begin(), kinds.end());
    }
    return out;
}

// The documents a type's variants use, each once.
std::vector<std::string> documentsOf(CandyType type) {
    std::set<std::string> docs;
    for (const CandyKind& kind : kindsOf(type)) {
        const std::string name = getCandySpriteFrameName(kind);
        if (name.size() > 4 && name.substr(name.size() - 4) == ".csb") docs.insert(name);
    }
    return {docs.begin(), docs.end()};
}

std::string describe(const CandyKind& k) {
    return "type " + std::to_string(toInt(k.type)) + " colour " + std::to_string(toInt(k.color)) + " level " +
           std::to_string(k.level) + " extra " + std::to_string(k.extra);
}

// ---------------------------------------------------------------- the lookups

// What a family asks of a document: children found by name anywhere below the body
// (pro::Util::getChildByName searches depth first) and animations of its timeline.
struct Lookup {
    std::string document;  // a document, or "type:N" for every document of type N
    std::vector<std::string> children;
    std::vector<std::string> animations;
};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string ofType(CandyType t) { return "type:" + std::to_string(toInt(t)); }

// The locomotive's and the wagon's turns (the table of TrainCandySprite.cpp) and the
// standing poses by heading.
const std::vector<std::string> kTrainTurns = {
    "Up_LeftUp",      "Up_RightUp",      "RightUp_Up",     "RightUp_Right",
    "Right_RightUp",  "Right_RightDown", "RightDown_Down", "RightDown_Right",
    "Down_RightDown", "Down_LeftDown",   "LeftDown_Down",  "LeftDown_Left",
    "Left_LeftDown",  "Left_LeftUp",     "LeftUp_Up",      "LeftUp_Left"};
const std::vector<std::string> kWagonTurns = {"Up_LeftUp",     "Up_RightUp",  "RightUp_Up", "RightUp_Right",
                                              "Right_RightUp", "Left_LeftUp", "LeftUp_Up",  "LeftUp_Left"};
const std::vector<std::string> kTrainPoses = {"Up",       "Left",  "LeftUp",  "Down",
                                              "LeftDown", "Right", "RightUp", "RightDown"};
const std::vector<std::string> kWagonPoses = {"Up", "Left", "LeftUp", "LeftDown", "RightUp"};

// Every element document plays "spawn" and then "normal" when it is built (the
// firework only "spawn"; balloons, paper boxes, trains and wagons start otherwise,
// and bordered bodies have no timeline): see CandySprite::playStartAnimation.
std::vector<Lookup> lookups() {
    using T = CandyType;
    const std::vector<std::string> start = {"spawn", "normal"};
    std::vector<Lookup> rows = {
        {ofType(T::Marked), {"brick", "mark"}, join({start, {"bounce", "unmark", "heat"}})},
        {ofType(T::Timebomb), {"root", "time"}, join({start, {"step", "alarm", "explode", "heat"}})},
        {ofType(T::Balloon), {"main", "ball"}, {"normal", "explode", "heat"}},
        {ofType(T::Padlock), {"lock"}, join({start, {"explode"}})},
        {ofType(T::Lawnmower), {"tank", "water"}, join({start, {"fill", "start", "forward", "working"}})},
        {ofType(T::Book), {}, join({start, numbered("go", 1, 5), {"explode"}})},
        {ofType(T::Paperbox), {"bear"}, join({{"extra1_nobear", "open_tap"}, numbered("extra", 2, 5)})},
        {ofType(T::Paperbox2), {"bear"}, join({{"extra1_withbear", "open_tap"}, numbered("extra", 2, 5)})},
        {ofType(T::Cup), {"mark", "cream"}, join({start, {"explode"}, numbered("explode", 1, 3)})},
        {ofType(T::Drop), {"a", "b", "c"}, start},
        {"match/elems/chandelier_a.csb", {}, {"normal"}},
        {"match/elems/chandelier_b.csb", {}, {"normal"}},
        {"match/elems/chandelier_c.csb", {}, {"normal"}},
        {ofType(T::Mirror), {"mask", "clip", "spectrum"}, start},
        {ofType(T::Lamp), {}, join({start, {"turn_on"}})},
        {ofType(T::Purplebox), numbered("purple", 1, 3), join({start, numbered("hit", 0, 3), {"emit"}})},
        {ofType(T::Candle), join({{"stand"}, numbered("fire", 1, 3)}), join({start, {"hit"}})},
        {"match/elems/candle_fire.csb", {}, {"normal", "fire", "lighting"}},
        {ofType(T::Cuckoo), {}, join({start, {"open", "close", "explode"}})},
        {ofType(T::Harp), {"music"}, join({start, {"emit"}})},
        {ofType(T::Telephone), {}, join({start, {"activate", "active", "deactivate", "explode"}})},
        {ofType(T::Button), numbered("part", 1, 4), join({start, numbered("off", 2, 4), {"explode"}})},
        {"match/elems/button_line.csb", {}, {"explode1", "explode2"}},
        {ofType(T::Mousebox), join({numbered("layer", 1, 4), {"mouse_tail", "mouse_body", "winder"}}),
         join({start, numbered("off", 1, 4), {"enter1", "enter2"}})},
        {ofType(T::Mouse), {}, join({start, {"move_top", "move_left", "move_bottom", "move_right"}})},
        {ofType(T::Train), {"par_smoke"}, join({kTrainTurns, kTrainPoses})},
        {ofType(T::Wagon), {}, join({kWagonTurns, kWagonPoses})},
        {ofType(T::Station), {"right", "left", "top", "bottom"}, start},
        {ofType(T::Ticket), {}, start},
        {ofType(T::Carpetroll), {}, start},
        {ofType(T::Alternator), {}, join({start, {"open", "close", "explode"}})},
        {ofType(T::Music), {}, start},
        {ofType(T::Mark), {}, start},
        {ofType(T::Table), join({numbered("dish", 1, 8), numbered("dish", 1, 8, "_drop")}),
         join({start, {"hit", "explode"}})},
        {ofType(T::Door), numbered("lock", 1, 5), join({start, {"explode"}})},
        {"match/elems/door_lock.csb", {}, {"normal", "unlock"}},
        {ofType(T::Umbrella), join({{"root"}, numbered("piece_", 0, 7)}), join({start, {"hit", "shake"}})},
        {ofType(T::Chained), {"x", "y"}, join({start, {"explode"}})},
        {"match/elems/chain_link_h.csb", {}, {"hit", "explode"}},
        {"match/elems/chain_link_v.csb", {}, {"hit", "explode"}},
        {ofType(T::Curtain), {}, join({start, {"open", "close"}})},
        {ofType(T::BlockArea), {"icon", "count"}, join({start, {"accept", "explode"}})},
        {ofType(T::Firework), {}, {"spawn", "explode", "heat"}},
        {ofType(T::Rainbow), {}, start},
    };
    for (T special : {T::Minibomb, T::Horizontal, T::Vertical, T::Bomb})
        rows.push_back({ofType(special), {"normal", "rainbow", "brick"}, join({start, {"heat"}})});
    return rows;
}

// Documents a row stands for.
std::vector<std::string> documentsOfRow(const Lookup& row) {
    if (row.document.rfind("type:", 0) != 0) return {row.document};
    return documentsOf(static_cast<CandyType>(std::stoi(row.document.substr(5))));
}

// String literals in the game's code that name no child and no animation: schedule
// keys, pool and trace names.
const std::set<std::string> kNotDocumentNames = {"reserved_play", "onEndMove", "records", "overlay", "ground",
                                                 "floor",         "candy",     "element", "effect"};

// The literals that look like names ("explode", "piece_") in one source file.
std::set<std::string> nameLiterals(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Comments may quote anything; only code counts.
    const std::string code = std::regex_replace(std::regex_replace(text.str(), std::regex("//[^\n]*"), ""),
                                                std::regex("/\\*[\\s\\S]*?\\*/"), "");
    std::set<std::string> out;
    const std::regex literal("\"([A-Za-z][A-Za-z0-9_]*)\"");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator();
         ++it)
        out.insert((*it)[1]);
    return out;
}

// ---------------------------------------------------------------- ElementLookups

// Every test here runs in a scene with the sheets the element factory loads.
class ElementLookups : public contenttest::ShippedSceneFixture {
protected:
    ElementLookups() : ShippedSceneFixture({std::begin(kSheets), std::end(kSheets)}) {}
};

TEST_F(ElementLookups, EveryDocumentOfTheElementTableExistsWithABody) {
    std::set<std::string> seen;
    for (const CandyKind& kind : everyKind()) {
        const std::string name = getCandySpriteFrameName(kind);
        if (name.size() < 4 || name.substr(name.size() - 4) != ".csb" || !seen.insert(name).second) continue;
        SCOPED_TRACE(name + " (" + describe(kind) + ")");
        EXPECT_TRUE(engine::LayoutLoader::validate(name).empty());
        engine::RefPtr<engine::Node> root = engine::LayoutLoader::createNode(name);
        ASSERT_TRUE(root);
        // Bubbles and carpets are bordered bodies: their root's children are the pieces.
        if (kind.type != CandyType::Bubble && kind.type != CandyType::Carpet) {
            EXPECT_NE(root->getChildByName("body"), nullptr);
        }
        root->cleanup();
    }
    EXPECT_GE(seen.size(), 60u);
}

TEST_F(ElementLookups, EveryFamilyFindsTheChildrenAndAnimationsItAsksFor) {
    for (const Lookup& row : lookups()) {
        const std::vector<std::string> docs = documentsOfRow(row);
        EXPECT_FALSE(docs.empty()) << row.document << " stands for no document";
        for (const std::string& doc : docs) {
            SCOPED_TRACE(doc);
            engine::Timeline* timeline = nullptr;
            engine::RefPtr<engine::Node> root = engine::LayoutLoader::createNodeWithTimeline(doc, &timeline);
            ASSERT_TRUE(root);
            engine::RefPtr<engine::Timeline> keep = timeline;
            engine::Node* body = root->getChildByName("body");
            if (!body) body = root.get();
            for (const std::string& child : row.children)
                EXPECT_NE(pro::Util::getChildByName(body, child), nullptr) << "no child \"" << child << "\"";
            for (const std::string& anim : row.animations)
                EXPECT_TRUE(timeline && timeline->hasAnimation(anim)) << "no animation \"" << anim << "\"";
            root->cleanup();
        }
    }
}

// Timelines a family runs on a node of its element (a chandelier's drops, a door's
// locks, a candle's flames): every node their tracks move is below that node.
TEST_F(ElementLookups, TimelinesRunOnAnElementsPartsFindWhatTheyMove) {
    struct Part {
        std::string document, node, timeline;
    };
    std::vector<Part> parts;
    for (const char* glint : {"a", "b", "c"})
        parts.push_back(
            {"match/elems/chandelier.csb", glint, std::string("match/elems/chandelier_") + glint + ".csb"});
    for (const std::string& lock : numbered("lock", 1, 5))
        parts.push_back({"match/elems/door.csb", lock, "match/elems/door_lock.csb"});
    for (const std::string& fire : numbered("fire", 1, 3))
        parts.push_back({"match/elems/candle.csb", fire, "match/elems/candle_fire.csb"});
    for (const Part& part : parts) {
        SCOPED_TRACE(part.document + " " + part.node + " " + part.timeline);
        engine::RefPtr<engine::Node> root = engine::LayoutLoader::createNode(part.document);
        ASSERT_TRUE(root);
        engine::Node* host = pro::Util::getChildByName(root.get(), part.node);
        ASSERT_NE(host, nullptr);
        engine::RefPtr<engine::Timeline> timeline = engine::LayoutLoader::createTimeline(part.timeline);
        ASSERT_TRUE(timeline);
        ASSERT_FALSE(timeline->getTracks().empty());
        for (const engine::TimelineTrack& track : timeline->getTracks()) {
            engine::Node* node = host;
            std::string path;
            for (const std::string& name : track.nodePath) {
                path += "/" + name;
                node = node ? node->getChildByName(name) : nullptr;
            }
            EXPECT_NE(node, nullptr) << "nothing at " << part.node << path;
        }
        root->cleanup();
    }
}

// What a document's nodes show at one frame: every node's path with its place,
// turn, scale, opacity, colour and visibility.
std::map<std::string, std::vector<float>> poseAt(engine::Node* root, engine::Timeline* timeline, int frame) {
    timeline->gotoFrameAndPause(frame);
    std::map<std::string, std::vector<float>> pose;
    std::function<void(engine::Node*, const std::string&)> visit = [&](engine::Node* node,
                                                                       const std::string& path) {
        const engine::Color3B c = node->getColor();
        pose[path] = {node->getPosition().x,   node->getPosition().y,
                      node->getRotation(),     node->getScaleX(),
                      node->getScaleY(),       static_cast<float>(node->getOpacity()),
                      static_cast<float>(c.r), static_cast<float>(c.g),
                      static_cast<float>(c.b), node->isVisible() ? 1.0f : 0.0f};
        int i = 0;
        for (engine::Node* child : node->getChildren())
            visit(child, path + "/" + child->getName() + "#" + std::to_string(i++));
    };
    visit(root, "");
    return pose;
}

// The animations the families play looping end as they start, so that no pass
// jumps: a pose that shared its last frame with the next animation showed that
// one's parts (a pile of books, a paper box's layers) once a pass.
TEST_F(ElementLookups, EveryLoopingAnimationEndsAsItStarts) {
    const std::set<std::string> looping = {
        "normal",   "heat",      "alarm",       "working",    "active",        "lighting",
        "move_top", "move_left", "move_bottom", "move_right", "extra1_nobear", "extra1_withbear",
        "extra2",   "extra3",    "extra4",      "extra5",     "go1",           "go2",
        "go3",      "go4",       "go5"};
    int checked = 0;
    for (const std::string& doc : contenttest::documentsUnder("match/elems")) {
        engine::Timeline* timeline = nullptr;
        engine::RefPtr<engine::Node> root = engine::LayoutLoader::createNodeWithTimeline(doc, &timeline);
        ASSERT_TRUE(root) << doc;
        if (!timeline) continue;
        engine::RefPtr<engine::Timeline> keep = timeline;
        root->runAction(timeline);
        for (const engine::AnimationInfo& anim : timeline->getAnimationInfos()) {
            if (!looping.count(anim.name)) continue;
            SCOPED_TRACE(doc + " " + anim.name);
            const auto first = poseAt(root.get(), timeline, anim.startIndex);
            const auto last = poseAt(root.get(), timeline, anim.endIndex);
            for (const auto& [path, values] : first)
                for (size_t k = 0; k < values.size(); ++k) {
                    float change = values[k] - last.at(path)[k];
                    if (k == 2)
                        change = std::remainder(change, 360.0f);  // a whole turn ends where it started
                    EXPECT_NEAR(change, 0.0f, 0.01f) << path << " property " << k;
                }
            ++checked;
        }
        root->cleanup();
    }
    EXPECT_GE(checked, 60);
}

// Every name-like literal of src/candies and src/board is a name the table above
// checks, or one of the few that name nothing in a document: a family that starts
// to look up a new name fails here until its documents are checked for it.
TEST_F(ElementLookups, EveryNameTheCodeLooksUpIsInTheTable) {
    std::set<std::string> known = kNotDocumentNames;
    for (const Lookup& row : lookups()) {
        known.insert(row.children.begin(), row.children.end());
        known.insert(row.animations.begin(), row.animations.end());
    }
    // Names built with a number ("off" + level, "piece_" + colour) appear as their prefix.
    std::set<std::string> prefixes;
    for (const std::string& name : known) {
        const size_t digits = name.find_first_of("0123456789");
        if (digits != std::string::npos && digits > 0) prefixes.insert(name.substr(0, digits));
    }
    known.insert(prefixes.begin(), prefixes.end());
    // The border pieces and the effects' children have their own checks (ShippedContentTest).
    for (const char* piece : {"edge_top_link", "corner_lt",      "corner_rt",       "inner_tl",
                              "inner_tr",      "edge_left_link", "inner_lt",        "edge_bottom_link",
                              "corner_lb",     "corner_rb",      "edge_right_link", "inner_rt",
                              "bg_lt",         "bg_rt",          "bg_lb",           "bg_rb",
                              "body",          "rocket",         "smoke",           "tail",
                              "par",           "circle",         "particle",        "rotate"})
        known.insert(piece);
    int files = 0;
    for (const char* dir : {"src/candies", "src/board"}) {
        for (const auto& e :
             std::filesystem::directory_iterator(std::string(GLIMMERBY_SOURCE_DIR) + "/" + dir)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            ++files;
            for (const std::string& name : nameLiterals(e.path()))
                EXPECT_TRUE(known.count(name)) << e.path().filename().string() << " looks up \"" << name
                                               << "\", which no row of the lookups names";
        }
    }
    EXPECT_GE(files, 40);
}

// The effects the element table's kinds show when they break, and the pooled blasts:
// each loads without a fault and ends within the second the game gives it.
TEST_F(ElementLookups, EveryOneShowEffectLoadsAndEndsWithinASecond) {
    std::set<std::string> files;
    for (const CandyKind& kind : everyKind()) files.insert(SpawnManager::getOneShowEffectFile(kind));
    files.insert(SpawnManager::getOneShowEffectFile(CandyKind(static_cast<CandyType>(53))));
    files.erase("");
    EXPECT_GE(files.size(), 20u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        testing_support::LogCapture log;
        engine::RefPtr<engine::Timeline> timeline = engine::LayoutLoader::createTimeline(file);
        ASSERT_TRUE(timeline);
        EXPECT_GT(timeline->getDuration(), 0);
        if (file.find("bonustime_getcoin") == std::string::npos) {  // it loops while the coin flies
            EXPECT_LE(timeline->getDuration(), 60);
        }
        EXPECT_EQ(log.lines, std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------- ElementsOnStage

using ElementsOnStage = ElementLookups;

// The loop an element of the default start ("spawn" once, then "normal") is in once
// its spawn is over; empty for the types that start otherwise.
std::string loopAfterSpawn(const CandyKind& kind) {
    switch (kind.type) {
        case CandyType::Balloon:
        case CandyType::Paperbox:
        case CandyType::Paperbox2:
        case CandyType::Train:
        case CandyType::Wagon:
        case CandyType::Firework:
        case CandyType::Book:        // its pile's pose
        case CandyType::Curtain:     // held open or closed
        case CandyType::Alternator:  // held closed when it starts closed
        case CandyType::Lamp:        // held lit when it starts lit
        case CandyType::Lawnmower:   // shows its tank filled
            return "";
        default:
            return "normal";
    }
}

// Built as the factory builds it, each kind plays its start animations through to
// its loop without a logged line (no missing frame, picture or document), and an
// element of the default start is in its "normal" loop by the end of its spawn.
TEST_F(ElementsOnStage, EveryKindStartsAndLoopsWithoutALoggedLine) {
    int looping = 0;
    for (const CandyKind& kind : everyKind()) {
        SCOPED_TRACE(describe(kind));
        testing_support::LogCapture log;
        engine::RefPtr<CandySprite> element = SpawnManager::createCandySprite(kind.type);
        ASSERT_TRUE(element);
        ASSERT_TRUE(element->initWithKind(kind, nullptr));
        scene->addChild(element.get());
        step(30);  // past every "spawn" (18 frames)
        EXPECT_EQ(log.lines, std::vector<std::string>{});
        // A rainbow's beam makes any candy of its colour shiver before it breaks.
        if (element->timeline && element->isMatchable() && kind.color != CandyColor::None) {
            EXPECT_TRUE(element->timeline->hasAnimation("heat")) << "no \"heat\" for a rainbow's beam";
        }
        const std::string loop = loopAfterSpawn(kind);
        if (element->timeline && !loop.empty()) {
            EXPECT_EQ(element->timeline->getPlayingAnimationName(), loop);
            EXPECT_TRUE(element->timeline->isPlaying() && element->timeline->isLooping());
            ++looping;
        }
        element->onExitBoard();  // as a board lets its elements go: a mouse box gives back its mouse
        element->removeFromParentAndCleanup(true);
    }
    EXPECT_GE(looping, 40);
}

}  // namespace
