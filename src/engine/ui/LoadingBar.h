// A progress bar: its picture shown from one end up to a percentage of its
// width, the rest left out. The splash scene's loading bar is one.
//
// The picture is cut, not squeezed: at 40 % the left 40 % of the picture shows
// (the right 40 % with Direction::Right) at its normal size, with its texture
// coordinates cropped to match. The content size is the picture's size; the
// anchor starts in the middle. Colour and opacity are the node's.
//
// Ownership: the bar holds its picture (a sprite it draws itself, not a child).
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace engine {

class Sprite;

class LoadingBar : public Node {
public:
    // Which end the bar grows from.
    enum class Direction { Left, Right };

    static LoadingBar* create(const std::string& picture, float percent = 0.0f);
    static LoadingBar* create(const std::string& picture, TextureResType type, float percent = 0.0f);

    // Shows another picture; the content size follows it.
    void loadTexture(const std::string& picture, TextureResType type = TextureResType::Local);

    // 0..100; values outside are clamped (and anything not a number counts as 0).
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    void draw(Renderer* renderer, const VisitState& self) override;

protected:
    ENGINE_ALLOW_CREATE;
    LoadingBar() = default;
    bool init(const std::string& picture, TextureResType type, float percent);

private:
    RefPtr<Sprite> picture_;
    float percent_ = 0.0f;
    Direction direction_ = Direction::Left;
};

}  // namespace engine
