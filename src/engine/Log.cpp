/*
 * Formats a message and hands it to the installed sink, or to stderr when there is none. The
 * printf-style helpers go through vlog into logLine, which copies the sink under the mutex and
 * calls the copy after unlocking. setLogSink swaps the sink under the same mutex.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Built on first use, so logging works even from another file's static initialisers.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void vlog(LogLevel level, const char* fmt, va_list args) {
    // Text longer than 1023 characters is cut here; a direct logLine call has no such limit.
    char buf[1024];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    logLine(level, buf);
}

}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

void logLine(LogLevel level, const std::string& line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    // Called outside the lock, so a sink may log in turn.
    if (sink) {
        sink(level, line);
        return;
    }
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", tag, line.c_str());
}

void logInfo(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    vlog(LogLevel::Info, fmt, a);
    va_end(a);
}

void logWarning(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    vlog(LogLevel::Warning, fmt, a);
    va_end(a);
}

void logError(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    vlog(LogLevel::Error, fmt, a);
    va_end(a);
}

}  // namespace engine
