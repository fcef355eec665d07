/*
 * Turns the difference between the director's frame size and its design size into two stretch
 * factors, and uses their ratio to counter-scale nodes on one axis. The factors are shared static
 * state that fills itself in on first use, so callers need no setup order. Placement either wraps
 * a node in a corrected holder or rescales the node itself, and the root helper builds on the
 * second way.
 */
#include "support/ScaledLayer.h"

#include <algorithm>

#include "engine/Director.h"

namespace pro {

engine::Size ScaledLayer::_screenSize;
engine::Size ScaledLayer::_designSize;
float ScaledLayer::_scaleX = 1.0f;
float ScaledLayer::_scaleY = 1.0f;
// Zero doubles as the "not computed" mark, so a computed ratio must be non-zero; the fallback
// therefore ends at 1.
float ScaledLayer::_rateYX = 0.0f;

ScaledLayer* ScaledLayer::create() { return engine::createObject<ScaledLayer>(); }

bool ScaledLayer::init() {
    if (!Layer::init()) return false;
    initScreenFactors();
    return true;
}

void ScaledLayer::initScreenFactors() {
    if (_rateYX != 0.0f) return;
    const engine::Director* director = engine::Director::getInstance();
    _screenSize = director->getFrameSize();
    _designSize = director->getWinSize();
    if (_screenSize.width > 0.0f && _screenSize.height > 0.0f && _designSize.width > 0.0f &&
        _designSize.height > 0.0f) {
        _scaleX = _screenSize.width / _designSize.width;
        _scaleY = _screenSize.height / _designSize.height;
    } else {
        // No frame yet (or a broken one): lay out as on a 16:9 screen rather than divide by zero.
        _scaleX = 1.0f;
        _scaleY = 1.0f;
    }
    // A 1024 x 768 frame over a 1280 x 720 design gives 0.8 and 1.0667, so the ratio is 1.3333.
    _rateYX = _scaleY / _scaleX;
}

void ScaledLayer::resetScreenFactors() { _rateYX = 0.0f; }

engine::Size ScaledLayer::getScreenSize() {
    initScreenFactors();
    return _screenSize;
}

engine::Size ScaledLayer::getDesignSize() {
    initScreenFactors();
    return _designSize;
}

float ScaledLayer::getScaleX() {
    initScreenFactors();
    return _scaleX;
}

float ScaledLayer::getScaleY() {
    initScreenFactors();
    return _scaleY;
}

float ScaledLayer::getRateYX() {
    initScreenFactors();
    return _rateYX;
}

engine::Node* ScaledLayer::addChildLayout(engine::Node* node, ScaleMode mode, const engine::Vec2& position,
                                          VerticalAnchor vertical, HorizontalAnchor horizontal, int zOrder) {
    if (!node) return nullptr;
    initScreenFactors();
    engine::Node* holder = engine::Node::create();
    node->setPosition(0.0f, 0.0f);
    holder->addChild(node);

    engine::Vec2 placed = position;
    if (_rateYX != 1.0f && mode != ScaleMode::None) {
        const float s = mode == ScaleMode::Fit ? std::min(_scaleX, _scaleY) : std::max(_scaleX, _scaleY);
        // Exact comparison works here because min and max return one of their operands unchanged.
        if (s == _scaleX) {
            // The x axis is right as it is; undo the stretch in y.
            holder->setScale(1.0f, 1.0f / _rateYX);
            // Keeps the scaled distance to the edge in pixels, then converts back to design
            // points. With the 1024 x 768 frame, Fit and y = 620: (768 - 0.8 * 100) / 1.0667 =
            // 645.
            if (vertical == VerticalAnchor::Top)
                placed.y = (_screenSize.height - s * (_designSize.height - position.y)) / _scaleY;
            else if (vertical == VerticalAnchor::Bottom)
                placed.y = s * position.y / _scaleY;
        } else {
            holder->setScale(_rateYX, 1.0f);
            if (horizontal == HorizontalAnchor::Right)
                placed.x = (_screenSize.width - s * (_designSize.width - position.x)) / _scaleX;
            else if (horizontal == HorizontalAnchor::Left)
                placed.x = s * position.x / _scaleX;
        }
    }
    holder->setPosition(placed);
    addChild(holder, zOrder);
    return holder;
}

void ScaledLayer::adjustNodeScale(engine::Node* node, ScaleMode mode) {
    if (!node) return;
    initScreenFactors();
    if (_rateYX == 1.0f || mode == ScaleMode::None) return;
    const bool taller = _rateYX > 1.0f;
    // Fit on a taller screen and Fill on a wider one both keep the x factor, so y is corrected;
    // the other two pairs correct x.
    if ((mode == ScaleMode::Fit) == taller)
        node->setScaleY(node->getScaleY() / _rateYX);
    else
        node->setScaleX(node->getScaleX() * _rateYX);
}

void addRootChild(engine::Node* parent, engine::Node* root) {
    if (!parent || !root) return;
    const float rate = ScaledLayer::getRateYX();
    const engine::Size design = ScaledLayer::getDesignSize();
    // At a ratio of 1.3333 a 720-point height shrinks to 540, so a shift of 90 leaves equal bands.
    if (rate > 1.0f)
        root->setPositionY((1.0f - 1.0f / rate) * design.height / 2.0f);
    else if (rate < 1.0f)
        root->setPositionX((1.0f - rate) * design.width / 2.0f);
    ScaledLayer::adjustNodeScale(root, ScaleMode::Fit);
    parent->addChild(root);
}

}  // namespace pro
