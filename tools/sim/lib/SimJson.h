// Small JSON helpers shared by the dump and the trace: one writer type, and the
// form of an element kind ({type, color, level, extra}).
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "level/CandyKind.h"

namespace sim {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

inline void writeKind(JsonWriter& w, const CandyKind& kind) {
    w.StartObject();
    w.Key("type");
    w.Int(toInt(kind.type));
    w.Key("color");
    w.Int(toInt(kind.color));
    w.Key("level");
    w.Int(kind.level);
    w.Key("extra");
    w.Int(kind.extra);
    w.EndObject();
}

// Game seconds of a frame count, as the trace and the dump print them.
inline double gameSecondsOf(unsigned long long frames) { return static_cast<double>(frames) / 60.0; }

}  // namespace sim
