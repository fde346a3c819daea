#pragma once
// A reply is parsed once. While ServerListener hands a reply to its delegate, it keeps the
// document it parsed on offer; `json::parseObject` called with the same text (compared byte
// for byte) takes that document over instead of parsing the text a second time. Only the
// first such call gets it, and only during the delivery; every other call parses as usual,
// so callers see no difference but the time saved, and one rule: a document taken over may be
// built in the listener's kept memory (ReplyMemory.hpp), so it is read during the delivery and
// not kept beyond it (keep the values read from it instead).
//
//   {
//       ReplyHandOver offer(bytes, std::move(document));
//       delegate->serverResponseComplete(body, text, kind);  // parseObject(body, …) takes it
//   }                                                         // withdrawn here if untaken

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace caucora {

class ReplyHandOver {
public:
    // The bytes of `text` must stay as they are while the offer stands.
    ReplyHandOver(std::string_view text, rapidjson::Document&& document);
    ~ReplyHandOver();
    ReplyHandOver(const ReplyHandOver&) = delete;
    ReplyHandOver& operator=(const ReplyHandOver&) = delete;

    // Moves the offered document into `into` when `text` is the offered text and it has not
    // been taken yet; false otherwise.
    static bool take(const std::string& text, rapidjson::Document& into);

private:
    std::string_view text_;
    rapidjson::Document document_;
    bool taken_ = false;
    ReplyHandOver* previous_;  // an offer made while this one stands (not expected, but safe)
};

}  // namespace caucora
