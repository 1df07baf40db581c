// The shop windows on the shipped data, drawn on the real OpenGL context (headless) and driven by
// input through the real message pump: tiles against the player's money, buying, the pause of a
// running level, the closing callbacks, and the "free" edition's store purchase with its overlay,
// success popup and the way back from "shop_money" to "shop". Pictures of every window are saved
// below the build folder (art/screens).
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../ad_recording.h"
#include "../free_edition.h"
#include "../igp_store_access.h"
#include "../pumped_input.h"
#include "app/Game.h"
#include "app/GameEntry.h"
#include "app/GameGlobals.h"
#include "app/IgpManager.h"
#include "app/PlayerSolitaire.h"
#include "core/Callback.h"
#include "core/EventDispatcher.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "drawn_screens_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/windows/WindowManager.h"
#include "platform/EventSource.h"
#include "render/RenderDevice.h"
#include "screens/ShopWindow.h"
#include "screens/WindowFactory.h"

namespace {

class ShopScreens : public screenstest::DrawnScreensFixture {
protected:
    void SetUp() override {
        trophiesEarned = true;  // the bought counters and coins would earn some, with their popups
        DrawnScreensFixture::SetUp();
        previousDevice = AppRenderDevice;
        AppRenderDevice = &device;
    }
    void TearDown() override {
        DrawnScreensFixture::TearDown();
        AppRenderDevice = previousDevice;
    }

    void StartShipped() { ShippedGameFixture::Start(); }
    void StartEdition(const char* name) {
        ShippedGameFixture::Start(
            [this, name](VNT::gPlist& edition) { gametest::SelectShippedEdition(repository, edition, name); });
    }
    void StartFree() {
        ShippedGameFixture::Start([this](VNT::gPlist& edition) { gametest::SelectFreeEdition(repository, edition); });
    }

    gPlayer_Solitaire& Player() { return *gcGameGlobals::GetCurrentPlayer(); }
    int32_t Counter(const char* name) { return Player().GetCounters().GetInt(name); }
    SG_WINDOW_SHOP* Shop(const char* name = "shop") {
        return dynamic_cast<SG_WINDOW_SHOP*>(Windows().FindLoaded(name));
    }

    // Frames of the whole game (the level and the store's timers too), 0.05 s each.
    void Frames(int count = 20) {
        for (int i = 0; i < count; ++i) {
            FrameDeltaSeconds = 0.05f;
            game->Update();
        }
        FrameDeltaSeconds = 0.0f;
    }
    // The pointer comes to the point, the left button goes down and up there, then frames for the
    // windows.
    void ClickAt(VS_POINTi at) {
        Pump({VCQueuedEventSource::Motion(at.x - 2, at.y), VCQueuedEventSource::Motion(at.x, at.y),
              VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, at.x, at.y)});
        Pump({VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, at.x, at.y)});
        Pump({});
        Frames();
    }
    static VS_POINTi ScreenOf(VNT::VC_GUI_OBJECT* widget) {
        VS_TRANSFORM3 world;
        widget->GetTransform()->ComposeWorld(world);
        return VS_POINTi{static_cast<int32_t>(world.position.x), static_cast<int32_t>(world.position.y)};
    }
    // Clicks a control of a visible window where it is drawn.
    void ClickControl(const char* window, int32_t id) {
        VCWindow* found = Windows().FindVisible(window);
        ASSERT_NE(found, nullptr) << window;
        VNT::VC_GUI_OBJECT* control = found->GetGui()->FindById(id);
        ASSERT_NE(control, nullptr) << window << " " << id;
        ClickAt(ScreenOf(control));
    }
    gPages_Shop_Item* Tile(const char* shop, const std::string& type) {
        SG_WINDOW_SHOP* window = Shop(shop);
        if (!window) return nullptr;
        for (VCPages* pages : {window->GetPages(), window->GetInAppPages()})
            if (pages)
                for (VCPagesItem* item : pages->GetItems())
                    if (auto* tile = dynamic_cast<gPages_Shop_Item*>(item); tile && tile->GetType() == type)
                        return tile;
        return nullptr;
    }
    VNT::VC_GUI_BUTTON5* BuyButton(gPages_Shop_Item* tile) {
        return dynamic_cast<VNT::VC_GUI_BUTTON5*>(tile->GetGui()->FindById(gPages_Shop_Item::ID_BUY));
    }
    void ClickBuy(const char* shop, const std::string& type) {
        gPages_Shop_Item* tile = Tile(shop, type);
        ASSERT_NE(tile, nullptr) << type;
        ClickAt(ScreenOf(BuyButton(tile)));
    }
    // The left button goes down and up where the pointer rests, then frames for the windows.
    void ClickInPlace(VS_POINTi at) {
        Pump({VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, at.x, at.y)});
        Pump({VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, at.x, at.y)});
        Pump({});
        Frames();
    }
    // Buys the item, then clicks its buy button twice more without moving the pointer: each
    // click buys one more, as long as the money lasts.
    void BuyThriceWithoutMoving(const char* type) {
        gPages_Shop_Item* tile = Tile("shop", type);
        ASSERT_NE(tile, nullptr) << type;
        const int32_t price = tile->GetStoreItem()->GetPrice();
        Player().SetCounter("player_money", 3 * price);
        const int32_t count = Counter(type);
        const VS_POINTi buy = ScreenOf(BuyButton(tile));
        ClickAt(buy);
        ASSERT_EQ(Counter(type), count + 1);
        for (int bought = 2; bought <= 3; ++bought) {
            ClickInPlace(buy);
            EXPECT_EQ(Counter(type), count + bought) << type << ": click " << bought << " bought nothing";
            EXPECT_EQ(Counter("player_money"), (3 - bought) * price);
        }
        // Broke now: the next click buys nothing.
        ClickInPlace(buy);
        EXPECT_EQ(Counter(type), count + 3);
        EXPECT_FALSE(BuyButton(tile)->IsEnabled());
    }
    // The title's shop button, as a player presses it.
    void OpenShopFromTitle() {
        game->ShowTitle(false);
        Frames();
        ClickControl("title", 7);
        ASSERT_TRUE(Visible("shop"));
    }

    VCRenderDevice* previousDevice = nullptr;
};

// ---------------------------------------------------------------- the shipped shop

TEST_F(ShopScreens, TileFollowsTheMoneyWhileOpen) {
    StartShipped();
    gPages_Shop_Item* shuffle = nullptr;
    Player().SetCounter("player_money", 90);
    OpenShopFromTitle();
    shuffle = Tile("shop", "player_shuffle_amount");
    ASSERT_NE(shuffle, nullptr);
    ASSERT_EQ(shuffle->GetStoreItem()->GetPrice(), 100);
    EXPECT_FALSE(BuyButton(shuffle)->IsEnabled());
    EXPECT_EQ(shuffle->GetPriceText(), "100");
    const VS_POINTi buy = ScreenOf(BuyButton(shuffle));
    DrawScreen();
    SaveScreen("shop_shipped_90_coins.png");
    const screenstest::Pixel disabled = At(buy.x, buy.y);
    // The panel around the tiles.
    const screenstest::Pixel panel = At(512, 580);
    EXPECT_LT(panel.r, 80);
    EXPECT_GT(panel.b, panel.r);
    // A click on the disabled button buys nothing.
    ClickAt(buy);
    EXPECT_EQ(Counter("player_money"), 90);
    // A level's 20 coins while the shop is open.
    Player().AddCounter("player_money", 20);
    EXPECT_TRUE(BuyButton(shuffle)->IsEnabled());
    VNT::VC_GUI_WLABEL* money = dynamic_cast<VNT::VC_GUI_WLABEL*>(Shop()->GetGui()->FindById(2));
    ASSERT_NE(money, nullptr);
    EXPECT_NE(money->GetText().find("110"), std::string::npos) << money->GetText();
    Frames(4);
    DrawScreen();
    SaveScreen("shop_shipped_110_coins.png");
    const screenstest::Pixel enabled = At(buy.x, buy.y);
    EXPECT_NE(enabled, disabled);
    EXPECT_LT(disabled.Saturation(), enabled.Saturation());  // the disabled frame is grey
}

TEST_F(ShopScreens, TileBuysThroughItsButtonAndEveryTileRefreshes) {
    StartShipped();
    Player().SetCounter("player_money", 160);
    Player().SetCounter("player_slots_amount", 4);
    OpenShopFromTitle();
    // The first tile's price is written on its buy button, enabled or not, like every other tile's.
    Frames(4);
    DrawScreen();
    SaveScreen("shop_shipped_160_coins.png");
    for (const char* type : {"player_joker_amount", "player_shuffle_amount", "player_undo_amount"}) {
        const VS_POINTi at = ScreenOf(BuyButton(Tile("shop", type)));
        int ink = 0;
        for (int y = at.y - 10; y <= at.y + 10; ++y)
            for (int x = at.x - 30; x <= at.x + 30; ++x) ink += At(x, y).Brightness() < 90;
        EXPECT_GT(ink, 25) << type << ": no price drawn on its button";
    }
    const int32_t jokers = Counter("player_joker_amount");
    const int32_t price = Tile("shop", "player_joker_amount")->GetStoreItem()->GetPrice();
    ClickBuy("shop", "player_joker_amount");
    EXPECT_EQ(Counter("player_joker_amount"), jokers + 1);
    EXPECT_EQ(Counter("player_money"), 160 - price);
    for (const char* type : {"player_joker_amount", "player_shuffle_amount"})
        EXPECT_EQ(BuyButton(Tile("shop", type))->IsEnabled(),
                  Counter("player_money") >= Tile("shop", type)->GetStoreItem()->GetPrice())
            << type;
    // The last reserve slot, then sold out.
    Player().SetCounter("player_money", 5000);
    ClickBuy("shop", "player_slots_amount");
    EXPECT_EQ(Counter("player_slots_amount"), 5);
    gPages_Shop_Item* slots = Tile("shop", "player_slots_amount");
    EXPECT_EQ(slots->GetStoreItem(), nullptr);
    EXPECT_FALSE(BuyButton(slots)->IsEnabled());
    EXPECT_TRUE(slots->GetGui()->FindById(gPages_Shop_Item::ID_SOLD_OUT)->IsVisible());
    EXPECT_EQ(dynamic_cast<VNT::VC_GUI_WLABEL*>(slots->GetGui()->FindById(gPages_Shop_Item::ID_PRICE))->GetText(), "");
    ClickBuy("shop", "player_slots_amount");
    EXPECT_EQ(Counter("player_slots_amount"), 5);
    DrawScreen();
    SaveScreen("shop_shipped_sold_out.png");
}

// After a purchase the tiles refresh under the pointer; the button it rests on takes the next click.
TEST_F(ShopScreens, StandardBuysUndoAgainWithoutMovingThePointer) {
    StartEdition("standard");
    OpenShopFromTitle();
    BuyThriceWithoutMoving("player_undo_amount");
}

TEST_F(ShopScreens, BowlingBuysJokersAgainWithoutMovingThePointer) {
    StartEdition("bowling");
    OpenShopFromTitle();
    BuyThriceWithoutMoving("player_joker_amount");
}

TEST_F(ShopScreens, ShippedShopHasNoStoreButtonsAndClosesToTheMainMenu) {
    StartShipped();
    gametest::RecordedAdNetworks networks;
    networks.Add({AD_NETWORK_SPONSORPAY});
    OpenShopFromTitle();
    for (int32_t id : {3, 4, 5}) EXPECT_EQ(Shop()->GetGui()->FindById(id), nullptr) << id;
    EXPECT_EQ(Windows().FindLoaded("shop_money"), nullptr);
    EXPECT_FALSE(Visible("title"));
    ClickControl("shop", SG_WINDOW_SHOP::ID_CLOSE);
    EXPECT_FALSE(Visible("shop"));
    EXPECT_TRUE(Visible("title"));
    EXPECT_FALSE(Shop()->IsActive());
    // The offer network hears that its window went away.
    EXPECT_EQ(std::count(networks.log.begin(), networks.log.end(), "9 dismiss"), 1);
}

TEST_F(ShopScreens, OnClosedCallbacksRunNewestFirstOncePerHide) {
    StartShipped();
    std::vector<int> calls;
    SG_WINDOW_SHOP* shop = Shop();
    shop->PushOnClosed(&calls, [](void* user) { static_cast<std::vector<int>*>(user)->push_back(1); });
    shop->PushOnClosed(&calls, [](void* user) { static_cast<std::vector<int>*>(user)->push_back(2); });
    for (int i = 0; i < 3; ++i) {
        Windows().Show("shop", false);
        Frames();
        ClickControl("shop", SG_WINDOW_SHOP::ID_CLOSE);
    }
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
}

TEST_F(ShopScreens, PausesOnlyARunningLevel) {
    StartShipped();
    gcGameplay& gameplay = *game->GetGameplay();
    OpenShopFromTitle();
    EXPECT_EQ(gameplay.GetPauseCount(), 0);
    ClickControl("shop", SG_WINDOW_SHOP::ID_CLOSE);
    EXPECT_EQ(gameplay.GetPauseCount(), 0);
    Player().SetPassedTutorial(true);
    ASSERT_TRUE(game->StartLevel(0, "pack_01"));
    Frames(60);
    const int32_t running = gameplay.GetPauseCount();
    game->HandleCommand("level_open shop");
    Frames();
    ASSERT_TRUE(Visible("shop"));
    EXPECT_EQ(gameplay.GetPauseCount(), running + 1);
    ClickControl("shop", SG_WINDOW_SHOP::ID_CLOSE);
    EXPECT_FALSE(Visible("shop"));
    EXPECT_EQ(gameplay.GetPauseCount(), running);
    EXPECT_FALSE(Visible("title"));
}

TEST_F(ShopScreens, ShortOfCoinsPopupsAndThanks) {
    StartShipped();
    Player().SetCounter("player_money", 0);
    game->HandleCommand("buy_fail player_joker_amount");
    Frames();
    ASSERT_TRUE(Visible("money_not_enough"));
    DrawScreen();
    SaveScreen("money_not_enough.png");
    ClickControl("money_not_enough", 3);
    EXPECT_FALSE(Visible("money_not_enough"));
    Player().SetCounter("player_money", 1000);
    game->HandleCommand("buy_thanks player_joker_amount");
    Frames();
    ASSERT_TRUE(Visible("purchase_success"));
    DrawScreen();
    SaveScreen("purchase_success.png");
    ClickControl("purchase_success", 3);
    EXPECT_FALSE(Visible("purchase_success"));
}

// ---------------------------------------------------------------- the "free" edition's store

TEST_F(ShopScreens, FreeEditionBuysCoinsAndComesBackToTheShop) {
    StartFree();
    gametest::PurchaseDoneCounter done;
    Player().SetCounter("player_money", 10);
    OpenShopFromTitle();
    for (int32_t id : {3, 4, 5}) EXPECT_NE(Shop()->GetGui()->FindById(id), nullptr) << id;
    DrawScreen();
    SaveScreen("shop_free.png");
    ClickControl("shop", SG_WINDOW_SHOP::ID_GET_MONEY);
    EXPECT_FALSE(Visible("shop"));
    ASSERT_TRUE(Visible("shop_money"));
    EXPECT_EQ(Shop("shop_money")->GetReturnWindow(), "shop");
    gPages_Shop_Item* purse = Tile("shop_money", "money_1");
    ASSERT_NE(purse, nullptr);
    EXPECT_TRUE(BuyButton(purse)->IsEnabled());
    EXPECT_EQ(purse->GetPriceText(), "0");
    const int32_t coins = purse->GetStoreItem()->GetValue();
    DrawScreen();
    SaveScreen("shop_money.png");
    // The click's frames take 1.0 s of the purchase's 2.0 s.
    ClickBuy("shop_money", "money_1");
    ASSERT_TRUE(Visible("shop_freeze"));
    DrawScreen();
    SaveScreen("shop_freeze.png");
    // Clicks meanwhile reach nothing below the overlay.
    const VS_POINTi buy = ScreenOf(BuyButton(purse));
    Pump({VCQueuedEventSource::Motion(buy.x - 2, buy.y), VCQueuedEventSource::Motion(buy.x, buy.y),
          VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, buy.x, buy.y)});
    Pump({VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, buy.x, buy.y)});
    Frames(18);
    EXPECT_EQ(Counter("player_money"), 10);
    Frames(3);
    EXPECT_EQ(Counter("player_money"), 10 + coins);
    EXPECT_TRUE(Player().IsInappBought());
    Frames();
    EXPECT_FALSE(Visible("shop_freeze"));
    EXPECT_EQ(done.count, 1);
    EXPECT_TRUE(Visible("purchase_success"));
    EXPECT_FALSE(Visible("shop_money"));
    EXPECT_TRUE(Visible("shop"));
    ClickControl("purchase_success", 3);
    // Closing "shop_money" itself does not bring the shop back.
    ClickControl("shop", SG_WINDOW_SHOP::ID_GET_MONEY);
    ASSERT_TRUE(Visible("shop_money"));
    ClickControl("shop_money", SG_WINDOW_SHOP::ID_CLOSE);
    EXPECT_FALSE(Visible("shop_money"));
    EXPECT_FALSE(Visible("shop"));
}

// The main menu, its greeting and its Exit stay hidden while "shop" hands over to "shop_money" and
// back; they come back when the last shop window closes, bought or not.
TEST_F(ShopScreens, FreeEditionMainMenuStaysHiddenUnderTheShopWindows) {
    StartFree();
    Player().SetCounter("player_money", 10);
    game->ShowTitle(false);
    Frames();
    VCWindow* title = Windows().FindVisible("title");
    ASSERT_NE(title, nullptr);
    const VS_POINTi exit = ScreenOf(title->GetGui()->FindById(3)), greeting{512, 36};
    ClickControl("title", 7);
    ASSERT_TRUE(Visible("shop"));
    DrawScreen();
    const screenstest::Pixel exitBare = At(exit.x, exit.y), greetingBare = At(greeting.x, greeting.y);
    auto menuHidden = [&](const char* where, const char* picture) {
        for (const char* name : {"title", "title_top", "title_logo"}) EXPECT_FALSE(Visible(name)) << name << where;
        DrawScreen();
        SaveScreen(picture);
        EXPECT_EQ(At(exit.x, exit.y), exitBare) << "the menu's Exit is drawn" << where;
        EXPECT_EQ(At(greeting.x, greeting.y), greetingBare) << "the greeting is drawn" << where;
        // Where the Exit was, the pointer lights nothing and a click asks nothing.
        ClickAt(exit);
        EXPECT_FALSE(Visible("title_exit")) << where;
        EXPECT_NE(dynamic_cast<VNT::VC_GUI_BUTTON5*>(title->GetGui()->FindById(3))->GetState(),
                  VNT::VC_GUI_BUTTON5::STATE_HOVER)
            << where;
    };
    ClickControl("shop", SG_WINDOW_SHOP::ID_GET_MONEY);
    ASSERT_TRUE(Visible("shop_money"));
    menuHidden(" behind shop_money", "shop_money_over_background.png");
    ClickBuy("shop_money", "money_1");
    Frames(30);
    ASSERT_TRUE(Visible("shop"));
    ASSERT_TRUE(Visible("purchase_success"));
    ClickControl("purchase_success", 3);
    menuHidden(" behind the shop after a purchase", "shop_after_coins.png");
    ClickControl("shop", SG_WINDOW_SHOP::ID_CLOSE);
    for (const char* name : {"title", "title_top", "title_logo"}) EXPECT_TRUE(Visible(name)) << name;
    // Through "shop_money" and closed there without buying.
    ClickControl("title", 7);
    ClickControl("shop", SG_WINDOW_SHOP::ID_GET_MONEY);
    ASSERT_TRUE(Visible("shop_money"));
    menuHidden(" behind shop_money again", "shop_money_over_background.png");
    ClickControl("shop_money", SG_WINDOW_SHOP::ID_CLOSE);
    EXPECT_FALSE(Visible("shop"));
    for (const char* name : {"title", "title_top", "title_logo"}) EXPECT_TRUE(Visible(name)) << name;
}

TEST_F(ShopScreens, FreeEditionPurchaseWithoutAnItemShowsTheFailure) {
    StartFree();
    gametest::PurchaseDoneCounter done;
    const int32_t money = Counter("player_money");
    ASSERT_TRUE(VCIgpManager::Instance().Purchase("money_1"));
    // A product id the store does not know clears its current item: the running timer ends
    // without one.
    EXPECT_FALSE(IgpManagerTestAccess::Store().Purchase("no.such.product"));
    Frames(45);
    EXPECT_FALSE(Visible("shop_freeze"));
    EXPECT_TRUE(Visible("purchase_fail"));
    EXPECT_FALSE(Visible("purchase_success"));
    EXPECT_EQ(done.count, 0);
    EXPECT_EQ(Counter("player_money"), money);
    EXPECT_FALSE(Player().IsInappBought());
    DrawScreen();
    SaveScreen("purchase_fail.png");
}

}  // namespace
