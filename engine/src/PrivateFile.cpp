/*
 * Gives a database file and the side files next to it the mode kPrivateFileMode. The main file is
 * created if absent, so that it has its mode before anything else opens it; a side file that does
 * not exist counts as success.
 */
#include "engine/PrivateFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.hpp"

namespace engine {
namespace {

// The mode given to open matters only for a new file and is narrowed by the umask, so fchmod sets
// it on the open descriptor in both cases. O_NOFOLLOW makes the open fail when the path's last
// part is a symbolic link.
bool makePrivate(const std::string& path, bool create) {
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, kPrivateFileMode);
    if (fd < 0) {
        if (!create && errno == ENOENT) return true;
        log("Cannot open %s privately: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool tightened = ::fchmod(fd, kPrivateFileMode) == 0;
    if (!tightened) log("Cannot make %s private: %s", path.c_str(), std::strerror(errno));
    ::close(fd);
    return tightened;
}

}  // namespace

bool makePrivateDatabaseFile(const std::string& path) {
    bool ok = makePrivate(path, true);
    // The call stands before "&& ok" so that one failure does not skip the remaining files.
    for (const char* companion : {"-wal", "-shm", "-journal"}) ok = makePrivate(path + companion, false) && ok;
    return ok;
}

}  // namespace engine
