#include "Elements.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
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
          {"umbrella_1",
           2,
           2,
           2,
           90,
           {"umbrella_1", "umbrella_2", "umbrella_3", "umbrella_51", "umbrella_52", "umbrella_61",
            "umbrella_62", "umbrella_70"}}}},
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
// match/images/candy/elem/, the balloons, coloured padlocks, colour rugs, stones and statues), at play
// size, with its name; `page` 1 or 2.
Scene* pictureSheet(int page) {
    const std::string atlas = FileUtils::getInstance()->getStringFromFile("match/images/img_candy.plist");
    const std::regex frame(
        R"re("(match/images/candy/(elem/[^"]+|balloon_\d|padlock/ColorLock_\d|DyeRug_\d|Stone_\d|statue_\d)\.png)")re");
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
            caption(scene, label.substr(0, label.size() - 4), {x + w / 2, top - 8.0f}, 10);
            sprite->setScale(scale);
            sprite->setPosition(x + w / 2, top - 18.0f - size.height * scale / 2);
            scene->addChild(sprite, 1);
        }
        x += w + 6.0f;
    }
    return scene;
}

}  // namespace

std::vector<std::string> elementSheetNames() {
    std::vector<std::string> names = {"pictures-1", "pictures-2"};
    for (const Group& g : groups()) names.emplace_back(g.name);
    return names;
}

Scene* buildElementSheet(const std::string& name) {
    if (name == "pictures-1" || name == "pictures-2") return pictureSheet(name.back() - '0');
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
