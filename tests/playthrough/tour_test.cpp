// The main menu's windows as a player meets them on the shipped data: each opened by a click,
// shown, closed by its own button, and the main menu back and answering the next click; the free
// edition's simulated store bought from by clicks; every edition started in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/StoreItem.h"
#include "app/Trophy.h"
#include "app/TrophyManager.h"
#include "core/LocalizationTable.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "playthrough_fixture.h"
#include "screens/HelpWindow.h"
#include "screens/PackBuyWindow.h"
#include "screens/PackWindow.h"
#include "screens/PlayersWindow.h"
#include "screens/ShopWindow.h"
#include "screens/TrophyWindow.h"
#include "whole_game.h"

namespace {

using namespace playthrough;

// Pictures of each tour go under the build folder, one folder per edition; the store test passes
// names such as "free_purchase_en", which land beside them as "tour_free_purchase_en".
fs::path TourShots(const std::string& edition) {
    return fs::path(SOLITAIRE_BUILD_DIR) / "art/playthrough" / ("tour_" + edition);
}

// Reads the whole file as raw bytes so it can be compared byte for byte with what the player
// manager serializes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives -1 when there is no current player, so a missing player never matches a real coin count.
int Money() {
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    return player ? player->GetCounters().GetInt("player_money") : -1;
}

// The window closes by the click on its own control, and the window under it is back: the main
// menu with its greeting unless another is named.
void CloseBackTo(GameDriver& d, const std::string& window, int32_t control, const std::string& back = "title") {
    // The click is made before waiting, and the wait is for the window named as the one under it,
    // which need not be the main menu.
    d.CloseBy(window, control);
    d.WaitForWindow(back);
    if (back == "title")
        d.Expect(d.Visible("title_top"), "the greeting is back with the main menu after \"" + window + "\"");
}

// The shop tile of that type; fails when there is none.
gPages_Shop_Item* ShopTile(GameDriver& d, const std::string& window, const std::string& type) {
    // The cast yields null for any window that is not a shop, so the check below also catches a
    // window of the wrong kind.
    auto* shop = dynamic_cast<SG_WINDOW_SHOP*>(d.Window(window));
    if (!shop || !shop->GetPages()) d.Fail("\"" + window + "\" shows no tiles");
    for (VCPagesItem* item : shop->GetPages()->GetItems())
        if (auto* tile = dynamic_cast<gPages_Shop_Item*>(item); tile && tile->GetType() == type) return tile;
    // Reached only when no tile has the asked type, including when the pages hold only items that
    // are not shop tiles.
    d.Fail("\"" + window + "\" has no tile \"" + type + "\"");
}

// ---------------------------------------------------------------- the main menu's windows

void OptionsAndItsChildren(GameDriver& d) {
    // Each step opens a window by a control of the one below, checks that the lower window hid,
    // and takes a picture.
    d.OpenBy("title", 2, "options");
    d.Expect(!d.Visible("title"), "the main menu hides under the options");
    d.Shot("options");

    d.OpenBy("options", 5, "help");
    d.Expect(!d.Visible("options"), "the options hide under their help");
    d.Shot("options_help");
    // Help opened from the options closes back to the options, so no greeting is checked here.
    CloseBackTo(d, "help", SG_WINDOW_HELP::ID_CLOSE, "options");

    d.OpenBy("options", 6, "credits");
    d.Shot("options_credits");
    CloseBackTo(d, "credits", 1, "options");
    d.Shot("options_again");

    // Cancel.
    CloseBackTo(d, "options", 4);
}

// The book must list exactly as many items as the trophy manager holds; the page is turned only
// when a second page exists.
void TrophyBook(GameDriver& d) {
    d.OpenBy("title", 4, "trophy");
    auto* book = dynamic_cast<gcWindow_Trophy*>(d.Window("trophy"));
    d.Expect(book && book->GetPages() &&
                 book->GetPages()->GetItems().size() == gcGameGlobals::GetTrophyManager()->GetTrophies().size(),
             "the trophy book holds the edition's shipped trophies");
    d.Shot("trophy");
    if (book->GetPages()->HasNextPage()) {
        d.ClickControl("trophy", 2);
        // The wait gives up after its limit of 100 if the current page never becomes 1, the second
        // page.
        d.WaitFor([&] { return book->GetPages()->GetCurrentPage() == 1; }, "the trophy book's arrow to turn the page",
                  100);
        d.Shot("trophy_page_2");
    }
    CloseBackTo(d, "trophy", 3);
}

// Help is opened from the main menu here, after the options opened it earlier, which is what the
// check at the end relies on.
void HelpFromTitle(GameDriver& d) {
    d.OpenBy("title", 5, "help");
    auto* help = dynamic_cast<SG_WINDOW_HELP*>(d.Window("help"));
    d.Expect(help && help->GetPages() && help->GetPages()->GetPageCount() == 2, "help has two pages");
    d.Shot("help");
    // The page dots' own next arrow, the one set of arrows help has.
    auto* dots = help ? dynamic_cast<VCGUI_PageNumber*>(help->GetGui()->FindById(7)) : nullptr;
    // Both the check and the click need the dots to carry buttons; the wait below then fails on
    // its own if no click was made.
    d.Expect(dots && dots->HasButtons(), "help's page dots carry its arrows");
    if (dots && dots->HasButtons()) d.ClickWidget(dots->GetNextButton(), "help's next arrow");
    d.WaitFor([&] { return help->GetPages()->GetCurrentPage() == 1; }, "help's next arrow to show the second page",
              100);
    d.Shot("help_page_2");
    CloseBackTo(d, "help", SG_WINDOW_HELP::ID_CLOSE);
    // The options opened help earlier; closing it from the main menu must not bring them back.
    d.Frames(30);
    d.Expect(!d.Visible("options"), "help opened from the main menu closes to the main menu, not the options");
}

// The list must hold one row per stored player, and its selection must be the current player's
// name.
void PlayerList(GameDriver& d) {
    d.OpenBy("title", 6, "player_list");
    auto* players = dynamic_cast<SG_WINDOW_PLAYERS*>(d.Window("player_list"));
    const gPlayer_Solitaire* current = gcGameGlobals::GetCurrentPlayer();
    d.Expect(players && players->GetList() && current, "the players screen has its list and a current player");
    d.Expect(players->GetList()->GetRowCount() == int32_t(gcGameGlobals::GetPlayerManager()->GetCount()),
             "the players screen lists every stored player");
    const std::u16string* selected = players->GetList()->GetSelected();
    d.Expect(selected && *selected == current->GetName(), "the current player is selected in the list");
    d.Shot("player_list");
    // Choose: the selected player stays current and the screen closes.
    CloseBackTo(d, "player_list", SG_WINDOW_PLAYERS::ID_SELECT);
    d.Expect(gcGameGlobals::GetCurrentPlayer() == current, "choosing the selected player keeps it current");
}

// The free edition goes on to the offer wall and the money offers and returns early; only the
// standard edition closes the shop by its own button.
void Shop(GameDriver& d, bool free) {
    d.OpenBy("title", 7, "shop");
    gPages_Shop_Item* undo = ShopTile(d, "shop", "player_undo_amount");
    // The tile's text must equal the store item's price written as a plain decimal number.
    d.Expect(undo->GetStoreItem() && undo->GetPriceText() == std::to_string(undo->GetStoreItem()->GetPrice()),
             "the undo tile shows its price in coins");
    d.Shot("shop");
    if (free) {
        // The offer wall over the shop.
        d.OpenBy("shop", SG_WINDOW_SHOP::ID_OFFERWALL, "offerwall");
        d.Shot("offerwall");
        CloseBackTo(d, "offerwall", 1, "shop");
        d.OpenBy("shop", SG_WINDOW_SHOP::ID_GET_MONEY, "shop_money");
        d.Expect(!d.Visible("shop"), "the shop hides under the money offers");
        gPages_Shop_Item* coins = ShopTile(d, "shop_money", "money_1");
        // In the free edition the store is simulated, and every price text checked here must read
        // "0".
        d.Expect(coins->GetPriceText() == "0", "the simulated store's price text is \"0\"");
        d.Shot("shop_money");
        // Closing the money offers does not bring the shop back: the main menu is there.
        CloseBackTo(d, "shop_money", SG_WINDOW_SHOP::ID_CLOSE);
        d.Expect(!d.Visible("shop"), "closing the money offers does not reopen the shop");
        return;
    }
    CloseBackTo(d, "shop", SG_WINDOW_SHOP::ID_CLOSE);
}

// Play, the mode screen's tutorial skipped, easy: the packs. The second pack is locked; in the free
// edition it is offered for sale and the purchase window closes without buying.
void PacksAndALockedPack(GameDriver& d, bool free) {
    // The packs screen opens from the mode screen after play is chosen; the second pack's tile is
    // clicked through its widget with id 1.
    WholeGame(d).PlayFromTitle();
    d.OpenBy("mode_select", 2, "packs");
    auto* packs = dynamic_cast<gcWindow_Pack*>(d.Window("packs"));
    d.Expect(packs && packs->GetPages() && packs->GetPages()->GetItems().size() > 1,
             "the packs screen shows the packs");
    d.Shot("packs");
    // The earlier check that there is more than one item keeps this index in range.
    VCPagesItem* second = packs->GetPages()->GetItems().at(1);
    d.ClickWidget(second->GetGui()->FindById(1), "the second pack's tile");
    // The standard edition shows a lock notice closed by Yes; the free edition shows a purchase
    // question whose Yes opens the purchase window.
    if (!free) {
        d.WaitForWindow("pack_lock");
        d.Shot("pack_lock");
        d.CloseBy("pack_lock", VCWindow_Confirm::ID_YES);
    } else {
        d.WaitForWindow("pack_purchase_confirm");
        d.Shot("pack_purchase_confirm");
        d.OpenBy("pack_purchase_confirm", VCWindow_Confirm::ID_YES, "pack_purchase");
        d.Shot("pack_purchase");
        d.CloseBy("pack_purchase", gcWindow_PackBuy::ID_CLOSE);
        const gcLevelPack* pack = gcGameGlobals::GetPackManager()->GetPack(1);
        // No progress entry for the pack's name is taken as proof that nothing was bought.
        d.Expect(pack && !gcGameGlobals::GetCurrentPlayer()->FindPackProgress(pack->GetName(), 0),
                 "closing the purchase window buys nothing");
    }
    // Both branches end back on the packs screen, which then closes by its control 1 to the main
    // menu.
    d.WaitForWindow("packs");
    d.Shot("packs_again");
    CloseBackTo(d, "packs", 1);
}

// Each parameter is an edition name, passed to the start folder and compared with "free" to pick
// the free-edition paths.
class TourTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TourTest, EveryWindowOfTheMainMenuOpensAndClosesWithRealData) {
    const std::string edition = GetParam();
    Scratch scratch;
    const fs::path start = MakeStartFolder(scratch.root / "start", edition);
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [&](GameDriver& d) {
                      // The steps run in order on one game, each starting and ending on the main
                      // menu, so a step that leaves another window open breaks every step after
                      // it.
                      WholeGame game(d);
                      game.FirstStartReachesTitle();
                      OptionsAndItsChildren(d);
                      TrophyBook(d);
                      HelpFromTitle(d);
                      PlayerList(d);
                      Shop(d, edition == "free");
                      PacksAndALockedPack(d, edition == "free");
                      game.QuitFromTitle();
                  },
                  TourShots(edition)),
              0);
}

// Only the standard and free editions are toured; the test names are the edition names.
INSTANTIATE_TEST_SUITE_P(Editions, TourTest, ::testing::Values("standard", "free"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------- the simulated store

// The main menu, its greeting and its logo wait hidden under a shop window.
void MenuStaysHidden(GameDriver& d, const std::string& under) {
    // A window is counted as hidden only when the driver finds no window by that name; the message
    // carries the whole window stack.
    for (const char* window : {"title", "title_top", "title_logo"})
        d.Expect(!d.Window(window),
                 std::string("\"") + window + "\" stays hidden under " + under + ": " + d.WindowStack());
}

// Title, shop, money offers, the first offer bought: the overlay covers the two seconds of game
// time the store takes, then the coins, the saved profile and the success popup; the shop again.
void BuyCoins(GameDriver& d, const fs::path& players) {
    // The store takes two seconds of game time, so the checks below are placed by counting frames
    // of the driver's fixed frame length.
    d.OpenBy("title", 7, "shop");
    d.OpenBy("shop", SG_WINDOW_SHOP::ID_GET_MONEY, "shop_money");
    MenuStaysHidden(d, "the money offers");
    d.Shot("shop_money");
    gPages_Shop_Item* tile = ShopTile(d, "shop_money", "money_1");
    d.Expect(tile->GetStoreItem() != nullptr, "the money offer has its store item");
    // The offer's value and the coins before the click are kept to check the sum delivered later.
    const int value = tile->GetStoreItem()->GetValue();
    const int before = Money();
    d.Expect(value > 0, "the money offer brings coins");
    // One flag per trophy in the manager's order, so that trophies earned by the purchase can be
    // told apart afterwards by index.
    std::vector<bool> earnedBefore;
    for (const VNT::G_TROPHY* trophy : gcGameGlobals::GetTrophyManager()->GetTrophies())
        earnedBefore.push_back(trophy->IsAchieved());

    // The purchase starts with the release, three frames before the click returns.
    d.ClickWidget(tile->GetGui()->FindById(gPages_Shop_Item::ID_BUY), "the money offer's buy button");
    // Game time is tracked in whole milliseconds from the release; runUntil steps the frames
    // needed to reach a given time. At 16 ms a frame, ms starts at 48, and runUntil(1000) runs
    // 952/16 = 59 frames.
    int ms = 3 * int(GameDriver::frameMs);
    const auto runUntil = [&](int at) {
        // Integer division drops any part of a frame, so the real time may fall up to one frame
        // short of the target.
        d.Frames((at - ms) / int(GameDriver::frameMs));
        ms = at;
    };
    runUntil(1000);
    d.Expect(d.Visible("shop_freeze"), "the purchase overlay covers the screen");
    // The click is the offer's only.
    d.Expect(!d.Window("mode_select"), "the click on the offer reaches no window below: " + d.WindowStack());
    d.Shot("shop_freeze");
    // One frame is added after the picture, so the next target counts from one frame later.
    ms += int(GameDriver::frameMs);
    // At 16 ms a frame this runs (1900 - 1016) / 16 = 55 frames, still short of the two seconds.
    runUntil(1900);
    d.Expect(d.Visible("shop_freeze") && Money() == before && !d.Visible("purchase_success"),
             "nothing is delivered before two seconds");
    // The limit is 200 ms worth of frames: 12 at 16 ms a frame, 6 at 33 ms.
    d.WaitFor([&] { return Money() != before; }, "the purchase to complete at two seconds",
              200 / int(GameDriver::frameMs));
    // A money trophy the coins earn pays its bonus on top.
    int bonus = 0;
    const auto& trophies = gcGameGlobals::GetTrophyManager()->GetTrophies();
    // The trophy list is assumed to keep the same order and size as when the flags were taken;
    // only trophies newly achieved add their bonus.
    for (size_t i = 0; i < trophies.size(); ++i)
        if (trophies[i]->IsAchieved() && !earnedBefore[i]) bonus += trophies[i]->GetBonus();
    d.Expect(Money() == before + value + bonus, "the purchase adds its coins: " + std::to_string(before) + " + " +
                                                    std::to_string(value) + " + trophies " + std::to_string(bonus) +
                                                    " gave " + std::to_string(Money()));
    // The trophy the coins earned shows first, alone; the thanks wait for it to go.
    if (bonus > 0) {
        d.WaitForWindow("trophy_get");
        d.Expect(!d.Visible("purchase_success"), "the thanks do not cover the trophy the coins earned");
        BoardPlayer(d).DismissTrophies();
    }
    d.WaitForWindow("purchase_success");
    d.Expect(!d.Visible("shop_freeze"), "the purchase overlay is gone");
    d.Expect(!d.Visible("trophy_get"), "the thanks show alone");
    d.Shot("purchase_success");
    // The save is written in the background, so the file is read only after the writer has
    // finished.
    gcGameGlobals::GetSaveWriter()->Wait();
    d.Expect(ReadFile(players) == gcGameGlobals::GetPlayerManager()->Serialize(),
             "players.xml holds the profile with the new coins");

    // Closing the thanks must bring back the shop itself, not the money offers and not the main
    // menu.
    d.CloseBy("purchase_success", VCWindow_Confirm::ID_YES);
    // The shop that asked for coins comes back.
    d.WaitForWindow("shop");
    d.Expect(!d.Visible("shop_money"), "the money offers are gone after the purchase");
    MenuStaysHidden(d, "the shop after the purchase");
    d.Shot("shop_after_purchase");
    CloseBackTo(d, "shop", SG_WINDOW_SHOP::ID_CLOSE);
}

// Each language gets a fresh scratch folder and game, and the trace names the language in any
// failure.
TEST(Tour, FreeEditionCompletesASimulatedPurchase) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        Scratch scratch;
        const fs::path start = MakeStartFolder(scratch.root / "start", "free", language);
        // This is the profile file the purchase must save; BuyCoins compares it with the
        // serialized player manager.
        const fs::path players = UserFolder(scratch.root) / "players.xml";
        EXPECT_EQ(RunGame(
                      start, scratch.root,
                      [&](GameDriver& d) {
                          WholeGame game(d);
                          game.FirstStartReachesTitle();
                          BuyCoins(d, players);
                          game.QuitFromTitle();
                      },
                      TourShots(std::string("free_purchase_") + language)),
                  0);
    }
}

// ---------------------------------------------------------------- editions and languages

struct StartCase {
    // The edition and language strings are passed as they are to the start folder and compared
    // with the game's own settings.
    const char* edition;
    const char* language;
};

// Lets the test framework print a case as "edition language" instead of raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.edition << ' ' << c.language; }

class EditionStartTest : public ::testing::TestWithParam<StartCase> {};

// Each case only starts the game, checks the edition's rules and the language on the title, then
// quits.
TEST_P(EditionStartTest, ReachesAnInteractiveTitle) {
    const StartCase c = GetParam();
    Scratch scratch;
    const fs::path start = MakeStartFolder(scratch.root / "start", c.edition, c.language);
    EXPECT_EQ(
        RunGame(start, scratch.root,
                [&](GameDriver& d) {
                    d.WaitForLoading();
                    d.WaitForWindow("title");
                    d.Expect(gcGameGlobals::GetLanguage() == c.language, "the game speaks the language asked");
                    const std::string edition = c.edition;
                    // Chain mode must read 1 only in the chain edition and 0 in every other.
                    d.Expect(gcGameGlobals::GetChainMode() == (edition == "chain" ? 1 : 0), "chain rules");
                    d.Expect(gcGameGlobals::GetEdition().GetBool("bowling") == (edition == "bowling"), "bowling rules");
                    d.Expect(gcGameGlobals::IsFreeEdition() == (edition == "free"), "the free edition");
                    // The title's widget 11 must be a wide label whose text equals the
                    // localization table's "title_btn_play".
                    auto* play = dynamic_cast<VNT::VC_GUI_WLABEL*>(d.Window("title")->GetGui()->FindById(11));
                    d.Expect(play && play->GetTextW() == gcGameGlobals::GetLocalization()->GetWide("title_btn_play"),
                             "the play button reads the language's text");
                    const std::u16string text = play->GetTextW();
                    // Characters from U+0400 up to U+04FF, the Cyrillic block, mark Russian text;
                    // for example "Play" has none.
                    const bool cyrillic =
                        std::any_of(text.begin(), text.end(), [](char16_t ch) { return ch >= 0x400 && ch < 0x500; });
                    // Cyrillic must appear exactly when the language is "ru", so an English start
                    // that shows Russian text fails too.
                    d.Expect(cyrillic == (std::string(c.language) == "ru"), "the play button is in the language");
                    WholeGame(d).QuitFromTitle();
                }),
        0);
}

// Eight cases cover four editions in two languages each, named "edition_language", such as
// "chain_ru".
INSTANTIATE_TEST_SUITE_P(Shipped, EditionStartTest,
                         ::testing::Values(StartCase{"standard", "en"}, StartCase{"standard", "ru"},
                                           StartCase{"chain", "en"}, StartCase{"chain", "ru"},
                                           StartCase{"bowling", "en"}, StartCase{"bowling", "ru"},
                                           StartCase{"free", "en"}, StartCase{"free", "ru"}),
                         [](const auto& info) { return std::string(info.param.edition) + "_" + info.param.language; });

}  // namespace
