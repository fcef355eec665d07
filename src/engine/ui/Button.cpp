/*
 * Runs a push button: it shows one of up to three pictures plus a title, and turns touches into
 * Began, Moved, Ended and Canceled events and a click. Pictures and title hang on an inner node,
 * face_, so the press zoom scales them while the button's own size and touch area stay the same.
 * State setters store a flag and let updateLook choose the picture. A press lives in pressing_
 * from an accepted touch until it ends, is cancelled or the button leaves the scene. Inside a
 * scroll view the same touch is also passed on, and a drag there takes the press away.
 */
#include "engine/ui/Button.h"

#include "engine/ActionsInterval.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace engine {

namespace {

// Marks the zoom action on face_ so that it can be stopped without touching other actions.
constexpr int kZoomActionTag = 0x5a00;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Button* Button::create(const std::string& normalPicture, const std::string& pressedPicture,
                       const std::string& disabledPicture, TextureResType type) {
    return createObject<Button>(normalPicture, pressedPicture, disabledPicture, type);
}

bool Button::init(const std::string& normalPicture, const std::string& pressedPicture,
                  const std::string& disabledPicture, TextureResType type) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // face_ must exist before loadTextures, which adds the pictures to it.
    face_ = Node::create();
    face_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChild(face_);
    loadTextures(normalPicture, pressedPicture, disabledPicture, type);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

// ---------------------------------------------------------------- pictures and layout

void Button::loadTextures(const std::string& normalPicture, const std::string& pressedPicture,
                          const std::string& disabledPicture, TextureResType type) {
    loadTextureNormal(normalPicture, type);
    loadTexturePressed(pressedPicture, type);
    loadTextureDisabled(disabledPicture, type);
}

void Button::loadTextureNormal(const std::string& picture, TextureResType type) {
    replacePicture(&normal_, picture, type);
    // The qualified call avoids Button::setContentSize, which would set customSize_ and stop later
    // pictures from sizing the button.
    if (!customSize_) Node::setContentSize(normal_ ? normal_->getContentSize() : Size::ZERO);
    layout();
}

void Button::loadTexturePressed(const std::string& picture, TextureResType type) {
    replacePicture(&pressed_, picture, type);
    layout();
}

void Button::loadTextureDisabled(const std::string& picture, TextureResType type) {
    replacePicture(&disabled_, picture, type);
    layout();
}

// The old sprite leaves face_ before its slot is overwritten. The slot may end up null, which
// layout and updateLook both allow for.
void Button::replacePicture(Sprite** slot, const std::string& picture, TextureResType type) {
    if (*slot) face_->removeChild(*slot);
    *slot = widget::createPicture(picture, type);
    if (*slot) face_->addChild(*slot, 0);
}

void Button::setContentSize(const Size& size) {
    // From here on the given size wins over that of any normal picture loaded later.
    customSize_ = true;
    Node::setContentSize(size);
    layout();
}

void Button::layout() {
    const Size& size = getContentSize();
    const Vec2 centre{size.width * 0.5f, size.height * 0.5f};
    // face_ has the button's size and sits at its centre, so the same centre point is right for
    // its children too.
    face_->setContentSize(size);
    face_->setPosition(centre);
    for (Node* n : {static_cast<Node*>(normal_), static_cast<Node*>(pressed_), static_cast<Node*>(disabled_),
                    static_cast<Node*>(title_)})
        if (n) n->setPosition(centre);
    updateLook();
}

// The disabled look wins over the pressed one. A missing pressed or disabled picture falls back to
// the normal one, which is greyed only when it stands in for the disabled picture.
void Button::updateLook() {
    const bool disabledLook = !enabled_ || !bright_;
    Sprite* shown = normal_;
    if (disabledLook) {
        if (disabled_) shown = disabled_;
    } else if (highlighted_ && pressed_) {
        shown = pressed_;
    }
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (s) s->setVisible(s == shown);
    if (normal_) normal_->setColor(disabledLook && !disabled_ ? kGreyed : Color3B::WHITE);
}

// ---------------------------------------------------------------- title

Label* Button::titleLabel() {
    // The label is made on first use, so a button without a title carries none; z-order 1 puts it
    // above the pictures at 0.
    if (!title_) {
        title_ = Label::create();
        const Size& size = getContentSize();
        title_->setPosition(size.width * 0.5f, size.height * 0.5f);
        face_->addChild(title_, 1);
    }
    return title_;
}

void Button::setTitleText(const std::string& text) { titleLabel()->setString(text); }

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& font) {
    // The comparison is case-sensitive: "a.fnt" loads as a bitmap font, "a.FNT" is treated as a
    // system font name.
    if (endsWith(font, ".fnt")) {
        (void)titleLabel()->setBMFontFilePath(font);  // a font that cannot be loaded is logged by the label
    } else {
        titleLabel()->setSystemFontName(font);
    }
}

void Button::setTitleFontSize(float size) { titleLabel()->setSystemFontSize(size); }

void Button::setTitleColor(const Color3B& color) { titleLabel()->setColor(color); }

// ---------------------------------------------------------------- state

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling in mid-press sends Canceled, and enabled_ is already false when the callback runs.
    if (!enabled) cancelPress();
    updateLook();
}

void Button::setBright(bool bright) {
    // Changes the look only; a button that is not bright still takes touches.
    bright_ = bright;
    updateLook();
}

void Button::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) cancelPress();
}

void Button::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }

bool Button::isSwallowTouches() const { return listener_->isSwallowTouches(); }

void Button::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateLook();
    // The scale test lets a button that is already enlarged shrink back even if the zoom was
    // switched off during the press.
    if (pressedActionEnabled_ || face_->getScale() != 1.0f) {
        // Stops a zoom still under way, so that two actions do not pull the scale in different
        // directions.
        face_->stopActionByTag(kZoomActionTag);
        Action* zoom = ScaleTo::create(kPressedZoomSeconds,
                                       highlighted && pressedActionEnabled_ ? 1.0f + kPressedZoom : 1.0f);
        zoom->setTag(kZoomActionTag);
        face_->runAction(zoom);
    }
}

bool Button::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    // The point is converted into the button's own space, so position, rotation and scale of the
    // button and its parents are accounted for.
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

void Button::onExit() {
    // Whatever touch was on the button will not reach it any more.
    pressing_ = false;
    // The state is reset directly rather than through cancelPress: no Canceled event is sent, and
    // the scale snaps back instead of starting a new action.
    forwardTo_ = nullptr;
    highlighted_ = false;
    face_->stopActionByTag(kZoomActionTag);
    face_->setScale(1.0f);
    updateLook();
    Node::onExit();
}

// ---------------------------------------------------------------- touches

ScrollView* Button::enclosingScrollView() const {
    // Walks up from the parent, so with nested scroll views the innermost one is found.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* view = dynamic_cast<ScrollView*>(n)) return view;
    return nullptr;
}

void Button::fire(TouchEventType type) {
    if (!touchCallback_) return;
    const TouchCallback callback = touchCallback_;  // it may replace itself
    callback(this, type);
}

void Button::cancelPress() {
    if (!pressing_) return;
    // Cleared before the callback runs, so a callback that disables the button does not cause a
    // second Canceled.
    pressing_ = false;
    setHighlighted(false);
    fire(TouchEventType::Canceled);
}

bool Button::onTouchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_ || !widget::isShownInRunningScene(this)) return false;
    const Vec2 at = touch->getLocation();
    // The touch must lie within the button and also on a part that is not clipped away there.
    if (!hitTest(at) || widget::isClippedAwayAt(this, at)) return false;
    RefPtr<Button> keep(this);  // callbacks may drop the last reference
    pressing_ = true;
    forwardTo_ = enclosingScrollView();
    // A view that declines the touch is forgotten and gets none of its later events.
    if (forwardTo_ && !forwardTo_->handleTouchBegan(touch)) forwardTo_ = nullptr;
    setHighlighted(true);
    fire(TouchEventType::Began);
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    RefPtr<Button> keep(this);
    // Comes before the pressing_ check because the view must go on following the finger after the
    // press has been cancelled.
    if (forwardTo_) forwardTo_->handleTouchMoved(touch);
    if (!pressing_) return;
    if (forwardTo_ && forwardTo_->isDragging()) {
        cancelPress();  // the player is scrolling, not pressing
        return;
    }
    // Sliding off the button drops the highlight but keeps the press; sliding back restores it.
    // Moved is sent in both cases.
    setHighlighted(hitTest(touch->getLocation()));
    fire(TouchEventType::Moved);
}

void Button::onTouchEnded(Touch* touch) {
    RefPtr<Button> keep(this);
    // The view is taken out of the member first, so it stays alive and known here even if a
    // callback resets or reuses forwardTo_.
    RefPtr<ScrollView> view = std::move(forwardTo_);
    forwardTo_ = nullptr;
    if (pressing_) {
        pressing_ = false;
        const Vec2 at = touch->getLocation();
        const bool inside = hitTest(at) && !widget::isClippedAwayAt(this, at);
        setHighlighted(false);
        // Checked after the highlight is cleared: a release outside, or on a button now disabled
        // or hidden, counts as Canceled and gives no click.
        if (inside && enabled_ && widget::isShownInRunningScene(this)) {
            fire(TouchEventType::Ended);
            if (clickCallback_) {
                // Copied so that the function being run survives if the handler installs another
                // one.
                const ClickCallback callback = clickCallback_;
                callback(this);
            }
        } else {
            fire(TouchEventType::Canceled);
        }
    }
    // Done whether or not the press survived, so the view can finish its own handling of the
    // touch.
    if (view) view->handleTouchEnded(touch);
}

void Button::onTouchCancelled(Touch* touch) {
    RefPtr<Button> keep(this);
    RefPtr<ScrollView> view = std::move(forwardTo_);
    forwardTo_ = nullptr;
    // Sends Canceled only if the press is still on; after a drag has taken it away, this does
    // nothing.
    cancelPress();
    if (view) view->handleTouchCancelled(touch);
}

}  // namespace engine
