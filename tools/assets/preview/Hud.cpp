#include "Hud.h"

#include <string>

#include "board/BorderSprite.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "level/Level.h"
#include "play/TargetBar.h"

namespace preview {

namespace {

using namespace engine;

constexpr float kCell = 75.0f;
constexpr int kSide = 9;
// Where the play screen puts the middle of the board.
const Vec2 kBoardCentre{710.0f, 360.0f};

Vec2 cellCentre(int r, int c) {
    const float mid = (kSide - 1) * 0.5f;
    return {kBoardCentre.x + (static_cast<float>(c) - mid) * kCell,
            kBoardCentre.y - (static_cast<float>(r) - mid) * kCell};
}

// A square board of plates and plain gems, no three alike in a line.
void addBoard(Scene* scene) {
    Node* plates = Node::create();
    Node* candies = Node::create();
    scene->addChild(plates, 1);
    scene->addChild(candies, 1);
    auto inside = [](int r, int c) { return r >= 0 && c >= 0 && r < kSide && c < kSide; };
    const int dr[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int dc[8] = {0, -1, 0, 1, -1, -1, 1, 1};
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            int bits = 0;
            for (int i = 0; i < 8; ++i)
                if (!inside(r + dr[i], c + dc[i])) bits |= 1 << i;
            if (BorderSprite4* border = BorderSprite4::create("match/elems/cell_border.csb")) {
                border->setBorder(bits);
                border->setPosition(cellCentre(r, c));
                border->setScale(kCell / 102.0f);
                plates->addChild(border);
            }
            Sprite* plate =
                Sprite::create("match/images/board/plate_bg_" + std::to_string((r + c) % 2) + ".png");
            plate->setPosition(cellCentre(r, c));
            plate->setScale(kCell / 101.0f);
            plates->addChild(plate);
            Sprite* gem =
                Sprite::create("match/images/candy/brick" + std::to_string((2 * r + c) % 6 + 1) + "_0.png");
            gem->setPosition(cellCentre(r, c));
            gem->setScale(kCell / 90.0f);
            candies->addChild(gem);
        }
}

// Takes a child out of the screen document and puts it on the scene, as the
// play screen does on a 16:9 screen (where its holders change nothing).
Node* place(Scene* scene, Node* document, const char* name, int z) {
    RefPtr<Node> child = document->getChildByName(name);
    if (!child) return nullptr;
    child->removeFromParentAndCleanup(false);
    scene->addChild(child.get(), z);
    return child.get();
}

// A level part-way through: 17 moves left, a colour goal, a met bear goal and a cup goal.
Level& sampleLevel() {
    static Level level;
    level.info.moveLimited = true;
    level.remaining = 17;
    level.info.scores[0] = 1000;
    level.info.scores[1] = 3000;
    level.info.scores[2] = 6000;
    const int goals[3][2] = {{3, 18}, {9, 5}, {15, 4}};  // (goal id, count): brick3, bear, cup
    level.info.targetCount = 3;
    for (int i = 0; i < 3; ++i) {
        level.info.targets[i].id = goals[i][0];
        level.info.targets[i].remaining = goals[i][1];
        level.info.targets[i].unreserved = goals[i][1];
    }
    return level;
}

void buildPlayScreen(Scene* scene) {
    Node* document = LayoutLoader::createNodeOrPlaceholder("match/scene/GameScene.csb", nullptr);
    place(scene, document, "back", 0);
    Node* panel = place(scene, document, "left_bar", 2);
    place(scene, document, "btn_setting", 2);
    if (auto* level = dynamic_cast<Label*>(place(scene, document, "lbl_level", 2)))
        level->setString("Level 12");
    addBoard(scene);
    if (!panel) return;
    static TargetBar bar;
    (void)bar.initWithLevel(&sampleLevel(), panel);
    bar.updateTarget(1, 0);
    bar.updateScore(1800);  // past the first star: the star flies to its mark
    if (Node* item = panel->getChildByName("item0"))
        if (Node* button = item->getChildByName("button"))
            if (auto* count = dynamic_cast<Label*>(button->getChildByName("lbl_count")))
                count->setString("3");
}

// A document frozen at `frame` of its timeline.
Node* frozen(Scene* scene, const std::string& doc, int frame, Vec2 at, int z) {
    Timeline* timeline = nullptr;
    Node* node = LayoutLoader::createNodeOrPlaceholder(doc, &timeline);
    node->setPosition(at);
    scene->addChild(node, z);
    if (timeline) {
        node->runAction(timeline);
        timeline->gotoFrameAndPause(frame);
    }
    return node;
}

void buildPraise(Scene* scene) {
    Node* back = LayoutLoader::createNodeOrPlaceholder("match/scene/GameScene.csb", nullptr);
    place(scene, back, "back", 0);
    // The banners stand at the board's middle; these copies are shifted up and down.
    const char* const names[] = {"brilliant", "excellent", "luxurious"};
    for (int i = 0; i < 3; ++i) {
        RefPtr<Timeline> probe = LayoutLoader::createTimeline("match/effects/GameScene_effects.csb");
        const AnimationInfo info = probe->getAnimationInfo(names[i]);
        frozen(scene, "match/effects/GameScene_effects.csb", (info.startIndex + info.endIndex) / 2,
               {-120.0f, 200.0f - 200.0f * static_cast<float>(i)}, 3);
    }
    frozen(scene, "match/effects/update_target.csb", 8, {1120, 560}, 3);
    Node* character = frozen(scene, "match/scene/character.csb", 138, {1120, 300}, 3);
    character->setScale(1.5f);
    frozen(scene, "match/scene/character.csb", 20, {1120, 100}, 3);
}

}  // namespace

Scene* buildHudScene(bool praise) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const char* sheet :
         {"match/images/img_ui.plist", "match/images/img_hud.plist", "match/images/img_board.plist"})
        (void)frames->addSpriteFramesWithFile(sheet);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 107, 162, 255)), -1);
    if (praise)
        buildPraise(scene);
    else
        buildPlayScreen(scene);
    return scene;
}

}  // namespace preview
