// The dialogs' documents as the game shows them, for glimmerby-content-preview
// --dialogs: each on the dimmed screen, with the texts and states the game would
// set (a met goal, a chosen start item, a missing booster), its timeline caught at
// a moment of its looping part. Without a name, all of them on one contact sheet
// (a quarter of the design area each, drawn at 1920 x 1080 so the texts read);
// with a name ("LevelStartDlg"), that one at full size.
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
    const char* caption;
    const char* timelineOf = nullptr;  // another document's timeline run on this one
};

const Shot kShots[] = {
    {"LevelStartDlg", "", 20, "LevelStartDlg"},
    {"LevelStartDlg", "", 20, "LevelStartDlg (retry)", "match/scene/StartGoalsDlg.csb"},
    {"StartGoalsDlg", "", 35, "StartGoalsDlg"},
    {"EndGoalsDlg", "", 0, "EndGoalsDlg"},
    {"OutofMovesDlg", "", 30, "OutofMovesDlg"},
    {"LevelCompleteDlg", "normal", 30, "LevelCompleteDlg (normal)"},
    {"LevelCompleteDlg", "close", 18, "LevelCompleteDlg (close)"},
    {"SettingDlg", "", 35, "SettingDlg"},
    {"BuyBoosterDlg", "", 0, "BuyBoosterDlg"},
    {"BuyCoinDlg", "", 0, "BuyCoinDlg"},
    {"RateDlg", "", 15, "RateDlg"},
    {"ExitGameDlg", "", 0, "ExitGameDlg"},
};

void setText(Node* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(pro::Util::getChildByName(root, name))) label->setString(text);
}

void show(Node* root, const char* name, bool shown) {
    if (Node* node = pro::Util::getChildByName(root, name)) node->setVisible(shown);
}

// What the dialogs' code would have set by the time the player sees them.
void fillIn(const std::string& document, Node* root) {
    if (document == "LevelStartDlg") {  // the retry dialog looks the same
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
    if (shot.timelineOf) timeline = LayoutLoader::createTimeline(shot.timelineOf);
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
    // A contact sheet: three rows of four, each dialog at a quarter of the design
    // area with its name below it.
    constexpr float kQuarter = 0.25f;
    constexpr float kCellHeight = 240.0f;
    int i = 0;
    for (const Shot& shot : kShots) {
        const float x = static_cast<float>(i % 4) * 320.0f;
        const float y = 720.0f - static_cast<float>(i / 4 + 1) * kCellHeight;
        Node* cell = Node::create();
        cell->setPosition(x, y + 40.0f);
        cell->setScale(kQuarter);
        cell->addChild(backdrop({1272, 712}));
        cell->addChild(dialog(shot));
        scene->addChild(cell);
        Label* caption = Label::createWithSystemFont(shot.caption, "", 11);
        caption->setPosition(x + 160.0f, y + 20.0f);
        scene->addChild(caption);
        ++i;
    }
    return scene;
}

}  // namespace preview
