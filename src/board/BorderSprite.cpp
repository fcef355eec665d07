/*
 * Turns a layout document into a border node whose child pictures are switched on and off by a
 * mask of missing neighbours. Loading moves the document's children in hidden, so nothing shows
 * until setBorder passes each child's name and the mask to the subclass's isShown. The two
 * showsPiece tables hold those rules as pure functions of name and mask. A process-wide map
 * remembers the name and size of loaded documents, so a later build can skip loading while nothing
 * is drawn.
 */
#include "board/BorderSprite.h"

#include <map>

#include "engine/Director.h"
#include "engine/LayoutLoader.h"

namespace {

constexpr int kUp = 1;
constexpr int kLeft = 2;
constexpr int kDown = 4;
constexpr int kRight = 8;
constexpr int kUpLeft = 16;
constexpr int kDownLeft = 32;
constexpr int kDownRight = 64;
constexpr int kUpRight = 128;

// A set bit means the neighbour is absent, so mask 0 is a cell with all eight neighbours.
constexpr bool missing(int bits, int side) { return (bits & side) != 0; }
constexpr bool present(int bits, int side) { return (bits & side) == 0; }

// The name and size of each border document built so far.
struct BorderShape {
    std::string name;
    engine::Size size;
};
// Shared by all border classes and keyed by path; entries are never removed.
std::map<std::string, BorderShape>& builtShapes() {
    static std::map<std::string, BorderShape> shapes;
    return shapes;
}

}  // namespace

bool BorderSprite::initWithCsbWhenSeen(const std::string& path) {
    if (!engine::Director::getInstance()->isNothingDrawn()) return initWithCsb(path);
    const auto shape = builtShapes().find(path);
    // The first build of a path loads in full even when nothing is drawn, because only initWithCsb
    // fills the map.
    if (shape == builtShapes().end()) return initWithCsb(path);
    if (!Node::init()) return false;
    setName(shape->second.name);
    setContentSize(shape->second.size);
    border_ = 1 << 31;
    return true;
}

bool BorderSprite::initWithCsb(const std::string& path) {
    if (!Node::init()) return false;
    engine::RefPtr<engine::Node> root = engine::LayoutLoader::createNode(path);
    if (!root) return false;
    // Recorded only after a successful load, so a path that failed is tried again next time.
    builtShapes()[path] = {root->getName(), root->getContentSize()};
    setName(root->getName());
    setContentSize(root->getContentSize());
    // Copy the list first: moving a child changes the root's list.
    const std::vector<engine::Node*> pieces = root->getChildren();
    for (engine::Node* piece : pieces) {
        // Holds a reference across the move, so the piece survives between leaving the root and
        // joining this node.
        engine::RefPtr<engine::Node> keep = piece;
        root->removeChild(piece, false);
        piece->setVisible(false);
        // The name must be kept, since setBorder and getPiece both find pieces by it.
        addChild(piece, piece->getLocalZOrder(), piece->getName());
    }
    border_ = 1 << 31;
    return true;
}

void BorderSprite::setBorder(int bits) {
    if (bits == border_) return;
    border_ = bits;
    // A node built from the remembered shape has no children, so this only stores the bits.
    for (engine::Node* piece : getChildren()) piece->setVisible(isShown(piece->getName(), bits));
}

engine::Node* BorderSprite::getPiece(const std::string& name) const { return getChildByName(name); }

BorderSprite4* BorderSprite4::create(const std::string& path) {
    return engine::createObject<BorderSprite4>(path);
}

// Example: mask 145 (up, up-left, up-right) shows only edge_top_link, while mask 1 shows inner_tl
// and inner_tr instead, as both upper diagonals are present. A name not listed stays hidden.
bool BorderSprite4::showsPiece(const std::string& name, int b) {
    if (name == "edge_top_link") return missing(b, kUp) && missing(b, kUpRight) && present(b, kRight);
    if (name == "corner_lt") return missing(b, kUp) && missing(b, kLeft) && missing(b, kUpLeft);
    if (name == "corner_rt") return missing(b, kUp) && missing(b, kRight) && missing(b, kUpRight);
    if (name == "inner_tl") return missing(b, kUp) && present(b, kUpLeft);
    if (name == "inner_tr") return missing(b, kUp) && present(b, kUpRight);
    if (name == "edge_left_link") return missing(b, kLeft) && missing(b, kDownLeft) && present(b, kDown);
    if (name == "inner_lt") return missing(b, kLeft) && present(b, kUpLeft);
    if (name == "edge_bottom_link") return missing(b, kDown) && missing(b, kDownRight) && present(b, kRight);
    if (name == "corner_lb") return missing(b, kDown) && missing(b, kLeft) && missing(b, kDownLeft);
    if (name == "corner_rb") return missing(b, kDown) && missing(b, kRight) && missing(b, kDownRight);
    if (name == "edge_right_link") return missing(b, kRight) && missing(b, kDownRight) && present(b, kDown);
    if (name == "inner_rt") return missing(b, kRight) && present(b, kUpRight);
    return false;
}

BorderSprite2* BorderSprite2::create(const std::string& path) {
    return engine::createObject<BorderSprite2>(path);
}

// Unlike BorderSprite4, a corner here ignores its diagonal, and an inner piece also needs the
// adjoining side present. Mask 3 (up, left) gives bg_rb, corner_lt and inner_tr; BorderSprite4
// would show no corner for it, but inner_tl, inner_tr and inner_lt.
bool BorderSprite2::showsPiece(const std::string& name, int b) {
    if (name == "bg_lt") return present(b, kUp) && present(b, kLeft) && present(b, kUpLeft);
    if (name == "bg_rt") return present(b, kUp) && present(b, kRight) && present(b, kUpRight);
    if (name == "bg_lb") return present(b, kLeft) && present(b, kDown) && present(b, kDownLeft);
    if (name == "bg_rb") return present(b, kDown) && present(b, kRight) && present(b, kDownRight);
    // An edge piece whose side is present matches no block and falls through to false; mask 0
    // therefore shows just the four bg pieces.
    if (missing(b, kUp)) {
        if (name == "edge_top_link") return missing(b, kUpRight) && present(b, kRight);
        if (name == "corner_lt") return missing(b, kLeft);
        if (name == "corner_rt") return missing(b, kRight);
        if (name == "inner_tl") return present(b, kLeft) && present(b, kUpLeft);
        if (name == "inner_tr") return present(b, kRight) && present(b, kUpRight);
    }
    if (missing(b, kLeft)) {
        if (name == "edge_left_link") return missing(b, kDownLeft) && present(b, kDown);
        if (name == "inner_lt") return present(b, kUp) && present(b, kUpLeft);
    }
    if (missing(b, kDown)) {
        if (name == "edge_bottom_link") return missing(b, kDownRight) && present(b, kRight);
        if (name == "corner_lb") return missing(b, kLeft);
        if (name == "corner_rb") return missing(b, kRight);
    }
    if (missing(b, kRight)) {
        if (name == "edge_right_link") return missing(b, kDownRight) && present(b, kDown);
        if (name == "inner_rt") return present(b, kUp) && present(b, kUpRight);
    }
    return false;
}

BorderSprite2x* BorderSprite2x::create(const std::string& path) {
    return engine::createObject<BorderSprite2x>(path);
}
