/*
 * Drives the store screen with taps and checks what a purchase changes: the wallet, the stored
 * item counts, the badges on the panel and the item reports sent to the server. The fixture seeds
 * 4 coins and a count of two for four items, then a test may set its own wallet before showing the
 * layer. Coins and counts are read back through Utility, while reports are rebuilt from the
 * request bodies sent. A test has to assign `layer` from show() before it calls buttonOf(), which
 * finds the panel through it.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "MenuScreenFixture.hpp"
#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/Label.hpp"
#include "engine/Menu.hpp"
#include "engine/Sprite.hpp"
#include "menus/StoreMenuLayer.hpp"
#include "net/ServerRequest.hpp"

namespace {

using namespace caucora;

// One number serves twice: the button carries it inside the panel's Menu, and the count badge
// carries it as a direct child of the panel. The two lookups therefore start from different
// parents.
constexpr int kFiftyFifty = 2006, kDoubleCheck = 2007, kSkip = 2008, kMoreTime = 2009;

class StoreMenuLayerTest : public testing_support::MenuScreenFixture {
protected:
    void SetUp() override {
        MenuScreenFixture::SetUp();
        Utility::setCoins(4);
        for (const char* key : {keys::kDeleteTwo, keys::kMoreTime, keys::kPickTwo, keys::kSkipAnswer})
            Utility::checkAndSavePowers(key, 2);
    }
    // Only the first Menu among the panel's children is searched, so the buttons must all stand in
    // that one. The result is null when the panel holds no Menu.
    engine::Node* buttonOf(int tag) const {
        for (engine::Node* child : layer->getPanel()->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu->getChildByTag(tag);
        }
        return nullptr;
    }
    // A label that is missing, or is no Label, reads as "", so a comparison with an amount fails
    // instead of dereferencing null.
    std::string coinsLabel() const {
        auto* label = dynamic_cast<engine::Label*>(tabBar->getTopBar()->getChildByTag(UIMenuLayer::kCoinsLabelTag));
        return label ? label->getString() : "";
    }
    // The item reports sent, as "item=count/plusminus".
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const std::string& body : sentBodies(kRequestUpdateUserPowers)) {
            rapidjson::Document d;
            d.Parse(body.c_str());
            // Indexed: RapidJSON's iterator comparison is ambiguous under C++20 with clang.
            for (rapidjson::SizeType i = 0; i < d.MemberCount(); ++i) {
                // A body with "coins" at "3" and "plusminus" at "0" becomes "coins=3/0". Item
                // values and plusminus must be JSON strings, because GetString() is not valid on a
                // number.
                const auto& m = d.MemberBegin()[i];
                const std::string name = m.name.GetString();
                if (name == "user_id" || name == "plusminus") continue;
                out.push_back(name + "=" + m.value.GetString() + "/" + d["plusminus"].GetString());
            }
        }
        return out;
    }

    StoreMenuLayer* layer = nullptr;
};

TEST_F(StoreMenuLayerTest, BuyingAsTheWalletAllows) {
    struct Case {
        const char* name;
        int coins;
        int button;
        const char* key;
        int coinsAfter;
        int countAfter;
        std::vector<std::string> reports;
    };
    // A purchase takes the price and adds one item, in two reports: 4 coins less 3 leave 1, sent
    // as coins=3/0, then the item as add_time=1/1. Having exactly the price is enough (5 less 5
    // leaves 0), while 4 coins against a price of 5 change nothing and send nothing.
    const Case cases[] = {
        {"4 coins, a 50/50 at 5", 4, kFiftyFifty, keys::kDeleteTwo, 4, 2, {}},
        {"4 coins, more time at 3", 4, kMoreTime, keys::kMoreTime, 1, 3, {"coins=3/0", "add_time=1/1"}},
        {"exactly 5 coins, a 50/50", 5, kFiftyFifty, keys::kDeleteTwo, 0, 3, {"coins=5/0", "fifty_fifty=1/1"}},
        {"6 coins, a double check", 6, kDoubleCheck, keys::kPickTwo, 1, 3, {"coins=5/0", "pick_two=1/1"}},
        {"3 coins, a skip", 3, kSkip, keys::kSkipAnswer, 0, 3, {"coins=3/0", "skip_ques=1/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Utility::setCoins(c.coins);
        Utility::checkAndSavePowers(c.key, 2);
        layer = show(StoreMenuLayer::create());
        // Boxes and sent bodies pile up over the cases, so both are counted before the tap and
        // only what came later is judged.
        const std::size_t boxes = messageBoxes().size();
        const std::size_t sentBefore = sentBodies(kRequestUpdateUserPowers).size();
        tapNode(buttonOf(c.button));
        // The channel sends one queued request at a time: answer each to let the next go.
        while (pendingCount(kRequestUpdateUserPowers) > 0) answerPending(kRequestUpdateUserPowers, envelope(1));
        EXPECT_EQ(Utility::getCoins(), c.coinsAfter);
        EXPECT_EQ(Utility::getPower(c.key), c.countAfter);
        std::vector<std::string> sent = reports();
        // The offset counts bodies but is applied to report strings. The two agree only while each
        // body yields exactly one entry.
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(sentBefore));
        EXPECT_EQ(sent, c.reports);
        if (c.reports.empty()) {
            ASSERT_EQ(messageBoxes().size(), boxes + 1);
            EXPECT_EQ(messageBoxes().back().text, "No more cash");
            EXPECT_EQ(messageBoxes().back().title, "No more cash");
        }
    }
}

TEST_F(StoreMenuLayerTest, ABuyUpdatesItsBadgeAndTheCoinsAtOnceAndNoOtherBadge) {
    Utility::setCoins(10);
    layer = show(StoreMenuLayer::create());
    EXPECT_EQ(coinsLabel(), "10");
    for (int tag : {kFiftyFifty, kDoubleCheck, kSkip, kMoreTime}) EXPECT_EQ(layer->countTextOf(tag), "X2") << tag;
    tapNode(buttonOf(kMoreTime));
    EXPECT_EQ(layer->countTextOf(kMoreTime), "X3");
    // 10 coins less the price of 3. The layer is not shown again, so label and badge must have
    // been refreshed by the purchase itself.
    EXPECT_EQ(coinsLabel(), "7");
    for (int tag : {kFiftyFifty, kDoubleCheck, kSkip}) EXPECT_EQ(layer->countTextOf(tag), "X2") << tag;
    EXPECT_EQ(audio().effects.size(), 1u);
}

TEST_F(StoreMenuLayerTest, ThePanelSitsAboveTheTabBarWithEachPackStackedOverItsPrice) {
    layer = show(StoreMenuLayer::create());
    engine::Sprite* panel = layer->getPanel();
    ASSERT_NE(panel, nullptr);
    const engine::Sprite* bottom = tabBar->getBottomBar();
    const float bottomTop = bottom->convertToWorldSpace({0, bottom->getContentSize().height}).y;
    EXPECT_GT(panel->getBoundingBox().getMinY(), bottomTop);
    // The centres of four equal columns: 1/8, 3/8, 5/8 and 7/8 of the panel's width.
    const float shares[] = {0.125f, 0.375f, 0.625f, 0.875f};
    const int tags[] = {kFiftyFifty, kMoreTime, kDoubleCheck, kSkip};
    const float panelWidth = panel->getContentSize().width;
    for (int i = 0; i < 4; ++i) {
        engine::Node* button = buttonOf(tags[i]);
        engine::Node* badge = panel->getChildByTag(tags[i]);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(badge, nullptr);
        EXPECT_FLOAT_EQ(button->getPositionX(), panelWidth * shares[i]);
        EXPECT_FLOAT_EQ(badge->getPositionX(), panelWidth * shares[i]);
        // Y grows upwards, so the button's lower edge is compared with the badge's upper one. The
        // 1 lets them overlap by less than one unit.
        EXPECT_GT(button->getBoundingBox().getMinY(), badge->getBoundingBox().getMaxY() - 1);
    }
    int priceBadges = 0;
    // The price badges share one tag, so a lookup by tag could not tell how many there are; each
    // match adds 1 to the sum.
    for (engine::Node* child : panel->getChildren()) priceBadges += child->getTag() == StoreMenuLayer::kPriceBadgeTag;
    EXPECT_EQ(priceBadges, 4);
}

}  // namespace
