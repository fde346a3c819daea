/*
 * Parses the reply by pointer and size, so the view needs no terminator; a parse error returns
 * early with isJson false, code 0 and empty text.
 */
#include "net/ReplyEnvelope.hpp"

#include "net/JsonRead.hpp"

namespace caucora {

ReplyEnvelope readReplyEnvelope(std::string_view text, rapidjson::Document& document) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    ReplyEnvelope envelope;
    if (document.HasParseError()) return envelope;
    envelope.isJson = true;
    envelope.successCode = json::readInt(document, "successCode");
    if (json::hasString(document, "successText")) envelope.successText = json::readString(document, "successText");
    return envelope;
}

}  // namespace caucora
