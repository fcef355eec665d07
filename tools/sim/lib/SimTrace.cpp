/*
 * Turns each reported event into one line of JSON. The event methods hand line() a small lambda
 * that adds their own fields, while line() supplies the braces, the shared time and name, and the
 * newline. onSwapJudged is the exception: it writes nothing and keeps the result in the object
 * until takeJudgement collects it. onMove does not look at that stored result; its caller passes
 * the judgement in.
 */
#include "SimTrace.h"

#include "SimJson.h"

namespace sim {

namespace {

const char* createdByName(GameTrace::CreatedBy by) {
    switch (by) {
        case GameTrace::CreatedBy::Setup:
            return "setup";
        case GameTrace::CreatedBy::Refill:
            return "refill";
        case GameTrace::CreatedBy::Convert:
            return "convert";
        case GameTrace::CreatedBy::Shape:
            return "shape";
        case GameTrace::CreatedBy::Bonus:
            return "bonus";
        case GameTrace::CreatedBy::Item:
            return "item";
        case GameTrace::CreatedBy::Rainbow:
            return "rainbow";
        case GameTrace::CreatedBy::Bubble:
            return "bubble";
        case GameTrace::CreatedBy::Balloon:
            return "balloon";
        case GameTrace::CreatedBy::Changer:
            return "changer";
        case GameTrace::CreatedBy::Other:
            // Leaves the switch for the return below, as does a value that matches no enumerator.
            break;
    }
    return "other";
}

// Starts a line: {"t":..., "ev":name
void begin(JsonWriter& w, uint64_t frames, const char* ev) {
    // Must come before the time is written. Further digits are cut off, not rounded: 1.23456
    // becomes 1.2345.
    w.SetMaxDecimalPlaces(4);
    w.StartObject();
    w.Key("t");
    w.Double(gameSecondsOf(frames));
    w.Key("ev");
    w.String(ev);
}

// "row", "col" and "kind" of an element's line.
void element(JsonWriter& w, int row, int col, const CandyKind& kind) {
    w.Key("row");
    w.Int(row);
    w.Key("col");
    w.Int(col);
    w.Key("kind");
    writeKind(w, kind);
}

}  // namespace

// The body runs between the opening and closing of the object, so it must add whole key and value
// pairs and close whatever it opens. With no stream it is not called at all, and the frame counter
// is not read. The newline does not flush the stream; that is left to the stream's owner.
template <typename Body>
void SimTrace::line(const char* ev, const Body& body) {
    if (!out_) return;
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    begin(w, *frames_, ev);
    body(w);
    w.EndObject();
    out_->write(buf.GetString(), static_cast<std::streamsize>(buf.GetSize()));
    out_->put('\n');
}

void SimTrace::onCreate(int row, int col, const CandyKind& kind, CreatedBy by) {
    line("create", [&](JsonWriter& w) {
        element(w, row, col, kind);
        w.Key("by");
        w.String(createdByName(by));
    });
}

void SimTrace::onDestroy(int row, int col, const CandyKind& kind, ExplosionReason reason) {
    line("destroy", [&](JsonWriter& w) {
        element(w, row, col, kind);
        w.Key("reason");
        w.Int(toInt(reason));
    });
}

void SimTrace::onReplace(int row, int col, const CandyKind& kind, CreatedBy by) {
    // A destroy without a hit: "by" in place of "reason".
    line("destroy", [&](JsonWriter& w) {
        element(w, row, col, kind);
        w.Key("by");
        w.String(createdByName(by));
    });
}

void SimTrace::onCombine(CandyFunction function) {
    line("combine", [&](JsonWriter& w) {
        w.Key("function");
        w.Int(toInt(function));
    });
}

void SimTrace::onTurn(int turn, int movesLeft) {
    line("turn", [&](JsonWriter& w) {
        w.Key("turn");
        w.Int(turn);
        w.Key("movesLeft");
        w.Int(movesLeft);
    });
}

void SimTrace::onShuffle() {
    line("shuffle", [](JsonWriter&) {});
}

void SimTrace::onSwapJudged(int result) {
    // A second judgement before takeJudgement replaces the first.
    judged_ = true;
    judgement_ = result;
}

bool SimTrace::takeJudgement(int* result) {
    // Read before the reset below. With nothing pending, *result becomes 0 and the call returns
    // false, so only the return value tells a judgement of 0 from none.
    const bool had = judged_;
    *result = judgement_;
    judged_ = false;
    judgement_ = 0;
    return had;
}

void SimTrace::onScore(int points, int total) {
    line("score", [&](JsonWriter& w) {
        w.Key("points");
        w.Int(points);
        w.Key("total");
        w.Int(total);
    });
}

void SimTrace::onGoal(int index, int remaining) {
    line("goal", [&](JsonWriter& w) {
        w.Key("index");
        w.Int(index);
        w.Key("remaining");
        w.Int(remaining);
    });
}

void SimTrace::onMove(const std::string& move, bool judged, int result) {
    line("move", [&](JsonWriter& w) {
        w.Key("move");
        w.String(move.c_str());
        w.Key("result");
        // The key is written either way, so null stays distinct from a result of 0.
        if (judged)
            w.Int(result);
        else
            w.Null();
    });
}

void SimTrace::onEnd(const char* state, const std::string& why) {
    line("end", [&](JsonWriter& w) {
        w.Key("state");
        w.String(state);
        // The key is left out when there is no reason, so a reader must not expect it on each end
        // line.
        if (!why.empty()) {
            w.Key("why");
            w.String(why.c_str());
        }
    });
}

}  // namespace sim
