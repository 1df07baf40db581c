// The shop's item list: reading "shop_items.xml", the tier search and the property paths of the
// HUD's "store." links.
#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "app/StoreItem.h"

namespace {

// The slots item nests two deeper tiers, so the list holds five entries: joker, slots, the "other"
// money element and two separate undo items.
constexpr const char* kItems =
    "<shop><item name='player_joker_amount' price='150' annotation='a' image='i.png' endless='true'/>"
    "<item name='player_slots_amount' price='300' value='3'>"
    "  <item name='player_slots_amount' price='600' value='4'>"
    "    <item name='player_slots_amount' price='1000' value='5'/></item></item>"
    "<other name='money_1' price='0' InAppKey='money_1' value='500'/>"
    "<item name='player_undo_amount' price='50' value='2'/>"
    "<item name='player_undo_amount' price='70' endless='yes'/></shop>";

class StoreItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(document.load_string(kItems));
        ASSERT_TRUE(items.Load(document.document_element()));
    }
    // The price of the tier found, or -1 for none.
    int32_t PriceFound(const char* name, int32_t threshold) {
        // FindItem gives null when no tier fits, which the helper turns into -1 so every case
        // compares as plain numbers.
        const VCStoreItem* item = items.FindItem(name, threshold);
        return item ? item->GetPrice() : -1;
    }

    pugi::xml_document document;
    gcStoreItemList items;
};

TEST_F(StoreItemTest, EveryElementFromTheFirstItemOnIsAnItem) {
    // Only top-level elements count: the slots item keeps its 600 tier as its single sub-item, and
    // that tier in turn holds the 1000 one.
    ASSERT_EQ(items.GetItems().size(), 5u);
    const VCStoreItem& money = *items.GetItems()[2];
    EXPECT_EQ(money.GetName(), "money_1");
    EXPECT_EQ(money.GetInAppKey(), "money_1");
    EXPECT_EQ(money.GetValue(), 500);
    EXPECT_FALSE(money.IsEndless());
    EXPECT_EQ(money.GetAnnotation(), "");
    const VCStoreItem& joker = *items.GetItems()[0];
    EXPECT_TRUE(joker.IsEndless());
    EXPECT_EQ(joker.GetImage(), "i.png");
    EXPECT_EQ(joker.GetAnnotation(), "a");
    EXPECT_EQ(items.GetItems()[1]->GetSubItems().size(), 1u);
    // A list with no elements, or a null node, makes Load report failure.
    gcStoreItemList empty;
    pugi::xml_document none;
    none.load_string("<shop/>");
    EXPECT_FALSE(empty.Load(none.document_element()));
    EXPECT_FALSE(empty.Load(pugi::xml_node()));
}

TEST_F(StoreItemTest, TierSearch) {
    struct Case {
        const char* name;
        int32_t threshold;
        int32_t price;
    };
    // The found tier is the first whose value exceeds the threshold: for slots, threshold 3 passes
    // 300 (value 3) and lands on 600 (value 4), while 5 exhausts all three. An endless item
    // matches whatever the threshold, and names compare case-sensitively.
    const Case cases[] = {
        {"player_joker_amount", 0, 150},
        {"player_joker_amount", 1000, 150},  // endless
        {"player_slots_amount", -1, 300},
        {"player_slots_amount", 2, 300},
        {"player_slots_amount", 3, 600},
        {"player_slots_amount", 4, 1000},
        {"player_slots_amount", 5, -1},  // every tier used up
        {"player_undo_amount", 1, 50},
        {"player_undo_amount", 2, 70},  // a later endless item
        {"PLAYER_JOKER_AMOUNT", 0, -1},
        {"", 0, -1},
        {"nothing", 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PriceFound(c.name, c.threshold), c.price) << c.name << " " << c.threshold;
}

TEST_F(StoreItemTest, PathValueNamesAPropertyOfTheFirstTier) {
    // A two-part path reads the named attribute of the item's first tier as text; a shorter path,
    // an unknown name or an unknown attribute gives null.
    const VCPropertyValue* price = items.GetPathValue({"player_slots_amount", "price"});
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetText(), "300");
    EXPECT_EQ(items.GetPathValue({"player_slots_amount", "missing"}), nullptr);
    EXPECT_EQ(items.GetPathValue({"nothing", "price"}), nullptr);
    EXPECT_EQ(items.GetPathValue({"player_slots_amount"}), nullptr);
    EXPECT_EQ(items.GetPathValue({}), nullptr);
}

}  // namespace
