#include "board/CandyList.h"

#include "candies/CandySprite.h"

namespace {
// Wave identifiers of the whole process; never reset, so a uid names one wave for
// as long as the game runs.
int32_t gLastGroupUid = 0;
}  // namespace

CandyList::CandyList(int capacity) : uid(generateUid()) { candies.setSize(capacity > 0 ? capacity : 8); }

int32_t CandyList::generateUid() { return ++gLastGroupUid; }

int32_t CandyList::getLastUid() { return gLastGroupUid; }

void CandyList::calcBottomGrassFlag() {
    bottomGrass = false;
    for (CandySprite* c : candies)
        if (c && c->getBottomGrassFlag()) bottomGrass = true;
}

void CandyList::calcBottomGrassFlag(CandySprite* a, CandySprite* b) {
    bottomGrass = (a && a->getBottomGrassFlag()) || (b && b->getBottomGrassFlag());
}
