#include "MailOutbox.hpp"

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
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    const std::string message =
        "To: " + to + "\nSubject: " + subject + "\nDate: " + date + "\n\n" + body + "\n.\n";

    std::lock_guard<std::mutex> lock(mutex_);
    std::FILE* out = std::fopen(file_.c_str(), "a");
    if (!out) throw std::runtime_error("cannot open the mail outbox");
    const bool written = std::fwrite(message.data(), 1, message.size(), out) == message.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) throw std::runtime_error("cannot write the mail outbox");
}

}  // namespace caucora::server
