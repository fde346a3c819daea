#pragma once
// Mail the server would send, appended to one text file in the data folder (this server has
// no mail relay). Each message is a header block, a blank line, the body and a line with a
// single ".". Addresses are checked by the caller before they get here.

#include <filesystem>
#include <mutex>
#include <string>

namespace caucora::server {

class MailOutbox {
public:
    explicit MailOutbox(std::filesystem::path file);

    void send(const std::string& to, const std::string& subject, const std::string& body);
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::mutex mutex_;
};

}  // namespace caucora::server
