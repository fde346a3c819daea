// Reading a reply's envelope, and handing the parsed reply on to the screen that reads it.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "net/JsonRead.hpp"
#include "net/ReplyEnvelope.hpp"
#include "net/ReplyHandOver.hpp"
#include "net/ServerListener.hpp"

using namespace caucora;

namespace {

TEST(ReplyEnvelopeTest, ReadsTheEnvelope) {
    struct Case {
        std::string text;
        bool isJson;
        int code;
        std::string successText;
    };
    // isJson tells whether the text as a whole is valid JSON, whatever its root, so an array
    // passes with code 0. The code is read leniently: "1" counts as 1, 2.9 is cut to 2, and an
    // array gives 0. Text that is cut off, has a trailing comma or goes on after the root yields
    // no part of the envelope, even where a successCode could be read first.
    const Case cases[] = {
        {R"({"successCode":1,"successText":"Welcome"})", true, 1, "Welcome"},
        {R"({"successCode":0,"successText":"Wrong password"})", true, 0, "Wrong password"},
        {R"({"successCode":"1","successText":"as text"})", true, 1, "as text"},
        {R"({"successCode":2.9,"successText":"a\"b\u00e9"})", true, 2, "a\"b\xC3\xA9"},
        {R"({"successCode":1,"successText":12})", true, 1, ""},  // not a string: no text
        {R"({"successCode":1,"successText":null})", true, 1, ""},
        {R"({"successCode":1})", true, 1, ""},  // missing: no text
        {R"({"successCode":[1],"successText":{"a":1}})", true, 0, ""},
        {R"({"questions":[]})", true, 0, ""},  // no envelope
        {R"([1,2,3])", true, 0, ""},           // not an object
        {"", false, 0, ""},
        {"   ", false, 0, ""},
        {"<html>502 Bad Gateway</html>", false, 0, ""},
        {R"({"successCode":1,"successText":"cut)", false, 0, ""},
        {R"({"successCode":1,})", false, 0, ""},
        {R"({"successCode":1} {})", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rapidjson::Document document;
        const ReplyEnvelope envelope = readReplyEnvelope(c.text, document);
        EXPECT_EQ(envelope.isJson, c.isJson);
        EXPECT_EQ(envelope.successCode, c.code);
        EXPECT_EQ(envelope.successText, c.successText);
    }
}

// A parser that calls itself for each bracket would need 200,000 stack frames here, so parsing has
// to keep its own state off the call stack.
TEST(ReplyEnvelopeTest, NestingOfAnyDepthCannotExhaustTheStack) {
    const std::size_t depth = 200'000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    rapidjson::Document document;
    EXPECT_TRUE(readReplyEnvelope(nested, document).isJson);
    rapidjson::Document again;
    // The stray x comes after the whole nesting, so the parser goes all the way down and back
    // before it fails. This covers the error path at full depth too.
    EXPECT_FALSE(json::parseObject("{\"a\":" + nested + "x}", again));
}

TEST(ReplyHandOverTest, OnlyTheFirstReaderOfTheSameTextTakesTheParsedDocument) {
    const std::string body = R"({"successCode":1,"game":{"id":"7"}})";
    rapidjson::Document parsed;
    parsed.Parse(body.c_str());
    // Remembers where the parsed value lives before the move. A move hands over the same memory,
    // while a second parse would build the value elsewhere, so equal addresses later prove that
    // nothing was parsed again.
    const void* game = &parsed["game"];
    ReplyHandOver offer(body, std::move(parsed));

    rapidjson::Document other;
    // A refusal must not use up the offer: the take() with the matching text below still succeeds.
    EXPECT_FALSE(offer.take(R"({"game":{"id":"8"}})", other)) << "another text is not this reply";

    const std::string copy = body;  // the screen's own copy of the text
    rapidjson::Document first;
    ASSERT_TRUE(offer.take(copy, first));
    EXPECT_EQ(static_cast<const void*>(&first["game"]), game) << "taken over, not parsed again";
    rapidjson::Document second;
    EXPECT_FALSE(offer.take(body, second)) << "taken once only";
}

// No offer stands here, so readReply() has to parse. It accepts only an object as the root, which
// lets callers look up members without checking the type first.
TEST(ReplyHandOverTest, OutsideADeliveryAReaderParsesTheTextItself) {
    rapidjson::Document document;
    ASSERT_TRUE(ServerListener::readReply(R"({"game":{"id":"8"}})", document));
    EXPECT_EQ(json::readString(document["game"], "id"), "8");
    rapidjson::Document list;
    EXPECT_FALSE(ServerListener::readReply("[1,2]", list)) << "a root that is no object is refused";
}

}  // namespace
