/*
 * Turns the lengths of the four runs around a centre into a candy type and a partner count, then
 * writes the arms belonging to that result into a flat array. classifyLines weighs the row against
 * the column and settles only what line lengths alone can decide; when it counts no partners,
 * classifyMatch goes on from the shape it returns. fillMatchInfo takes the finished shape together
 * with the same runs, so both must come from one centre.
 */
#include "board/MatchShape.h"

#include "board/CandyList.h"

MatchShape classifyLines(const MatchRuns& runs) {
    const int a = runs.horizontal();
    const int b = runs.vertical();
    MatchShape shape;
    // Set before any return, because classifyMatch keeps this flag when it falls back to a plain
    // line: with a = 1 and b = 2 the partners stay 0 here, yet the column is already marked as the
    // main line.
    shape.columnLine = a < b;
    if (a < b) {
        // The column is longer.
        if (b <= 2) return shape;
        if (b >= 6) {
            shape.type = ConvertType::Rainbow;
            shape.partners = b;
        } else if (b == 3) {
            if (a >= 2) {
                shape.type = ConvertType::Bomb;
                shape.partners = b + a;
            } else {
                shape.type = ConvertType::Horizontal;  // four in a column clear a row
                shape.partners = 3;
            }
        } else {
            shape.type = ConvertType::Rainbow;
            // b is 4 or 5 here. Each side arm is judged on its own length, not on the row's total:
            // up 4, left 1, right 2 gives 4 + 0 + 2 = 6.
            shape.partners = b + (runs.left >= 2 ? runs.left : 0) + (runs.right >= 2 ? runs.right : 0);
        }
        return shape;
    }
    // The row is at least as long.
    if (a <= 2) {
        if (a == 2 && b == 2) {
            shape.type = ConvertType::Bomb;  // two lines of three crossing at the centre
            shape.partners = 4;
        }
        return shape;
    }
    if (a >= 6) {
        shape.type = ConvertType::Rainbow;
        shape.partners = a;
    } else if (a == 3) {
        if (b >= 2) {
            shape.type = ConvertType::Bomb;
            shape.partners = a + b;
        } else {
            shape.type = ConvertType::Vertical;  // four in a row clear a column
            shape.partners = 3;
        }
    } else {
        shape.type = ConvertType::Rainbow;
        shape.partners = a + (runs.up >= 2 ? runs.up : 0) + (runs.down >= 2 ? runs.down : 0);
    }
    return shape;
}

void fillMatchInfo(int row, int col, const MatchRuns& runs, const MatchShape& shape, int* info) {
    if (!info) return;
    info[MatchInfo::row] = row;
    info[MatchInfo::col] = col;
    // Arms outside the shape stay 0 and are still written below, so a centre without a group
    // overwrites whatever an earlier one left in these slots.
    int up = 0, left = 0, down = 0, right = 0;
    if (shape.found()) {
        switch (shape.type) {
            case ConvertType::Horizontal:
                up = runs.up;
                down = runs.down;
                break;
            case ConvertType::Vertical:
                left = runs.left;
                right = runs.right;
                break;
            case ConvertType::Bomb:
            case ConvertType::Minibomb:
                up = runs.up;
                left = runs.left;
                down = runs.down;
                right = runs.right;
                break;
            case ConvertType::Rainbow:
                if (shape.columnLine) {
                    up = runs.up;
                    down = runs.down;
                    left = runs.left >= 2 ? runs.left : 0;
                    right = runs.right >= 2 ? runs.right : 0;
                } else {
                    left = runs.left;
                    right = runs.right;
                    up = runs.up >= 2 ? runs.up : 0;
                    down = runs.down >= 2 ? runs.down : 0;
                }
                break;
            default:  // a plain line: only the run that was listed
                if (shape.columnLine) {
                    up = runs.up;
                    down = runs.down;
                } else {
                    left = runs.left;
                    right = runs.right;
                }
                break;
        }
    }
    info[MatchInfo::up] = up;
    info[MatchInfo::left] = left;
    info[MatchInfo::down] = down;
    info[MatchInfo::right] = right;
    info[MatchInfo::diagonal] = shape.found() ? shape.corner : 0;
}
