/*
 * Shows one tutorial step as a dark veil with holes over the highlighted cells and an optional
 * speech box, and decides which input gets past it. create builds the dialog from a step and the
 * board; the show and close callbacks keep TutorialManager's current-dialog pointer up to date. A
 * step of kind 0 goes away on a touch or key, while kind 1 lets touches inside the holes through
 * to the board.
 */
#include "play/TutorialDialog.h"

#include "board/Board.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "level/Level.h"
#include "level/TutorialInfo.h"
#include "play/MatchGameLayer.h"

TutorialDialog* TutorialManager::_curDlg = nullptr;

TutorialDialog* TutorialDialog::create(const TutorialInfo* info, Board* board) {
    auto* dialog = new TutorialDialog();
    if (!dialog->initWithInfo(info, board)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

TutorialDialog::TutorialDialog() { pro::Localization::getInstance()->registerLocalized(this); }

TutorialDialog::~TutorialDialog() {
    pro::Localization::getInstance()->unregisterLocalized(this);
    // Covers a dialog destroyed without being closed. The comparison keeps it from clearing the
    // pointer when another dialog has become current.
    if (TutorialManager::_curDlg == this) TutorialManager::_curDlg = nullptr;
}

bool TutorialDialog::initWithInfo(const TutorialInfo* stepInfo, Board* onBoard) {
    if (!stepInfo || !initWithMask(false, engine::Color4B(0, 0, 0, 120))) return false;
    info = stepInfo;
    board = onBoard;
    setOnShowCallback([this] { TutorialManager::_curDlg = this; });
    setOnCloseCallback([this](int /*result*/) {
        if (TutorialManager::_curDlg == this) TutorialManager::_curDlg = nullptr;
    });

    // The holes: one mask picture per highlighted cell, scaled to the cell.
    touchRects.clear();
    engine::Node* stencil = engine::Node::create();
    const float cellWidth = board && board->layer
                                ? board->layer->getCellSize().width * board->layer->getElementScale()
                                : kMaskPictureWidth;
    for (const pro::IntVec2& cell : info->cells) {
        engine::Sprite* hole = engine::Sprite::createWithSpriteFrameName(kMaskFrame);
        if (board) hole->setPosition(board->getCellWorldPos(cell));
        hole->setScale(cellWidth / kMaskPictureWidth);
        stencil->addChild(hole);
        // The box is taken after position and scale are set, as it depends on both. onTouchBegan
        // compares it with touch locations without converting, so the stencil must stay unmoved
        // and unscaled.
        if (info->kind == 1) {
            touchRects.add(hole->getBoundingBox());
        }
    }
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    // Inverted, the veil is drawn everywhere except on the stencil, and the alpha threshold makes
    // the hole follow the mask picture's shape instead of its full rectangle.
    clip->setInverted(true);
    clip->setAlphaThreshold(kHoleAlphaThreshold);
    clip->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kVeilAlpha)));
    addChild(clip, kVeilZOrder);

    // The speech box.
    engine::Node* layout = engine::LayoutLoader::createNodeOrPlaceholder(kLayoutPath);
    addChild(layout);
    labelBox_ = layout->getChildByName("label_bg");
    if (labelBox_) {
        const char* text = info->getText();
        if (text && *text) {
            labelBox_->setVisible(true);
            if (info->textPlacement != 1) {
                if (engine::Node* anchor = layout->getChildByName("anchor_bottom"))
                    labelBox_->setPosition(anchor->getPosition());
            }
            // Looked up only when there is text, so for a step without text label stays null and
            // onLanguageChanged does nothing.
            label = dynamic_cast<engine::Label*>(labelBox_->getChildByName("label"));
        } else {
            labelBox_->setVisible(false);
        }
    }
    onLanguageChanged();
    return true;
}

void TutorialDialog::onLanguageChanged() {
    if (!info || !label) return;
    const char* text = info->getText();
    label->setString(text ? text : "");
}

void TutorialDialog::onBeforeShow(engine::Node* /*parent*/) {}

void TutorialDialog::onEnterTransitionDidFinish() {
    // Skips the popup's own listeners: its back-key, touch-close and swallowing
    // rules do not apply to a tutorial step.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the popup's own listeners must stay out
    engine::Layer::onEnterTransitionDidFinish();
    // The node can enter a scene more than once; a second pair of listeners would handle each
    // input twice.
    if (ownListenersAdded_) return;
    ownListenersAdded_ = true;

    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// Returns false in every case, so the dialog never claims a touch; blocking is done by
// stopPropagation alone. With no rectangles recorded, a step of another kind than 0 blocks all
// touches.
bool TutorialDialog::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (info && info->kind == 0) {
        close();
        event->stopPropagation();
        return false;
    }
    const engine::Vec2 at = touch->getLocation();
    for (const engine::Rect& rect : touchRects)
        if (rect.containsPoint(at)) return false;  // the board below takes it
    event->stopPropagation();
    return false;
}

void TutorialDialog::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    event->stopPropagation();
    // Unlike a touch, which closes just this step, a key that gets here also drops the level's
    // remaining steps.
    if (engine::isBackKey(key) || (info && info->kind == 0)) {
        dropLevelTutorials();
        close();
    }
}

void TutorialDialog::dropLevelTutorials() {
    if (board && board->level) board->level->info.tutorials.clear();
    // The step itself lived in that list.
    info = nullptr;
    // With info and label both null, a language change while the dialog is closing returns early
    // instead of reading the cleared step.
    label = nullptr;
}
