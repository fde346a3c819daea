/*
 * Checks how the property-list reader handles nested containers: up to a depth limit it reads
 * them, beyond it the whole list gives an empty map and a log line. nestedList builds the XML
 * text, and the tests look for a marker entry next to the nested part or walk down to the
 * innermost value.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/FileUtils.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class PlistTest : public testing_support::EngineFixture {};

// A list whose root dictionary holds `levels` containers, each inside the one before.
std::string nestedList(int levels, bool arrays) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += arrays ? "<array>" : "<key>k</key><dict>";
        close = (arrays ? "</array>" : "</dict>") + close;
    }
    // The root is a dictionary, so the arrays need one key at the top, while each nested dict
    // already brings its own.
    const std::string body = arrays ? "<key>top</key>" + open + "<integer>7</integer>" + close : open + close;
    return "<plist version=\"1.0\"><dict>" + body + "<key>other</key><string>kept</string></dict></plist>";
}

TEST_F(PlistTest, RefusesNestingDeeperThanTheLimitAndReadsUpToIt) {
    struct Case {
        const char* what;
        int levels;
        bool arrays;
        bool read;
    };
    // These levels come on top of the root dictionary, so 63 makes 64 containers in all and 65
    // makes 66.
    for (const Case& c : {Case{"arrays, 10000 deep", 10000, true, false}, Case{"dicts, 10000 deep", 10000, false, false},
                          Case{"arrays, 63 deep", 63, true, true}, Case{"dicts, 63 deep", 63, false, true},
                          Case{"arrays, 65 deep", 65, true, false}}) {
        SCOPED_TRACE(c.what);
        const ValueMap map = FileUtils::getValueMapFromData(nestedList(c.levels, c.arrays));
        if (c.read) {
            ASSERT_EQ(map.count("other"), 1u);
            EXPECT_EQ(map.at("other").asString(), "kept");
        } else {
            EXPECT_TRUE(map.empty());
            EXPECT_TRUE(logContains("nested deeper than"));
        }
    }
    const ValueMap shallow = FileUtils::getValueMapFromData(nestedList(3, true));
    const Value* level = &shallow.at("top");
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(level->asValueVector().size(), 1u);
        level = &level->asValueVector().front();
    }
    EXPECT_EQ(level->asInt(), 7);
}

}  // namespace
