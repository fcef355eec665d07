// Placing elements and playing one-shot effects: the same for every field, on top
// of its layers, its geometry and its level.
//
// Sections:
//   elements
//   effects
#include "board/BoardServices.h"

#include "board/Board.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "level/GameTrace.h"
#include "level/Level.h"

// Plays the named animation when the timeline has one, else the whole timeline.
void BoardServices::playLayoutOnce(engine::Node* node, engine::Timeline* timeline, const char* anim,
                                   std::function<void()> end) {
    // The end callback still fires when there is nothing to play, but through an action on the
    // node instead of a direct call: showEffect's callback removes the node, and showEffect hands
    // that same pointer back after this returns.
    if (!timeline) {
        node->runAction(engine::CallFunc::create(std::move(end)));
        return;
    }
    node->runAction(timeline);
    // A null or empty name, or one the timeline lacks, falls through to the whole timeline from
    // frame 0. The callback is moved in just one branch, bound to the named animation's end or to
    // the last frame.
    if (anim && *anim && timeline->hasAnimation(anim)) {
        timeline->setAnimationEndCallFunc(anim, std::move(end));
        timeline->play(anim, false);
    } else {
        timeline->setLastFrameCallFunc(std::move(end));
        timeline->gotoFrameAndPlay(0, false);
    }
}

// getCellPos gives coordinates local to a layer, so the cells layer converts them for callers that
// work outside it.
engine::Vec2 BoardServices::getCellWorldPos(const Board* b, const pro::IntVec2& pos) const {
    return getLayer(kZCells)->convertToWorldSpace(
        getCellPos(b, static_cast<float>(pos.row), static_cast<float>(pos.col)));
}

// ---- elements

engine::Vec2 BoardServices::getCenteredPos(const Board* b, int row, int col, const CandySprite* e) const {
    // The anchor cell is the lowest row and column covered, so the centre lies half of (size - 1)
    // further on. A 2 x 2 piece at row 3, column 4 is placed at 3.5, 4.5; a 1 x 1 piece stays at
    // 3, 4.
    const pro::IntVec2 size = e->getCandySize();
    return getCellPos(b, static_cast<float>(row) + static_cast<float>(size.row - 1) * 0.5f,
                      static_cast<float>(col) + static_cast<float>(size.col - 1) * 0.5f);
}

// How a new element of each layer is placed: its layer, whether it is centred on
// the cells it covers (else on its own cell) and whether it refreshes its look.
struct NewElementPlace {
    int layerZ;
    bool centred;
    bool refresh;
};

// Returns null when the spawn manager yields nothing, and then the level is not told of a new
// element. Otherwise the level hears of it before it has a position, a parent or a board slot.
CandySprite* BoardServices::spawnElement(const CandyKind& kind) {
    CandySprite* e = SpawnManager::getInstance()->spawnCandySprite(kind, nullptr);
    if (!e) return nullptr;
    getLevel()->onGenerateNewCandy(kind);
    e->setScale(getElementScale());
    return e;
}

// Spawns the element, puts it in its layer at its cell and in its board slot (none
// for curtains, which enter their own list), traces it and enters it on the board.
CandySprite* BoardServices::addNew(const CandyKind& kind, int row, int col, Board* b, int layerZ) {
    static constexpr NewElementPlace kCandy{kZCandies, true, true}, kGround{kZGrounds, true, false},
        kBottom{kZBottoms, false, false}, kTop{kZTops, false, true}, kCurtain{kZCurtains, false, true};
    // A layer other than the four tested takes the curtain placement, though the element is still
    // added to the layer that was passed in.
    const NewElementPlace& place = layerZ == kZCandies   ? kCandy
                                   : layerZ == kZGrounds ? kGround
                                   : layerZ == kZBottoms ? kBottom
                                   : layerZ == kZTops    ? kTop
                                                         : kCurtain;
    CandySprite* e = spawnElement(kind);
    if (!e) return nullptr;
    // Needs the spawned element, since centring asks it for its size.
    e->setPosition(place.centred ? getCenteredPos(b, row, col, e)
                                 : getCellPos(b, static_cast<float>(row), static_cast<float>(col)));
    getLayer(layerZ)->addChild(e);
    // The cell is written before the board setters and onEnterBoard run, so they meet an element
    // that already knows where it stands.
    e->row = row;
    e->col = col;
    // Without a board no slot is filled, but the element is still placed, traced and told of its
    // entry, with a null board.
    if (b && layerZ == kZCandies) b->setCandy(row, col, e);
    if (b && layerZ == kZGrounds) b->setGroundCandy(row, col, e);
    if (b && layerZ == kZBottoms) b->setBottomCandy(row, col, e);
    if (b && layerZ == kZTops) b->addTopCandy(row, col, e);
    GameTrace::created(row, col, e->kind);
    e->onEnterBoard(b);
    if (place.refresh) e->refresh(true);
    return e;
}

CandySprite* BoardServices::addNewCandy(int row, int col, const CandyKind& kind, Board* b) {
    return addNew(kind, row, col, b, kZCandies);
}

CandySprite* BoardServices::addNewGroundCandy(int row, int col, const CandyKind& kind, Board* b) {
    return addNew(kind, row, col, b, kZGrounds);
}

// A carpet (or bubble) floor grows in from nothing over 0.5 s.
CandySprite* BoardServices::addNewBottomCandy(int row, int col, const CandyKind& kind, Board* b) {
    CandySprite* e = addNew(kind, row, col, b, kZBottoms);
    if (e && (kind.type == CandyType::Carpet || kind.type == CandyType::Bubble)) {
        // Overrides the full scale that spawnElement has just set, so the growth starts from
        // nothing.
        e->setScale(0.0f);
        // The growth ends at the element scale, not at 1. The refresh comes last because addNew
        // skips it for bottom elements. The callback may hold the bare pointer since the element
        // itself runs the action.
        e->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, getElementScale()),
                                              engine::CallFunc::create([e] { e->refresh(true); })));
    }
    return e;
}

CandySprite* BoardServices::addNewTopCandy(int row, int col, const CandyKind& kind, Board* b) {
    return addNew(kind, row, col, b, kZTops);
}

CandySprite* BoardServices::addNewCurtainCandy(int row, int col, const CandyKind& kind, Board* b) {
    return addNew(kind, row, col, b, kZCurtains);
}

// Takes an element that already exists. The row and column given serve only to position it: its
// own row and col and the board slot are left alone, so the caller must see to those.
void BoardServices::addChildCandy(int row, int col, CandySprite* e, Board* b) {
    if (!e) return;
    e->setPosition(getCenteredPos(b, row, col, e));
    e->setScale(getElementScale());
    engine::Node* candies = getLayer(kZCandies);
    if (e->getParent() != candies) {
        // Leaving the old parent drops that parent's reference; without this one the element could
        // be destroyed before the candy layer takes it.
        engine::RefPtr<CandySprite> keep = e;
        if (e->getParent()) e->removeFromParentAndCleanup(false);
        candies->addChild(e);
    }
    e->onEnterBoard(b);
    e->refresh(true);
}

// Positions the element by its own row and col, which must be set beforehand. Unlike addChildCandy
// it neither rescales the element nor calls onEnterBoard.
void BoardServices::addTopCandy(CandySprite* e, Board* b) {
    if (!e) return;
    engine::RefPtr<CandySprite> keep = e;
    engine::Node* tops = getLayer(kZTops);
    if (e->getParent() != tops) {
        if (e->getParent()) e->removeFromParentAndCleanup(false);
        tops->addChild(e);
    }
    e->setPosition(getCellPos(b, static_cast<float>(e->row), static_cast<float>(e->col)));
    e->refresh(true);
}

// ---- effects

engine::Node* BoardServices::showEffect(const char* file, const std::function<void(engine::Node*)>& onCreate,
                                        const char* anim, const engine::Vec2& pos, float rotation,
                                        float effectScale, const std::function<void(engine::Node*)>& onEnd,
                                        int z) {
    // Callers must expect null: for a missing file name, a layout that fails to load, or a plain
    // picture skipped while nothing is drawn.
    if (!file) return nullptr;
    // An effect that nobody set up and nobody hears the end of is only a picture:
    // while nothing is drawn it is not built (it would start nothing but itself).
    if (!onCreate && !onEnd && engine::Director::getInstance()->isNothingDrawn()) return nullptr;
    engine::Timeline* timeline = nullptr;
    engine::Node* node = engine::LayoutLoader::createNodeWithTimeline(file, &timeline);
    if (!node) return nullptr;
    // Runs before the node is placed, so a position, rotation or scale set by the callback is
    // overwritten just below.
    if (onCreate) onCreate(node);
    node->setPosition(pos);
    node->setRotation(rotation);
    // The effect scale is relative to the board's elements: 1.5 with an element scale of 0.8 gives
    // 1.2.
    node->setScale(effectScale * getElementScale());
    getLayer(kZEffects)->addChild(node, z);
    // onEnd is copied into the closure because the caller's reference may be gone when the effect
    // ends. It receives the node while it still exists and must not free it, as the removal
    // follows.
    playLayoutOnce(node, timeline, anim, [node, onEnd] {
        if (onEnd) onEnd(node);
        node->removeFromParentAndCleanup(true);
    });
    return node;
}

engine::Node* BoardServices::showEffect(const char* file, const char* anim, const engine::Vec2& pos,
                                        float effectScale, const std::function<void(engine::Node*)>& onEnd,
                                        int z) {
    return showEffect(file, nullptr, anim, pos, 0.0f, effectScale, onEnd, z);
}

engine::Node* BoardServices::showEffect(const char* file, const char* anim, const engine::Vec2& pos,
                                        float rotation, float effectScale,
                                        const std::function<void(engine::Node*)>& onEnd, int z) {
    return showEffect(file, nullptr, anim, pos, rotation, effectScale, onEnd, z);
}

// Nothing here takes the node away again: the action has to end in its removal, or the caller must
// do it, above all when the action is null.
void BoardServices::placeEffect(engine::Node* node, int layerZ, const engine::Vec2& pos, float rotation,
                                float effectScale, engine::FiniteTimeAction* action, int z) {
    if (!node) return;
    node->setPosition(pos);
    node->setRotation(rotation);
    node->setScale(effectScale * getElementScale());
    getLayer(layerZ)->addChild(node, z);
    if (action) node->runAction(action);
}

void BoardServices::showEffect(engine::Node* node, const engine::Vec2& pos, float rotation, float effectScale,
                               engine::FiniteTimeAction* action, int z) {
    placeEffect(node, kZEffects, pos, rotation, effectScale, action, z);
}

void BoardServices::showBelowEffect(engine::Node* node, const engine::Vec2& pos, float rotation,
                                    float effectScale, engine::FiniteTimeAction* action, int z) {
    placeEffect(node, kZBelowEffects, pos, rotation, effectScale, action, z);
}

void BoardServices::showParticle(const CandyKind& kind, const engine::Vec2& pos, float rotation,
                                 float effectScale, float duration, int z) {
    // The particle node carries no end callback, so the sequence below removes it once the
    // duration has passed, whether or not its particles have finished.
    engine::Node* node = SpawnManager::createOneShowEffect(kind);
    if (!node) return;
    showEffect(node, pos, rotation, effectScale,
               engine::Sequence::create(engine::DelayTime::create(duration), engine::RemoveSelf::create()),
               z);
}
