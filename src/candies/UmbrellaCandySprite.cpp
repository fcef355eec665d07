/*
 * Collects one hit of each needed colour and, after the last, sends a blast across the whole
 * board. Hits on a part are forwarded to the master, which keeps the colours still wanted in
 * needColor and their number in needed. The final hit starts the shake and queues the blast on the
 * layer's field node with copied values, so nothing later reads the umbrella. The board's
 * busyCount is held from that hit until the blast sound plays.
 */
#include <cmath>
#include <string>

#include "board/Board.h"
#include "candies/BigCandySprite.h"
#include "candies/CollectibleSupport.h"
#include "engine/Actions.h"
#include "support/List.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {
constexpr int kSoundPiece = 71;
constexpr int kSoundBlast = 70;
constexpr int kBlastScore = 500;
constexpr const char* kBlastFile = "match/effects/explode_umbrella.csb";
}  // namespace

UmbrellaCandySprite* UmbrellaCandySprite::create() { return engine::createObject<UmbrellaCandySprite>(); }

std::array<bool, 8> UmbrellaCandySprite::neededColors(int level) {
    // Bit c set: colour c is needed.
    int mask = 0;
    switch (level) {
        case 51:
            mask = 0b00111110;
            break;  // 1..5
        case 52:
            mask = 0b01011110;
            break;  // 1, 2, 3, 4, 6
        case 61:
            mask = 0b01111110;
            break;  // 1..6
        case 62:
            mask = 0b11011110;
            break;  // 1, 2, 3, 4, 6, 7
        case 70:
            mask = 0b11111110;
            break;  // 1..7
        default:
            // Levels above 51 without a case, such as 53 or 80, need four colours.
            mask = level >= 51 ? 0b00011110 : 0;  // 1..4, or none below 51
    }
    std::array<bool, 8> need{};
    for (int c = 0; c < 8; ++c) need[c] = (mask >> c) & 1;
    return need;
}

// Elements are pooled, so everything left from an earlier use is cleared first. Afterwards needed
// equals the number of true entries in needColor: 5 for level 51.
bool UmbrellaCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!BigCandySprite::initWithKind(k, b)) return false;
    needed = 0;
    needColor.fill(false);
    pieces.fill(nullptr);
    if (kind.level < 1) return true;  // a part collects nothing
    needColor = neededColors(kind.level);
    for (const bool n : needColor) needed += n ? 1 : 0;
    engine::Node* root = body ? pro::Util::getChildByName(body, "root") : nullptr;
    for (int c = 0; c < 8 && root; ++c) {
        // A piece the layout lacks stays null; destroyByFunction tests for that before showing it.
        pieces[c] = pro::Util::getChildByName(root, "piece_" + std::to_string(c));
        if (pieces[c]) pieces[c]->setVisible(false);
    }
    return true;
}

bool UmbrellaCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

// Returns -1 while the umbrella survives the hit, and the shake's seconds once it is being
// destroyed.
float UmbrellaCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool flag,
                                             ExplosionReason reason2, CandyColor color) {
    if (!isMaster()) {
        forwardToMaster(uid, reason, flag, reason2, color);
        return -1.0f;
    }
    const int c = toInt(color);
    // The range test on c must precede needColor[c], which has 8 entries. Hits caused by another
    // umbrella's blast deliver no colour.
    const bool wanted = reason == ExplosionReason::Neighbor && reason2 != ExplosionReason::Umbrella &&
                        c >= 0 && c < 8 && needColor[c];
    if (!wanted) {
        playAnim("hit", false, nullptr);
        return -1.0f;
    }
    pro::SoundManager::playEffectSound(kSoundPiece);
    // Clearing the flag together with the count makes a repeated colour unwanted: at level 51,
    // hits of 1, 1 and 2 leave 3 needed. After the last colour no flag is set, so a late hit
    // cannot start a second blast.
    needColor[c] = false;
    if (pieces[c]) pieces[c]->setVisible(true);
    --needed;
    if (needed > 0) {
        playAnim("shake", false, nullptr);
        return -1.0f;
    }
    destroying = true;
    playAnim("shake", false, nullptr);
    const float shake = collectible::animSeconds(this, "shake");
    Board* b = board;
    BoardServices* layer = b ? b->layer : nullptr;
    // Without a layer there is no blast, and busyCount has not been raised yet.
    if (!layer) return shake;
    // The blast waits for the shake on the layer: the umbrella may already be back
    // in its pool when the shake ends.
    ++b->busyCount;
    const int r = row;
    const int cl = col;
    const engine::Vec2 at = getPosition();
    layer->getFieldNode()->runAction(engine::Sequence::create(
        engine::DelayTime::create(shake),
        engine::CallFunc::create([b, r, cl, at, uid, flag] { blast(b, r, cl, at, uid, flag); })));
    return shake;
}

// Runs after the shake and must lower busyCount exactly once on either path, matching the raise in
// destroyByFunction.
void UmbrellaCandySprite::blast(Board* b, int row, int col, const engine::Vec2& at, int uid, bool flag) {
    BoardServices* layer = b->layer;
    if (layer) {
        layer->showEffect(kBlastFile, nullptr, at,
                          layer->getCellSize().width / 90.0f / layer->getElementScale(), nullptr, 2);
        // The sound and the end of the wait belong to the layer: the umbrella itself
        // may be back in its pool before they come.
        layer->getFieldNode()->runAction(
            engine::Sequence::create(engine::DelayTime::create(kBlastDelay), engine::CallFunc::create([b] {
                                         pro::SoundManager::playEffectSound(kSoundBlast);
                                         --b->busyCount;
                                     })));
    } else {
        --b->busyCount;
    }
    // Targets are gathered before any is destroyed. Other umbrellas are skipped, as are elements
    // that are neither appearing nor idle.
    pro::List<CandySprite*> hit;
    (void)b->getCandies(
        [](Cell*, CandySprite* e) {
            return e->isExplodable() && e->kind.type != CandyType::Umbrella &&
                   (e->state == ElementState::Appearing || e->state == ElementState::Idle);
        },
        hit, true);
    for (CandySprite* e : hit) {
        const float dr = static_cast<float>(e->row - row);
        const float dc = static_cast<float>(e->col - col);
        const float d = std::sqrt(dr * dr + dc * dc);
        // The delay grows with straight-line distance, so the blast spreads as a ring: 3 rows and
        // 4 columns away gives d = 5, hence kBlastDelay + 5 * kBlastStep.
        e->destroyDelay(
            kBlastDelay + kBlastStep * d,
            {.uid = uid, .reason = ExplosionReason::Umbrella, .score = kBlastScore, .flag = flag});
    }
}
