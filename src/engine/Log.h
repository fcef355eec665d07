// The game's one log sink. Lines go to stderr unless a sink is installed (tests
// install one to read what was logged).
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

// Installs a sink; an empty one restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

void logLine(LogLevel level, const std::string& line);

// printf-style helpers.
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
