#include "Elements.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "candies/BigCandySprite.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "support/Util.h"

namespace preview {

namespace {

using namespace engine;

constexpr float kCell = 75.0f;  // a cell on the 1280 x 720 play screen

// One row of a sheet: a document shown as the game would (`colour` on its
// coloured children), and either its key frames or, with `variants`, the same
// element in each of them at play size.
struct Entry {
    std::string doc;                         // file name under match/elems/, without ".csb"
    int colour = 2;                          // the colour the code would give it
    int columns = 1, rows = 1;               // cells it covers
    float divisor = 90;                      // the body's artwork cell
    std::vector<std::string> variants = {};  // other documents, or "#k" for colour k
    bool atTopLeft = false;                  // the layer puts it at its top-left cell (curtains, block areas)
    std::vector<std::string> animations = {};  // the animations to show (empty: all)
};

struct Group {
    const char* name;
    std::vector<Entry> entries;
};

const std::vector<Group>& groups() {
    static const std::vector<Group> all = {
        {"colours",
         {{"timebomb_3",
           3,
           1,
           1,
           90,
           {"timebomb_1", "timebomb_2", "timebomb_3", "timebomb_4", "timebomb_5", "timebomb_6",
            "timebomb_7"}},
          {"lawnmower_2",
           2,
           1,
           1,
           90,
           {"lawnmower_1", "lawnmower_2", "lawnmower_3", "lawnmower_4", "lawnmower_5", "lawnmower_6",
            "lawnmower_7"}},
          {"balloon", 4, 1, 1, 90, {"#1", "#2", "#3", "#4", "#5", "#6", "#7"}},
          {"padlock", 5, 1, 1, 90, {"#1", "#2", "#3", "#4", "#5", "#6", "#7"}},
          {"marked", 1, 1, 1, 90, {"#1", "#2", "#3", "#4", "#5", "#6", "#7"}}}},
        {"collectibles", {{"book"}, {"bear"}, {"cup"}, {"mark"}, {"music"}}},
        {"mechanisms", {{"candle", 2, 1, 1, 100}, {"button"}, {"purplebox"}, {"harp"}, {"telephone"}}},
        {"house", {{"alternator"}, {"cuckoo"}, {"lamp"}, {"chandelier"}, {"mirror"}}},
        {"mice-and-trains", {{"mouse"}, {"mousebox"}, {"train"}, {"wagon"}, {"station"}}},
        {"tickets-rolls-chains", {{"ticket"}, {"carpet_roll"}, {"chain"}}},
        {"big",
         {{"table", 2, 2, 2, 100},
          {"door", 2, 2, 2},
          {"umbrella_70",
           2,
           2,
           2,
           90,
           {"umbrella_1", "umbrella_51", "umbrella_52", "umbrella_61", "umbrella_62", "umbrella_70"},
           false,
           {"hit", "shake"}}}},
        {"areas", {{"curtain", 2, 3, 3, 90, {}, true}, {"block_area", 2, 4, 3, 100, {}, true}}},
    };
    return all;
}

// The pictures the code itself puts on an element of `colour` (found anywhere
// below the body, as the code looks them up).
void paint(Node* body, const std::string& doc, int colour) {
    const std::string c = std::to_string(colour);
    auto set = [body](const char* name, const std::string& frame) {
        if (auto* sprite = dynamic_cast<Sprite*>(pro::Util::getChildByName(body, name)))
            (void)sprite->setSpriteFrame(frame);
    };
    if (doc == "balloon") set("ball", "match/images/candy/balloon_" + c + ".png");
    if (doc == "padlock") set("lock", "match/images/candy/padlock/ColorLock_" + c + ".png");
    if (doc == "marked") set("brick", "match/images/candy/brick" + c + "_0.png");
    // An umbrella with every colour it needs collected (umbrella_1: none, as it starts).
    if (doc.rfind("umbrella_", 0) == 0) {
        const std::array<bool, 8> need = UmbrellaCandySprite::neededColors(std::stoi(doc.substr(9)));
        for (int k = 0; k < 8; ++k)
            if (Node* piece = pro::Util::getChildByName(body, "piece_" + std::to_string(k)))
                piece->setVisible(need[static_cast<size_t>(k)]);
    }
}

// The document's body at one frame (or at rest, without a timeline), scaled by
// `scale` times its play size; `names` receives its animations.
Node* body(const Entry& e, const std::string& doc, int colour, int frame, float scale,
           std::vector<AnimationInfo>* names = nullptr) {
    Timeline* timeline = nullptr;
    Node* root = LayoutLoader::createNodeWithTimeline("match/elems/" + doc + ".csb", &timeline);
    if (!root || !root->getChildByName("body")) {
        std::fprintf(stderr, "glimmerby-content-preview: no body in match/elems/%s.csb\n", doc.c_str());
        return Node::create();
    }
    RefPtr<Node> b = root->getChildByName("body");
    b->removeFromParentAndCleanup(false);
    paint(b.get(), doc, colour);
    if (timeline) {
        if (names) *names = timeline->getAnimationInfos();
        b->runAction(timeline);
        timeline->gotoFrameAndPause(frame);
    }
    b->setScale(kCell / e.divisor * scale);
    return b.get();
}

void caption(Node* parent, const std::string& text, Vec2 at, float size) {
    Label* label = Label::createWithSystemFont(text, "", size);
    label->setPosition(at);
    parent->addChild(label, 3);
}

// A backdrop of board plates under an element of w x h cells at `scale`.
void plate(Node* parent, Vec2 topLeft, int w, int h, float scale) {
    const float s = kCell * scale;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            LayerColor* p =
                LayerColor::create((r + c) % 2 ? Color4B(44, 60, 96, 255) : Color4B(52, 70, 110, 255), s, s);
            p->setPosition(topLeft.x + c * s, topLeft.y - (r + 1) * s);
            parent->addChild(p, 0);
        }
}

// Places an element on a box of its cells as the play layer does: a curtain or a
// block area at the middle of its top-left cell, any other element at the middle
// of the cells it covers.
void place(Node* parent, Node* b, const Entry& e, Vec2 topLeft, float scale) {
    plate(parent, topLeft, e.columns, e.rows, scale);
    const float columns = e.atTopLeft ? 1.0f : static_cast<float>(e.columns);
    const float rows = e.atTopLeft ? 1.0f : static_cast<float>(e.rows);
    b->setPosition(topLeft.x + kCell * scale * 0.5f * columns, topLeft.y - kCell * scale * 0.5f * rows);
    parent->addChild(b, 1);
}

// Returns the height the row took.
float row(Node* scene, const Entry& e, float top) {
    const bool multi = e.columns > 1 || e.rows > 1;
    const float big = multi ? 1.0f : 1.3f, small = multi ? 0.5f : 1.0f;
    std::vector<AnimationInfo> names;
    Node* enlarged = body(e, e.doc, e.colour, 0, big, &names);
    auto rest =
        std::find_if(names.begin(), names.end(), [](const AnimationInfo& a) { return a.name == "normal"; });
    if (rest != names.end()) enlarged = body(e, e.doc, e.colour, rest->startIndex, big);
    caption(scene, e.doc, {70.0f, top - 16.0f}, 15);
    place(scene, enlarged, e, {14.0f, top - 30.0f}, big);
    const float height = std::max(kCell * big * static_cast<float>(e.rows) + 44.0f,
                                  kCell * small * static_cast<float>(e.rows) + 60.0f);
    float x = 14.0f + kCell * big * static_cast<float>(e.columns) + 24.0f;
    const float step = kCell * small * static_cast<float>(e.columns) + 4.0f;
    if (!e.variants.empty()) {
        for (const std::string& v : e.variants) {
            const bool colour = v[0] == '#';
            const int c = colour ? v[1] - '0' : e.colour;
            const std::string doc = colour ? e.doc : v;
            std::vector<AnimationInfo> own;
            Node* probe = body(e, doc, c, 0, small, &own);
            auto normal = std::find_if(own.begin(), own.end(),
                                       [](const AnimationInfo& a) { return a.name == "normal"; });
            Node* shown = normal != own.end() ? body(e, doc, c, normal->startIndex, small) : probe;
            place(scene, shown, e, {x, top - 30.0f}, small);
            caption(scene, colour ? "colour " + v.substr(1) : v, {x + step / 2, top - 16.0f}, 11);
            x += step + 8.0f;
        }
        x += 16.0f;
    }
    // Key frames: the first, middle and last frame of every animation.
    for (const AnimationInfo& a : names) {
        if (!e.animations.empty() &&
            std::find(e.animations.begin(), e.animations.end(), a.name) == e.animations.end())
            continue;
        if (x + 3 * step > 1270.0f) break;  // no room left on the row
        caption(scene, a.name, {x + 1.5f * step, top - 16.0f}, 11);
        const int frames[3] = {a.startIndex, (a.startIndex + a.endIndex) / 2, a.endIndex};
        for (int f : frames) {
            place(scene, body(e, e.doc, e.colour, f, small), e, {x, top - 30.0f}, small);
            x += step;
        }
        x += 10.0f;
    }
    return height;
}

// Every picture drawn for the elements (the frames of the element sheet under
// match/images/candy/elem/, the balloons, coloured padlocks, colour rugs, stones, statues and the bubble), at
// play size, with its name; `page` 1 or 2.
Scene* pictureSheet(int page) {
    const std::string atlas = FileUtils::getInstance()->getStringFromFile("match/images/img_candy.plist");
    const std::regex frame(
        R"re("(match/images/candy/(elem/[^"]+|balloon_\d|padlock/ColorLock_\d|DyeRug_\d|Stone_\d|statue_\d|bubble)\.png)")re");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(atlas.begin(), atlas.end(), frame); it != std::sregex_iterator();
         ++it)
        names.push_back((*it)[1]);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 26, 60, 255)), -1);
    float x = 10.0f, top = 714.0f, rowHeight = 0.0f;
    int shownPage = 1;
    for (const std::string& name : names) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        const Size size = sprite->getContentSize();
        // Bodies drawn for a 100-unit cell are the candle, the table and the block area.
        const bool hundred = name.find("/candle.") != std::string::npos ||
                             name.find("/table.") != std::string::npos ||
                             name.find("/block_area.") != std::string::npos;
        float scale = kCell / (hundred ? 100.0f : 90.0f);
        if (size.width > 120 || size.height > 120) scale *= 0.5f;  // the multi-cell pictures at half
        const float w = std::max(size.width * scale, 84.0f), h = size.height * scale + 22.0f;
        if (x + w > 1272.0f) {
            x = 10.0f;
            top -= rowHeight + 6.0f;
            rowHeight = 0.0f;
        }
        if (top - h < 0.0f) {
            ++shownPage;
            top = 714.0f;
            x = 10.0f;
        }
        rowHeight = std::max(rowHeight, h);
        if (shownPage == page) {
            const std::string label = name.substr(name.rfind('/') + 1);
            const std::string shown = label.substr(0, label.size() - 4);
            // The long names smaller, so that neighbours' names do not run together.
            const float textSize =
                shown.size() > 12 ? 10.0f * 12.0f / static_cast<float>(shown.size()) : 10.0f;
            caption(scene, shown, {x + w / 2, top - 8.0f}, textSize);
            sprite->setScale(scale);
            sprite->setPosition(x + w / 2, top - 18.0f - size.height * scale / 2);
            scene->addChild(sprite, 1);
        }
        x += w + 6.0f;
    }
    return scene;
}

// One row of an effect sheet: an effect document (or, with several, the same
// effect in each of its colours) as the game shows it over a cell.
struct EffectRow {
    std::vector<std::string> docs;  // file names under match/effects/, without ".csb"
    float scale = 1;                // times its play size (the board-wide ones smaller)
    float divisor = 90;             // its artwork cell (0: shown at scale 1, as the game does)
    Vec2 origin = {};               // where the document's own middle lies in it
};

struct EffectSheet {
    const char* name;
    std::vector<EffectRow> rows;
};

std::vector<std::string> numberedDocs(const std::string& stem, int from, int to) {
    std::vector<std::string> docs;
    for (int i = from; i <= to; ++i) docs.push_back(stem + std::to_string(i));
    return docs;
}

// A row for each of `docs`, all at `scale`.
std::vector<EffectRow> oneEach(const std::vector<std::string>& docs, float scale) {
    std::vector<EffectRow> rows;
    for (const std::string& d : docs) rows.push_back({{d}, scale});
    return rows;
}

std::vector<EffectRow> join(std::vector<EffectRow> first, const std::vector<EffectRow>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

const std::vector<EffectSheet>& effectSheets() {
    static const std::vector<EffectSheet> all = {
        {"effects-specials",
         {{{"explode_hori_center"}},
          {{"explode_hori_right"}, 0.5f},
          {{"explode_hori_blocked"}, 0.7f},
          {{"explode_bomb"}, 0.3f},
          {{"explode_minibomb"}, 0.4f},
          {{"explode_firework"}},
          {{"explode_rainbow"}, 0.6f},
          {{"explode_rainbow_emit"}, 0.6f},
          {{"explode_rainbow_hit"}, 0.6f},
          {{"explode_rainbow_hit2"}, 0.6f},
          {{"explode_rainbow_simple"}, 0.6f},
          {{"explode_bigrainbow"}, 0.25f},
          {numberedDocs("explode_rainbow_line", 1, 6)},
          {{"convert_special"}, 0.6f, 0}}},
        {"effects-breaks",
         join({{{"explode_brick2"}, 0.7f}, {numberedDocs("explode_brick", 1, 7), 0.7f}},
              oneEach({"explode_frozen", "explode_icecookie", "explode_wired", "explode_bubble",
                       "explode_button_1", "explode_button_2", "explode_stone_2", "explode_stone_1",
                       "explode_sculpture", "explode_mirror", "explode_mouse", "explode_paperbox"},
                      0.7f))},
        {"effects-shows",
         {{{"explode_bear_topcandy"}},
          {{"explode_book"}},
          {{"explode_by_plane"}},
          {{"explode_blockarea"}, 0.25f, 100},
          {{"explode_umbrella"}, 0.12f},
          {{"changer_effect_3"}},
          {numberedDocs("changer_effect_", 1, 7)},
          {{"booster_hammer"}, 0.6f},
          {{"spawn_start_item"}},
          {{"update_target"}, 0.6f},
          {{"bonustime_getcoin"}},
          {{"no_moves"}, 0.2f},
          {{"GameScene_effects"}, 0.2f, 0, {710, 360}}}},
    };
    return all;
}

// The effect `doc` at `frame`, centred on `at`, at `scale` times its play size.
void effectAt(Node* parent, const std::string& doc, int frame, Vec2 at, const EffectRow& e) {
    Timeline* timeline = nullptr;
    Node* node = LayoutLoader::createNodeWithTimeline("match/effects/" + doc + ".csb", &timeline);
    if (!node) {
        std::fprintf(stderr, "glimmerby-content-preview: no match/effects/%s.csb\n", doc.c_str());
        return;
    }
    const float scale = (e.divisor > 0 ? kCell / e.divisor : 1.0f) * e.scale;
    node->setPosition(at - e.origin * scale);
    node->setScale(scale);
    parent->addChild(node, 2);
    if (timeline) {
        node->runAction(timeline);
        timeline->gotoFrameAndPause(frame);
    }
    // The sparks, drops and shards are particles: run them up to the moment too.
    std::vector<Node*> open = {node};
    while (!open.empty()) {
        Node* n = open.back();
        open.pop_back();
        for (Node* child : n->getChildren()) open.push_back(child);
        if (auto* particles = dynamic_cast<ParticleSystem*>(n)) {
            // Kept with their emitter: the still has no world for them to stay behind in.
            particles->setPositionType(ParticleSystem::PositionType::Grouped);
            particles->setSeed(static_cast<uint32_t>(frame) + 1);
            for (int f = 0; f < frame; ++f) particles->update(1.0f / 60.0f);
        }
    }
}

int effectDuration(const std::string& doc) {
    RefPtr<Timeline> probe = LayoutLoader::createTimeline("match/effects/" + doc + ".csb");
    return probe ? probe->getDuration() : 0;
}

// Two columns of rows: a single effect at five moments (a sixth, two sixths …
// five sixths of its timeline), or each colour of one at a third of its timeline,
// every moment over a board cell at play size.
Scene* effectSheet(const EffectSheet& sheet) {
    // The star and the praise banners come from the play screen's sheet.
    (void)SpriteFrameCache::getInstance()->addSpriteFramesWithFile("match/images/img_hud.plist");
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 26, 60, 255)), -1);
    const int perColumn = static_cast<int>(sheet.rows.size() + 1) / 2;
    const float rowHeight = 714.0f / static_cast<float>(perColumn);
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const EffectRow& e = sheet.rows[i];
        const float x0 = i < static_cast<size_t>(perColumn) ? 8.0f : 648.0f;
        const float top = 716.0f - rowHeight * static_cast<float>(i % perColumn);
        std::string title = e.docs.front();
        if (e.docs.size() > 1) title += " … " + e.docs.back().substr(e.docs.back().size() - 1);
        if (e.scale != 1.0f)
            title += "  (at " + std::to_string(static_cast<int>(e.scale * 100 + 0.5f)) + " %)";
        caption(scene, title, {x0 + 312.0f, top - 8.0f}, 11);
        const int moments = e.docs.size() > 1 ? static_cast<int>(e.docs.size()) : 5;
        const float step = std::min(kCell + 6.0f, 624.0f / static_cast<float>(moments));
        for (int k = 0; k < moments; ++k) {
            const std::string& doc = e.docs.size() > 1 ? e.docs[k] : e.docs.front();
            const int d = effectDuration(doc);
            const int frame = e.docs.size() > 1 ? d / 3 : d * (k + 1) / 6;
            const Vec2 topLeft{x0 + 8.0f + k * step, top - 18.0f};
            plate(scene, topLeft, 1, 1, 1.0f);
            effectAt(scene, doc, frame, {topLeft.x + kCell / 2, topLeft.y - kCell / 2}, e);
            caption(scene, e.docs.size() > 1 ? doc.substr(doc.size() - 1) : "f " + std::to_string(frame),
                    {topLeft.x + kCell / 2, topLeft.y - kCell - 6.0f}, 9);
        }
    }
    return scene;
}

}  // namespace

std::vector<std::string> elementSheetNames() {
    std::vector<std::string> names = {"pictures-1", "pictures-2"};
    for (const Group& g : groups()) names.emplace_back(g.name);
    for (const EffectSheet& e : effectSheets()) names.emplace_back(e.name);
    return names;
}

Scene* buildElementSheet(const std::string& name) {
    if (name == "pictures-1" || name == "pictures-2") return pictureSheet(name.back() - '0');
    for (const EffectSheet& e : effectSheets())
        if (name == e.name) return effectSheet(e);
    const auto& all = groups();
    const auto group = std::find_if(all.begin(), all.end(), [&](const Group& g) { return name == g.name; });
    if (group == all.end()) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 26, 60, 255)), -1);
    float top = 714.0f;
    for (const Entry& e : group->entries) top -= row(scene, e, top);
    return scene;
}

}  // namespace preview
