#pragma once
// The envelope of a server reply: whether the text is JSON at all, and its "successCode" and
// "successText".
//
// The text is parsed once, into the caller's document, with RapidJSON's iterative parser, so
// that no nesting, however deep, can exhaust the stack; the listener then hands that
// document on to the screen the reply is for (ServerListener::readReply).
//
// The envelope members are read like every server value (JsonRead.hpp): "successCode" as an
// integer (a number, or a string's leading integer; anything else 0); "successText" only
// when it is a string (anything else gives ""). A root that is not an object has code 0 and
// no text.

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace caucora {

struct ReplyEnvelope {
    bool isJson = false;
    int successCode = 0;
    std::string successText;
};

ReplyEnvelope readReplyEnvelope(std::string_view text, rapidjson::Document& document);

}  // namespace caucora
