#pragma once
// The envelope of a server reply: whether the text is JSON at all, and its "successCode" and
// "successText".
//
// Routing needs only these three facts, while the screen that receives the reply parses the
// whole text itself, so the check here is a single validating pass that builds no document:
// it accepts exactly the texts that RapidJSON's default parse accepts (texts whose numbers
// are too large for that quick check are handed to RapidJSON itself), except that nesting
// deeper than kMaxReplyDepth is refused, so that no reply can exhaust the stack of a parser
// further on.
//
// The envelope members are read like every server value (JsonRead.hpp): "successCode" as an
// integer (a number, or a string's leading integer; anything else 0); "successText" only
// when it is a string (anything else gives ""). A root that is not an object has code 0 and
// no text. The first of duplicate members counts.

#include <string>
#include <string_view>

namespace caucora {

inline constexpr int kMaxReplyDepth = 256;

struct ReplyEnvelope {
    bool isJson = false;
    int successCode = 0;
    std::string successText;
};

ReplyEnvelope readReplyEnvelope(std::string_view text);

}  // namespace caucora
