/*
 * Formats printf-style messages and hands each line to an installed sink, or to stderr when there
 * is none. One mutex guards the sink and its calls, while an atomic flag lets silenced logging
 * return without locking.
 */
#include "engine/Log.hpp"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    // Created on first use, so logging works even from the static initialisers of other files.
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

std::atomic<bool> silenced{false};

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // The measuring pass consumes its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    logLine(line);
}

void logLine(const std::string& line) {
    if (silenced.load(std::memory_order_relaxed)) return;
    // Held while the sink runs, so a sink must not call log or setLogSink itself.
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
    // Installing a sink also ends an earlier silenceLog.
    silenced.store(false, std::memory_order_relaxed);
}

void silenceLog() { silenced.store(true, std::memory_order_relaxed); }

bool logWillPrint() { return !silenced.load(std::memory_order_relaxed); }

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

}  // namespace engine
