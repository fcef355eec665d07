// A fading ribbon drawn behind a moving node: the light trail of the bonus phase
// that flies from the moves counter to a candy.
//
// Move the streak node itself (with actions or by code); once per frame step it
// remembers its position when it lies at least `minSegment` points from the last
// remembered one, and forgets positions older than `fadeSeconds`. It draws one
// strip of `strokeWidth` points through the remembered positions, in its parent's
// space, opaque at the newest end and fading to nothing at the oldest; colour and
// opacity are the node's (the colour starts as the one given). Nothing is drawn
// until there are two positions.
//
// Ownership: the streak holds its texture (none: solid colour).
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Texture2D;

class MotionStreak : public Node {
public:
    // `texturePath` is a picture's resource path; a picture that cannot be loaded
    // (logged) leaves the streak in solid colour.
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                const std::string& texturePath);
    // Null texture: solid colour.
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                Texture2D* texture = nullptr);

    // Forgets every remembered position; the ribbon starts again from where the node is.
    void reset();
    // Positions remembered now (the strip has twice as many vertex pairs' worth of triangles).
    int getPointCount() const { return static_cast<int>(points_.size()); }

    float getFadeSeconds() const { return fadeSeconds_; }
    float getMinSegment() const { return minSegment_; }
    // Width of the ribbon in points of the parent.
    void setStroke(float width) { stroke_ = width; }
    float getStroke() const { return stroke_; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // Straight alpha blending by default.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void update(float dt) override;
    void visit(Renderer* renderer, const VisitState& parent) override;
    void draw(Renderer* renderer, const VisitState& self) override;

protected:
    ENGINE_ALLOW_CREATE;
    MotionStreak() = default;
    bool init(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
              Texture2D* texture);

private:
    struct Point {
        Vec2 position;  // in the parent's space
        float age;      // seconds
    };

    float fadeSeconds_ = 0.0f;
    float minSegment_ = 0.0f;
    float stroke_ = 0.0f;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<Point> points_;        // oldest first
    std::vector<Vertex> vertices_;     // reused between frames
    AffineTransform parentTransform_;  // the parent's world transform, as last drawn
};

}  // namespace engine
