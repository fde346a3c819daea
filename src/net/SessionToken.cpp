#include "net/SessionToken.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "net/HexText.hpp"

namespace caucora {
namespace {

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string SessionToken::path() { return engine::FileUtils::getInstance()->getWritablePath() + kFileName; }

bool SessionToken::isWellFormed(std::string_view token) { return isLowercaseHex(token, kLength); }

std::string SessionToken::headerLine(std::string_view token) {
    return "Authorization: Bearer " + std::string(token);
}

std::string SessionToken::current() {
    // One byte more than a token, at most: a file grown from outside is no token either, and
    // is not read whole for every request.
    const int fd = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text(kLength + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t read = ::read(fd, text.data() + got, text.size() - got);
        if (read <= 0) break;
        got += static_cast<std::size_t>(read);
    }
    ::close(fd);
    text.resize(got);
    return isWellFormed(text) ? text : std::string();
}

bool SessionToken::replace(std::string_view token) {
    if (!isWellFormed(token)) return false;
    const std::string target = path();
    const std::string temporary = target + ".tmp-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());  // left by a crash: O_EXCL below must create it afresh
    // Created owner-only from the start: the token is never readable by others, not even briefly.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        engine::log("Cannot keep the session: %s is not writable", target.c_str());
        return false;
    }
    const bool written = writeAll(fd, token) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        engine::log("Cannot keep the session: %s is not writable", target.c_str());
        return false;
    }
    return true;
}

void SessionToken::forget() { engine::FileUtils::getInstance()->removeFile(path()); }

}  // namespace caucora
