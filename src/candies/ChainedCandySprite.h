// Chains and the padlocks that hold them.
//
// A chain is an overlay that ignores every hit: the candy under it can neither be
// matched, fall nor be swapped until the chain opens. Chains of one group (the
// kind's `extra`) on neighbouring cells form a network, drawn with links between
// them. Each padlock gives the chain over its own cell its id, and the id spreads
// through the network up to (not through) other padlock cells; a chain opens when
// the last id it holds is released. Breaking a padlock releases its id: the
// opening travels through the network one step per 0.06 s.
//
// Links are nodes of the chain's parent layer, owned by the scene graph; the chain
// only keeps pointers to them. While an opening step is pending or a chain plays
// its breaking animation, the play layer's lockCount is raised.
#pragma once

#include "candies/CandySprite.h"
#include "candies/TopCandySprite.h"
#include "support/List.h"

class ChainedCandySprite : public TopCandySprite {
public:
    static ChainedCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isConveyable() const override { return false; }
    bool isBottomCoverable() const override { return true; }
    // Hits do nothing: only padlocks open a chain.
    void destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                 CandyColor color) override;
    using CandySprite::destroy;
    // Finds its fellows, picks the horizontal or vertical picture and shows the
    // links to the left and upper fellows.
    void onEnterBoard(Board* board) override;
    void onAttach() override;
    void onDetach() override;

    // Direction bits (1 up, 2 left, 4 down, 8 right) of the neighbour chains of the
    // same group that are not being destroyed; appended to `out` when given.
    int getFellows(pro::List<ChainedCandySprite*>* out) const;
    // Takes the padlock id and passes it on to the fellows not on a padlock cell.
    void registerLock(int lockId);
    // Releases the id: links play their hit or break, the fellows follow 0.06 s
    // later, and a chain left without ids breaks open.
    void destroyChain(int lockId);
    // destroyChain after `delay` seconds, with the layer's lockCount raised meanwhile.
    void destroyChain(float delay, int lockId);

    int fellowMask = 0;
    // Links to the left and the upper fellow, children of the chain's parent; held
    // so that a pooled chain never points at a node the scene has let go.
    engine::RefPtr<engine::Node> linkH;
    engine::RefPtr<engine::Node> linkV;
    pro::List<int> locks;  // padlock ids still holding the chain

protected:
    ENGINE_ALLOW_CREATE;
    ChainedCandySprite() = default;

private:
    // Shows (creating once) or hides one link.
    void showLink(engine::RefPtr<engine::Node>& link, bool shown, const char* file, float dRow, float dCol);
    // Plays the release of one link ("hit" while it still holds, else "explode",
    // after which the link is removed and forgotten).
    void releaseLink(engine::RefPtr<engine::Node>& link, const char* file, bool holds);
    void openUp();
};

// A padlock of a colour, broken by a blast or by a match of its colour beside it;
// breaking it releases its id from the chains it holds.
class PadlockCandySprite : public CandySprite {
public:
    static PadlockCandySprite* create();

    // A new id for every initialisation, from a process-wide counter.
    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isConveyable() const override { return false; }
    bool isBottomCoverable() const override { return true; }
    // The lock shows the frame of the padlock's colour.
    void updateImage() override;
    // Gives the id to the chain over the padlock's cell.
    void linkWithChains();
    // Opens the chain over its cell and breaks; seconds of the break animation.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    int lockId = 0;

protected:
    ENGINE_ALLOW_CREATE;
    PadlockCandySprite() = default;
};
