/*
 * Writes the state of a simulated game as one JSON object. writeDump builds the text in memory and
 * sends it to the stream only at the end, handing the current board to writeBoard. A missing level
 * gives zeros and an empty goal list, and a missing play field gives a null board, so a game that
 * did not start can still be dumped.
 */
#include "SimDump.h"

#include "SimGame.h"
#include "SimJson.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"

namespace sim {

namespace {

void kindOrNull(JsonWriter& w, const CandySprite* e) {
    if (e)
        writeKind(w, e->kind);
    else
        w.Null();
}

void writeBoard(JsonWriter& w, const MatchGameLayer& layer) {
    const Board* b = layer.board;
    w.StartObject();
    w.Key("index");
    w.Int(layer.boardIndex);
    w.Key("cells");
    w.StartArray();
    for (int r = 0; r < kBoardRows; ++r) {
        w.StartArray();
        for (int c = 0; c < kBoardCols; ++c) {
            // Absent cells, or a missing board, still take their place as null, so the array
            // position [r][c] stays the board position.
            const Cell* cell = b ? b->getCell(r, c) : nullptr;
            if (!cell || !cell->exists()) {
                w.Null();
                continue;
            }
            w.StartObject();
            w.Key("candy");
            kindOrNull(w, b->getCandy(r, c));
            w.Key("bottom");
            kindOrNull(w, b->getBottomCandy(r, c));
            w.Key("ground");
            kindOrNull(w, b->getGroundCandy(r, c));
            w.Key("tops");
            w.StartArray();
            // Null entries are skipped, so an index in this array need not match the one in
            // getTopCandies.
            for (const CandySprite* top : b->getTopCandies(r, c))
                if (top) writeKind(w, top->kind);
            w.EndArray();
            w.Key("curtain");
            kindOrNull(w, b->getCurtainCandy(r, c));
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndArray();
    w.EndObject();
}

}  // namespace

void writeDump(const SimGame& game, std::ostream& out) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    // Further decimals are cut off, not rounded: 0.01666 is written as 0.0166.
    w.SetMaxDecimalPlaces(4);
    const Level* level = game.level();
    const MatchGameLayer* layer = game.layer();
    w.StartObject();
    w.Key("level");
    w.String(game.levelName().c_str());
    w.Key("seed");
    w.Uint(game.seed());
    w.Key("frames");
    w.Uint64(game.frames());
    w.Key("gameSeconds");
    w.Double(game.gameSeconds());
    w.Key("state");
    w.String(game.stateName());
    // The key is left out when there is no reason, so readers must treat it as optional.
    if (layer && !layer->stuckReason.empty()) {  // a board that could not go on
        w.Key("why");
        w.String(layer->stuckReason.c_str());
    }
    w.Key("movesLeft");
    w.Int(level ? level->remaining : 0);
    w.Key("score");
    w.Int(level ? level->score : 0);
    w.Key("stars");
    w.Int(level ? level->getStar() : 0);
    w.Key("turn");
    w.Int(layer ? layer->turn().turnCount : 0);
    w.Key("goals");
    w.StartArray();
    if (level)
        for (const LevelTarget& t : level->targets) {
            // Entries with id 0 are left out, so a goal's place here can differ from the target
            // index the trace reports.
            if (t.id == 0) continue;
            w.StartObject();
            w.Key("id");
            w.Int(t.id);
            w.Key("remaining");
            w.Int(t.remaining);
            w.EndObject();
        }
    w.EndArray();
    w.Key("moves");
    w.StartArray();
    for (const MoveRecord& m : game.moves()) {
        w.StartObject();
        w.Key("move");
        w.String(m.move.c_str());
        w.Key("result");
        // Null means the game gave no judgement, as for a wait, and differs from a judged result
        // of 0.
        if (m.judged)
            w.Int(m.result);
        else
            w.Null();
        w.EndObject();
    }
    w.EndArray();
    w.Key("movesNotPlayed");
    // Counts moves that came after the game had ended; they are not in the list above.
    w.Int(game.movesNotPlayed());
    w.Key("board");
    if (layer)
        writeBoard(w, *layer);
    else
        w.Null();
    w.EndObject();
    out << buf.GetString() << '\n';
}

}  // namespace sim
