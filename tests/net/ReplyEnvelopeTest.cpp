// The envelope check agrees with RapidJSON on what is JSON and reads the envelope the way
// every server value is read.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "net/JsonRead.hpp"
#include "net/ReplyEnvelope.hpp"

using namespace caucora;

namespace {

struct Parsed {
    bool isJson;
    int code;
    std::string text;
};

Parsed byRapidJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) return {false, 0, {}};
    return {true, json::readInt(document, "successCode"),
            json::hasString(document, "successText") ? json::readString(document, "successText") : std::string()};
}

const std::vector<std::string> kSamples = {
    R"({"successCode":1,"successText":"ok","all":[1,2.5,-3e2,true,false,null,{"b":"\u00e9\uD83D\uDE00\n"}]})",
    R"({"successCode":"7x","successText":5})",
    R"( { "successText" : "a\"b\\c\/" , "successCode" : -2.9 } )",
    R"({"success\u0043ode":3,"successText":"escaped key"})",
    R"({"successCode":0,"successCode":1,"successText":"x","successText":"y"})",
    R"({"successCode":1e400})",
    R"({"successCode":123456789012345678901234567890,"successText":"big"})",
    R"({"successCode":2,"successText":"\uDC00 lone low half"})",
    R"({"successCode":[1],"successText":{"a":1}})",
    R"([{"successCode":1}])",
    R"("just a string")",
    "-0.0e+1",
    std::string("{\"successCode\":1}\0trailing", 26),
};

TEST(ReplyEnvelopeTest, AgreesWithRapidJsonOnSamplesAndEveryMutationOfThem) {
    static constexpr char kBytes[] = "\"{}[],:\\ 0a-.eE+tfnu\x1f\x7f\xc3";
    const std::string replacements = std::string(kBytes, sizeof kBytes - 1) + std::string(1, '\0');
    std::size_t checked = 0;
    auto check = [&checked](const std::string& text) {
        const Parsed expected = byRapidJson(text);
        const ReplyEnvelope envelope = readReplyEnvelope(text);
        ++checked;
        ASSERT_EQ(envelope.isJson, expected.isJson) << text;
        if (!expected.isJson) return;
        ASSERT_EQ(envelope.successCode, expected.code) << text;
        ASSERT_EQ(envelope.successText, expected.text) << text;
    };
    for (const std::string& sample : kSamples) {
        check(sample);
        for (std::size_t at = 0; at < sample.size(); ++at) {
            check(sample.substr(0, at));                          // truncated
            check(sample.substr(0, at) + sample.substr(at + 1));  // one byte lost
            for (char c : replacements) {
                std::string changed = sample;
                changed[at] = c;
                check(changed);
                check(sample.substr(0, at) + c + sample.substr(at));  // one byte more
            }
        }
    }
    EXPECT_GT(checked, 10000u);
}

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
        {R"({"successCode":1,"successText":12})", true, 1, ""},     // not a string: no text
        {R"({"successCode":1})", true, 1, ""},                       // missing: no text
        {R"({"questions":[]})", true, 0, ""},                        // no envelope
        {R"([1,2,3])", true, 0, ""},                                 // not an object
        {"", false, 0, ""},
        {"   ", false, 0, ""},
        {"<html>502 Bad Gateway</html>", false, 0, ""},
        {R"({"successCode":1,"successText":"cut)", false, 0, ""},
        {R"({"successCode":1,})", false, 0, ""},
        {R"({"successCode":1} {})", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ReplyEnvelope envelope = readReplyEnvelope(c.text);
        EXPECT_EQ(envelope.isJson, c.isJson);
        EXPECT_EQ(envelope.successCode, c.code);
        EXPECT_EQ(envelope.successText, c.successText);
    }
}

TEST(ReplyEnvelopeTest, RefusesNestingDeeperThanTheLimit) {
    auto nested = [](int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
    EXPECT_TRUE(readReplyEnvelope(nested(kMaxReplyDepth)).isJson);
    EXPECT_FALSE(readReplyEnvelope(nested(kMaxReplyDepth + 1)).isJson);
    // Far deeper than any stack would take: refused, not a crash.
    EXPECT_FALSE(readReplyEnvelope(nested(1'000'000)).isJson);
}

}  // namespace
