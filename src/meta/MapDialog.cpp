/*
 * Shows the level catalogue as a column of chapters, built once in init from the bottom up, with
 * locks and star totals taken from the saved game. Each row is made by addChapter, which also
 * keeps its node in rows_ so that the star text and the button can be found again by chapter
 * number. Tapping an unlocked chapter closes the dialog, makes the chapter's first level current
 * and has the live map refresh itself, in that order. The dialog waits one window width to the
 * right before it is shown; the show and close actions move it by that same width.
 */
#include "meta/MapDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/ActionEase.h"
#include "engine/ActionsInterval.h"
#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "level/LevelManager.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "support/Util.h"

namespace {

constexpr const char* kSlice = "match/images/mapnav/slide_scene_slice.png";
constexpr const char* kLine = "match/images/mapnav/map_line.png";
constexpr const char* kBadge = "match/images/mapnav/map_level.png";
constexpr const char* kFont = "match/fonts/fnt_common.fnt";
constexpr float kSliceStep = 124.0f;
// At kSliceStep points a slice, this many slices cover about 220 points of the list.
constexpr float kSlicesPerChapter = 1.7741935f;

// Callers check the result for null and leave that picture out, so a missing frame does not stop
// the list from being built.
engine::Sprite* frameSprite(const char* frame) { return engine::Sprite::createWithSpriteFrameName(frame); }

}  // namespace

MapDialog* MapDialog::create() { return engine::createObject<MapDialog>(); }

bool MapDialog::init() {
    if (!initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    setCloseOnBack(true);
    engine::Node* root = DialogParts::loadLayout(this, kLayoutPath, nullptr);
    engine::Button* btnClose = DialogParts::findButton(root, "btn_close");
    DialogParts::onClick(btnClose,
                         [this, btnClose] { pro::Util::doButtonClick(btnClose, [this] { close(); }); });

    scroll_ = dynamic_cast<engine::ScrollView*>(DialogParts::find(root, "scroll"));
    if (!scroll_) return true;  // the layout's hole shows; nothing to list
    scroll_->setViewSize(engine::Size(kListWidth, kListHeight));
    const int count = pro::LevelManager::getInstance()->getLevelCount();
    // Rounded up, so a last chapter with fewer levels still gets a row: at 10 levels a chapter, 95
    // levels make 10 chapters.
    chapters_ = (count + kChapterLevels - 1) / kChapterLevels;
    // A short catalogue still fills the list: its rows sit at the bottom.
    const float height = std::max(static_cast<float>(chapters_ + 1) * kRowHeight, kListHeight);
    engine::Node* content = engine::Node::create();
    content->setContentSize(engine::Size(kListWidth, height));
    scroll_->addChild(content);
    scroll_->setContentSize(engine::Size(kListWidth, height));

    // The larger of two counts: one from the number of levels with 3 to spare, one from the
    // height. The second matters for a short catalogue, where the list is taller than its
    // chapters: a height of 1000 needs 9 slices of 124 points, plus 1.
    const int slices = std::max(
        static_cast<int>(std::ceil(static_cast<float>(count) / kChapterLevels * kSlicesPerChapter)) + 3,
        static_cast<int>(std::ceil(height / kSliceStep)) + 1);
    for (int k = 0; k < slices; ++k)
        if (engine::Sprite* slice = frameSprite(kSlice)) {
            // The anchor matches the x of 80 set next, so a slice as wide as the list has its left
            // edge at 0.
            slice->setAnchorPoint(engine::Vec2(80.0f / kListWidth, 0));
            slice->setPosition(80, static_cast<float>(k) * kSliceStep);
            content->addChild(slice);
        }
    for (int i = 0; i < chapters_; ++i) addChapter(content, i, count);

    // Open at the top level's chapter: 100 % is the bottom of the list.
    const int top = GameData::getInstance()->getTopLevel();
    const float percent = 100.0f - (static_cast<float>((top + kChapterLevels - 1) / kChapterLevels - 1) /
                                    static_cast<float>(chapters_ + 1)) *
                                       100.0f;
    const float minY = scroll_->minContainerOffset().y;
    scroll_->setContentOffset(engine::Vec2(0, minY * percent / 100.0f), false);
    return true;
}

// Builds row i, counted from 0, whose lower edge is at i * kRowHeight. The row is spread over
// several children of `content`: line, badge and road are added beside the layout node, not inside
// it.
void MapDialog::addChapter(engine::Node* content, int i, int count) {
    const int first = i * kChapterLevels + 1;
    // The last chapter may be short: at 10 levels a chapter and 95 in all, i = 9 gives first = 91
    // and n = 5.
    const int n = std::min(kChapterLevels, count - first + 1);
    const float y = static_cast<float>(i) * kRowHeight;
    // A chapter opens as soon as the top level reaches its first level.
    const bool locked = GameData::getInstance()->getTopLevel() < first;

    if (engine::Sprite* line = frameSprite(kLine)) {
        line->setAnchorPoint(engine::Vec2(0, 0.5f));
        // On the row's upper edge. For the last chapter that is where the additional row in the
        // content's height begins, so the line is not cut off.
        line->setPosition(80, y + kRowHeight);
        line->setScaleX(1.7f);
        content->addChild(line);
    }
    engine::Node* node = engine::LayoutLoader::createNodeOrPlaceholder(kNodePath);
    node->setPosition(-10, y + kRowHeight / 2);
    content->addChild(node, 1);
    // Relies on init calling this with i rising from 0 without gaps, so that the position in rows_
    // is the chapter number.
    rows_.push_back(node);

    if (engine::Sprite* badge = frameSprite(kBadge)) {
        // Badges alternate between two x positions, odd chapters to the right; the road's "a" and
        // "b" pictures follow the same parity.
        badge->setPosition(i % 2 ? 250.0f : 170.0f, y + kRowHeight);
        // The badge carries the chapter's last level, not its first. From 100 on, the number is
        // drawn smaller to make room for the third digit.
        const int lastLevel = std::min(count, first + kChapterLevels - 1);
        engine::Label* number = engine::Label::createWithBMFont(kFont, std::to_string(lastLevel));
        if (number) {
            number->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
            number->setScale(lastLevel >= 100 ? 0.5f : 0.6f);
            badge->addChild(number);
        }
        content->addChild(badge, 1);
    }

    engine::Button* button = DialogParts::findButton(node, "btn_mapnav");
    // Five landmark pictures take turns: chapters 0 to 4 use 1 to 5, and chapter 5 uses 1 again.
    if (button)
        button->loadTextureNormal(
            "match/images/mapnav/BC_landmark_symbol_" + std::to_string(i % 5 + 1) + ".png",
            engine::TextureResType::Plist);
    // For example, a locked chapter 3 uses "map_road_0b.png" and an open chapter 2 uses
    // "map_road_1a.png".
    const std::string road =
        std::string("match/images/mapnav/map_road_") + (locked ? "0" : "1") + (i % 2 ? "b" : "a") + ".png";
    if (engine::Sprite* path = frameSprite(road.c_str())) {
        path->setAnchorPoint(engine::Vec2(0.5f, 0));
        path->setPosition(200, y);
        content->addChild(path);
    }
    engine::Label* stars = DialogParts::findLabel(DialogParts::find(node, "label_star"), "lbl_starnumber");
    char text[48];
    const int won = locked ? 0 : GameData::getInstance()->getTotalStar(first, first + n - 1);
    // Three stars a level, so an open chapter of 5 levels with 7 stars won reads "7 / 15"; a
    // locked one reads 0 without asking for the total.
    std::snprintf(text, sizeof text, "%d / %d", won, 3 * n);
    DialogParts::setText(stars, text);
    // Placed after the star text, so a row without a button still shows its stars.
    if (!button) return;
    button->setEnabled(!locked);
    if (!locked)
        DialogParts::onClick(
            button, [this, button, i] { pro::Util::doButtonClick(button, [this, i] { openChapter(i); }); });
}

// The level must be current before the map refreshes, because refresh scrolls to the current
// level. When the level manager refuses it, the dialog is closed all the same and the map stays
// where it was.
void MapDialog::openChapter(int chapter) {
    close();
    if (!pro::LevelManager::getInstance()->setCurrentLevel(chapter * kChapterLevels + 1)) return;
    if (LevelSelectScene::_instance) LevelSelectScene::_instance->refresh(false);
}

void MapDialog::onBeforeShow(engine::Node* /*parent*/) {
    // The show action moves by a distance, not to a place, so it ends at x 0 only from this
    // starting point.
    setPosition(engine::Director::getInstance()->getWinSize().width, 0);
}

engine::FiniteTimeAction* MapDialog::getDefaultShowAction() {
    const float width = engine::Director::getInstance()->getWinSize().width;
    return engine::EaseBounceIn::create(engine::MoveBy::create(kSlideSeconds, engine::Vec2(-width, 0)));
}

engine::FiniteTimeAction* MapDialog::getDefaultCloseAction() {
    const float width = engine::Director::getInstance()->getWinSize().width;
    return engine::EaseBounceOut::create(engine::MoveBy::create(kSlideSeconds, engine::Vec2(width, 0)));
}

// Chapters count from 0. An empty string stands for a number out of range or a row without the
// label.
std::string MapDialog::getStarText(int chapter) const {
    if (chapter < 0 || chapter >= static_cast<int>(rows_.size())) return {};
    const engine::Label* label = DialogParts::findLabel(
        DialogParts::find(rows_[static_cast<size_t>(chapter)], "label_star"), "lbl_starnumber");
    return label ? label->getString() : std::string();
}

// Null for a chapter out of range, and also when the row's layout has no such button.
engine::Button* MapDialog::getChapterButton(int chapter) const {
    if (chapter < 0 || chapter >= static_cast<int>(rows_.size())) return nullptr;
    return DialogParts::findButton(rows_[static_cast<size_t>(chapter)], "btn_mapnav");
}
