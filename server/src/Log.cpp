#include "Log.hpp"

#include <cstdio>

namespace caucora::server {

void Log::line(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(stderr, "caucora-server: %s\n", text.c_str());
}

void Log::request(const std::string& method, const std::string& path, int status,
                  std::chrono::steady_clock::duration took) {
    if (!verbose_) return;
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(stderr, "caucora-server: %s %s %d %.2f ms\n", method.c_str(), path.c_str(), status, ms);
}

}  // namespace caucora::server
