/*
 * Binds a level's numbers to the side panel's child nodes and keeps them in step with play.
 * initWithLevel has to run first: it finds the nodes, works out the score span of each star and
 * records the goal slots' layout positions, which later calls use. The update methods then each
 * rewrite one part of the panel, and a score that passes a star threshold also sends a star flying
 * to its mark. For the bonus phase the first goal slot is turned into the coin counter.
 */
#include "play/TargetBar.h"

#include <cstdio>
#include <string>

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "engine/ui/LoadingBar.h"
#include "level/Level.h"
#include "level/TargetIcons.h"
#include "support/Math.h"
#include "support/ScaledLayer.h"
#include "support/Util.h"

namespace {

constexpr const char* kTargetNodeLayout = "match/scene/TargetNode.csb";
constexpr const char* kCharacterLayout = "match/scene/character.csb";
constexpr const char* kStarEffectLayout = "match/effects/update_target.csb";
constexpr const char* kCoinFrame = "match/images/ui/coin.png";
constexpr float kStarFlightSeconds = 0.5f;
constexpr int kStarEffectZOrder = 10;
// Where the flying star starts, in panel points.
constexpr engine::Vec2 kStarStart{640.0f, 360.0f};

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

engine::Vec2 midpoint(const engine::Vec2& a, const engine::Vec2& b) { return (a + b) * 0.5f; }

template <typename T>
T* childAs(engine::Node* parent, const std::string& name) {
    // The cast also gives null when the child exists but has another type, so callers need only
    // one null check for both cases.
    return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

void setVisible(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void setText(engine::Label* label, int n) {
    if (label) label->setString(pro::Util::getString(n));
}

}  // namespace

bool TargetBar::initWithLevel(Level* lvl, engine::Node* panelNode) {
    level = lvl;
    panel = panelNode;
    const int* scores = level->info.scores;
    // The scores are running totals and the spans the distances between them: 1000, 2500 and 4000
    // give spans of 1000, 1500 and 1500.
    starSpan1 = scores[0];
    starSpan2 = scores[1] - scores[0];
    starSpan3 = scores[2] - scores[1];
    starEffectCount = 0;

    lblMove = childAs<engine::Label>(panel, "lbl_move");
    scoreBar = childAs<engine::LoadingBar>(panel, "score_bar");
    if (scoreBar) scoreBar->setPercent(0.0f);
    lblScore = childAs<engine::Label>(panel, "lbl_score");
    showScoreText(0);
    for (int i = 0; i < kGoalSlots; ++i) {
        stars[i] = childAs<engine::Sprite>(panel, numbered("star", i + 1));
        setVisible(stars[i], false);
    }

    const int goals = level->info.targetCount;
    for (int i = 0; i < kGoalSlots; ++i) {
        engine::Node* node = panel ? panel->getChildByName(numbered("target", i)) : nullptr;
        targetNodes[i] = node;
        // Recorded even for a slot that is hidden just below, because centring one or two goals
        // also uses the places of unused slots.
        if (node) slotPositions[i] = node->getPosition();
        if (!node) continue;
        if (i >= goals) {
            node->setVisible(false);
            continue;
        }
        node->setVisible(true);
        targetIcons[i] = childAs<engine::Sprite>(node, "icon");
        targetCounts[i] = childAs<engine::Label>(node, "count");
        targetDone[i] = node->getChildByName("done");
        targetAnims[i] = engine::LayoutLoader::createTimeline(kTargetNodeLayout);
        if (targetAnims[i]) {
            targetAnims[i]->gotoFrameAndPause(0);
            node->runAction(targetAnims[i]);
        }
        const int id = level->info.targets[i].id;
        // An id of 0 or beyond kMaxTargetId must not index the name table; the icon then keeps its
        // present picture.
        if (targetIcons[i] && id > 0 && id <= kMaxTargetId) {
            (void)targetIcons[i]->setSpriteFrame(gszTargetSpriteFrameNames[id]);
        }
        setText(targetCounts[i], level->info.targets[i].remaining);
        setVisible(targetDone[i], false);
        for (engine::Node* child : node->getChildren()) {
            pro::ScaledLayer::adjustNodeScale(child, pro::ScaleMode::Fit);
        }
    }

    // Centres the goals when slots are unused: with slots at x 100, 200 and 300, two goals move to
    // 150 and 250, a single goal to 200.
    if (goals == 2) {
        if (targetNodes[0]) targetNodes[0]->setPosition(midpoint(slotPositions[0], slotPositions[1]));
        if (targetNodes[1]) targetNodes[1]->setPosition(midpoint(slotPositions[1], slotPositions[2]));
    } else if (goals == 1 && targetNodes[0]) {
        targetNodes[0]->setPosition(slotPositions[1]);
    }

    updateMoveTime();

    character = panel ? panel->getChildByName("character") : nullptr;
    if (character) {
        characterAnim = engine::LayoutLoader::createTimeline(kCharacterLayout);
        if (characterAnim) {
            character->runAction(characterAnim);
            characterAnim->play("idle", true);
        }
        pro::ScaledLayer::adjustNodeScale(character, pro::ScaleMode::Fit);
    }
    return true;
}

void TargetBar::updateMoveTime() {
    // level->remaining holds either moves or time and both go to the same label, so the level's
    // kind decides the format.
    if (level->info.moveLimited) {
        updateMove();
    } else {
        updateTime();
    }
}

void TargetBar::updateMove() {
    if (lblMove) lblMove->setString(pro::Util::getString(level->remaining));
}

void TargetBar::updateTime() {
    if (lblMove) lblMove->setString(pro::Util::getTimeString(level->remaining, false));
}

void TargetBar::playAccept(int i) {
    if (targetAnims[i]) targetAnims[i]->play("accept", false);
}

void TargetBar::updateTarget(int i, int remaining) {
    if (i < 0 || i >= kGoalSlots) return;
    playAccept(i);
    if (remaining < 1) {
        setVisible(targetCounts[i], false);
        setVisible(targetDone[i], true);
    } else {
        setText(targetCounts[i], remaining);
    }
}

void TargetBar::updateScore(int score) {
    // Converts before dividing, since an integer division would drop the part of a segment already
    // filled.
    const auto fraction = [](int part, int span) {
        return static_cast<float>(part) / static_cast<float>(span);
    };
    // Fires only when exactly `count` stars have been announced, so later calls with a high score
    // do nothing. The calls below come in the order 0, 1, 2, so one large gain across several
    // thresholds still starts every star it passed.
    const auto announce = [this](int count) {
        if (starEffectCount != count) return;
        ++starEffectCount;
        showStarEffect(starEffectCount);
    };
    float percent = 0.0f;
    const int s1 = level->info.scores[0];
    // A score equal to a threshold still counts to the lower segment. With thresholds 1000, 2500
    // and 4000, a score of 2800 passes two stars, leaves c = 300 of the third span of 1500 and
    // gives 67 + 18 * 0.2 = 70.6 percent.
    if (score <= s1) {
        percent = 45.0f * fraction(score, starSpan1);
    } else {
        announce(0);
        int c = score - s1;
        if (c <= starSpan2) {
            percent = 45.0f + 22.0f * fraction(c, starSpan2);
        } else {
            announce(1);
            c -= starSpan2;
            if (c <= starSpan3) {
                percent = 67.0f + 18.0f * fraction(c, starSpan3);
            } else {
                announce(2);
                percent = 85.0f + 18.0f * fraction(c - starSpan3, starSpan3);
            }
        }
    }
    if (scoreBar) scoreBar->setPercent(percent);
    showScoreText(score);
}

void TargetBar::showScoreText(int score) {
    // The bar shows how near the stars are; the player reads the score itself here.
    if (lblScore) lblScore->setString("Score " + pro::Util::getCommaString(score, ","));
}

void TargetBar::showStarEffect(int star) {
    if (!panel || star < 1 || star > kGoalSlots) return;
    engine::Sprite* mark = stars[star - 1];
    engine::Timeline* timeline = nullptr;
    engine::Node* effect = engine::LayoutLoader::createNodeOrPlaceholder(kStarEffectLayout, &timeline);
    if (auto* particles = childAs<engine::ParticleSystem>(effect, "par")) {
        particles->setPositionType(engine::ParticleSystem::PositionType::Free);
    }
    if (timeline) {
        effect->runAction(timeline);
        timeline->gotoFrameAndPlay(0, false);
    }
    effect->setPosition(kStarStart);
    panel->addChild(effect, kStarEffectZOrder);

    // The path is worked out in panel points: the star mark's world position
    // brought into the panel.
    const engine::Vec2 start = kStarStart;
    // Without a mark the end stays at the start, so the effect plays on the spot and then removes
    // itself.
    engine::Vec2 end = start;
    if (mark && mark->getParent()) {
        end = panel->convertToNodeSpace(mark->getParent()->convertToWorldSpace(mark->getPosition()));
    }
    const float dist = end.distance(start);
    const float angle = pro::Math::getRotation(start, end);
    const bool toRight = end.x > start.x;
    // Both control points lie on the same side of the straight line, which makes the path a single
    // arc, mirrored for a flight to the left. The first is 0.4 of the distance from the start, the
    // second 0.3 back from the end: 200 and 150 points for a flight of 500.
    const float bend1 = toRight ? 10.0f : -10.0f;
    const float bend2 = toRight ? -180.0f - 15.0f : -180.0f + 15.0f;
    engine::BezierConfig path;
    path.controlPoint1 = pro::Math::getVector(angle + bend1) * (0.4f * dist);
    path.controlPoint2 = end - start + pro::Math::getVector(angle + bend2) * (0.3f * dist);
    path.endPosition = end - start;
    // The mark appears only when the star lands. RemoveSelf comes last because it takes the
    // effect, which runs this sequence, out of the panel.
    effect->runAction(engine::Sequence::create(engine::BezierBy::create(kStarFlightSeconds, path),
                                               engine::CallFunc::create([mark] { setVisible(mark, true); }),
                                               engine::RemoveSelf::create(), nullptr));
}

void TargetBar::onStartBonusTime() {
    setVisible(targetNodes[1], false);
    setVisible(targetNodes[2], false);
    engine::Node* node = targetNodes[0];
    if (!node) return;
    const int goals = level->info.targetCount;
    if (goals == 3) {
        node->setPosition(slotPositions[1]);
    } else if (goals == 2) {
        node->setPosition(midpoint(slotPositions[0], slotPositions[1]));
    }
    node->setVisible(true);
    // initWithLevel leaves these pointers null for slots beyond the goal count, so a level without
    // goals gets them here.
    if (!targetIcons[0]) targetIcons[0] = childAs<engine::Sprite>(node, "icon");
    if (!targetCounts[0]) targetCounts[0] = childAs<engine::Label>(node, "count");
    if (!targetDone[0]) targetDone[0] = node->getChildByName("done");
    if (targetIcons[0]) (void)targetIcons[0]->setSpriteFrame(kCoinFrame);
    setText(targetCounts[0], level->bonusCoins);
    // updateTarget hides the count and shows the tick of a finished goal; the coin counter needs
    // the reverse.
    setVisible(targetCounts[0], true);
    setVisible(targetDone[0], false);
}

void TargetBar::updateBonusCoin() {
    playAccept(0);
    setText(targetCounts[0], level->bonusCoins);
}
