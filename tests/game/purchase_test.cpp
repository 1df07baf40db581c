// Buying on the shipped data: the "buy" commands for coins, the "store." links, and in the "free"
// edition the simulated store delivering coins and packs after two seconds of game time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/IgpManager.h"
#include "app/PackManager.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/TrophyManager.h"
#include "core/EventDispatcher.h"
#include "core/FrameTimer.h"
#include "free_edition.h"
#include "game_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/windows/WindowManager.h"
#include "shipped_game_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the game through Start() or StartFree() before using any helper, since every
// helper reads the game globals and the current player that starting sets up.
class Purchase : public gametest::ShippedGameFixture {
protected:
    // A test that must see a trophy earned by its purchase clears this flag before starting, as
    // FreeEditionThanksFollowTheTrophyThePurchaseEarned does.
    Purchase() { trophiesEarned = true; }  // the bought counters and coins would earn some
    void StartFree() {
        // The callback switches the edition plist to the free edition before the game starts; the
        // free-edition tests depend on HasInApp and IsFreeEdition holding afterwards.
        Start([this](VNT::gPlist& edition) { gametest::SelectFreeEdition(repository, edition); });
    }
    // Dereferences the current player unchecked, so it needs a player;
    // WithoutAPlayerNothingIsBought keeps its own pointer before clearing the player for that
    // reason.
    gPlayer_Solitaire& Player() { return *gcGameGlobals::GetCurrentPlayer(); }
    int32_t Counter(const char* name) { return Player().GetCounters().GetInt(name); }
    // Sets the balance directly rather than through a buy, so a test can place the money an exact
    // amount above or below a price.
    void SetMoney(int32_t money) { Player().SetCounter("player_money", money); }
    // Game frames of 0.1 s.
    void Seconds(float seconds) {
        // The 0.001 margin absorbs the float error of adding 0.1 repeatedly, which could otherwise
        // run one frame too many: Seconds(1.9f) runs 19 frames and Seconds(0.2f) then runs 2, so
        // the free-edition tests can look just before and just after two seconds.
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) {
            FrameDeltaSeconds = 0.1f;
            game->Update();
        }
        // The delta is left at zero so that game time moves only inside this helper.
        FrameDeltaSeconds = 0.0f;
    }
    // Dereferences the store item unchecked: the name must be a known item, and a current player
    // must exist, since FindStoreItem returns null without one.
    int32_t PriceOf(const char* name) { return game->FindStoreItem(name)->GetPrice(); }
    // The player as "players.xml" (or its backup) holds it now.
    int32_t Stored(const std::string& file, const char* counter) {
        // A separate player manager reads the file back so the check sees what reached the disk,
        // not the live player.
        gcPlayerManager readBack;
        gametest::ScratchFolder copy;
        // The file, whether players.xml or players.xml.bak, is copied under the name players.xml
        // into a scratch folder, so the same folder loader reads either version.
        gametest::WriteText(copy.Path() / "players.xml", gametest::ReadText(gcGameGlobals::GetUserFolder() + file));
        // -1 marks a file that would not load or held no current player, so the comparison in the
        // test fails instead of crashing.
        if (!readBack.Load(copy.Str(), "") || !readBack.GetCurrentPlayer()) return -1;
        return readBack.GetCurrentPlayer()->GetCounters().GetInt(counter);
    }
    // Only a visible window counts; a window that is loaded but hidden, or only waiting in the
    // queue, does not.
    bool Shown(const char* window) { return gcGameGlobals::GetWindowManager()->FindVisible(window) != nullptr; }
    // True for a window that is waiting in the window manager's show queue and has not yet been
    // drawn.
    bool Queued(const char* window) {
        for (VCWindow* queued : gcGameGlobals::GetWindowManager()->ShowQueue())
            if (queued->GetName() == window) return true;
        return false;
    }
};

// ---------------------------------------------------------------- coins

struct BuyCase {
    const char* what;
    const char* command;
    // A case counts as bought only when this is set and moneyShort is at most 40.
    const char* counter;  // raised by the buy; null when nothing is bought
    int32_t slotsBefore;  // player_slots_amount before
    // The test sets the money to price + 40 - moneyShort: 0 leaves 40 coins spare, 40 gives
    // exactly the price, and 41 leaves the player one coin short.
    int32_t moneyShort;   // money below the price by this much (0: exactly the price)
};

// Gives each parameter its readable name in gtest output, so a failing row is reported by its
// description.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.what; }

class BuyTable : public Purchase, public ::testing::WithParamInterface<BuyCase> {};

// The expected value of every counter comes from a copy of the player taken before the command, so
// any counter that changes by mistake fails the test, not just the one being bought.
TEST_P(BuyTable, CoinsAgainstPrice) {
    const BuyCase& c = GetParam();
    Start();
    Player().SetCounter("player_slots_amount", c.slotsBefore);
    // The item name is the text after the first space; for the bare "buy", find returns npos and
    // npos + 1 wraps to 0, so the name is "buy" itself, which matches no item.
    const std::string name = std::string(c.command).substr(std::string(c.command).find(' ') + 1);
    const VCStoreItem* item = game->FindStoreItem(name);
    // An unknown item costs 0 here, so the money becomes 40 - moneyShort and must stay unchanged.
    const int32_t price = item ? item->GetPrice() : 0;
    SetMoney(price + 40 - c.moneyShort);
    // Snapshot of the player's counters before the command.
    const gPlayer_Solitaire before(Player());
    game->HandleCommand(c.command);
    const bool bought = c.counter && c.moneyShort <= 40;
    for (const char* counter : gPlayer_Solitaire::kCounterNames) {
        int32_t expected = before.GetCounters().GetInt(counter);
        if (bought && std::string(counter) == c.counter) expected += 1;
        // The price leaves player_money only when the purchase happens; a short buy_force or
        // buy_fail leaves every counter as it was.
        if (bought && std::string(counter) == "player_money") expected -= price;
        // Buying undo also raises player_undo_bought by one.
        if (bought && std::string(c.counter) == "player_undo_amount" && std::string(counter) == "player_undo_bought")
            expected += 1;
        EXPECT_EQ(Counter(counter), expected) << counter;
    }
}

// 99 jokers still buy one more, a player who already holds 5 slots buys nothing, and the item name
// must match case exactly.
INSTANTIATE_TEST_SUITE_P(
    Words, BuyTable,
    ::testing::Values(BuyCase{"buy with coins to spare", "buy player_joker_amount", "player_joker_amount", 2, 0},
                      BuyCase{"buy with exactly the price", "buy player_shuffle_amount", "player_shuffle_amount", 2,
                              40},
                      BuyCase{"buy one coin short", "buy player_joker_amount", "player_joker_amount", 2, 41},
                      BuyCase{"buy_force short", "buy_force player_joker_amount", "player_joker_amount", 2, 41},
                      BuyCase{"buy_fail short", "buy_fail player_joker_amount", "player_joker_amount", 2, 41},
                      BuyCase{"undo counts as bought", "buy_thanks player_undo_amount", "player_undo_amount", 2, 0},
                      BuyCase{"endless whatever the count", "buy player_joker_amount", "player_joker_amount", 99, 0},
                      BuyCase{"first slot tier", "buy player_slots_amount", "player_slots_amount", 2, 0},
                      BuyCase{"last slot tier", "buy player_slots_amount", "player_slots_amount", 4, 0},
                      BuyCase{"slots used up", "buy player_slots_amount", nullptr, 5, 0},
                      BuyCase{"unknown item", "buy player_gold_amount", nullptr, 2, 0},
                      BuyCase{"no item", "buy", nullptr, 2, 0},
                      BuyCase{"item case differs", "buy PLAYER_JOKER_AMOUNT", nullptr, 2, 0}));

// The slot price rises with each tier held from 2 to 4. With exactly the three tier prices in
// hand, four buys raise the slots to 5 and spend every coin; the fourth buy finds the slots used
// up and changes nothing.
TEST_F(Purchase, SlotTiersRaiseThePrice) {
    Start();
    int32_t prices[3] = {};
    for (int32_t slots = 2; slots <= 4; ++slots) {
        Player().SetCounter("player_slots_amount", slots);
        prices[slots - 2] = PriceOf("player_slots_amount");
    }
    EXPECT_LT(prices[0], prices[1]);
    EXPECT_LT(prices[1], prices[2]);
    Player().SetCounter("player_slots_amount", 2);
    SetMoney(prices[0] + prices[1] + prices[2]);
    for (int i = 0; i < 4; ++i) game->HandleCommand("buy player_slots_amount");
    EXPECT_EQ(Counter("player_slots_amount"), 5);
    EXPECT_EQ(Counter("player_money"), 0);
}

TEST_F(Purchase, ShortOfCoinsTheWordChoosesTheWindow) {
    Start();
    SetMoney(0);
    VCWindowManager& windows = *gcGameGlobals::GetWindowManager();
    // The shipped edition lists no "shop_money": the command shows nothing then.
    game->HandleCommand("buy_force player_joker_amount");
    // The equality holds both ways: shop_money must be shown if the edition loads it, and must not
    // be shown if it does not.
    EXPECT_EQ(windows.FindLoaded("shop_money") != nullptr, Shown("shop_money"));
    game->HandleCommand("buy_fail player_joker_amount");
    EXPECT_TRUE(Shown("money_not_enough"));
    SetMoney(1000);
    game->HandleCommand("buy_thanks player_joker_amount");
    // Success may be drawn at once or wait in the show queue behind another window, so either
    // passes.
    EXPECT_TRUE(Queued("purchase_success") || Shown("purchase_success"));
}

// The pointer is taken first because Player() would dereference null once the current player has
// been cleared.
TEST_F(Purchase, WithoutAPlayerNothingIsBought) {
    Start();
    gPlayer_Solitaire* player = &Player();
    player->SetCounter("player_money", 1000);
    game->SetCurrentPlayer(nullptr);
    // Without a current player no store item resolves, so the buy finds nothing to charge.
    EXPECT_EQ(game->FindStoreItem("player_joker_amount"), nullptr);
    game->HandleCommand("buy_thanks player_joker_amount");
    EXPECT_EQ(player->GetCounters().GetInt("player_money"), 1000);
}

TEST_F(Purchase, OneWriteHoldsCounterAndMoney) {
    Start();
    SetMoney(1000);
    // This first save sets the baseline; after the buy writes, the baseline becomes
    // players.xml.bak.
    ASSERT_TRUE(game->Save());
    gcGameGlobals::GetSaveWriter()->Wait();
    const int32_t jokers = Counter("player_joker_amount");
    const int32_t price = PriceOf("player_joker_amount");
    game->HandleCommand("buy player_joker_amount");
    // The writer thread must finish the buy's save before the files are read back.
    gcGameGlobals::GetSaveWriter()->Wait();
    EXPECT_EQ(Stored("players.xml", "player_joker_amount"), jokers + 1);
    EXPECT_EQ(Stored("players.xml", "player_money"), 1000 - price);
    // The version before is the backup: no state between the two changes reached the disk.
    EXPECT_EQ(Stored("players.xml.bak", "player_joker_amount"), jokers);
    EXPECT_EQ(Stored("players.xml.bak", "player_money"), 1000);
}

// The user folder cannot be written: read-only, or (for root, who writes anyway) a file in its
// place while the buy saves.
TEST_F(Purchase, UnwritableUserFolderReportsAndKeepsTheOldFile) {
    Start();
    SetMoney(1000);
    ASSERT_TRUE(game->Save());
    gcGameGlobals::GetSaveWriter()->Wait();
    const std::string folder = gcGameGlobals::GetUserFolder();
    const std::string before = gametest::ReadText(folder + "players.xml");
    // The folder path ends in a separator, which substr drops: "/home/u/data/" gives the sibling
    // "/home/u/data.aside".
    const std::string aside = folder.substr(0, folder.size() - 1) + ".aside";
    gametest::MessageLog log;
    // Root ignores permission bits, so the folder is moved aside and a plain file takes its path,
    // which makes any save inside it fail.
    if (gametest::RunningAsRoot()) {
        fs::rename(folder, aside);
        gametest::WriteText(folder.substr(0, folder.size() - 1), "not a folder");
    } else {
        ::chmod(folder.c_str(), 0500);
    }
    game->HandleCommand("buy player_joker_amount");
    gcGameGlobals::GetSaveWriter()->Wait();
    // The folder is restored before the checks so the rest of the run has a writable user folder
    // again.
    if (gametest::RunningAsRoot()) {
        fs::remove(folder.substr(0, folder.size() - 1));
        fs::rename(aside, folder);
    } else {
        ::chmod(folder.c_str(), 0700);
    }
    // The failed write leaves at least one logged message and the old file on disk, while the
    // purchase still holds in memory.
    EXPECT_GE(log.Count(), 1u);
    EXPECT_EQ(gametest::ReadText(folder + "players.xml"), before);
    EXPECT_EQ(Counter("player_money"), 1000 - PriceOf("player_joker_amount"));
}

TEST_F(Purchase, StoreLinks) {
    Start();
    Player().SetCounter("player_slots_amount", 4);
    const VCPropertyValue* price = game->GetStoreLinkValue("store.player_slots_amount.price");
    ASSERT_NE(price, nullptr);
    // The first tier, whatever the player holds.
    Player().SetCounter("player_slots_amount", 2);
    EXPECT_EQ(price->GetSignedInt(), PriceOf("player_slots_amount"));
    EXPECT_EQ(game->GetStoreLinkValue("store.player_joker_amount.price")->GetSignedInt(),
              PriceOf("player_joker_amount"));
    // Only the form "store.<known item>.price" resolves; a wrong or capitalised prefix, a missing
    // or unknown last part, an unknown item and the empty string all give null.
    for (const char* link :
         {"shop.player_joker_amount.price", "store.player_joker_amount", "store", "store.player_joker_amount.missing",
          "store.nothing.price", "Store.player_joker_amount.price", ""})
        EXPECT_EQ(game->GetStoreLinkValue(link), nullptr) << link;
}

// The tutorial is marked passed and jokers are set to 0 before the level starts; two seconds of
// frames then run before the HUD is searched for its joker window.
TEST_F(Purchase, HudShowsTheStorePriceOfAJoker) {
    Start();
    gPlayer_Solitaire& player = Player();
    player.SetPassedTutorial(true);
    player.SetCounter("player_joker_amount", 0);
    ASSERT_TRUE(game->StartLevel(0, "pack_01"));
    Seconds(2.0f);
    VCWindow* buttons = game->GetGameplay()->GetHudManager()->FindLoaded("HUD_joker");
    ASSERT_NE(buttons, nullptr);
    // The widget is looked up by id and must be a label; its text must be the joker's store price
    // written in decimal.
    auto* price = dynamic_cast<VNT::VC_GUI_WLABEL*>(buttons->GetGui()->FindById(15));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetText(), std::to_string(PriceOf("player_joker_amount")));
}

// ---------------------------------------------------------------- the free edition's store

TEST_F(Purchase, ShippedEditionsHaveNoStore) {
    // The shipped edition has no in-app store, so a money item is never delivered: even after
    // three seconds the balance stays at 0.
    Start();
    EXPECT_FALSE(gcGameGlobals::HasInApp());
    EXPECT_TRUE(VCIgpManager::Instance().GetItems().empty());
    // Money items are sold through the store only where there is one.
    SetMoney(0);
    game->HandleCommand("buy money_1");
    Seconds(3.0f);
    EXPECT_EQ(Counter("player_money"), 0);
}

// The coins arrive between 1.9 and 2.1 seconds of game time and raise both the balance and
// player_money_counter; the purchase-done count follows one frame later.
TEST_F(Purchase, FreeEditionDeliversCoinsAfterTwoSeconds) {
    StartFree();
    ASSERT_TRUE(gcGameGlobals::HasInApp());
    ASSERT_TRUE(gcGameGlobals::IsFreeEdition());
    gametest::PurchaseDoneCounter done;
    SetMoney(7);
    const int32_t total = Counter("player_money_counter");
    ASSERT_FALSE(Player().IsInappBought());
    const int32_t coins = game->FindStoreItem("money_2")->GetValue();
    ASSERT_GT(coins, 0);
    game->HandleCommand("buy money_2");
    // shop_freeze must be visible while the purchase is pending, unless this edition does not load
    // that window at all.
    EXPECT_TRUE(Shown("shop_freeze") || !gcGameGlobals::GetWindowManager()->FindLoaded("shop_freeze"));
    Seconds(1.9f);
    EXPECT_EQ(Counter("player_money"), 7);
    EXPECT_EQ(done.count, 0);
    Seconds(0.2f);
    EXPECT_EQ(Counter("player_money"), 7 + coins);
    EXPECT_EQ(Counter("player_money_counter"), total + coins);
    EXPECT_TRUE(Player().IsInappBought());
    // The done notification reaches the counter only on the frame after delivery.
    Seconds(0.1f);
    EXPECT_EQ(done.count, 1);
    // The delivery's save is awaited so the check reads the balance that was written after the
    // coins arrived.
    gcGameGlobals::GetSaveWriter()->Wait();
    EXPECT_EQ(Stored("players.xml", "player_money"), 7 + coins);
    // A second purchase pays again; the profile stays marked once.
    game->HandleCommand("buy money_1");
    Seconds(2.5f);
    EXPECT_EQ(Counter("player_money"), 7 + coins + game->FindStoreItem("money_1")->GetValue());
    EXPECT_EQ(done.count, 2);
    EXPECT_TRUE(Player().IsInappBought());
}

// Coins that earn a trophy: the trophy's popup shows, and the thanks wait in the show queue until
// it has gone, never drawn over it.
TEST_F(Purchase, FreeEditionThanksFollowTheTrophyThePurchaseEarned) {
    // Cleared before StartFree; the loop below then marks every trophy achieved except the one
    // named, which becomes the trophy under test.
    trophiesEarned = false;
    StartFree();
    VNT::G_TROPHY* saver = nullptr;
    for (VNT::G_TROPHY* trophy : gcGameGlobals::GetTrophyManager()->GetTrophies()) {
        trophy->SetAchieved(trophy->GetName() != "achievements_txt_score01_name");
        if (!trophy->IsAchieved()) saver = trophy;
    }
    ASSERT_NE(saver, nullptr);
    ASSERT_EQ(saver->GetConditions().size(), 1u);
    // The balance starts one coin below the trophy's single threshold, so the delivered coins
    // cross it.
    SetMoney(saver->GetConditions().front().intValue - 1);
    game->HandleCommand("buy money_1");
    Seconds(2.1f);
    ASSERT_TRUE(saver->IsAchieved());
    EXPECT_TRUE(Shown("trophy_get"));
    EXPECT_FALSE(Shown("purchase_success"));
    EXPECT_TRUE(Queued("purchase_success"));
    // Once the trophy popup is hidden, one second of frames lets the queued thanks window be
    // shown.
    gcGameGlobals::GetWindowManager()->Hide("trophy_get", false);
    Seconds(1.0f);
    EXPECT_FALSE(Shown("trophy_get"));
    EXPECT_TRUE(Shown("purchase_success"));
}

// In the free edition buy_force shows shop_money when the player is short, unconditionally, and
// not money_not_enough.
TEST_F(Purchase, FreeEditionBuyForceShortOfCoinsOffersMoney) {
    StartFree();
    SetMoney(0);
    game->HandleCommand("buy_force player_joker_amount");
    EXPECT_TRUE(Shown("shop_money"));
    EXPECT_FALSE(Shown("money_not_enough"));
}

TEST_F(Purchase, FreeEditionOpensBoughtPacksInBothDifficulties) {
    StartFree();
    gcPackManager& packs = *gcGameGlobals::GetPackManager();
    ASSERT_GE(packs.GetPackCount(), 3);
    const std::string second = packs.GetPack(1)->GetName();
    const std::string third = packs.GetPack(2)->GetName();
    // Pack 1's first in-app key equals its name, so buying that key opens the pack; pack 0 has no
    // keys at all.
    ASSERT_EQ(packs.GetPack(1)->GetFirstInAppKey(), second);
    EXPECT_TRUE(packs.GetPack(0)->GetInAppKeys().empty());
    ASSERT_TRUE(VCIgpManager::Instance().Purchase(second));
    Seconds(2.1f);
    // A bought pack gets progress in both lists 0 and 1, and the next pack stays closed.
    for (int32_t list : {0, 1}) {
        EXPECT_NE(Player().FindPackProgress(second, list), nullptr) << list;
        EXPECT_EQ(Player().FindPackProgress(third, list), nullptr) << list;
    }
    // pack_all opens every pack from index 1 on, in both lists.
    ASSERT_TRUE(VCIgpManager::Instance().Purchase("pack_all"));
    Seconds(2.1f);
    for (int32_t i = 1; i < packs.GetPackCount(); ++i)
        for (int32_t list : {0, 1})
            EXPECT_NE(Player().FindPackProgress(packs.GetPack(i)->GetName(), list), nullptr) << i << " " << list;
}

// Money items are paid through the simulated store whatever buy word is used, so 1000 coins rise
// by one delivery of money_1 and nothing is spent.
TEST_F(Purchase, FreeEditionMoneyItemsNeverSpendCoins) {
    StartFree();
    SetMoney(1000);
    const int32_t coins = game->FindStoreItem("money_1")->GetValue();
    // Four purchases in a row: the store keeps one current item, so the first timer delivers it
    // and the others report none.
    for (const char* word : {"buy", "buy_force", "buy_fail", "buy_thanks"})
        game->HandleCommand(std::string(word) + " money_1");
    Seconds(2.5f);
    EXPECT_EQ(Counter("player_money"), 1000 + coins);
    EXPECT_FALSE(Shown("purchase_fail"));
    // Coin items stay coin items.
    game->HandleCommand("buy player_joker_amount");
    // An item priced in coins still deducts its price in the free edition.
    EXPECT_EQ(Counter("player_money"), 1000 + coins - PriceOf("player_joker_amount"));
}

}  // namespace
