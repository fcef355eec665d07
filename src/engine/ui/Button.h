// A push button: a picture for each of its looks (normal, pressed, disabled),
// an optional title, and callbacks for the click and for each touch phase.
//
// A click happens when a touch that began inside the button ends inside it,
// while the button is enabled, shown (it and every ancestor visible) and in the
// running scene. Inside means inside the content rectangle in the button's own
// space, so rotation and scale are respected; inside a scroll view the point must
// also lie in the view. Touches are swallowed by default, so of two buttons one
// above the other only the top one hears a tap.
//
// Inside a scroll view the button hands its touches on to the view, so a drag
// that starts on a button still scrolls; once the finger has travelled far
// enough to count as a drag the press is cancelled (Canceled, no click).
//
// Looks: disabled (or not bright) shows the disabled picture, or the normal one
// greyed when there is none; pressed shows the pressed picture, or the normal
// one. With the pressed action on, the pictures and title zoom by kPressedZoom
// while pressed (the button's own scale is left alone, so game code may animate
// it). The content size is the normal picture's size unless set; pictures and
// title sit at its centre. The anchor starts in the middle.
//
// Ownership: the button owns its pictures and title label (children of an inner
// node). Callbacks receive the button as their Ref*; empty callbacks are allowed.
#pragma once

#include <functional>
#include <string>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;
class Sprite;

class Button : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using ClickCallback = std::function<void(Ref*)>;
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;

    // Scale added to the pictures and title while pressed (0.1: 10 % larger).
    static constexpr float kPressedZoom = 0.1f;
    // Seconds the pressed zoom takes each way.
    static constexpr float kPressedZoomSeconds = 0.05f;
    // Colour the normal picture is tinted with when disabled and there is no disabled picture.
    static constexpr Color3B kGreyed{128, 128, 128};

    // Empty names: no picture for that look.
    static Button* create(const std::string& normalPicture, const std::string& pressedPicture = "",
                          const std::string& disabledPicture = "",
                          TextureResType type = TextureResType::Local);

    // ---- pictures; the content size follows the normal picture unless it was set
    void loadTextures(const std::string& normalPicture, const std::string& pressedPicture,
                      const std::string& disabledPicture, TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& picture, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& picture, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& picture, TextureResType type = TextureResType::Local);
    // Sets the size the button hits and lays out in; pictures keep their own size.
    void setContentSize(const Size& size) override;

    // ---- title (a label made on first use)
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    // A system font family, a ".ttf" resource path or a ".fnt" bitmap font.
    void setTitleFontName(const std::string& font);
    // Points.
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    Label* getTitleLabel() const { return title_; }

    // ---- state
    // Disabled: no touches, no clicks, the disabled look. Disabling cancels a press.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Not bright: the disabled look, while the button still works.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Touch off: the button hears no touches but keeps its look.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Pressed: a touch is on the button now.
    bool isHighlighted() const { return highlighted_; }
    void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    // ---- callbacks
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    // The world point lies inside the content rectangle.
    bool hitTest(const Vec2& worldPoint) const;

    void onExit() override;

protected:
    ENGINE_ALLOW_CREATE;
    Button() = default;
    bool init(const std::string& normalPicture, const std::string& pressedPicture,
              const std::string& disabledPicture, TextureResType type);

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    // Ends a press without a click.
    void cancelPress();
    void setHighlighted(bool highlighted);
    void replacePicture(Sprite** slot, const std::string& picture, TextureResType type);
    void updateLook();
    void layout();
    void fire(TouchEventType type);
    ScrollView* enclosingScrollView() const;
    Label* titleLabel();

    RefPtr<ScrollView> forwardTo_;  // the scroll view following the touch this button claimed

    Node* face_ = nullptr;  // holds the pictures and title; zooms while pressed
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    RefPtr<EventListenerTouchOneByOne> listener_;
    ClickCallback clickCallback_;
    TouchCallback touchCallback_;
    bool enabled_ = true;
    bool bright_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool pressing_ = false;  // a touch that began inside is in progress
    bool pressedActionEnabled_ = false;
    bool customSize_ = false;
};

}  // namespace engine
