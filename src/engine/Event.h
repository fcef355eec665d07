// Input events: the single touch and the keyboard.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

// Key codes the game listens for. The back key arrives as Escape (6) or
// Backspace (7); 76 and 77 are the play scene's two development keys, 78 opens
// the desktop's developer menu, whose items are the digit keys.
enum class KeyCode : int {
    None = 0,
    Escape = 6,
    Backspace = 7,
    Tab = 8,
    Enter = 35,
    Space = 59,
    DevKeyA = 76,
    DevKeyB = 77,
    DevMenu = 78,
    Digit0 = 80,  // Digit0 + n for the digit n
    Digit9 = 89,
};

// The digit of a digit key, or -1.
inline int digitOf(KeyCode k) {
    const int n = int(k) - int(KeyCode::Digit0);
    return n >= 0 && n <= 9 ? n : -1;
}

inline bool isBackKey(KeyCode k) { return k == KeyCode::Escape || k == KeyCode::Backspace; }

// One finger (or the mouse) on the screen, in design points, y up.
class Touch : public Ref {
public:
    static Touch* create(int id) { return createObject<Touch>(id); }
    bool init(int id) {
        id_ = id;
        return true;
    }
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Called by the input backend.
    void setTouchInfo(const Vec2& location, bool isStart) {
        previous_ = isStart ? location : location_;
        if (isStart) start_ = location;
        location_ = location;
    }

private:
    ENGINE_ALLOW_CREATE;
    Touch() = default;

    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener handling the event, when it has one.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace engine
