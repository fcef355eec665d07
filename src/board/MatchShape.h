// The shape rules of a match, seen from one centre cell: how far equal-coloured
// partners reach in the four directions (the runs), which special candy that
// shape earns, which cells belong to the group and in what order, and the
// description the hint display reads (MatchInfo).
//
// The rules only need to know whether the candy at a cell is a partner of the
// centre, so they are written against a small grid view: any callable
// `bool isPartner(int row, int col)` that answers false off the grid. The board
// answers with its candy layer (Board::canBeBroken); tests answer with a few
// lines of text. Nothing here touches a board or an element.
//
// The classification is relative to the centre: the corner of an L sees a bomb,
// an end cell of the same L only a line of three. The cascade search therefore
// tries the biggest shapes first and reserves their members.
#pragma once

#include "level/CandyTypes.h"

// Partners counted outwards from the centre, each run stopping at the first cell
// that is not a partner or at the grid edge. The centre itself is not counted.
struct MatchRuns {
    int up = 0;
    int left = 0;
    int down = 0;
    int right = 0;

    int horizontal() const { return left + right; }  // A: the row without the centre
    int vertical() const { return up + down; }       // B: the column without the centre
};

// What a centre's runs make.
struct MatchShape {
    ConvertType type = ConvertType::None;
    // Partners counted for the shape (the centre excluded); 0 means no group.
    int partners = 0;
    // The corner member of a square: 0 none, 1 up-left, 2 up-right, 3 down-left,
    // 4 down-right.
    int corner = 0;
    // The column is the group's main line (it is longer than the row); decides
    // which run a plain line or a rainbow lists first.
    bool columnLine = false;

    bool found() const { return partners > 0; }
    // The result of a search without a member list: the shape's size, centre
    // included, or 0.
    int size() const { return partners > 0 ? partners + 1 : 0; }
};

// Counts the four runs around (row, col). Runs are bounded by the 9 x 12 grid.
template <typename IsPartner>
MatchRuns countMatchRuns(int row, int col, IsPartner&& isPartner) {
    MatchRuns runs;
    while (isPartner(row - runs.up - 1, col)) ++runs.up;
    while (isPartner(row, col - runs.left - 1)) ++runs.left;
    while (isPartner(row + runs.down + 1, col)) ++runs.down;
    while (isPartner(row, col + runs.right + 1)) ++runs.right;
    return runs;
}

// The shape of the runs, without the square test (the square needs the corner
// cells, which the runs do not see). Returns partners 0 when only the square test
// or the plain line rule can still find a group.
MatchShape classifyLines(const MatchRuns& runs);

// The whole classification. `isPartner` is asked about the corner cells of a
// possible square only.
template <typename IsPartner>
MatchShape classifyMatch(int row, int col, const MatchRuns& runs, IsPartner&& isPartner) {
    MatchShape shape = classifyLines(runs);
    if (shape.found()) return shape;
    // Lines of six or more partners are always found above, so nothing here needs
    // to skip the square test for them.
    const int a = runs.horizontal();
    const int b = runs.vertical();
    if (a >= 1 && b >= 1) {
        // Corners in this order; the first that fits wins.
        struct Corner {
            bool needsLeft, needsUp;
            int dRow, dCol;
        };
        static constexpr Corner kCorners[4] = {
            {true, true, -1, -1}, {false, true, -1, 1}, {true, false, 1, -1}, {false, false, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            const Corner& c = kCorners[i];
            const bool side = c.needsLeft ? runs.left >= 1 : runs.right >= 1;
            const bool line = c.needsUp ? runs.up >= 1 : runs.down >= 1;
            if (side && line && isPartner(row + c.dRow, col + c.dCol)) {
                shape.type = ConvertType::Minibomb;
                shape.partners = 3;
                shape.corner = i + 1;
                return shape;
            }
        }
    }
    if (a == 2 || b == 2) {
        shape.type = ConvertType::None;
        shape.partners = 2;
    }
    return shape;
}

// Calls visit(dRow, dCol) for every member but the centre, in the group's member
// order (the centre is member 0 and is not visited):
//   plain line      the listed run (the column when it is longer, else the row)
//   Horizontal      the column;  Vertical  the row;  Bomb  the column, then the row
//   Rainbow         the main line, then each perpendicular arm of two or more
//   Minibomb        the column, the row, then the corner
// Runs are visited top to bottom and left to right.
template <typename Visit>
void forEachMatchMember(const MatchRuns& runs, const MatchShape& shape, Visit&& visit) {
    auto column = [&] {
        for (int d = -runs.up; d <= runs.down; ++d)
            if (d != 0) visit(d, 0);
    };
    auto row = [&] {
        for (int d = -runs.left; d <= runs.right; ++d)
            if (d != 0) visit(0, d);
    };
    switch (shape.type) {
        case ConvertType::Horizontal:
            column();
            break;
        case ConvertType::Vertical:
            row();
            break;
        case ConvertType::Bomb:
            column();
            row();
            break;
        case ConvertType::Rainbow:
            if (shape.columnLine) {
                column();
                if (runs.left >= 2)
                    for (int d = -runs.left; d < 0; ++d) visit(0, d);
                if (runs.right >= 2)
                    for (int d = 1; d <= runs.right; ++d) visit(0, d);
            } else {
                row();
                if (runs.up >= 2)
                    for (int d = -runs.up; d < 0; ++d) visit(d, 0);
                if (runs.down >= 2)
                    for (int d = 1; d <= runs.down; ++d) visit(d, 0);
            }
            break;
        case ConvertType::Minibomb: {
            column();
            row();
            static constexpr int kCornerRow[5] = {0, -1, -1, 1, 1};
            static constexpr int kCornerCol[5] = {0, -1, 1, -1, 1};
            if (shape.corner >= 1 && shape.corner <= 4)
                visit(kCornerRow[shape.corner], kCornerCol[shape.corner]);
            break;
        }
        default:
            if (shape.found()) shape.columnLine ? column() : row();
            break;
    }
}

// Writes the MatchInfo description of a centre: slots 0..1 the centre, 2..5 the
// arms of the reported group (up, left, down, right), 7 the square corner. Slot 6
// (where a swap forms the group) is left to the swap judgement.
void fillMatchInfo(int row, int col, const MatchRuns& runs, const MatchShape& shape, int* info);
