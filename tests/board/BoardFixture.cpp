/*
 * Turns character sketches of a level into level text, builds boards from it, lets a test place
 * elements and advance time, and reads the boards back as strings to compare. A sketch goes
 * through json() and load() to loadText(), where loadFile() ends too. From there buildBoards()
 * creates one services object, and the layer, board and source pointers lead into it, so they hold
 * only until unload(). setCandies() and candyText() share one notation, which lets a test write
 * and check a board in the same form. Plain stepping only advances frames, while loopFrame() and
 * settle() also update the sources and let the first board explode and drop.
 */
#include "board/BoardFixture.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "board/Board.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "support/Math.h"

namespace testing_support {

namespace {

// The grid size written for every board, however small its sketch: a 4 x 5 sketch still yields 9 x
// 12 numbers. Map cells the sketch leaves out become 0 and layout cells become 255. Reading back
// is capped to the same size.
constexpr int kRows = 9;
constexpr int kCols = 12;

// The codes are bit sets: 'o' sets only bit 0, 'S' gives 1 | 4 = 5 and 'X' gives 1 | 8 = 9. 'p' is
// 2, so it lacks the bit the other three share. Any other character, such as a space or a dot,
// yields 0.
int mapCode(char ch) {
    switch (ch) {
        case 'o':
            return 1;
        case 'S':
            return 1 | 4;
        case 'p':
            return 2;
        case 'X':
            return 1 | 8;
        default:
            return 0;
    }
}

// The low byte holds the kind and the next byte the colour, so '3' becomes 1 | (3 << 8) = 769. Any
// character outside '0' to '7' gives 255, the same value json() uses for cells the sketch doesn't
// mention.
int layoutCode(char ch) {
    if (ch == '0') return 1;                                   // plain candy, random colour
    if (ch >= '1' && ch <= '7') return 1 | ((ch - '0') << 8);  // plain candy of a colour
    return 255;
}

// Writes the triples as one flat list: {0, 1, 5} and {2, 3, 9} become 0, 1, 5, 2, 3, 9. The
// leading comma closes the member before it, so this may only follow another member of the object.
// An empty list writes nothing, not even the key.
void appendTriples(std::ostringstream& out, const char* key, const std::vector<std::array<int, 3>>& list) {
    if (list.empty()) return;
    out << ",\n      \"" << key << "\": [";
    for (size_t i = 0; i < list.size(); ++i)
        out << (i ? ", " : "") << list[i][0] << ", " << list[i][1] << ", " << list[i][2];
    out << "]";
}

// Writes no comma after the closing bracket; the caller adds it. Codes are printed as unsigned so
// that one using the top bit doesn't come out negative.
void appendGrid(std::ostringstream& out, const char* key, const int (&grid)[kRows][kCols]) {
    out << "      \"" << key << "\": [\n";
    for (int r = 0; r < kRows; ++r) {
        out << "        [";
        for (int c = 0; c < kCols; ++c) out << (c ? ", " : "") << static_cast<unsigned>(grid[r][c]);
        out << "]" << (r + 1 < kRows ? ",\n" : "\n");
    }
    out << "      ]";
}

void appendInts(std::ostringstream& out, const std::vector<int>& values) {
    for (size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << values[i];
}

// Takes an element off the board's scene graph and back to its pool.
void giveBack(CandySprite* e) {
    // Accepts null, so callers can pass whatever the slot held. It doesn't touch the board's own
    // slot; the caller has to empty that.
    if (!e) return;
    // Leaving the parent can drop a reference, so this one keeps the element alive until it has
    // been handed to the pool.
    engine::RefPtr<CandySprite> keep = e;
    e->stopAllActions();
    e->removeFromParentAndCleanup(true);
    e->onExitBoard();
    SpawnManager::getInstance()->returnCandySprite(e);
}

struct TokenName {
    CandyType type;
    const char* letter;
};
// Read by both token() and parseToken(), so a kind added here can be written and parsed at once.
// The parser compares only the first character, so each letter must be a single one and differ
// from the rest.
constexpr TokenName kColouredTokens[] = {{CandyType::Horizontal, "H"},
                                         {CandyType::Vertical, "V"},
                                         {CandyType::Bomb, "B"},
                                         {CandyType::Minibomb, "M"}};

}  // namespace

// ---- level sketches

LevelSketch LevelSketch::filled(int rows, int cols) {
    // 'o' makes every cell a plain existing one, and '.' maps to layout code 255.
    std::vector<std::string> map(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), 'o'));
    std::vector<std::string> layout(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
    return single(std::move(map), std::move(layout));
}

LevelSketch LevelSketch::single(std::vector<std::string> map, std::vector<std::string> layout) {
    LevelSketch sketch;
    BoardSketch b;
    b.map = std::move(map);
    b.layout = std::move(layout);
    sketch.boards.push_back(std::move(b));
    return sketch;
}

// Builds the whole level text. Characters are translated first and the explicit codes laid over
// them, so a sketch can draw the outline and then give single cells values no character stands
// for.
std::string LevelSketch::json() const {
    std::ostringstream out;
    out << "{\n  \"movecount\": " << moves << ",\n  \"targets\": [";
    // Exactly three targets are written: missing ones are filled with id 0 and count 0, and any
    // beyond the third are dropped.
    for (int i = 0; i < 3; ++i) {
        const int id = i < static_cast<int>(targets.size()) ? targets[static_cast<size_t>(i)][0] : 0;
        const int count = i < static_cast<int>(targets.size()) ? targets[static_cast<size_t>(i)][1] : 0;
        out << (i ? ", " : "") << "{\"target\": " << id << ", \"count\": " << count << "}";
    }
    out << "],\n  \"scores\": [" << scores[0] << ", " << scores[1] << ", " << scores[2] << "],\n";
    out << "  \"colors\": [";
    appendInts(out, colors);
    out << "],\n";
    // The key is left out altogether when the list is empty, instead of being written as an empty
    // array.
    if (!genkinds.empty()) {
        out << "  \"genkinds\": [";
        appendInts(out, genkinds);
        out << "],\n";
    }
    out << "  \"boards\": [\n";
    for (size_t bi = 0; bi < boards.size(); ++bi) {
        const BoardSketch& b = boards[bi];
        int mapGrid[kRows][kCols] = {};
        int layoutGrid[kRows][kCols];
        for (auto& row : layoutGrid)
            for (int& v : row) v = 255;
        for (int r = 0; r < kRows && r < static_cast<int>(b.map.size()); ++r)
            for (int c = 0; c < kCols && c < static_cast<int>(b.map[static_cast<size_t>(r)].size()); ++c)
                mapGrid[r][c] = mapCode(b.map[static_cast<size_t>(r)][static_cast<size_t>(c)]);
        for (int r = 0; r < kRows && r < static_cast<int>(b.layout.size()); ++r)
            for (int c = 0; c < kCols && c < static_cast<int>(b.layout[static_cast<size_t>(r)].size()); ++c)
                layoutGrid[r][c] = layoutCode(b.layout[static_cast<size_t>(r)][static_cast<size_t>(c)]);
        // Runs after the characters, so an explicit code replaces the drawn one completely: a belt
        // code must carry the existence bit itself, as 1 | (1 << 28) does. Positions outside the
        // grid are skipped without an error.
        for (const auto& t : b.mapCodes)
            if (t[0] >= 0 && t[0] < kRows && t[1] >= 0 && t[1] < kCols) mapGrid[t[0]][t[1]] = t[2];
        for (const auto& t : b.layoutCodes)
            if (t[0] >= 0 && t[0] < kRows && t[1] >= 0 && t[1] < kCols) layoutGrid[t[0]][t[1]] = t[2];
        out << "    {\n";
        appendGrid(out, "map", mapGrid);
        out << ",\n";
        appendGrid(out, "layout", layoutGrid);
        appendTriples(out, "map2", b.map2);
        appendTriples(out, "layout2", b.layout2);
        out << ",\n      \"link\": " << b.link << "\n    }" << (bi + 1 < boards.size() ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
    return out.str();
}

// ---- fixture set-up

void BoardFixture::SetUp() {
    // Created first here and released last in TearDown(), so the log capture spans the set-up and
    // clean-up of the test too.
    log = std::make_unique<LogCapture>();
    engine::Director::getInstance()->reset();
    engine::FileUtils::getInstance()->setSearchRoots(
        {std::string(GLIMMERBY_FIXTURE_DIR), std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
    // A fixed seed makes random choices repeat from run to run, whatever test ran before.
    pro::Math::seed(1);
}

void BoardFixture::TearDown() {
    // The order matters: unloading hands elements back to the pools, so the pools are cleared
    // after it, and the level goes only once no board can look at it.
    unload();
    SpawnManager::getInstance()->clear();
    level.reset();
    engine::Director::getInstance()->reset();
    log.reset();
}

void BoardFixture::unload() {
    // The surroundings go first: their boards hand their elements back to the
    // pools and may still look at the level.
    services.reset();
    // Drops the references still waiting for release after the services are gone. The pointers
    // below led into the services object and would dangle if they were kept.
    engine::ReleasePool::getInstance()->clear();
    layer = nullptr;
    board = nullptr;
    boards_ = nullptr;
    sources_ = nullptr;
}

bool BoardFixture::buildBoards() {
    // The fixture owns the services; layer, boards_ and sources_ are plain pointers into them. If
    // building fails they stay set until the next unload(), while board is still null.
    services = std::make_unique<RecordingBoardServices>(level.get());
    layer = services.get();
    boards_ = &services->boards;
    sources_ = &services->sources;
    if (!services->buildBoards()) {
        loadError = "the boards could not be built";
        return false;
    }
    return true;
}

// Replaces the search roots from SetUp() with the same two preceded by the given folder, so a file
// there hides one of the same path further down. The next SetUp() restores the usual roots.
void BoardFixture::searchFirst(const std::string& folder) {
    engine::FileUtils::getInstance()->setSearchRoots({std::string(GLIMMERBY_FIXTURE_DIR) + "/" + folder,
                                                      std::string(GLIMMERBY_FIXTURE_DIR),
                                                      std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
}

bool BoardFixture::load(const LevelSketch& sketch) { return loadText(sketch.json()); }

bool BoardFixture::loadFile(const std::string& relativePath) {
    std::string text;
    // A file that can't be read returns before loadText(), so a level loaded earlier stays in
    // place.
    if (!engine::FileUtils::getInstance()->getContents(relativePath, &text)) {
        loadError = relativePath + ": cannot be read";
        return false;
    }
    return loadText(text);
}

bool BoardFixture::loadText(const std::string& json) {
    loadError.clear();
    // The old boards must go before the level is replaced, since they may look at it while being
    // torn down. It also leaves board null for every failure below.
    unload();
    level = std::make_unique<Level>();
    if (!level->initWithText(1, json, "fixture level")) {
        loadError = level->loadError;
        return false;
    }
    if (!buildBoards()) return false;
    board = boards().empty() ? nullptr : boards()[0];
    if (!board) {
        loadError = "the level has no board";
        return false;
    }
    // Only the first board is enabled and becomes the one the helpers act on. A test with several
    // boards enables the others through enableBoard().
    enableBoard(board, true);
    return true;
}

void BoardFixture::enableBoard(Board* b, bool enable) {
    if (b) b->enable(enable, sources());
}

// ---- elements

void BoardFixture::addToPool(CandySprite* e) {
    e->retain();  // the pool's reference, as for an element it created itself
    SpawnManager::getInstance()->returnCandySprite(e);
}

// Replaces what the candy layer holds at that cell. Returns null when no level is loaded or the
// cell lookup finds nothing, and then changes nothing.
CandySprite* BoardFixture::put(int row, int col, const CandyKind& kind) {
    if (!board || !board->getCell(row, col)) return nullptr;
    clearCandy(row, col);
    return layer->addNewCandy(row, col, kind, board);
}

CandySprite* BoardFixture::putColor(int row, int col, int color) {
    return put(row, col, CandyKind(CandyType::Color, static_cast<CandyColor>(color)));
}

CandySprite* BoardFixture::putBottom(int row, int col, const CandyKind& kind) {
    if (!board || !board->getCell(row, col)) return nullptr;
    // The old element is fetched and given back while the slot still names it, then the slot is
    // emptied before the new one is added.
    giveBack(board->getBottomCandy(row, col));
    board->setBottomCandy(row, col, nullptr);
    return layer->addNewBottomCandy(row, col, kind, board);
}

CandySprite* BoardFixture::putTop(int row, int col, const CandyKind& kind) {
    if (!board || !board->getCell(row, col)) return nullptr;
    // Unlike put() and putBottom(), nothing is removed first, so overlays already on the cell
    // stay.
    return layer->addNewTopCandy(row, col, kind, board);
}

void BoardFixture::clearCandy(int row, int col) {
    if (!board) return;
    CandySprite* old = board->getCandy(row, col);
    // The slot is emptied before the element reaches the pool, so the board doesn't point at an
    // element that may be reused.
    board->setCandy(row, col, nullptr);
    giveBack(old);
}

CandySprite* BoardFixture::candyAt(int row, int col) const {
    return board ? board->getCandy(row, col) : nullptr;
}

// Line and token positions are the row and column, so a blank line still uses up a row. Both "."
// and "_" clear the cell. A bad token or a cell that can't be filled makes the result false, but
// the remaining tokens are still placed. Cells the text doesn't reach keep their candies.
bool BoardFixture::setCandies(const std::string& text) {
    if (!board) return false;
    std::istringstream lines(text);
    std::string line;
    int row = 0;
    bool ok = true;
    while (std::getline(lines, line)) {
        std::istringstream tokens(line);
        std::string tok;
        int col = 0;
        while (tokens >> tok) {
            if (tok == "." || tok == "_") {
                clearCandy(row, col);
            } else {
                CandyKind kind;
                if (!parseToken(tok, &kind) || !put(row, col, kind)) ok = false;
            }
            ++col;
        }
        ++row;
    }
    return ok;
}

// ---- time

void BoardFixture::stepSeconds(float seconds) {
    // Rounded to the nearest frame at 60 per second: 0.5 s is 30 frames. Anything under half a
    // frame steps nothing.
    const int frames = static_cast<int>(std::lround(seconds * 60.0f));
    if (frames > 0) step(frames);
}

// One frame of play: sources first, then the board's own moves, then the engine step. Needs a
// loaded board. The result says whether the board exploded or dropped something, not whether the
// step moved anything.
bool BoardFixture::loopFrame() {
    bool acted = false;
    for (CandySource* s : sources()) s->update(1.0f / 60.0f);
    // Dropping is tried only when nothing exploded, and neither happens while elements are still
    // busy.
    if (board->busyCount <= 0) acted = board->explodeCandies() || board->dropCandies();
    step(1);
    return acted;
}

bool BoardFixture::settle(float maxSeconds) {
    if (!board) return false;
    // The limit is cut down to whole frames, and settling takes at least two, so a limit below
    // 2/60 s always gives false.
    const int maxFrames = static_cast<int>(maxSeconds * 60.0f);
    // A frame's step can end an animation and leave a hole that only the next
    // frame refills, so the board counts as settled when two frames in a row did
    // nothing and it was quiet after each.
    int idleFrames = 0;
    for (int f = 0; f < maxFrames; ++f) {
        const bool acted = loopFrame();
        const bool idle = !acted && board->busyCount == 0 && board->flyingCount == 0 &&
                          layer->turn().lockCount == 0 && board->pendingLists.empty() && board->checkQuiet();
        // One busy frame sets the count back to zero, so the two quiet frames must be consecutive.
        idleFrames = idle ? idleFrames + 1 : 0;
        if (idleFrames == 2) return true;
    }
    return false;
}

// ---- reading back

std::string BoardFixture::token(const CandySprite* e) {
    if (!e) return "_";
    std::string t;
    const CandyType type = e->kind.type;
    const int color = toInt(e->kind.color);
    bool named = false;
    if (type == CandyType::Color) {
        t = std::to_string(color);
        named = true;
    }
    // Special candies of a colour read as letter and digit, such as "H2" for a horizontal one of
    // colour 2.
    for (const TokenName& n : kColouredTokens)
        if (n.type == type) {
            t = std::string(n.letter) + std::to_string(color);
            named = true;
        }
    if (type == CandyType::Rainbow) {
        t = "R";
        named = true;
    }
    if (type == CandyType::Firework) {
        t = "F";
        named = true;
    }
    if (!named) {
        // Every other kind falls back to its numbers: type 12 with colour 3 reads "t12:3", and
        // colour 0 is left out.
        t = "t" + std::to_string(toInt(type));
        if (color != 0) t += ":" + std::to_string(color);
    }
    // Marks an element that is being destroyed. It's for reading only: parseToken() rejects "3*".
    if (e->isDestroying()) t += "*";
    return t;
}

std::string BoardFixture::boardText(const std::function<std::string(int, int)>& cellToken) const {
    if (!board) return "";
    std::string out;
    // maxRow and maxCol are the last indices, not counts, hence the inclusive loops. With
    // one-character tokens a 5-column row takes 9 characters and a newline, so row 2 starts at
    // offset 20; longer tokens shift what follows.
    const int lastRow = board->info.maxRow < kRows ? board->info.maxRow : kRows - 1;
    const int lastCol = board->info.maxCol < kCols ? board->info.maxCol : kCols - 1;
    for (int r = 0; r <= lastRow; ++r) {
        if (r) out += '\n';
        for (int c = 0; c <= lastCol; ++c) {
            if (c) out += ' ';
            const Cell* cell = board->getCell(r, c);
            // "." stands for a place without an existing cell, while the token functions give "_"
            // for a cell that holds nothing.
            out += cell && cell->exists() ? cellToken(r, c) : ".";
        }
    }
    return out;
}

std::string BoardFixture::candyText() const {
    return boardText([this](int r, int c) { return token(board->getCandy(r, c)); });
}

std::string BoardFixture::bottomText() const {
    return boardText([this](int r, int c) { return token(board->getBottomCandy(r, c)); });
}

std::string BoardFixture::topText() const {
    return boardText([this](int r, int c) {
        // Overlays are joined in the order the board lists them, as in "t12+t14:3".
        std::string stack;
        for (const CandySprite* top : board->getTopCandies(r, c))
            stack += (stack.empty() ? "" : "+") + token(top);
        return stack.empty() ? std::string("_") : stack;
    });
}

// The reverse of token() for the forms a test writes. On failure *kind is left unchanged. Colour
// digits run from 1 to 7, so "H0" and "8" are rejected.
bool parseToken(const std::string& tok, CandyKind* kind) {
    if (tok.empty()) return false;
    auto digit = [](char ch) { return ch >= '1' && ch <= '7' ? ch - '0' : -1; };
    if (tok.size() == 1 && digit(tok[0]) > 0) {
        *kind = CandyKind(CandyType::Color, static_cast<CandyColor>(digit(tok[0])));
        return true;
    }
    if (tok == "R") {
        *kind = CandyKind(CandyType::Rainbow);
        return true;
    }
    if (tok == "F") {
        *kind = CandyKind(CandyType::Firework, CandyColor::Firework);
        return true;
    }
    // With no matching letter this falls through, which lets a two-character "t5" reach the
    // numeric form below.
    if (tok.size() == 2 && digit(tok[1]) > 0)
        for (const TokenName& n : kColouredTokens)
            if (tok[0] == n.letter[0]) {
                *kind = CandyKind(n.type, static_cast<CandyColor>(digit(tok[1])));
                return true;
            }
    if (tok[0] == 't') {
        int type = 0;
        int color = 0;
        // One number read is enough: "t12" keeps colour 0, "t12:3" sets both. The range check
        // comes before the casts, so only a type from 1 up to the type count and a colour from 0
        // to 8 become a kind.
        const int read = std::sscanf(tok.c_str(), "t%d:%d", &type, &color);
        if (read < 1 || type < 1 || type >= kCandyTypeCount || color < 0 || color > 8) return false;
        *kind = CandyKind(static_cast<CandyType>(type), static_cast<CandyColor>(color));
        return true;
    }
    return false;
}

}  // namespace testing_support
