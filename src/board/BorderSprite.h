// Border pieces: a node built from a layout document whose children are every
// possible piece of an edge (straight links, outer corners, inner corners); the
// piece shows the ones that the missing neighbours call for. The board's cell
// border uses BorderSprite4, carpets BorderSprite2, bubbles BorderSprite2x.
//
// Bits: Direction8 values of the neighbours that are missing — up 1, left 2,
// down 4, right 8, up-left 16, down-left 32, down-right 64, up-right 128.
//
// Ownership: the piece owns the children it took from its document; it is owned
// by whichever node it is added to (a board layer or an element).
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

class BorderSprite : public engine::Node {
public:
    // Loads the document and moves every child of its root into this piece, all
    // hidden; false when the document cannot be loaded.
    [[nodiscard]] bool initWithCsb(const std::string& path);
    // As initWithCsb; but while nothing is drawn (engine::Director::isNothingDrawn)
    // a document built once before gives only its name and size, and the piece
    // has no children: they are pictures, and nobody looks at them.
    [[nodiscard]] bool initWithCsbWhenSeen(const std::string& path);
    // Shows the pieces the missing-neighbour bits select; nothing when the bits
    // have not changed since the last call.
    void setBorder(int missing);
    int getBorder() const { return border_; }
    // The piece child of that name, or null.
    engine::Node* getPiece(const std::string& name) const;

protected:
    BorderSprite() = default;
    // Whether the child of that name shows for these bits.
    virtual bool isShown(const std::string& name, int missing) const = 0;

private:
    // Bit 31: no border set yet, so that the first setBorder always applies.
    int border_ = 1 << 31;
};

// The board's cell border ("match/elems/cell_border.csb").
class BorderSprite4 : public BorderSprite {
public:
    // Null when the document cannot be loaded.
    static BorderSprite4* create(const std::string& path);
    static bool showsPiece(const std::string& name, int missing);

protected:
    ENGINE_ALLOW_CREATE;
    BorderSprite4() = default;
    bool init(const std::string& path) { return initWithCsbWhenSeen(path); }
    bool isShown(const std::string& name, int missing) const override { return showsPiece(name, missing); }
};

// Carpets ("match/elems/carpet.csb"): the inner backgrounds and the edges of the
// carpeted area.
class BorderSprite2 : public BorderSprite {
public:
    static BorderSprite2* create(const std::string& path);
    static bool showsPiece(const std::string& name, int missing);

protected:
    ENGINE_ALLOW_CREATE;
    BorderSprite2() = default;
    bool init(const std::string& path) { return initWithCsb(path); }
    bool isShown(const std::string& name, int missing) const override { return showsPiece(name, missing); }
};

// Bubbles ("match/elems/bubble.csb"): every child shows whenever the bits change.
class BorderSprite2x : public BorderSprite {
public:
    static BorderSprite2x* create(const std::string& path);

protected:
    ENGINE_ALLOW_CREATE;
    BorderSprite2x() = default;
    bool init(const std::string& path) { return initWithCsb(path); }
    bool isShown(const std::string&, int) const override { return true; }
};
