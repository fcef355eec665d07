// Small helpers used all over the game: number and time texts for labels, the
// standard button-press animation, scene-graph lookups, position conversions and
// loading of layout documents with their timelines.
//
// All functions are static and keep no state but the two tuning values of the
// button press. The texts are returned as std::string values, so a caller may
// keep them as long as it likes.
#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"
#include "support/Grid.h"
#include "support/List.h"

namespace engine {
class Button;
class FiniteTimeAction;
class Timeline;
}  // namespace engine

namespace pro {

class Util {
public:
    Util() = delete;

    // Seconds of each half of the button press, and the scale at its peak.
    static inline float BUTTON_CLICKANIMTIME = 0.06f;
    static inline float BUTTON_CLICKSCALETO = 1.08f;

    // ---- texts for labels

    // n in decimal: "1234", "-5".
    static std::string getString(int n);
    // n with its thousands joined by the separator: 1234567 and "," give
    // "1,234,567"; 999 gives "999". A negative number keeps its sign in front
    // ("-1,234").
    static std::string getCommaString(int n, const std::string& separator = ",");
    // From an hour on "h:mm:ss" (3725 gives "1:02:05"); below that "mm:ss" when
    // padMinutes, else "m:ss" (65 gives "01:05" or "1:05"). Negative times read 0.
    static std::string getTimeString(int seconds, bool padMinutes);

    // ---- positions and sizes

    // The node's position in world space (its plain position when it has no parent).
    static engine::Vec2 getWorldPosition(const engine::Node* node);
    // A point of the node's space in world space.
    static engine::Vec2 getWorldPosition(const engine::Node* node, const engine::Vec2& point);
    // A world point in the node's space.
    static engine::Vec2 getLocalPosition(const engine::Node* node, const engine::Vec2& worldPoint);
    // Exchanges the positions of two nodes.
    static void swapPosition(engine::Node* a, engine::Node* b);
    // Content size times the node's x and y scale.
    static engine::Size getRealSize(const engine::Node* node);
    // Scales the node so that its content size shows at `size` (x and y apart). An
    // axis whose content size is 0 keeps its scale.
    static void setScaleForSize(engine::Node* node, const engine::Size& size);

    // ---- the scene graph

    // Moves the node under another parent, keeping it alive, its position, its
    // actions and its schedules. Nothing for a null node or parent.
    static void changeParent(engine::Node* node, engine::Node* newParent);
    // The direct child of that name, else the first of the deeper descendants in
    // depth-first order (a node before its own children), else null.
    static engine::Node* getChildByName(const engine::Node* node, const std::string& name);
    // Appends every descendant of that name in depth-first order (a node before
    // its own children) and returns how many were appended.
    static int getAllChildrenByName(const engine::Node* node, const std::string& name,
                                    List<engine::Node*>& out);

    // The main direction of a swipe, from the whole parts of x and y: right (8) or
    // left (2) when |x| > |y|, else up (1) for y > 0 or down (4) for y < 0; 0 when
    // both whole parts are 0.
    static TDirection getDirection(const engine::Vec2& v);

    // ---- button press

    // The press animation of a node: up to its scale times BUTTON_CLICKSCALETO
    // with a sine ease-out, back to its scale (as it is now) with a back ease-out,
    // each half BUTTON_CLICKANIMTIME seconds, then the callback (when there is one).
    // Null for a null node.
    static engine::FiniteTimeAction* getButtonClickAction(engine::Node* node, std::function<void()> callback);
    // Plays the press animation on a button that stays disabled until it has
    // ended, so a second tap during it does nothing; then enables the button again
    // and calls the callback. Nothing for a null button.
    static void doButtonClick(engine::Button* button, std::function<void()> callback);

    // ---- layout documents

    // Builds the layout document (a ".csb" resource path) and hands its root to the
    // callback; returns the root. Null, and no callback, when the document cannot be
    // loaded (the loader logs why).
    static engine::Node* loadCsb(const std::string& file, const std::function<void(engine::Node*)>& callback);
    // As above with the document's timeline: plays `animation` when the timeline
    // has one of that name, else plays from frame 0 (looping as asked), and runs the
    // timeline on the root before the callback. The timeline handed on is null when
    // the document has none.
    static engine::Node* loadCsb(const std::string& file, const std::string& animation, bool loop,
                                 const std::function<void(engine::Node*, engine::Timeline*)>& callback);
    // Seconds the named animation takes at the timeline's speed: (end frame - start
    // frame) / (speed * 60). 0 for a null or standing timeline and for an unknown name.
    static float getAnimLength(const engine::Timeline* timeline, const std::string& animation);
};

}  // namespace pro
