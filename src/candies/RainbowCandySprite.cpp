// The rainbow: colour choice, beams, the three ways a beam ends (plain, under an
// overlay, conversion) and the double rainbow.
//
// Sections:
//   colour choice and targets
//   beams
//   RainbowCandySprite
#include "candies/RainbowCandySprite.h"

#include <cmath>
#include <memory>
#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/BlastSupport.h"
#include "candies/ColorFamilyCandySprite.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "level/GameTrace.h"
#include "support/Math.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

constexpr int kScorePerHit = 500;
constexpr int kSoundBigRainbow = 46;
constexpr int kSoundHum = 50;
constexpr int kSoundBeam = 51;
constexpr int kBeamVariants = 6;
// A beam's picture is 80 points long; it is drawn half as thick as a cell's art.
constexpr float kBeamLength = 80.0f;
constexpr float kBeamThickness = 0.5f;
// Seconds: the beam stretches to its target, glows there, then shrinks away.
constexpr float kBeamStretch = 0.5f;
constexpr float kBeamGlow = 0.3f;
constexpr float kBeamShrink = 0.2f;
// Seconds the centre effect turns beyond the last beam, and its fade.
constexpr float kCentreTail = 1.2f;
constexpr float kCentreFade = 0.1f;
// Seconds between two converted specials going off.
constexpr float kConvertedStep = 0.06f;
// Seconds between the rings of a double rainbow (per cell of distance).
constexpr float kRingStep = 0.06f;
constexpr float kHitScale = 0.8f;

constexpr const char* kEmitEffect = "match/effects/explode_rainbow_emit.csb";
constexpr const char* kHitEffect = "match/effects/explode_rainbow_hit.csb";
constexpr const char* kPlainHitEffect = "match/effects/explode_rainbow_hit2.csb";
constexpr const char* kCentreEffect = "match/effects/explode_rainbow.csb";
constexpr const char* kBigEffect = "match/effects/explode_bigrainbow.csb";

bool isSettled(const CandySprite* candy) {
    return candy->state == ElementState::Appearing || candy->state == ElementState::Idle;
}

// ---- colour choice and targets

// The living candies of the colour, in board order, then mixed by n - 1 swaps of
// two random places.
pro::List<CandySprite*> collectTargets(const Board* board, CandyColor color) {
    pro::List<CandySprite*> targets;
    board->getAliveCandies(
        [color](Cell*, CandySprite* e) { return e->kind.color == color && e->isMatchable() && isSettled(e); },
        targets, false);
    const int n = targets.count();
    for (int k = 0; k + 1 < n; ++k) {
        const int a = pro::Math::random(n);
        const int b = pro::Math::random(n);
        std::swap(targets[a], targets[b]);
    }
    return targets;
}

ConvertType conversionOf(CandyFunction function) {
    switch (function) {
        case CandyFunction::Horizontal:
        case CandyFunction::Vertical:
            return pro::Math::random(2) == 0 ? ConvertType::Horizontal : ConvertType::Vertical;
        case CandyFunction::RainbowBomb:
            return ConvertType::Bomb;
        case CandyFunction::RainbowMinibomb:
            return ConvertType::Minibomb;
        default:
            return ConvertType::None;
    }
}

// Shows a layout effect and runs `then` when it has played; at once when the
// effect cannot be shown, so that the chain never stalls.
void showEffectThen(BoardServices* layer, const char* file, const engine::Vec2& pos, float scale,
                    const std::function<void()>& then) {
    const float rotation = static_cast<float>(pro::Math::random(360));
    engine::Node* effect = layer->showEffect(
        file, nullptr, pos, rotation, scale, [then](engine::Node*) { then(); }, 0);
    if (!effect) then();
}

// ---- beams

// Everything one beam needs once it has reached its target.
struct Beam {
    Board* board;
    engine::RefPtr<engine::Node> node;
    engine::RefPtr<CandySprite> target;
    pro::IntVec2 cell;  // where the target stood when the beam left
    engine::Vec2 from;
    engine::Vec2 to;
    ConvertType convert;
    int uid;
    bool grassFlag;
    float hitDelay;      // plain targets: seconds from the hit to their destruction
    float convertDelay;  // converted specials: seconds from the hit to going off
};

// True while the target still stands where the beam was aimed.
bool stillThere(const Beam& beam) {
    return beam.board->getCandy(beam.cell) == beam.target.get() && beam.target->board == beam.board;
}

// The beam fades towards its target and leaves; `then` runs after it is gone.
engine::FiniteTimeAction* shrinkAway(const std::shared_ptr<Beam>& beam, const std::function<void()>& then) {
    engine::Node* node = beam->node.get();
    return engine::Sequence::create(
        engine::DelayTime::create(kBeamGlow),
        engine::Spawn::create(
            engine::ScaleBy::create(kBeamShrink, 0.9f, 0.5f),
            engine::MoveTo::create(kBeamShrink, beam->from + (beam->to - beam->from) * 0.75f),
            engine::FadeOut::create(kBeamShrink)),
        engine::CallFunc::create([node, then] {
            node->removeFromParentAndCleanup(true);
            then();
        }));
}

void hitUnderOverlay(const std::shared_ptr<Beam>& beam) {
    BoardServices* layer = beam->board->layer;
    showEffectThen(layer, kHitEffect, beam->to, blast::effectScale() * kHitScale, [beam] {
        beam->node->removeFromParentAndCleanup(true);
        if (stillThere(*beam))
            beam->target->destroy({.uid = beam->uid,
                                   .reason = ExplosionReason::Rainbow,
                                   .score = kScorePerHit,
                                   .flag = beam->grassFlag});
    });
}

void hitPlain(const std::shared_ptr<Beam>& beam) {
    BoardServices* layer = beam->board->layer;
    layer->showEffect(kPlainHitEffect, nullptr, beam->to, static_cast<float>(pro::Math::random(360)),
                      blast::effectScale() * kHitScale, nullptr, 0);
    beam->target->playAnim("heat", true, nullptr);
    beam->node->runAction(shrinkAway(beam, [beam] {
        if (stillThere(*beam))
            beam->target->destroyDelay(beam->hitDelay, {.uid = beam->uid,
                                                        .reason = ExplosionReason::Rainbow,
                                                        .score = kScorePerHit,
                                                        .flag = beam->grassFlag});
    }));
}

// The special a target turned into, and whether its beam has gone: the special
// goes off when both have happened, whichever comes last.
struct Conversion {
    engine::RefPtr<CandySprite> special;
    bool beamGone = false;
};

void setConvertedOff(const Beam& beam, Conversion& conversion) {
    if (!conversion.special || !conversion.beamGone) return;
    conversion.special->destroyDelay(
        beam.convertDelay,
        {.uid = beam.uid, .reason = ExplosionReason::Rainbow, .score = kScorePerHit, .flag = beam.grassFlag});
    conversion.special = nullptr;
}

void hitAndConvert(const std::shared_ptr<Beam>& beam) {
    BoardServices* layer = beam->board->layer;
    auto conversion = std::make_shared<Conversion>();
    showEffectThen(layer, kHitEffect, beam->to, blast::effectScale() * kHitScale, [beam, conversion] {
        if (!stillThere(*beam)) return;
        Board* board = beam->board;
        if (Cell* cell = board->getCell(beam->cell))
            cell->destroyBottom(beam->uid, ExplosionReason::Rainbow, beam->grassFlag);
        // A key sends its key to its door before it turns into the special.
        if (auto* key = dynamic_cast<KeyCandySprite*>(beam->target.get())) key->destroyKey(beam->uid);
        GameTrace::Scope rainbow(GameTrace::CreatedBy::Rainbow);
        CandySprite* special = board->convertCandy(beam->cell, beam->convert, 0, false);
        if (!special) return;
        // The new special shows that a rainbow made it.
        if (engine::Node* body = pro::Util::getChildByName(special, "body")) {
            if (engine::Node* normal = pro::Util::getChildByName(body, "normal")) normal->setVisible(false);
            if (engine::Node* glow = pro::Util::getChildByName(body, "rainbow")) glow->setVisible(true);
        }
        conversion->special = special;
        setConvertedOff(*beam, *conversion);
    });
    beam->node->runAction(shrinkAway(beam, [beam, conversion] {
        conversion->beamGone = true;
        setConvertedOff(*beam, *conversion);
    }));
}

void hitTarget(const std::shared_ptr<Beam>& beam) {
    if (!stillThere(*beam)) {
        beam->node->runAction(shrinkAway(beam, [] {}));
        return;
    }
    if (beam->target->hasTop())
        hitUnderOverlay(beam);
    else if (beam->convert == ConvertType::None)
        hitPlain(beam);
    else
        hitAndConvert(beam);
}

// Sends beam `index` of `count`: it leaves index x 0.12 s from now, reaches its
// target 0.62 s later and ends there by the target's rule.
void sendBeam(const std::shared_ptr<Beam>& beam, int index) {
    BoardServices* layer = beam->board->layer;
    const std::string file =
        "match/effects/explode_rainbow_line" + std::to_string(1 + pro::Math::random(kBeamVariants)) + ".csb";
    engine::Node* node = pro::Util::loadCsb(file, "", true, nullptr);
    // Without its picture the beam still keeps the time.
    if (!node) node = engine::Node::create();
    beam->node = node;
    const float angle = pro::Math::getRotation(beam->from, beam->to);
    const float thickness = blast::effectScale() * kBeamThickness;
    const float length = beam->from.distance(beam->to);
    layer->showEffect(node, beam->from, angle + 90.0f, 1.0f, nullptr, 1);
    node->setScaleY(thickness);
    const engine::Vec2 from = beam->from;
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(index) * RainbowCandySprite::kBeamStep),
        engine::CallFunc::create([layer, from, angle] {
            layer->showEffect(kEmitEffect, nullptr, from, angle + 90.0f, blast::effectScale(), nullptr, 0);
            pro::SoundManager::playEffectSound(kSoundBeam);
        }),
        engine::DelayTime::create(RainbowCandySprite::kBeamStep),
        engine::Spawn::create(engine::ScaleTo::create(kBeamStretch, length / kBeamLength, thickness),
                              engine::MoveTo::create(kBeamStretch, (beam->from + beam->to) * 0.5f)),
        engine::CallFunc::create([beam] { hitTarget(beam); })));
}

// The turning light over the rainbow's cell; keeps the board busy for `seconds`.
void showCentre(Board* board, const engine::Vec2& at, float seconds) {
    engine::Node* centre = pro::Util::loadCsb(kCentreEffect, "rotate", true, nullptr);
    if (!centre) centre = engine::Node::create();
    const unsigned hum = pro::SoundManager::playEffectSound(kSoundHum);
    ++board->busyCount;
    board->layer->showEffect(
        centre, at, 0.0f, blast::effectScale(),
        engine::Sequence::create(engine::DelayTime::create(seconds), engine::FadeOut::create(kCentreFade),
                                 engine::CallFunc::create([board, centre, hum] {
                                     --board->busyCount;
                                     centre->removeFromParentAndCleanup(true);
                                     pro::SoundManager::stopEffectSound(hum);
                                 })),
        2);
}

}  // namespace

// ---- RainbowCandySprite

RainbowCandySprite* RainbowCandySprite::create() { return engine::createObject<RainbowCandySprite>(); }

bool RainbowCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!CandySprite::initWithKind(k, b)) return false;
    targetColor = CandyColor::None;
    return true;
}

float RainbowCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                                            ExplosionReason /*reason2*/, CandyColor /*color*/) {
    switch (reason) {
        case ExplosionReason::Match:
        case ExplosionReason::Booster:
        case ExplosionReason::Lawnmower:
        case ExplosionReason::BonusTime:
            break;
        default:
            return -1.0f;
    }
    switch (function) {
        case CandyFunction::Absorbed:
            return 0.0f;
        case CandyFunction::DoubleRainbow:
            return destroyBigRainbow(row, col, board, uid, reason, countsForGoal, flag);
        default:
            return destroyRainbow(row, col, board, function, targetColor, uid, reason, countsForGoal, flag,
                                  this);
    }
}

CandyColor RainbowCandySprite::chooseColor(const Board* board) {
    pro::List<CandySprite*> candies;
    board->getAliveCellsAndCandies([](Cell*, CandySprite* e) { return e->isMatchable() && isSettled(e); },
                                   nullptr, &candies);
    int counts[8] = {};
    for (const CandySprite* e : candies) {
        const int c = toInt(e->kind.color);
        if (c >= 1 && c <= 8) ++counts[c - 1];
    }
    int order[8] = {};
    pro::Math::sort(counts, 8, order, false);
    const int pick = counts[1] > 7 ? pro::Math::random(2) : 0;
    return static_cast<CandyColor>(order[pick] + 1);
}

float RainbowCandySprite::destroyRainbow(int row, int col, Board* board, CandyFunction function,
                                         CandyColor color, int uid, ExplosionReason /*reason*/,
                                         bool /*countsForGoal*/, bool grassFlag, CandySprite* source) {
    if (!board || !board->layer) return kCentreTail - kBeamStep;
    if (color == CandyColor::None) color = chooseColor(board);
    pro::List<CandySprite*> targets = collectTargets(board, color);
    const int n = targets.count();
    const engine::Vec2 from =
        board->layer->getCellPos(board, static_cast<float>(row), static_cast<float>(col));
    for (int i = 0; i < n; ++i) {
        CandySprite* target = targets[i];
        auto beam = std::make_shared<Beam>();
        beam->board = board;
        beam->target = target;
        beam->cell = {target->row, target->col};
        beam->from = from;
        beam->to = target->getPosition();
        beam->convert = conversionOf(function);
        beam->uid = uid;
        beam->grassFlag = grassFlag;
        // Every plain target goes at the same moment, 1.12 + 0.12 n s from now;
        // converted specials follow one another 0.06 s apart from then on.
        beam->hitDelay = static_cast<float>(n - i) * kBeamStep;
        beam->convertDelay = static_cast<float>(i) * kConvertedStep + beam->hitDelay;
        sendBeam(beam, i);
    }
    if (source) source->setVisible(false);
    const float seconds = static_cast<float>(n - 1) * kBeamStep + kCentreTail;
    showCentre(board, from, seconds);
    return seconds;
}

float RainbowCandySprite::destroyBigRainbow(int row, int col, Board* board, int uid,
                                            ExplosionReason /*reason*/, bool /*countsForGoal*/,
                                            bool grassFlag) {
    if (!board || !board->layer) return kBigRainbowDelay;
    pro::SoundManager::playEffectSound(kSoundBigRainbow);
    ++board->busyCount;
    const engine::Vec2 at = board->layer->getCellPos(board, static_cast<float>(row), static_cast<float>(col));
    if (!board->layer->showEffect(
            kBigEffect, nullptr, at, blast::effectScale(), [board](engine::Node*) { --board->busyCount; }, 0))
        --board->busyCount;
    pro::List<CandySprite*> candies;
    board->getAliveCandies([](Cell*, CandySprite* e) { return e->isExplodable() && isSettled(e); }, candies,
                           false);
    for (CandySprite* e : candies) {
        const float dr = static_cast<float>(e->row - row);
        const float dc = static_cast<float>(e->col - col);
        e->destroyDelay(
            kBigRainbowDelay + kRingStep * std::sqrt(dr * dr + dc * dc),
            {.uid = uid, .reason = ExplosionReason::Rainbow, .score = kScorePerHit, .flag = grassFlag});
    }
    blast::shockWave(board, row, col, kBoardRows * kBoardRows + kBoardCols * kBoardCols, 2.5f,
                     kBigRainbowDelay);
    return kBigRainbowDelay;
}
