/*
 * Formats label texts, converts positions and sizes between node spaces, searches and rearranges
 * the scene graph, and sets up button-press and layout-timeline playback. The functions share no
 * working data; what they change is the nodes, lists and timelines handed to them. A button press
 * goes through two of them: doButtonClick wraps the caller's callback and lets
 * getButtonClickAction build the sequence that ends with it. The position and size helpers
 * dereference their node unchecked, so callers must pass a real one, while the graph, button and
 * timeline helpers accept null.
 */
#include "support/Util.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"

namespace pro {

// ---------------------------------------------------------------- texts

std::string Util::getString(int n) { return std::to_string(n); }

// Splits the number into groups of three digits from the right, then prints them from the left:
// 1234567 is stored as 567, 234, 1 and comes out as "1,234,567".
std::string Util::getCommaString(int n, const std::string& separator) {
    // Work on the magnitude in 64 bits: -2147483648 has no 32-bit magnitude.
    unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(static_cast<long long>(n)));
    unsigned groups[4] = {};  // lowest group first; an int has at most four
    int count = 0;
    // The body runs once even for 0, so there is always a leading group to print and 0 gives "0".
    do {
        groups[count++] = static_cast<unsigned>(magnitude % 1000);
        magnitude /= 1000;
    } while (magnitude > 0 && count < 4);
    std::string out = n < 0 ? "-" : "";
    // The leading group is printed unpadded, the later ones with three digits; without the padding
    // 1005 (groups 5 and 1) would read "1,5".
    out += std::to_string(groups[count - 1]);
    char buf[8];
    for (int i = count - 2; i >= 0; --i) {
        std::snprintf(buf, sizeof buf, "%03u", groups[i]);
        out += separator;
        out += buf;
    }
    return out;
}

std::string Util::getTimeString(int seconds, bool padMinutes) {
    if (seconds < 0) seconds = 0;  // a clock that ran past zero shows zero, not "00:-5"
    char buf[32];
    // The hour form starts at exactly 3600: 3599 gives "59:59", 3600 gives "1:00:00". padMinutes
    // has no effect there, since minutes after an hour always take two digits.
    if (seconds >= 3600)
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(buf, sizeof buf, padMinutes ? "%02d:%02d" : "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// ---------------------------------------------------------------- positions and sizes

engine::Vec2 Util::getWorldPosition(const engine::Node* node) {
    // A node's position is given in its parent's space, so the parent has to convert it; the
    // node's own conversion would apply its transform on top.
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Vec2 Util::getWorldPosition(const engine::Node* node, const engine::Vec2& point) {
    return node->convertToWorldSpace(point);
}

engine::Vec2 Util::getLocalPosition(const engine::Node* node, const engine::Vec2& worldPoint) {
    return node->convertToNodeSpace(worldPoint);
}

void Util::swapPosition(engine::Node* a, engine::Node* b) {
    // This copy is needed because the next line overwrites a's position. The values are relative
    // to each node's parent, so the two trade places on screen only when their parents' spaces
    // agree.
    const engine::Vec2 p = a->getPosition();
    a->setPosition(b->getPosition());
    b->setPosition(p);
}

engine::Size Util::getRealSize(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    // The sign of the scale is kept, so a node mirrored by a negative scale reports a negative
    // extent.
    return {s.width * node->getScaleX(), s.height * node->getScaleY()};
}

void Util::setScaleForSize(engine::Node* node, const engine::Size& size) {
    const engine::Size& s = node->getContentSize();
    // The new scale replaces the old one instead of multiplying it: content 200 wide shown at 100
    // gets 0.5, whatever the scale was before. The check avoids a division by zero.
    if (s.width != 0.0f) node->setScaleX(size.width / s.width);
    if (s.height != 0.0f) node->setScaleY(size.height / s.height);
}

// ---------------------------------------------------------------- the scene graph

void Util::changeParent(engine::Node* node, engine::Node* newParent) {
    if (!node || !newParent || node->getParent() == newParent) return;
    const engine::RefPtr<engine::Node> keep(node);  // the old parent may hold the last reference
    // Read before the removal so that the node joins the new parent at the same z order.
    const int z = node->getLocalZOrder();
    // Passing false skips the cleanup that would stop the node's actions and schedules.
    node->removeFromParentAndCleanup(false);
    // The local position is carried over unconverted, so the node shifts on screen when the two
    // parents' transforms differ.
    newParent->addChild(node, z);
}

namespace {

// Looks below the given node but does not test that node itself; callers check its name first.
engine::Node* findDepthFirst(const engine::Node* node, const std::string& name) {
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (engine::Node* found = findDepthFirst(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

engine::Node* Util::getChildByName(const engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (engine::Node* direct = node->getChildByName(name)) return direct;
    // No direct child matched, so the search goes on below each one. Trying direct children first
    // means a direct "x" wins over an "x" nested in an earlier sibling.
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findDepthFirst(child, name)) return found;
    return nullptr;
}

int Util::getAllChildrenByName(const engine::Node* node, const std::string& name, List<engine::Node*>& out) {
    if (!node) return 0;
    int added = 0;
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name) {
            out.add(child);
            ++added;
        }
        // A matching node is searched too, so matches nested inside matches are counted. The list
        // is appended to and not cleared first.
        added += getAllChildrenByName(child, name, out);
    }
    return added;
}

TDirection Util::getDirection(const engine::Vec2& v) {
    const float x = std::trunc(v.x);
    const float y = std::trunc(v.y);
    // Whole parts are compared, and a tie goes to the vertical: (5.9, 5.2) becomes (5, 5) and
    // gives Up, while (0.9, -0.4) becomes (0, 0) and gives 0.
    if (std::fabs(x) > std::fabs(y))
        return static_cast<TDirection>(x > 0.0f ? Direction::Right : Direction::Left);
    if (y > 0.0f) return static_cast<TDirection>(Direction::Up);
    if (y < 0.0f) return static_cast<TDirection>(Direction::Down);
    return 0;
}

// ---------------------------------------------------------------- button press

engine::FiniteTimeAction* Util::getButtonClickAction(engine::Node* node, std::function<void()> callback) {
    if (!node) return nullptr;
    // The resting scale is captured now, not when the action runs. Building a second press while
    // one is playing would take the enlarged scale as the one to return to.
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    return engine::Sequence::create(
        engine::EaseSineOut::create(engine::ScaleTo::create(BUTTON_CLICKANIMTIME, sx * BUTTON_CLICKSCALETO,
                                                            sy * BUTTON_CLICKSCALETO)),
        engine::EaseBackOut::create(engine::ScaleTo::create(BUTTON_CLICKANIMTIME, sx, sy)),
        callback ? engine::CallFunc::create(std::move(callback)) : nullptr);
}

void Util::doButtonClick(engine::Button* button, std::function<void()> callback) {
    if (!button) return;
    // Only the last step of the sequence enables the button again, so stopping the action early
    // leaves it disabled.
    button->setEnabled(false);
    // The button is the action's target, so it is alive when the last step runs.
    button->runAction(getButtonClickAction(button, [button, callback = std::move(callback)] {
        // Enabling comes before the callback, so a callback that disables the button has the last
        // word.
        button->setEnabled(true);
        if (callback) callback();
    }));
}

// ---------------------------------------------------------------- layout documents

engine::Node* Util::loadCsb(const std::string& file, const std::function<void(engine::Node*)>& callback) {
    engine::Node* node = engine::LayoutLoader::createNode(file);
    if (node && callback) callback(node);
    return node;
}

engine::Node* Util::loadCsb(const std::string& file, const std::string& animation, bool loop,
                            const std::function<void(engine::Node*, engine::Timeline*)>& callback) {
    engine::Timeline* timeline = nullptr;
    engine::Node* node = engine::LayoutLoader::createNodeWithTimeline(file, &timeline);
    if (!node) return nullptr;
    if (timeline) {
        if (!animation.empty() && timeline->hasAnimation(animation))
            timeline->play(animation, loop);
        else
            timeline->gotoFrameAndPlay(0, loop);
        // Playback is chosen before the timeline starts running as an action on the root, and the
        // callback comes last, so it can still switch to another animation.
        node->runAction(timeline);
    }
    if (callback) callback(node, timeline);
    return node;
}

float Util::getAnimLength(const engine::Timeline* timeline, const std::string& animation) {
    // Besides null, this rules out a zero divisor and a negative length. Frames 0 to 90 at speed 1
    // take 90 / 60 = 1.5 seconds, at speed 2 they take 0.75.
    if (!timeline || timeline->getTimeSpeed() <= 0.0f) return 0.0f;
    const engine::AnimationInfo info = timeline->getAnimationInfo(animation);
    return static_cast<float>(info.endIndex - info.startIndex) /
           (timeline->getTimeSpeed() * static_cast<float>(engine::kTimelineFps));
}

}  // namespace pro
