/*
 * A hit peels a box's top layer and sets the mouse it holds running; the run ends in a
 * neighbouring box, back in the same box, or with the mouse destroyed. Control goes from
 * destroyByFunction to move, which picks a target and reserves it through `incoming`, then by a
 * timed callback to attachToBox, which hands the mouse to enterMouse or destroys it. The target is
 * looked up on the board again when the run ends, because it may have changed by then. A box draws
 * its mouse with parts of its own body, so the mouse element stays hidden while it sits inside.
 */
#include "candies/MouseboxCandySprite.h"

#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Timeline.h"
#include "support/Math.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

constexpr int kSoundPeel = 31;
constexpr int kSoundRun = 36;
constexpr float kRunSeconds = 0.4f;
constexpr float kShowAfter = 0.2f;  // a running mouse appears halfway
constexpr float kExitAfter = 0.3f;  // the box stops drawing the mouse
constexpr int kMouseInside = 10;    // a level value above this has a mouse in the box

const char* const kMouseParts[] = {"mouse_tail", "mouse_body", "winder"};

BoardServices* layerOf(const CandySprite* e) { return e->board ? e->board->layer : nullptr; }

void showParticle(const CandySprite* e) {
    if (BoardServices* layer = layerOf(e)) layer->showParticle(e->kind, e->getPosition(), 0, 1, 1, 0);
}

// Null when there is no board or the cell holds something other than a mousebox, so callers need
// no check of their own before asking.
MouseboxCandySprite* boxAt(const Board* b, const pro::IntVec2& p) {
    CandySprite* e = b ? b->getCandy(p) : nullptr;
    return e && e->kind.type == CandyType::Mousebox ? dynamic_cast<MouseboxCandySprite*>(e) : nullptr;
}

const char* runAnimation(pro::Direction d) {
    switch (d) {
        case pro::Direction::Up:
            return "move_top";
        case pro::Direction::Left:
            return "move_left";
        case pro::Direction::Down:
            return "move_bottom";
        case pro::Direction::Right:
            return "move_right";
        default:
            return "";
    }
}

}  // namespace

// ---- mousebox

MouseboxCandySprite* MouseboxCandySprite::create() { return engine::createObject<MouseboxCandySprite>(); }

// `m` refers to the box's own field, which is cleared before the other calls so that the box no
// longer points at a mouse on its way to the pool. Actions are stopped so that none of them runs
// on after the mouse has been returned.
void MouseboxCandySprite::returnMouse(MouseCandySprite*& m) {
    if (!m) return;
    MouseCandySprite* gone = m;
    m = nullptr;
    gone->stopAllActions();
    gone->removeFromParentAndCleanup(true);
    gone->onExitBoard();
    SpawnManager::getInstance()->returnCandySprite(gone);
}

bool MouseboxCandySprite::initWithKind(const CandyKind& k, Board* b) {
    // A reused box may still hold a mouse from its last use. It has to go back before the field is
    // filled again below.
    returnMouse(mouse);
    incoming = nullptr;
    if (!CandySprite::initWithKind(k, b)) return false;
    const int value = k.level;
    // The base init has stored the raw value, so the layer count is cut out here. A value of 13
    // gives three layers and a mouse, while 3 gives three layers and no mouse.
    kind.level = value % kMouseInside;
    for (int i = 0; i < 4; ++i) layers[i] = pro::Util::getChildByName(body, "layer" + std::to_string(i + 1));
    showLayers();
    if (value > kMouseInside) {
        CandySprite* m = SpawnManager::getInstance()->spawnCandySprite(
            CandyKind(CandyType::Mouse, CandyColor::None, 0), b);
        mouse = dynamic_cast<MouseCandySprite*>(m);
        if (mouse) {
            // The mouse stands on no cell of its own while the box holds it; move() works from
            // fromPos, which the box sets, and not from row and col.
            mouse->row = -1;
            mouse->col = -1;
            mouse->setVisible(false);
        } else if (m) {
            // An element that is not a mouse cannot be used here and goes straight back to the
            // pool.
            SpawnManager::getInstance()->returnCandySprite(m);
        }
    }
    return true;
}

void MouseboxCandySprite::showLayers() {
    // Layers show from the first upwards: at level 2, layer1 and layer2 are visible and the other
    // two are hidden.
    for (int i = 0; i < 4; ++i)
        if (layers[i]) layers[i]->setVisible(i < kind.level);
}

bool MouseboxCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return reason == ExplosionReason::Match || reason == ExplosionReason::Rainbow;
}

void MouseboxCandySprite::onEnterBoard(Board* b) {
    CandySprite::onEnterBoard(b);
    if (!mouse) {
        // Without a mouse the body's mouse parts must be hidden, or an empty box would look
        // occupied.
        exitMouse();
        return;
    }
    if (b && b->layer) b->layer->addChildCandy(row, col, mouse, b);
    mouse->setPosition(getPosition());
    mouse->setRotation(getRotation());
    mouse->setScale(getScale());
    // None marks a mouse that did not run in, and it gets the "enter1" animation.
    enterMouse(mouse, pro::Direction::None);
}

void MouseboxCandySprite::onExitBoard() {
    returnMouse(mouse);
    returnMouse(incoming);
    CandySprite::onExitBoard();
}

void MouseboxCandySprite::enterMouse(MouseCandySprite* m, pro::Direction dir) {
    mouse = m;
    for (const char* part : kMouseParts)
        if (engine::Node* n = pro::Util::getChildByName(body, part)) n->setVisible(true);
    // Left and Down share "enter2"; Up, Right and None use "enter1".
    const bool sideways = dir == pro::Direction::Left || dir == pro::Direction::Down;
    playAnim(sideways ? "enter2" : "enter1", false, nullptr);
}

void MouseboxCandySprite::exitMouse() {
    mouse = nullptr;
    for (const char* part : kMouseParts)
        if (engine::Node* n = pro::Util::getChildByName(body, part)) n->setVisible(false);
}

float MouseboxCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    pro::SoundManager::playEffectSound(kSoundPeel);
    // The level before the hit names both the animation and the layer: a hit at level 3 plays
    // "off3" and hides layers[2] once that animation has had time to play.
    const int lost = kind.level;
    const std::string name = "off" + std::to_string(lost);
    --kind.level;
    showParticle(this);
    playAnim(name, false, nullptr);
    const float length = pro::Util::getAnimLength(timeline.get(), name);
    // The value modulo 10 can lie outside 1 to 4, so the index is checked before the array is
    // used.
    if (lost >= 1 && lost <= 4 && layers[lost - 1])
        layers[lost - 1]->runAction(
            engine::Sequence::create(engine::DelayTime::create(length), engine::Hide::create()));
    if (mouse) {
        MouseCandySprite* running = mouse;
        running->fromPos = {row, col};
        // move() must run while `mouse` is still set. Its search also tries the box's own cell,
        // and the held mouse is what rules that cell out as a free box; clearing the field first
        // would let the mouse stay put although a neighbour is free.
        running->move();
        mouse = nullptr;
        // The parts are hidden 0.3 s after the hit and a run takes 0.4 s, so a mouse that runs
        // back enters after this and is shown again by enterMouse.
        runAction(
            engine::Sequence::create(engine::DelayTime::create(kExitAfter), engine::CallFunc::create([this] {
                                         // A mouse that came back meanwhile stays shown.
                                         if (!mouse) exitMouse();
                                     })));
    }
    // A negative result means the box stays. Once the last layer is gone, the result is the time
    // its animation needs.
    if (kind.level >= 1) return -1.0f;
    showParticle(this);
    return length;
}

// ---- mouse

MouseCandySprite* MouseCandySprite::create() { return engine::createObject<MouseCandySprite>(); }

void MouseCandySprite::move() {
    pro::SoundManager::playEffectSound(kSoundRun);
    static constexpr pro::Direction kOrder[] = {pro::Direction::Up, pro::Direction::Left,
                                                pro::Direction::Down, pro::Direction::Right,
                                                pro::Direction::None};
    pro::List<pro::Direction> candidates;
    for (pro::Direction d : kOrder) {
        const pro::IntVec2 p = fromPos + pro::directionStep(d);
        const MouseboxCandySprite* box = boxAt(board, p);
        // A box counts as free only if it is not breaking, holds no mouse and is not reserved by
        // another running mouse.
        if (box && !box->isDestroying() && !box->mouse && !box->incoming) candidates.add(d);
    }
    // With no free box the mouse runs back to the box it left.
    const pro::Direction dir =
        candidates.empty() ? pro::Direction::None : candidates[pro::Math::random(candidates.count())];
    toPos = fromPos + pro::directionStep(dir);
    runDir = dir;
    // Reserving the target keeps a second mouse chased during this run from choosing the same box.
    if (MouseboxCandySprite* box = boxAt(board, toPos)) box->incoming = this;
    BoardServices* layer = layerOf(this);
    // The lock is raised here and lowered by the callback that ends the run, after attachToBox has
    // settled where the mouse goes.
    if (layer) ++layer->turn().lockCount;

    if (board)
        setPosition(board->getCellPos(static_cast<float>(fromPos.row), static_cast<float>(fromPos.col)));
    setLocalZOrder(-1);
    const std::string anim = runAnimation(dir);
    if (!anim.empty()) playAnim(anim, true, nullptr);

    engine::FiniteTimeAction* run = nullptr;
    if (dir != pro::Direction::None && board) {
        const engine::Vec2 delta =
            board->getCellPos(static_cast<float>(toPos.row), static_cast<float>(toPos.col)) -
            board->getCellPos(static_cast<float>(fromPos.row), static_cast<float>(fromPos.col));
        run = engine::Spawn::create(
            engine::Sequence::create(engine::DelayTime::create(kShowAfter), engine::Show::create()),
            engine::MoveBy::create(kRunSeconds, delta));
    } else {
        // A mouse with nowhere to go stays hidden for the whole run time. It is shown just before
        // attachToBox, which hides it again if it enters, so a caught mouse is visible.
        run = engine::Sequence::create(engine::DelayTime::create(kRunSeconds), engine::Show::create());
    }
    // `layer` is captured because attachToBox may destroy the mouse, after which its board is no
    // longer a sure way to reach the same counter.
    runAction(engine::Sequence::create(run, engine::CallFunc::create([this, layer] {
                                           attachToBox();
                                           if (layer) --layer->turn().lockCount;
                                       })));
}

void MouseCandySprite::attachToBox() {
    MouseboxCandySprite* box = boxAt(board, toPos);
    bool mayEnter = false;
    if (box) {
        // Only the mouse's own reservation is cleared, and this happens before either outcome, so
        // the box does not keep a pointer to a mouse that has been caught.
        if (box->incoming == this) box->incoming = nullptr;
        // Level 0 means the last layer has been hit, so a mouse running back to a box broken by
        // that same hit is caught.
        mayEnter = !box->isDestroying() && box->kind.level >= 1;
    }
    if (timeline) timeline->gotoFrameAndPause(0);
    if (mayEnter) {
        setVisible(false);
        box->enterMouse(this, runDir);
        return;
    }
    // The box is gone or breaking: the mouse is caught.
    setLocalZOrder(1);
    destroyImmediately(false, false);
}
