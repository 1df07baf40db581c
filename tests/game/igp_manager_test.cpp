// The in-app store on its own: products from the in-app file, the test store's listing and its
// two-second purchases, reported to a recording delegate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/IgpManager.h"
#include "core/FrameTimer.h"
#include "igp_store_access.h"

namespace {

// Sets only these four fields and leaves the rest at their defaults, so a test can add a product
// that the loaded file never listed.
VS_IGP_ITEM Product(bool available, int32_t type, const std::string& name, const std::string& productId) {
    VS_IGP_ITEM item;
    item.available = available;
    item.type = type;
    item.name = name;
    item.product_id = productId;
    return item;
}

// Turns each delegate callback into a string in the order it arrives, so a test compares the whole
// sequence at once; a purchase reported with a null item shows as "item none".
class RecordingDelegate : public VNT::VC_IGP_DELEGATE {
public:
    void OnProductsLoaded() override { seen.push_back("loaded"); }
    void OnPurchaseStarted() override { seen.push_back("started"); }
    void OnPurchaseFinished() override { seen.push_back("finished"); }
    void OnItemPurchased(VS_IGP_ITEM* item) override { seen.push_back("item " + (item ? item->name : "none")); }
    std::vector<std::string> seen;
};

class IgpManagerTest : public ::testing::Test {
protected:
    // The manager is one process-wide instance, so each test starts from an emptied store that
    // reports to this fixture's delegate.
    void SetUp() override {
        store.Clear();
        store.SetDelegate(&delegate);
    }
    // Clearing the store and detaching the delegate leave the singleton holding nothing from this
    // fixture once it is destroyed; the shared frame delta also goes back to zero for whatever
    // runs next.
    void TearDown() override {
        store.Clear();
        store.SetDelegate(nullptr);
        FrameDeltaSeconds = 0.0f;
    }
    void Load(const char* xml) {
        ASSERT_TRUE(document.load_string(xml));
        // The store keeps "default-key" only when the file has no app_key of its own, as the first
        // two tests check.
        ASSERT_TRUE(store.Load(document.document_element(), "default-key", nullptr));
    }
    // Game time passes in frames of 0.25 s.
    void Seconds(float seconds) {
        // The 0.001 margin keeps float drift from adding a frame: 1.75 s runs t = 0, 0.25, ...,
        // 1.5, which is seven frames, and a target reached a hair early would otherwise run an
        // eighth.
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.25f) {
            FrameDeltaSeconds = 0.25f;
            store.Update();
        }
        FrameDeltaSeconds = 0.0f;
    }

    VCIgpManager& store = VCIgpManager::Instance();
    RecordingDelegate delegate;
    pugi::xml_document document;
};

// Of the four elements, only the three named item are loaded and "other" is skipped; together with
// the ParseType checks below, 'Nonconsumable', 'C' and 'n' are recognised whatever their case,
// while 'x' and the empty string fall to OTHER.
constexpr const char* kProducts =
    "<inapp><item name='money_1' product_id='id.money_1' type='consumable'/>"
    "<item name='pack_02' product_id='id.pack_02' type='Nonconsumable'/>"
    "<other name='skipped' product_id='id.skipped'/>"
    "<item name='odd' product_id='id.odd' type='x'/></inapp>";

TEST_F(IgpManagerTest, LoadListsEveryItemFreeUnderTheTestTitle) {
    Load(kProducts);
    ASSERT_EQ(store.GetItems().size(), 3u);
    EXPECT_EQ(store.FindItem("skipped"), nullptr);
    EXPECT_EQ(store.FindItem("money_1")->type, VS_IGP_ITEM::CONSUMABLE);
    EXPECT_EQ(store.FindItem("pack_02")->type, VS_IGP_ITEM::NON_CONSUMABLE);
    EXPECT_EQ(store.FindItem("odd")->type, VS_IGP_ITEM::OTHER);
    EXPECT_EQ(store.FindItemByProductId("id.pack_02"), store.FindItem("pack_02"));
    EXPECT_EQ(store.FindItemCStr(nullptr), nullptr);
    for (const VS_IGP_ITEM& item : store.GetItems()) {
        EXPECT_TRUE(item.available) << item.name;
        EXPECT_EQ(item.priceText, "0");
        EXPECT_EQ(item.price, 0.0);
        EXPECT_EQ(item.GetTitle(), u"TEST");
    }
    EXPECT_EQ(delegate.seen, std::vector<std::string>{"loaded"});
    // The test store keeps the key it was loaded with, and the access struct reaches that store
    // through the manager's wrapper.
    EXPECT_EQ(IgpManagerTestAccess::Store().appKey, "default-key");
}

TEST_F(IgpManagerTest, FileKeyWinsOverTheDefaultAndPricesReadLikeAStream) {
    Load("<inapp app_key='file-key'/>");
    EXPECT_EQ(IgpManagerTestAccess::Store().appKey, "file-key");
    EXPECT_EQ(VCIgpManager::ParseType("C"), VS_IGP_ITEM::CONSUMABLE);
    EXPECT_EQ(VCIgpManager::ParseType("n"), VS_IGP_ITEM::NON_CONSUMABLE);
    EXPECT_EQ(VCIgpManager::ParseType(""), VS_IGP_ITEM::OTHER);
    VS_IGP_ITEM item;
    item.SetPrice(0.99);
    EXPECT_EQ(item.priceText, "0.99");
    item.SetPrice(12.0);
    EXPECT_EQ(item.priceText, "12");
}

TEST_F(IgpManagerTest, PurchaseReportsItsItemAfterTwoSecondsOfGameTime) {
    Load(kProducts);
    delegate.seen.clear();
    // The purchase starts at once, but its result comes only from Update after two seconds of game
    // time.
    ASSERT_TRUE(store.Purchase("money_1"));
    EXPECT_EQ(delegate.seen, std::vector<std::string>{"started"});
    // Seven frames of 0.25 s reach 1.75 s, still short of two seconds, so only "started" is
    // recorded.
    Seconds(1.75f);
    EXPECT_EQ(delegate.seen.size(), 1u);
    // The eighth frame brings the total to 2.0 s, which reports the item and then the finish.
    Seconds(0.25f);
    EXPECT_EQ(delegate.seen, (std::vector<std::string>{"started", "item money_1", "finished"}));
    // Twelve more frames add nothing, so a finished purchase does not report again.
    Seconds(3.0f);
    EXPECT_EQ(delegate.seen.size(), 3u);
}

TEST_F(IgpManagerTest, NamesThatMatchNothingAndUnlistedProductsStartNothing) {
    Load(kProducts);
    // This product is not available, so the purchase below is refused even though its name is
    // found.
    store.AddItem(Product(false, VS_IGP_ITEM::CONSUMABLE, "unlisted", "id.unlisted"));
    delegate.seen.clear();
    EXPECT_FALSE(store.Purchase("nothing"));
    EXPECT_FALSE(store.PurchaseCStr(nullptr));
    EXPECT_FALSE(store.Purchase("unlisted"));
    // On this store RestorePurchases brings no callback within three seconds.
    store.RestorePurchases();
    Seconds(3.0f);
    EXPECT_TRUE(delegate.seen.empty());
    // Without a delegate the store starts nothing either.
    store.SetDelegate(nullptr);
    // Here the store is called directly with the product id, without the manager's name lookup, to
    // show that it also refuses when no delegate is set.
    EXPECT_FALSE(IgpManagerTestAccess::Store().Purchase("id.money_1"));
    store.SetDelegate(&delegate);
    Seconds(3.0f);
    EXPECT_TRUE(delegate.seen.empty());
}

TEST_F(IgpManagerTest, ClearForgetsTheProductsAndARunningPurchase) {
    Load(kProducts);
    delegate.seen.clear();
    ASSERT_TRUE(store.Purchase("money_1"));
    // Clearing during a running purchase drops both the item list and the current item, and the
    // pending completion never reaches the delegate.
    store.Clear();
    EXPECT_TRUE(store.GetItems().empty());
    EXPECT_EQ(IgpManagerTestAccess::Store().GetCurrentItem(), nullptr);
    Seconds(3.0f);
    EXPECT_EQ(delegate.seen, std::vector<std::string>{"started"}) << "the cleared purchase reports nothing";
}

TEST_F(IgpManagerTest, TheStoreKeepsOneCurrentItem) {
    Load(kProducts);
    delegate.seen.clear();
    ASSERT_TRUE(store.Purchase("money_1"));
    // The second purchase starts one second into the first, so two timers run at once and both
    // report the store's single current item.
    Seconds(1.0f);
    ASSERT_TRUE(store.Purchase("pack_02"));
    Seconds(1.0f);
    // The first timer reports the newer item, the second none.
    EXPECT_EQ(delegate.seen, (std::vector<std::string>{"started", "started", "item pack_02", "finished"}));
    // At 3 s the second timer fires, finds no current item left and reports "item none" before its
    // own finish.
    Seconds(1.0f);
    EXPECT_EQ(delegate.seen,
              (std::vector<std::string>{"started", "started", "item pack_02", "finished", "item none", "finished"}));
}

TEST_F(IgpManagerTest, ItemsAddedDuringAPurchaseKeepTheCurrentOneValid) {
    Load(kProducts);
    delegate.seen.clear();
    ASSERT_TRUE(store.Purchase("money_1"));
    // Two hundred additions grow the list far past its loaded size, yet the report still names
    // money_1, so the current item survives the growth.
    for (int i = 0; i < 200; ++i) store.AddItem(Product(true, 0, "extra" + std::to_string(i), "id.extra"));
    Seconds(2.0f);
    EXPECT_EQ(delegate.seen, (std::vector<std::string>{"started", "item money_1", "finished"}));
}

}  // namespace
