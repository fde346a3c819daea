#pragma once
// The debug log: printf-style lines, no levels. By default lines go to standard error; tests
// and the desktop runner install a sink to capture or forward them.

#include <functional>
#include <string>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line that is already text (a long one costs no formatting).
void logLine(const std::string& line);
// Installs a sink for every following line; an empty function restores standard error.
// Either way the log prints again after `silenceLog`.
void setLogSink(LogSink sink);
// Drops every following line unseen, until the next `setLogSink`.
void silenceLog();
// Whether a line logged now is printed anywhere: a caller whose line is costly to build (a
// whole server reply) builds it only then.
bool logWillPrint();

// printf into a std::string, of any length.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
