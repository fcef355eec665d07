// The dialogs' documents as the game shows them, for glimmerby-content-preview
// --dialogs: each on the dimmed screen, with the texts and states the game would
// set (a met goal, a chosen start item, a missing booster), its timeline caught at
// a moment of its looping part. Without a name, all of them on one contact sheet
// of thirds; with a name ("LevelStartDlg"), that one at full size.
#include "Dialogs.h"

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Timeline.h"
#include "support/Util.h"

namespace preview {

namespace {

using namespace engine;

struct Shot {
    const char* document;
    const char* animation;  // played and frozen `frame` frames in; empty: the whole timeline
    int frame;
};

const Shot kShots[] = {
    {"LevelStartDlg", "", 20},
    {"StartGoalsDlg", "", 35},
    {"EndGoalsDlg", "", 0},
    {"OutofMovesDlg", "", 30},
    {"LevelCompleteDlg", "normal", 30},
    {"SettingDlg", "", 35},
    {"BuyBoosterDlg", "", 0},
    {"BuyCoinDlg", "", 0},
    {"LevelCompleteDlg", "close", 18},
};

void setText(Node* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(pro::Util::getChildByName(root, name))) label->setString(text);
}

void show(Node* root, const char* name, bool shown) {
    if (Node* node = pro::Util::getChildByName(root, name)) node->setVisible(shown);
}

// What the dialogs' code would have set by the time the player sees them.
void fillIn(const std::string& document, Node* root) {
    if (document == "LevelStartDlg") {
        setText(root, "lbl_title", "Level 12");
        Node* second = pro::Util::getChildByName(root, "item1");
        show(second, "selected", true);
        Node* third = pro::Util::getChildByName(root, "item2");
        show(third, "num_bg", false);
        show(third, "lbl_count", false);
        show(third, "plus", true);
    } else if (document == "OutofMovesDlg") {
        Node* met = pro::Util::getChildByName(root, "target1");
        for (const char* open : {"count", "left"}) show(met, open, false);
        for (const char* done : {"check", "done", "all"}) show(met, done, true);
        setText(pro::Util::getChildByName(root, "target0"), "count", "7");
        setText(pro::Util::getChildByName(root, "target2"), "count", "2");
        show(root, "try1", false);
        show(root, "try3", true);
        setText(root, "lbl_coin", "800");
        for (const char* video : {"btn_continue_video", "imgvideobg", "video_icon"}) show(root, video, true);
    } else if (document == "BuyBoosterDlg") {
        setText(root, "lbl_title", "Colour bomb");
    }
}

// Particles that have been running for a second, as they would be on screen.
void warmUp(Node* node) {
    if (auto* particles = dynamic_cast<ParticleSystem*>(node))
        for (int i = 0; i < 60; ++i) particles->update(1.0f / 60.0f);
    for (Node* child : node->getChildren()) warmUp(child);
}

Node* dialog(const Shot& shot) {
    const std::string path = std::string("match/scene/") + shot.document + ".csb";
    Timeline* timeline = nullptr;
    Node* root = LayoutLoader::createNodeWithTimeline(path, &timeline);
    if (!root) return Node::create();
    if (timeline) {
        root->runAction(timeline);
        int frame = shot.frame;
        if (*shot.animation) frame += timeline->getAnimationInfo(shot.animation).startIndex;
        timeline->gotoFrameAndPause(frame);
    }
    fillIn(shot.document, root);
    warmUp(root);
    return root;
}

// The play screen behind a dialog, dimmed by the popup's mask (black, alpha 120).
Node* backdrop(const Size& size) {
    Node* holder = Node::create();
    holder->addChild(LayerColor::create(Color4B(52, 44, 96, 255), size.width, size.height));
    holder->addChild(LayerColor::create(Color4B(0, 0, 0, 120), size.width, size.height));
    return holder;
}

}  // namespace

Scene* buildDialogScene(const std::string& only) {
    Scene* scene = Scene::create();
    if (!only.empty()) {
        scene->addChild(backdrop({1280, 720}));
        for (const Shot& shot : kShots)
            if (only == shot.document) {
                scene->addChild(dialog(shot));
                break;
            }
        return scene;
    }
    // A contact sheet: three rows of three, each dialog at a third of the design area.
    constexpr float kThird = 1.0f / 3.0f;
    int i = 0;
    for (const Shot& shot : kShots) {
        const float x = static_cast<float>(i % 3) * 1280.0f * kThird;
        const float y = 720.0f - static_cast<float>(i / 3 + 1) * 720.0f * kThird;
        Node* cell = Node::create();
        cell->setPosition(x, y);
        cell->setScale(kThird);
        cell->addChild(backdrop({1276, 716}));
        cell->addChild(dialog(shot));
        scene->addChild(cell);
        ++i;
    }
    return scene;
}

}  // namespace preview
