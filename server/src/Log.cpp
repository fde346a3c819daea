/*
 * Writes log lines one at a time under a mutex, to the sink if one was given and otherwise to
 * standard error.
 */
#include "Log.hpp"

#include <cstdio>

namespace caucora::server {

void Log::write(const std::string& text) {
    // Held while the sink runs, so a sink must not log through the same Log.
    std::lock_guard<std::mutex> lock(mutex_);
    if (sink_) {
        sink_(text);
    } else {
        std::fprintf(stderr, "caucora-server: %s\n", text.c_str());
    }
}

void Log::line(const std::string& text) { write(text); }

void Log::request(const std::string& method, const std::string& path, int status,
                  std::chrono::steady_clock::duration took) {
    if (!verbose_) return;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.2f ms", std::chrono::duration<double, std::milli>(took).count());
    write(method + " " + path + " " + std::to_string(status) + " " + ms);
}

}  // namespace caucora::server
