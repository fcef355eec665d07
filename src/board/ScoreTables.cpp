#include "board/ScoreTables.h"

int g_scoreList[540] = {};
int g_rankList[540] = {};

const int gnScoresOfMakingSpecials[8] = {0, 250, 250, 250, 500, 250, 0, 0};

void rankByScore(const int* scores, int* ranks, int n) {
    if (n < 0) n = 0;
    if (n > kScoreTableSize) n = kScoreTableSize;
    for (int i = 0; i < n; ++i) ranks[i] = i;
    for (int i = 0; i + 1 < n; ++i) {
        // The score at place i is kept in a register; it changes only on an exchange.
        int best = scores[ranks[i]];
        for (int j = i + 1; j < n; ++j) {
            const int s = scores[ranks[j]];
            if (best < s) {
                const int t = ranks[i];
                ranks[i] = ranks[j];
                ranks[j] = t;
                best = s;
            }
        }
    }
}
