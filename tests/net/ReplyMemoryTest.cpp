// Memory kept between replies: what a lease hands out, and a lease taken while another stands.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "net/JsonRead.hpp"
#include "net/ReplyMemory.hpp"

using namespace caucora;

namespace {

// Builds a reply of any size: listOf(2) gives {"all_Games":[{"game_id":"0"},{"game_id":"1"}]}, so
// the last id is always games - 1.
std::string listOf(int games) {
    std::string text = R"({"all_Games":[)";
    for (int i = 0; i < games; ++i) {
        if (i) text += ',';
        text += R"({"game_id":")";
        text += std::to_string(i);
        text += "\"}";
    }
    return text + "]}";
}

TEST(ReplyMemoryTest, TheKeptPoolGrowsToTheLargestReplyAndServesItAgainWithoutNewChunks) {
    ReplyMemory memory;
    bool seenLargest = false;
    // The first 2000 may grow the pool; the later two must fit in what was kept. The 1 in between
    // shows that a small reply does not shrink it.
    for (const int games : {3, 2000, 1, 2000, 2000}) {
        ReplyMemory::Lease lease(memory);
        EXPECT_TRUE(lease.text().empty());
        const std::size_t keptBefore = lease.pool().Capacity();
        // Declared after the lease, so it is destroyed before it: its values live in the leased
        // pool.
        rapidjson::Document document(&lease.pool());
        lease.text() = listOf(games);
        ASSERT_TRUE(json::parseObject(lease.text(), document));
        const rapidjson::Value* list = json::findArray(document, "all_Games");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Size(), static_cast<rapidjson::SizeType>(games));
        EXPECT_EQ(json::readString((*list)[games - 1], "game_id"), std::to_string(games - 1));
        if (games == 2000 && seenLargest) {
            EXPECT_EQ(lease.pool().Capacity(), keptBefore) << "served from the kept pool";
        }
        seenLargest = seenLargest || games == 2000;
    }
}

TEST(ReplyMemoryTest, ALeaseTakenWhileAnotherStandsHasMemoryOfItsOwn) {
    ReplyMemory memory;
    { ReplyMemory::Lease warm(memory); }
    ReplyMemory::Lease outer(memory);
    rapidjson::Document outerDocument(&outer.pool());
    outer.text() = listOf(5);
    ASSERT_TRUE(json::parseObject(outer.text(), outerDocument));
    {
        ReplyMemory::Lease inner(memory);
        // Different addresses alone would not show that the contents are apart. The inner lease
        // therefore parses 700 games, and the outer text and document are checked again once it
        // has ended.
        EXPECT_NE(&inner.pool(), &outer.pool());
        EXPECT_NE(&inner.text(), &outer.text());
        rapidjson::Document innerDocument(&inner.pool());
        inner.text() = listOf(700);
        ASSERT_TRUE(json::parseObject(inner.text(), innerDocument));
    }
    EXPECT_EQ(outer.text(), listOf(5));
    EXPECT_EQ(json::readString(outerDocument["all_Games"][4], "game_id"), "4");
}

}  // namespace
