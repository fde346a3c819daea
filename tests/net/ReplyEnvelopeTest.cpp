// Reading a reply's envelope, and handing the parsed reply on to the screen that reads it.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "net/JsonRead.hpp"
#include "net/ReplyEnvelope.hpp"
#include "net/ReplyHandOver.hpp"

using namespace caucora;

namespace {

TEST(ReplyEnvelopeTest, ReadsTheEnvelope) {
    struct Case {
        std::string text;
        bool isJson;
        int code;
        std::string successText;
    };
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

TEST(ReplyEnvelopeTest, NestingOfAnyDepthCannotExhaustTheStack) {
    const std::size_t depth = 200'000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    rapidjson::Document document;
    EXPECT_TRUE(readReplyEnvelope(nested, document).isJson);
    rapidjson::Document again;
    EXPECT_FALSE(json::parseObject("{\"a\":" + nested + "x}", again));
}

TEST(ReplyHandOverTest, TheFirstParseOfTheDeliveredTextTakesTheParsedDocument) {
    const std::string body = R"({"successCode":1,"game":{"id":"7"}})";
    rapidjson::Document parsed;
    parsed.Parse(body.c_str());
    const void* games = &parsed["game"];
    {
        const ReplyHandOver offer(body, std::move(parsed));
        rapidjson::Document other;
        ASSERT_TRUE(json::parseObject(R"({"game":{"id":"8"}})", other));
        EXPECT_EQ(json::readString(other["game"], "id"), "8") << "another text is parsed as usual";

        const std::string copy = body;  // the screen's own copy of the text
        rapidjson::Document first;
        ASSERT_TRUE(json::parseObject(copy, first));
        EXPECT_EQ(static_cast<const void*>(&first["game"]), games) << "taken over, not parsed again";
        rapidjson::Document second;
        ASSERT_TRUE(json::parseObject(body, second));
        EXPECT_NE(static_cast<const void*>(&second["game"]), games);
        EXPECT_EQ(json::readString(second["game"], "id"), "7");
    }
    rapidjson::Document after;
    EXPECT_TRUE(json::parseObject(body, after));
    EXPECT_FALSE(ReplyHandOver::take(body, after)) << "nothing on offer once the delivery is over";
}

TEST(ReplyHandOverTest, AnOfferedReplyThatIsNotAnObjectStaysRefused) {
    const std::string body = "[1,2]";
    rapidjson::Document parsed;
    parsed.Parse(body.c_str());
    const ReplyHandOver offer(body, std::move(parsed));
    rapidjson::Document document;
    EXPECT_FALSE(json::parseObject(body, document));
}

}  // namespace
