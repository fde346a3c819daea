/*
 * Appends each mail to the outbox file as one text block, opening and closing the file for every
 * send, and throws when a step of the writing fails.
 */
#include "MailOutbox.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace caucora::server {

MailOutbox::MailOutbox(std::filesystem::path file) : file_(std::move(file)) {}

void MailOutbox::send(const std::string& to, const std::string& subject, const std::string& body) {
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The zone is fixed text, so the time has to come from gmtime_r, not from local time.
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    const std::string message =
        "To: " + to + "\nSubject: " + subject + "\nDate: " + date + "\n\n" + body + "\n.\n";

    std::lock_guard<std::mutex> lock(mutex_);
    // The mail holds live reset links: only the server's own user may read it.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (!out) {
        // Reached with an open descriptor only if fdopen failed; otherwise fclose closes it.
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot open the mail outbox");
    }
    const bool written = std::fwrite(message.data(), 1, message.size(), out) == message.size();
    // Buffered text may reach the file only here, so a full disk can show up first as a failed
    // close.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) throw std::runtime_error("cannot write the mail outbox");
}

}  // namespace caucora::server
