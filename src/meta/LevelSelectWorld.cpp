// The level map's landscape: the pieces and their slots, where a level sits, the
// open part of the map, and the recycling of the pieces while the map scrolls.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ActionsInterval.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"

namespace {

// createWorld needs "seg1" to "seg12" in the layout and gives up when one is missing. BgSegment
// indices run from 0, so "seg1" becomes index 0.
constexpr int kPieceCount = 12;
constexpr float kViewWidth = 1280.0f;
constexpr float kViewHeight = 720.0f;
constexpr int kWorldZOrder = 1;  // below the overlay
constexpr int kMapLockZOrder = 2001;
// One above the cloud, so the indicator stays visible where the two overlap.
constexpr int kIndicatorZOrder = 2002;
constexpr float kIndicatorScale = 0.5f;
// How far the cloud's right edge lies beyond the content's right end; refresh works the cloud's
// centre out from it.
constexpr float kMapLockOverhang = 100.0f;
constexpr uint8_t kMapLockFadedOpacity = 125;
constexpr float kMapLockFadeSeconds = 0.3f;

}  // namespace

// ---------------------------------------------------------------- LevelButton

LevelButton::LevelButton(engine::Button* widget) : button(widget) {
    engine::Node* slot = widget->getParent();
    label = DialogParts::findLabel(slot, "label");
    imgSilver = DialogParts::find(slot, "img_silver");
    imgGold = DialogParts::find(slot, "img_gold");
    imgBlue = DialogParts::find(slot, "img_blue");
    bg3Star = DialogParts::find(slot, "bg_3star");
    for (int k = 0; k < 3; ++k) starSprites[k] = DialogParts::find(slot, "star" + std::to_string(k + 1));
}

// A slot is reused for many levels, so each look is set both ways here; one that was only switched
// on would stay from the level shown before. With top level 5, level 4 with two stars is blue with
// two stars lit, level 5 is blue without stars, and level 6 is silver and disabled.
void LevelButton::setLevel(int n) {
    // The tag is written even when the slot is then hidden, which is why findButton checks
    // visibility as well as the tag.
    button->setTag(n);
    engine::Node* slot = button->getParent();
    if (n < 1 || n > pro::LevelManager::getInstance()->getLevelCount()) {
        slot->setVisible(false);
        return;
    }
    slot->setVisible(true);
    DialogParts::setText(label, std::to_string(n));
    const GameData* data = GameData::getInstance();
    const int top = data->getTopLevel();
    const int stars = data->getLevelStar(n);
    const bool passed = n < top;
    button->setEnabled(n <= top);
    DialogParts::setVisible(imgSilver, n > top);
    DialogParts::setVisible(imgGold, passed && stars == GameData::kMaxStars);
    DialogParts::setVisible(imgBlue, n == top || (passed && stars < GameData::kMaxStars));
    DialogParts::setVisible(bg3Star, passed);
    for (int k = 0; k < 3; ++k) DialogParts::setVisible(starSprites[k], passed && stars >= k + 1);
}

// ---------------------------------------------------------------- BgSegment

BgSegment::BgSegment(int index_, engine::Node* node_) : index(index_), node(node_) {
    // A slot without a "button" widget is left out of `buttons`, so it takes no level number and
    // does not count towards worldLevelCount.
    const auto addButton = [this](engine::Node* slot) {
        auto* widget = dynamic_cast<engine::Button*>(DialogParts::find(slot, "button"));
        if (!widget) return;
        // The map is looked up at the moment of the click and nothing is captured, so the listener
        // holds no pointer to a map that may be gone.
        widget->addClickEventListener([](engine::Ref* sender) {
            if (LevelSelectScene::_instance)
                LevelSelectScene::_instance->onSelectLevel(static_cast<engine::Button*>(sender));
        });
        buttons.push_back(std::make_unique<LevelButton>(widget));
    };
    // Two layouts are accepted: slots under a "level" node, with optional decorations under "ani",
    // or slots as direct children. The order of the children is the order of the levels.
    if (engine::Node* level = node->getChildByName("level")) {
        for (engine::Node* slot : level->getChildren()) addButton(slot);
        if (engine::Node* ani = node->getChildByName("ani"))
            for (engine::Node* decoration : ani->getChildren())
                anims.push_back({decoration, engine::Timeline::findOnNode(decoration)});
    } else {
        for (engine::Node* slot : node->getChildren()) addButton(slot);
    }
}

float BgSegment::width() const { return node->getContentSize().width * node->getScaleX(); }

// The slot's position is relative to its own parent, so the "level" node's position is added when
// there is one, and the piece's scale is applied to the sum. With scale 2, "level" at x 10 and the
// slot at x 50, the result is 120.
engine::Vec2 BgSegment::slotPosition(int i) const {
    const engine::Node* slot = buttons[static_cast<size_t>(i)]->button->getParent();
    engine::Vec2 at = slot->getPosition();
    if (slot->getParent() != node) at = at + slot->getParent()->getPosition();
    return {at.x * node->getScaleX(), at.y * node->getScaleY()};
}

// Called for a piece each time it is moved or the map jumps; comparing with shownFirstLevel spares
// the re-labelling when the numbers are unchanged. Force is for changed stars or a changed top
// level, which firstLevel does not reveal.
void BgSegment::refresh(bool force) {
    if (firstLevel != shownFirstLevel || force) {
        for (int i = 0; i < buttonCount(); ++i) buttons[static_cast<size_t>(i)]->setLevel(firstLevel + i);
        shownFirstLevel = firstLevel;
    }
    // A decoration that is still running is left alone, so repeated calls do not throw it back to
    // its first frame.
    for (const Decoration& d : anims)
        if (d.timeline && d.node->getNumberOfRunningActions() == 0) {
            d.node->runAction(d.timeline);
            d.timeline->gotoFrameAndPlay(0, true);
        }
}

// ---------------------------------------------------------------- building the world

bool LevelSelectScene::createWorld() {
    engine::RefPtr<engine::Node> doc = engine::LayoutLoader::createNode(kWorldPath);
    if (!doc) {
        engine::logError("the level map's landscape %s cannot be built", kWorldPath);
        return false;
    }
    scrollView = engine::ScrollView::create(engine::Size(kViewWidth, kViewHeight));
    scrollView->setDirection(engine::ScrollDirection::Horizontal);
    scrollView->setDelegate(this);
    addChild(scrollView, kWorldZOrder);

    // Moves a named child from the loaded document to the scroll view, or returns null when the
    // document lacks it.
    const auto take = [this, &doc](const std::string& name, int z) -> engine::Node* {
        engine::Node* child = doc->getChildByName(name);
        if (!child) return nullptr;
        // Holds a reference while the child has no parent; without it, removeChild could drop the
        // last one and free the node before addChild.
        engine::RefPtr<engine::Node> keep(child);
        doc->removeChild(child, false);
        scrollView->addChild(child, z);
        return child;
    };
    engine::Node* seg0 = take("seg0", 0);
    if (!seg0) {
        engine::logError("the level map's landscape %s has no seg0", kWorldPath);
        return false;
    }
    seg0Width = seg0->getContentSize().width * seg0->getScaleX();
    // Positions are those of a piece's middle, here and in the recycling, hence the half widths.
    // "seg0" covers x from 0 to seg0Width.
    seg0->setPosition(seg0Width / 2, kViewHeight / 2);
    float x = seg0Width;
    worldLevelCount = 0;
    for (int i = 1; i <= kPieceCount; ++i) {
        engine::Node* node = take("seg" + std::to_string(i), 0);
        if (!node) {
            engine::logError("the level map's landscape %s has no seg%d", kWorldPath, i);
            return false;
        }
        auto segment = std::make_unique<BgSegment>(i - 1, node);
        // One more than the slots of the pieces before: after a first piece with 10 slots, the
        // next starts at level 11.
        segment->firstLevel = worldLevelCount + 1;
        const float w = segment->width();
        node->setPosition(x + w / 2, kViewHeight / 2);
        x += w;
        worldLevelCount += segment->buttonCount();
        segments.push_back(segment.get());
        // `segments` is rotated as pieces move, while this list keeps its order, so the offsets
        // worked out from it stay the same wherever the pieces are.
        byIndex_.push_back(segment.get());
        owned_.push_back(std::move(segment));
    }
    worldWidth = x - seg0Width;
    // Rule kept from here on: recycleShift is -worldWidth / 3 minus the distance from the end of
    // "seg0" to the left end of the leftmost piece. That distance is 0 now, so any code that moves
    // pieces must change recycleShift by the same amount the other way.
    recycleShift = -worldWidth / 3;

    mapLock = dynamic_cast<engine::Sprite*>(take("maplock", kMapLockZOrder));
    indicator = engine::Sprite::createWithSpriteFrameName(kIndicatorFrame);
    if (indicator) {
        // The anchor is the middle of the lower edge, so the picture stands on the point it is
        // placed at.
        indicator->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        indicator->setScale(kIndicatorScale);
        scrollView->addChild(indicator, kIndicatorZOrder);
    }
    return true;
}

// ---------------------------------------------------------------- where a level sits

float LevelSelectScene::getOffsetForLevel(int n, int* pieceIndex) const {
    return getPositionForLevel(n, pieceIndex).x;
}

// Levels repeat over the pieces every worldLevelCount levels, so n splits into q whole passes and
// a rest r that is walked through the pieces. With 12 pieces of 10 slots, level 145 gives q = 1
// and r = 25; two pieces are passed, r becomes 5, and the result is the fifth slot of piece 2, one
// worldWidth further on. Without pieces or for n below 1 the result is {0, 0}.
engine::Vec2 LevelSelectScene::getPositionForLevel(int n, int* pieceIndex) const {
    if (pieceIndex) *pieceIndex = 0;
    const int total = worldLevelCount;
    if (total <= 0 || n <= 0 || byIndex_.empty()) return {0, 0};
    const int q = n / total;
    int r = n % total;
    float offset = worldWidth * static_cast<float>(q);
    // A multiple of the total belongs to the end of a pass: level 120 of 120 gives q = 1, so the
    // offset is measured back from the end of that pass.
    if (r == 0) {
        // the last slot of the last piece of the pass before
        const BgSegment* last = byIndex_.back();
        const engine::Vec2 slot = last->slotPosition(last->buttonCount() - 1);
        if (pieceIndex) *pieceIndex = last->index;
        return {offset - (last->width() - slot.x), slot.y};
    }
    size_t i = 0;
    // The comparison is strict, so a piece's last slot stays with it: r = 10 in a piece of 10 is
    // slot 9, counted from 0. Since r is below the total, the walk ends before it wraps round.
    while (r > byIndex_[i]->buttonCount()) {
        offset += byIndex_[i]->width();
        r -= byIndex_[i]->buttonCount();
        i = (i + 1) % byIndex_.size();
    }
    const engine::Vec2 slot = byIndex_[i]->slotPosition(r - 1);
    if (pieceIndex) *pieceIndex = byIndex_[i]->index;
    return {offset + slot.x, slot.y};
}

LevelButton* LevelSelectScene::findButton(int n) const {
    for (const BgSegment* segment : segments)
        for (const auto& b : segment->buttons)
            if (b->button->getTag() == n && b->button->getParent()->isVisible()) return b.get();
    return nullptr;
}

// Rounds the top level up to a whole block, capped by the catalogue: top 10 gives 10, top 11 gives
// 20, and top 95 of 97 levels gives 97.
int LevelSelectScene::getLastOpenLevel() const {
    const int top = gameData->getTopLevel();
    return std::min((top - 1) / kBlockLevels * kBlockLevels + kBlockLevels, levelManager->getLevelCount());
}

// ---------------------------------------------------------------- the open part and scrolling

void LevelSelectScene::refresh(bool /*animated*/) {
    if (!scrollView) return;
    const int count = levelManager->getLevelCount();
    const int last = getLastOpenLevel();
    // The named label doubles as a mark that the picture was already changed, so later refreshes
    // do not add a second one.
    if (mapLock && last > count - kBlockLevels && !mapLock->getChildByName("lbl_soon")) {
        (void)mapLock->setTexture(kComingSoonPicture);
        // on the cloud's ribbon, in the part of the cloud that shows; the cloud is
        // drawn at half size and shown at twice it, the words at their own size
        engine::Label* soon = engine::Label::createWithSystemFont("More levels\nsoon!", "", 28);
        soon->setName("lbl_soon");
        soon->setAlignment(engine::TextHAlignment::Center);
        soon->setScale(1.0f / mapLock->getScaleX());
        // The label is the cloud's child, so its position is scaled with it. Dividing by the scale
        // puts it 160 points from the cloud's left edge on the map: at scale 2, x is 80.
        soon->setPosition(160.0f / mapLock->getScaleX(), mapLock->getContentSize().height / 2 + 2);
        mapLock->addChild(soon);
    }
    const float contentWidth = std::floor(getOffsetForLevel(last) + seg0Width) + kTailWidth;
    // Must come before gotoLevel, which limits its target to the content size.
    scrollView->setContentSize(engine::Size(contentWidth, kViewHeight));
    if (mapLock)
        mapLock->setPosition(
            contentWidth - mapLock->getContentSize().width * mapLock->getScaleX() / 2 + kMapLockOverhang,
            kViewHeight / 2);
    const Level* current = Level::getCurrent();
    gotoLevel(current ? current->number : gameData->getTopLevel());
    // Forced, because stars or the top level may have changed while the pieces kept their levels.
    for (BgSegment* segment : segments) segment->refresh(true);
}

// dx and levelDelta must stand for the same number of whole passes, or slots would show levels
// that do not belong to their place. The caller corrects recycleShift and re-labels the pieces.
void LevelSelectScene::moveAllPieces(float dx, int levelDelta) {
    for (BgSegment* segment : segments) {
        segment->node->setPositionX(segment->node->getPositionX() + dx);
        segment->firstLevel += levelDelta;
    }
}

void LevelSelectScene::gotoLevel(int n) {
    if (!scrollView) return;
    // Kept at 0 or more, as std::clamp needs a lower bound that is not above the upper one.
    const float maxX = std::max(0.0f, scrollView->getContentSize().width - kViewWidth);
    const float x = std::clamp(getOffsetForLevel(n) + seg0Width - kLevelViewX, 0.0f, maxX);
    const float s = x + recycleShift;
    // Far jumps are made in whole passes, which keep the pieces' order and change only their place
    // and levels. With s at 2.5 times worldWidth, k is 2 and half a pass is left; rests below one
    // pass are for scrollViewDidScroll to settle piece by piece.
    if (s > worldWidth) {
        const int k = static_cast<int>(s / worldWidth);
        moveAllPieces(static_cast<float>(k) * worldWidth, k * worldLevelCount);
        recycleShift -= static_cast<float>(k) * worldWidth;
    } else if (s < -worldWidth) {
        const int k = static_cast<int>(-s / worldWidth);
        moveAllPieces(-static_cast<float>(k) * worldWidth, -k * worldLevelCount);
        recycleShift += static_cast<float>(k) * worldWidth;
    }
    // The container moves against the view, so scrolling right by x is a negative offset.
    scrollView->setContentOffset(engine::Vec2(-x, 0), false);
    for (BgSegment* segment : segments) segment->refresh(false);
}

void LevelSelectScene::updateMapLockFade(bool pastEnd) {
    // Scrolling reports over and over; acting only on a change keeps the fade from being restarted
    // each time.
    if (!mapLock || pastEnd == lockFaded_) return;
    lockFaded_ = pastEnd;
    // A fade still running would otherwise go on changing the opacity after it was set back to
    // 255.
    mapLock->stopAllActions();
    if (pastEnd)
        mapLock->runAction(engine::FadeTo::create(kMapLockFadeSeconds, kMapLockFadedOpacity));
    else
        mapLock->setOpacity(255);
}

void LevelSelectScene::scrollViewDidScroll(engine::ScrollView* view) {
    const engine::Vec2 offset = view->getContentOffset();
    if (offset.x > 0) {
        view->setContentOffset(engine::Vec2(0, 0), false);  // nothing left of the start
        return;
    }
    // Beyond the right end of the content, with half a point of tolerance so that rounding at the
    // very end does not count.
    updateMapLockFade(offset.x < view->minContainerOffset().x - 0.5f);
    if (segments.empty()) return;
    // The same sum as s in gotoLevel, since the scrolled distance is -offset.x. Both loops lower
    // or raise d and recycleShift together, so d stays true after each move.
    float d = recycleShift - offset.x;
    const float limit = worldWidth / 3 - seg0Width;
    // Example: twelve pieces and "seg0", each 1000 wide, give worldWidth 12000, limit 3000 and a
    // starting recycleShift of -4000. At scroll 7000 d reaches 3000, the leftmost piece goes to
    // the right end, and d becomes 2000 and recycleShift -5000; the next move comes at 8000.
    while (d >= limit) {
        BgSegment* first = segments.front();
        const BgSegment* last = segments.back();
        first->node->setPositionX(last->node->getPositionX() + last->width() / 2 + first->width() / 2);
        first->firstLevel = last->firstLevel == 0 ? 1 : last->firstLevel + last->buttonCount();
        // Keeps `segments` in left-to-right order. `first` still points to the moved piece, which
        // is now at the back.
        std::rotate(segments.begin(), segments.begin() + 1, segments.end());
        first->refresh(false);
        d -= first->width();
        recycleShift -= first->width();
    }
    // The way back, due when the view's left edge reaches the left end of the leftmost piece: in
    // the example above, at scroll 2000 after one move. The two limits lie far apart, so small
    // movements do not shuttle a piece to and fro. The level check stops pieces from being put
    // before level 1.
    while (d < 0 && -d >= limit && segments.front()->firstLevel > 1) {
        BgSegment* last = segments.back();
        const BgSegment* first = segments.front();
        last->node->setPositionX(first->node->getPositionX() - first->width() / 2 - last->width() / 2);
        // Counted back from the right-hand neighbour: if that starts at level 11 and this piece
        // has 10 slots, it starts at 1.
        last->firstLevel = first->firstLevel - last->buttonCount();
        std::rotate(segments.rbegin(), segments.rbegin() + 1, segments.rend());
        last->refresh(false);
        d += last->width();
        recycleShift += last->width();
    }
}
