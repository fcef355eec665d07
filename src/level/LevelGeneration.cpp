// How the level picks the kind of every element the board creates: initial
// candies at set-up and new elements during refill, with the goal items that the
// level feeds in over time.
#include "level/GameState.h"
#include "level/Level.h"
#include "support/Math.h"

namespace {

// How often the colour draw may land on an avoided colour before the first usable
// colour of the list is taken instead. A draw that can succeed almost always does
// within a few tries; the bound only matters for lists weighted absurdly against
// the usable colours.
constexpr int kMaxColorDraws = 1000;

}  // namespace

CandyColor Level::getRandomColor(CandyColor avoid1, CandyColor avoid2) {
    const int a1 = toInt(avoid1);
    const int a2 = toInt(avoid2);
    auto usable = [&](int c) { return c != a1 && c != a2 && c != toInt(CandyColor::Firework); };
    int firstUsable = 0;
    int firstMatchColor = 0;
    for (int i = 0; i < info.colorCount; ++i) {
        const int c = info.colors[i];
        if (!firstMatchColor && isMatchColor(toCandyColor(c))) firstMatchColor = c;
        if (!firstUsable && usable(c)) firstUsable = c;
    }
    if (!firstUsable) {
        // The list offers nothing but avoided colours and fireworks (fewer than three
        // match colours, or none): repeat a colour of the level rather than loop.
        return firstMatchColor ? toCandyColor(firstMatchColor) : CandyColor::Color1;
    }
    for (int tries = 0; tries < kMaxColorDraws; ++tries) {
        const int c = info.colors[pro::Math::random(info.colorCount, info.colorWeights)];
        if (usable(c)) return toCandyColor(c);
    }
    return toCandyColor(firstUsable);
}

CandyKind Level::getInitCandyKind(const BoardInfo& board, const pro::IntVec2& pos, CandyColor avoid1,
                                  CandyColor avoid2) {
    const InitCandyInfo* init = board.getInitCandyInfo(pos.row, pos.col);
    if (!init) return {};
    CandyKind kind(LevelInfo::getCandyType(static_cast<InitCandyId>(init->id), init->level),
                   toCandyColor(init->color), init->level, 0);
    if (isColoredType(kind.type) && kind.color == CandyColor::None) {
        kind.color = kind.type == CandyType::Firework ? CandyColor::Firework : getRandomColor(avoid1, avoid2);
    }
    if (kind.type == CandyType::Door) keysToSpawn += kind.level;
    if (kind.type == CandyType::Drop) {
        // A drop placed at set-up takes the place of one from the queue and holds
        // back the next until one is collected.
        if (!dropQueue.empty()) dropQueue.removeAt(0);
        dropBudget = 0;
    }
    return kind;
}

bool Level::isGenerated(CandyType type) const {
    for (int i = 0; i < info.genCount; ++i)
        if (info.genKinds[i] == toInt(type)) return true;
    return false;
}

bool Level::trainGoalOpen() const {
    for (int i = 0; i < info.targetCount; ++i)
        if (targets[i].id == toInt(TargetId::Train)) return targets[i].remaining > 0;
    return false;
}

CandyKind Level::generateNewCandy(int column, bool allowItems) {
    const bool bonus = GameState::_isBonusTime;
    CandyType type = CandyType::Color;
    CandyColor color = CandyColor::None;
    int level = 0;
    enum class Next { Colour, Count, Done } next = Next::Colour;

    if (allowItems && dropBudget > 0 && !dropQueue.empty() && pro::Math::random(3) == 1) {
        // A drop from the goal's queue.
        const int i = pro::Math::random(dropQueue.count());
        type = toCandyType(dropQueue[i]);
        dropQueue.removeAt(i);
        --dropBudget;
        next = Next::Count;
    } else if (carpetsToSpawn > 0 &&
               generatedByType[toInt(CandyType::Carpetroll)] ==
                   destroyedByType[toInt(CandyType::Carpetroll)] &&
               pro::Math::random(3) == 1) {
        // A carpet roll, one at a time.
        type = CandyType::Carpetroll;
        next = Next::Done;
    } else {
        if (!bonus) {
            int indices[LevelInfo::kMaxGenKinds];
            int weights[LevelInfo::kMaxGenKinds];
            int k = 0;
            for (int i = 0; i < info.genCount; ++i) {
                // A column off the grid may create every kind.
                if (column >= 0 && column < kBoardCols && !info.genColumns[i][column]) continue;
                indices[k] = i;
                weights[k] = info.genWeights[i];
                ++k;
            }
            if (k > 0) type = toCandyType(info.genKinds[indices[pro::Math::random(k, weights)]]);
            switch (type) {
                case CandyType::Marked:
                    if (markedToSpawn <= 0) type = CandyType::Color;
                    break;
                case CandyType::Key:
                    if (keysToSpawn <= 0) type = CandyType::Color;
                    break;
                case CandyType::Ticket:
                    if (trainGoalOpen()) {
                        next = Next::Done;
                    } else {
                        type = CandyType::Color;
                    }
                    break;
                case CandyType::Alternator:
                    if (alternatorsToSpawn > 0) {
                        level = pro::Math::random(2);
                        --alternatorsToSpawn;
                        next = Next::Done;
                    } else {
                        type = CandyType::Color;
                    }
                    break;
                default:
                    break;
            }
        }
        // Goal items that the level feeds in on a fixed rhythm when its kinds do not
        // list them; the first that applies wins.
        if (type == CandyType::Color && !bonus && next == Next::Colour) {
            if (keysToSpawn > 0 && !isGenerated(CandyType::Key) && generatedCount % 8 == 0) {
                type = CandyType::Key;
            } else if (markedToSpawn > 0 && !isGenerated(CandyType::Marked) && generatedCount % 3 == 0) {
                type = CandyType::Marked;
            } else if (trainGoalOpen() && !isGenerated(CandyType::Ticket) && generatedCount % 8 == 0) {
                type = CandyType::Ticket;
                next = Next::Done;
            } else if (cupsToSpawn > 0 && !isGenerated(CandyType::Cup) && generatedCount % 6 == 0) {
                --cupsToSpawn;
                type = CandyType::Cup;
                next = Next::Done;
            } else if (alternatorsToSpawn > 0 && !isGenerated(CandyType::Alternator) &&
                       generatedCount % 5 == 0) {
                level = pro::Math::random(2);
                --alternatorsToSpawn;
                type = CandyType::Alternator;
                next = Next::Done;
            }
        }
        if (next == Next::Colour && !isColoredType(type)) next = Next::Count;
    }

    if (next == Next::Colour) {
        const int c = bonus ? pro::Math::random(1, 8)
                            : info.colors[pro::Math::random(info.colorCount, info.colorWeights)];
        color = toCandyColor(c);
        if (color == CandyColor::Firework || type == CandyType::Firework) {
            // Drawing the firework colour makes a firework; a firework from the kinds
            // list always carries the firework colour.
            type = CandyType::Firework;
            color = CandyColor::Firework;
            level = 0;
            next = Next::Done;
        } else {
            next = Next::Count;
        }
    }
    if (next == Next::Count) {
        countSpawn(type, -1);
        level = 0;
    }
    ++generatedCount;
    if (isValidType(type)) ++generatedByType[toInt(type)];
    return {type, color, level, 0};
}
