/*
 * Sets the engine up once per process: the static's initializer runs on the first call, and later
 * calls return the same folder.
 */
#include "FuzzEngine.hpp"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace fuzzing {

const std::string& prepareEngine() {
    static const std::string folder = [] {
        // Memory-backed when possible: the settings store syncs every write.
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/caucora-fuzz-XXXXXX" : "/tmp/caucora-fuzz-XXXXXX";
        // mkdtemp rewrites the X's in place, so pattern has to be a mutable string; on failure
        // /tmp/ itself is used.
        const char* made = ::mkdtemp(pattern.data());
        std::string path = made ? std::string(made) + "/" : std::string("/tmp/");
        engine::FileUtils::getInstance()->setWritablePath(path);
        engine::setLogSink([](const std::string&) {});
        return path;
    }();
    return folder;
}

}  // namespace fuzzing
