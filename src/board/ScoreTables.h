// The process-wide score and rank tables of the move searches, and the ranking
// they share.
//
// g_scoreList and g_rankList are scratch space: the cascade search writes a
// score per cell (index row x 12 + col) and the cells in search order; the hint
// search writes five moves per cell (index (row x 12 + col) x 5 + k). Nothing
// keeps data in them between two searches, and both searches run on the main
// thread only.
#pragma once

// Room for the hint search's five moves per cell of a 9 x 12 board.
inline constexpr int kScoreTableSize = 540;

extern int g_scoreList[540];
extern int g_rankList[540];

// Extra points for the element on which a special candy is created, by
// ConvertType: None 0, Horizontal 250, Vertical 250, Bomb 250, Rainbow 500,
// Minibomb 250, Bubble 0, Balloon 0.
extern const int gnScoresOfMakingSpecials[8];

// Ranks indices 0..n-1 by descending score into ranks[0..n-1]: place i starts
// with index i; for every place i and every later place j, the two are exchanged
// when the score at place i is below the score at place j. Equal scores are never
// exchanged, and the tie order this leaves is part of how the game plays (which
// of two equal groups or moves comes first). n is clamped to 0..kScoreTableSize.
void rankByScore(const int* scores, int* ranks, int n);
