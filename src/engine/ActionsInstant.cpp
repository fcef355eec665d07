/*
 * Implements one-shot actions whose whole effect sits in update(), which ignores its time argument
 * and acts again on each call. Callers should therefore call it once per run, as Sequence does by
 * passing 1 and then stopping the part. Settings given to create() are stored by init() and passed
 * to create() again by clone().
 */
#include "engine/ActionsInstant.h"

#include <utility>

#include "engine/Node.h"

namespace engine {

Show* Show::create() { return createObject<Show>(); }
Show* Show::clone() const { return create(); }
// The reverse hides the node outright; it does not bring back the visibility from before Show ran.
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float /*t*/) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createObject<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float /*t*/) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createObject<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float /*t*/) {
    // The state is read when the action runs, so two toggles in a row cancel out.
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) { return createObject<Place>(position); }
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
Place* Place::clone() const { return create(position_); }
void Place::update(float /*t*/) {
    // The earlier position is not remembered, so the move cannot be undone from here.
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createObject<CallFunc>(std::move(function));
}
bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}
// Copying a std::function copies its captures: values held by copy become separate in each clone,
// while captured pointers and references still reach the same objects.
CallFunc* CallFunc::clone() const { return create(function_); }
CallFunc* CallFunc::reverse() const { return create(function_); }
void CallFunc::update(float /*t*/) {
    // Runs even without a target, since the function takes no node.
    if (function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createObject<CallFuncN>(std::move(function));
}
bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}
CallFuncN* CallFuncN::clone() const { return create(function_); }
CallFuncN* CallFuncN::reverse() const { return create(function_); }
void CallFuncN::update(float /*t*/) {
    if (function_ && target_) function_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createObject<RemoveSelf>(cleanup); }
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float /*t*/) {
    // Removing with cleanup stops this action (target_ becomes null) while we are
    // still inside it; work from a copy.
    Node* node = target_;
    if (node) node->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
