// An optional observer of the game's events, for tools that record what happened
// (the simulator's event trace). The game calls the process-wide sink at the
// moments things happen; with no sink installed every call is a null check.
//
// Ownership: whoever installs a sink owns it and must uninstall it (setSink(null))
// before it goes away. Main thread only, like the rest of the game.
//
// Hook points: elements placed by the play field (create), an element accepting a
// hit and starting to leave (destroy), an element taken off its cell at once to
// make room for another (replace: a recolour or a conversion), two specials
// combining (combine), a turn starting (turn) and a board reshuffling (shuffle).
// Score and goal changes reach tools through the level's own callbacks.
#pragma once

#include "level/CandyKind.h"
#include "level/CandyTypes.h"

class GameTrace {
public:
    // Why an element was placed on the board (or, for a replacement, why the one
    // before it left). Conversions name their cause: a special made from a match
    // shape, the bonus phase turning moves left into specials, a start item or a
    // continue's booster, a rainbow's beam, a bubble growing, a balloon rising;
    // Convert is a conversion that named none. A colour changer recolours.
    enum class CreatedBy {
        Setup,
        Refill,
        Convert,
        Other,
        Shape,
        Bonus,
        Item,
        Rainbow,
        Bubble,
        Balloon,
        Changer
    };

    virtual ~GameTrace() = default;

    virtual void onCreate(int row, int col, const CandyKind& kind, CreatedBy by) = 0;
    // `reason` is the reason of the hit the element accepted.
    virtual void onDestroy(int row, int col, const CandyKind& kind, ExplosionReason reason) = 0;
    // The element at (row, col) leaves its cell at once, not hit, and another takes
    // its place; `by` is why (the creation reason of the element that follows).
    virtual void onReplace(int /*row*/, int /*col*/, const CandyKind& /*kind*/, CreatedBy /*by*/) {}
    virtual void onCombine(CandyFunction function) = 0;
    virtual void onTurn(int turn, int movesLeft) = 0;
    virtual void onShuffle() = 0;
    // The value the play field's swap judgement returned for a move of the
    // player, after the tutorial check.
    virtual void onSwapJudged(int result) = 0;

    static GameTrace* sink() { return _sink; }
    static void setSink(GameTrace* sink) { _sink = sink; }
    // The reason new elements are being placed right now (Other unless a scope says).
    static CreatedBy createdBy() { return _createdBy; }

    // The calls the game makes: nothing without a sink.
    static void created(int row, int col, const CandyKind& kind) {
        if (_sink) _sink->onCreate(row, col, kind, _createdBy);
    }
    static void destroyed(int row, int col, const CandyKind& kind, ExplosionReason reason) {
        if (_sink) _sink->onDestroy(row, col, kind, reason);
    }
    static void replaced(int row, int col, const CandyKind& kind) {
        if (_sink) _sink->onReplace(row, col, kind, _createdBy);
    }
    static void combined(CandyFunction function) {
        if (_sink) _sink->onCombine(function);
    }
    static void turnStarted(int turn, int movesLeft) {
        if (_sink) _sink->onTurn(turn, movesLeft);
    }
    static void shuffled() {
        if (_sink) _sink->onShuffle();
    }
    static void swapJudged(int result) {
        if (_sink) _sink->onSwapJudged(result);
    }

    // Sets the creation reason for the lifetime of the scope (nested scopes restore).
    class Scope {
    public:
        explicit Scope(CreatedBy by) : saved_(_createdBy) { _createdBy = by; }
        ~Scope() { _createdBy = saved_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CreatedBy saved_;
    };

private:
    static inline GameTrace* _sink = nullptr;
    static inline CreatedBy _createdBy = CreatedBy::Other;
};
