// Small helpers used all over the game: number and time texts for labels,
// scene-graph lookups and position conversions.
//
// All functions are static and keep no state. The texts are returned as
// std::string values, so a caller may keep them as long as it likes.
#pragma once

#include <string>

#include "engine/Node.h"
#include "support/Grid.h"
#include "support/List.h"

namespace pro {

class Util {
public:
    Util() = delete;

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
};

}  // namespace pro
