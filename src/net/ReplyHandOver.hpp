#pragma once
// A reply is parsed once. While ServerListener tells a delegate of a reply, it holds one
// hand-over with the reply's text and the document it parsed; the delegate reads the reply
// through `ServerListener::readReply`, which takes that document over instead of parsing the
// text a second time. Only the first reader of the same text (compared byte for byte) gets
// it; any other reader parses as usual. A document taken over may be built in the listener's
// kept memory (ReplyMemory.hpp), so it is read during the delivery and not kept beyond it
// (keep the values read from it instead).

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace caucora {

class ReplyHandOver {
public:
    // The bytes of `text` must stay as they are while the hand-over stands.
    ReplyHandOver(std::string_view text, rapidjson::Document&& document);
    ReplyHandOver(const ReplyHandOver&) = delete;
    ReplyHandOver& operator=(const ReplyHandOver&) = delete;

    // Moves the document into `into` when `text` is the reply's text and it has not been
    // taken yet; false otherwise.
    bool take(const std::string& text, rapidjson::Document& into);

private:
    std::string_view text_;
    rapidjson::Document document_;
    bool taken_ = false;
};

}  // namespace caucora
