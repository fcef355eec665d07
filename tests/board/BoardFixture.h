// A real board for scenario tests: a Level read from a small JSON level, its boards
// built and the first board enabled, headless. Tests put chosen elements on cells,
// step the director through the real animations and read the candy layer back as
// text.
//
// BoardFixture serves the boards with RecordingBoardServices
// (RecordingBoardServices.h): no play field and no scene, only the board, its
// elements and what they ask of their surroundings. PlayFieldFixture
// (tests/play/PlayFieldFixture.h) puts them in the real play field (MatchGameLayer) on a running scene, for
// the tests of what the field itself does (its loop, boosters, continues, tutorials, the screen around it).
//
// Usable from the board, element and play-field test programs:
//
//   class MyTest : public testing_support::BoardFixture {};
//   TEST_F(MyTest, Something) {
//       LevelSketch sketch = LevelSketch::filled(3, 4);  // 3 x 4 cells, no elements
//       ASSERT_TRUE(load(sketch));                         // or loadFile("board/x.txt"), loadText(json)
//       setCandies("1 1 2 3\n"
//                  "2 3 1 1\n"
//                  "_ 1 2 3");                           // text format below
//       put(0, 3, CandyKind(CandyType::Bomb, CandyColor::Color2));
//       settle();                                     // explode, refill, until quiet
//       EXPECT_EQ(candyText(), "...");
//       EXPECT_TRUE(checkBoardInvariants(*board).empty());  // BoardInvariants.h
//   }
//
// Board text: one line per row (rows 0 .. maxRow), one token per column (columns
// 0 .. maxCol), tokens separated by one space, no trailing space, lines joined by
// '\n' (no final newline). Tokens:
//   .      the cell does not exist
//   _      an existing cell with nothing in its candy layer
//   1..7   a plain candy of that colour
//   H3 V3 B3 M3   horizontal striped, vertical striped, bomb, minibomb of colour 3
//   R      rainbow            F   firework
//   t18    any other type by number; its colour follows after ':' when it has one
//          (t2:4 is a marked candy of colour 4)
// A trailing '*' marks an element that is being destroyed (candyText only).
//
// Level sketches: LevelSketch builds the JSON of a one-board level from character
// pictures. Map characters: '.' no cell, 'o' cell, 'S' spawner cell, 'p' pass-through
// hole, 'X' drop exit. Layout characters: '.' nothing, '0' a plain candy of random
// colour, '1'..'7' a plain candy of that colour. Any cell can be given an exact code
// (mapCodes, layoutCodes, map2, layout2: row, column, value) for walls, portals,
// overlays and the rest (docs/level-format.md). Missing picture rows and columns
// are holes / nothing.
//
// Element families that a test does not exercise (or that are not built yet) can
// stand in through the real pools: stockPool(type, n) puts n StandInElements in the
// pool of that type, and the next n elements of that type the play field spawns are
// stand-ins — call it before load() for elements placed at set-up.
//
// The random generator is seeded with 1 in SetUp, so a test replays exactly.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "board/RecordingBoardServices.h"
#include "candies/CandySprite.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "level/CandyKind.h"
#include "level/Level.h"

class Board;
class CandySource;

namespace testing_support {

// One board of a LevelSketch.
struct BoardSketch {
    std::vector<std::string> map;                 // up to 9 rows of up to 12 map characters
    std::vector<std::string> layout;              // up to 9 rows of up to 12 layout characters
    std::vector<std::array<int, 3>> mapCodes;     // exact cell codes, replacing the picture
    std::vector<std::array<int, 3>> layoutCodes;  // exact layout codes, replacing the picture
    std::vector<std::array<int, 3>> map2;         // second cell codes (changers, rails, block areas)
    std::vector<std::array<int, 3>> layout2;      // second layout codes (groups, mower side)
    int link = 0;
};

struct LevelSketch {
    std::vector<BoardSketch> boards;
    int moves = 20;
    // (colour, weight) pairs.
    std::vector<int> colors = {1, 10, 2, 10, 3, 10, 4, 10, 5, 10};
    // (id, weight, columns) triples.
    std::vector<int> genkinds;
    // Up to three (target, count) goals; none means a level won as soon as it settles.
    std::vector<std::array<int, 2>> targets;
    std::array<int, 3> scores = {1000, 2000, 3000};

    // A rows x cols block of plain cells from (0, 0) with nothing on them.
    static LevelSketch filled(int rows, int cols);
    // One board from the two pictures.
    static LevelSketch single(std::vector<std::string> map, std::vector<std::string> layout);
    BoardSketch& board() { return boards.at(0); }
    std::string json() const;
};

// A plain element for any type: the base answers to every query, the size its
// kind covers (2 x 2 tables, ground sizes ...), and a count of the hooks the board
// calls on it.
class StandInElement : public CandySprite {
public:
    static StandInElement* create() { return engine::createObject<StandInElement>(); }
    pro::IntVec2 getCandySize() const override { return getCandyKindSize(kind); }
    void onAttach() override { ++attachCount; }
    void refresh(bool neighbours) override {
        ++refreshCount;
        lastRefreshNeighbours = neighbours;
    }
    void onEnterBoard(Board* b) override {
        CandySprite::onEnterBoard(b);
        ++enterCount;
    }
    int attachCount = 0;
    int refreshCount = 0;
    bool lastRefreshNeighbours = false;
    int enterCount = 0;

protected:
    ENGINE_ALLOW_CREATE;
    StandInElement() = default;
};

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- loading: builds Level, the boards' surroundings and the boards, enables
    // the first board; whatever an earlier load built goes first (unload). False
    // (with the reason in loadError) when the level does not load or its boards
    // cannot be built.
    bool load(const LevelSketch& sketch);
    bool loadText(const std::string& json);
    // A level file under tests/fixtures/ (e.g. "board/refill_column.txt").
    bool loadFile(const std::string& relativePath);
    // Takes down the boards and their surroundings, the elements going back to
    // their pools; the level stays.
    virtual void unload();
    // The level's boards and the candy sources of the enabled one (owned by the
    // surroundings), and enabling or disabling a board as the play field does.
    pro::List<Board*>& boards() { return *boards_; }
    pro::List<CandySource*>& sources() { return *sources_; }
    void enableBoard(Board* b, bool enable);

    // Puts the fixture folder tests/fixtures/<folder> (small documents of a test's
    // own, such as effects) before the fixture's search roots.
    static void searchFirst(const std::string& folder);

    // ---- elements
    // Puts `count` stand-ins (StandInElement or a test's own subclass) in the
    // element pool of the type (see above); returns them, first spawned first.
    template <typename T = StandInElement>
    static std::vector<T*> stockPool(CandyType type, int count) {
        std::vector<T*> made;
        for (int i = 0; i < count; ++i) {
            T* e = T::create();
            e->kind.type = type;
            made.insert(made.begin(), e);
            addToPool(e);
        }
        return made;
    }
    // Hands an element to its type's pool, with the reference a pool holds.
    static void addToPool(CandySprite* e);
    // Replaces whatever stands in the candy layer at (row, col) by a new element of
    // the kind (placed through the play field like any new element); null when the
    // factory has no element for the type. The old element goes back to its pool.
    CandySprite* put(int row, int col, const CandyKind& kind);
    CandySprite* putColor(int row, int col, int color);
    // A new floor element or overlay on the cell (through the play field).
    CandySprite* putBottom(int row, int col, const CandyKind& kind);
    CandySprite* putTop(int row, int col, const CandyKind& kind);
    // Takes the candy-layer element off the cell and back to its pool.
    void clearCandy(int row, int col);
    // Puts every token of a board text (format above) on its cell; '.' and '_'
    // clear the candy layer. Returns false on a token it cannot make.
    bool setCandies(const std::string& text);
    CandySprite* candyAt(int row, int col) const;

    // ---- time
    // n fixed steps of 1/60 s, and as many steps as `seconds` takes (rounded).
    static void step(int n = 1) { engine::Director::getInstance()->stepFrames(n); }
    static void stepFrames(int n) { step(n); }
    static void stepSeconds(float seconds);
    // Runs the board like the play field's loop does: every frame the candy
    // sources count down; when the board is not busy, an explosion step or else a
    // refill. Stops when two frames in a row did nothing and left the board quiet
    // with no pending groups, nothing busy or flying and the layer unlocked; false
    // when that did not happen within maxSeconds.
    bool settle(float maxSeconds = 20.0f);
    // One frame of the loop above; true when it did something.
    bool loopFrame();

    // ---- reading back
    // The candy layer in the board text format.
    std::string candyText() const;
    // The floor layer, and the overlay stacks (bottom first, joined by '+', as in
    // "t48+t50"), in the same format: '_' where the layer is empty.
    std::string bottomText() const;
    std::string topText() const;
    // One line per row of the board's extent, cellToken for existing cells.
    std::string boardText(const std::function<std::string(int, int)>& cellToken) const;
    // The token of one element (format above), "_" for null.
    static std::string token(const CandySprite* e);

    // Everything logged while the test runs (missing pictures and the like stay
    // out of the test output; tests may look at them).
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Level> level;
    // What the boards ask their surroundings for: the recording services here, the
    // play field in PlayFieldFixture.
    BoardServices* layer = nullptr;
    std::unique_ptr<RecordingBoardServices> services;  // null in PlayFieldFixture
    Board* board = nullptr;                            // the first board, enabled
    std::string loadError;

    // Builds the surroundings and the boards of `level` and points boards_ and
    // sources_ at their lists; false (with loadError) when that fails.
    virtual bool buildBoards();
    pro::List<Board*>* boards_ = nullptr;
    pro::List<CandySource*>* sources_ = nullptr;
};

// Parses one token of the board text into a kind; false when it is not one.
bool parseToken(const std::string& token, CandyKind* kind);

}  // namespace testing_support
