// Every way out of the tutorial's level, taken by a new player with the level's last tip on screen
// (the joker and the shuffle used as the tips ask): the screen that follows shows no tip of the
// level, another level deals on a click of its stock, and the items the player keeps, live and in
// players.xml, are those a new player starts with, whichever the way and however often it is taken.
// A player who spent the joker and the shuffle in another level walks the same tips on what the
// tutorial lends and leaves with none again. Each edition's rules, at two frame lengths.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/Tutorial.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowManager.h"
#include "model/AddDeck.h"
#include "model/Board.h"
#include "model/Pile.h"
#include "playthrough_fixture.h"
#include "screens/LevelPages.h"
#include "screens/LevelWindow.h"
#include "tutorial_walk.h"
#include "whole_game.h"

namespace {

using namespace playthrough;

constexpr const char* kItems[] = {"player_joker_amount", "player_shuffle_amount", "player_undo_amount"};

// Jokers, shuffles and undos, as "1/1/1".
std::string ItemsText(const VNT::gPlist& counters) {
    std::string text;
    for (const char* item : kItems) text += (text.empty() ? "" : "/") + std::to_string(counters.GetInt(item));
    return text;
}

// The same three counters as a counters dictionary of a profile file holds them.
std::string ItemsText(const pugi::xml_node& dict) {
    std::string text;
    for (const char* item : kItems) {
        std::string value = "-";
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
            if (std::string(key.text().get()) == item) value = key.next_sibling().text().get();
        text += (text.empty() ? "" : "/") + value;
    }
    return text;
}

// As players.xml holds them for its first profile.
std::string SavedItems(const fs::path& players) {
    pugi::xml_document document;
    if (!document.load_file(players.c_str())) return "(" + players.string() + " unreadable)";
    return ItemsText(document.child("Players").child("player").child("plist").child("dict"));
}

// What a new player starts with, from the shipped template.
std::string NewPlayersItems(const fs::path& start) {
    pugi::xml_document document;
    document.load_file((start / "Resources/data/share/main/other/player_template.xml").c_str());
    return ItemsText(document.child("player").child("plist").child("dict"));
}

VCTutorial& Tutorial() { return *gcGameGlobals::GetTutorial(); }
gcGameplay& Gameplay() { return *gcGameGlobals::GetGame()->GetGameplay(); }
bool TipShown() { return Tutorial().GetCurrentStep() != nullptr; }

// The level is dealt, nothing moves and nothing is paused; a tip may hold the stock.
bool Idle() {
    gcGameplay& gameplay = Gameplay();
    gcBoard& board = gameplay.GetBoard();
    return gameplay.IsLevelLoaded() && board.IsActive() && !board.IsAnimating() &&
           !gameplay.GetContext().cardAnimating && !board.GetAddDeck().IsReturningSlots() &&
           gameplay.GetPauseCount() <= 0;
}

// The player's way out of the tutorial's level and back into it.
class Exits {
public:
    explicit Exits(GameDriver& d) : m_d(d), m_game(d) {}

    // From the title under the menus' tips to the tutorial's level under its first tip.
    void ReachTheTutorialsLevel() {
        m_d.WaitForLoading();
        m_d.WaitForWindow("title");
        m_d.Expect(!gcGameGlobals::GetCurrentPlayer()->HasPassedTutorial(), "a new player");
        m_heldItems = ItemsText(gcGameGlobals::GetGame()->GetPlayerTemplate().GetCounters());
        m_d.ClickControl("title", 1);
        m_d.WaitForWindow("mode_select");
        WaitForTip(0, "the mode screen's tip");
        SG_WINDOW_LEVEL* levels = m_game.OpenFirstPack("");
        WaitForTip(2, "the levels screen's tip");
        OpenTheTutorialsLevel(levels);
    }

    // ---- the ways out, each from the level's last tip ----

    void Replay() {
        LoseByTheStock();
        m_d.ClickControl("gameplay_finish", 2);
        m_d.WaitUntilGone("gameplay_finish");
        ExpectItemsKept("Replay");
        // The level dealt again begins the level's tips again, from the first.
        WaitForTheFirstTip("the level dealt again");
    }

    void FinishToLevels() {
        LoseByTheStock();
        m_d.ClickControl("gameplay_finish", 3);
        SG_WINDOW_LEVEL* levels = LevelsWithoutTip("Levels on the finish panel");
        AnotherLevelDeals(levels);
    }

    void Next() {
        LoseByTheStock();
        m_d.ClickControl("gameplay_finish", 1);
        m_d.WaitUntilGone("gameplay_finish");
        ReachTheSecondLevel("Next");
        ExpectItemsKept("Next");
        StockDeals();
        OpenTheTutorialsLevel(m_game.PauseToLevels());
    }

    void PauseToLevels() {
        PauseAndConfirm(4, "gameplay_levels_confirm");
        AnotherLevelDeals(LevelsWithoutTip("Pause, Levels"));
    }

    void PauseToMainMenu() {
        PauseAndConfirm(5, "gameplay_menu_confirm");
        m_d.WaitForWindow("title", 900);
        m_d.Frames(10);
        m_d.Expect(!TipShown(), "no tip of the level over the title after Pause, main menu");
        ExpectItemsKept("Pause, main menu");
        m_d.Shot("title_without_tip");
        // The tutorial begins again at the mode screen; another level opened under the levels
        // screen's tip shows none.
        m_d.ClickControl("title", 1);
        m_d.WaitForWindow("mode_select");
        WaitForTip(0, "the mode screen's tip");
        SG_WINDOW_LEVEL* levels = m_game.OpenFirstPack("_again");
        WaitForTip(2, "the levels screen's tip");
        OpenLevel(levels, 1);
        ReachTheSecondLevel("the second level opened from the levels screen");
        StockDeals();
        levels = m_game.PauseToLevels();
        WaitForTip(2, "the levels screen's tip again");
        OpenTheTutorialsLevel(levels);
    }

    // The level played to its end and Levels on the finish panel; the second level, open now,
    // spends the joker and the shuffle the player holds (the shuffle first, so that it gives no
    // joker back); the tutorial's level entered again with none.
    void SpendTheItemsInTheSecondLevel() {
        LoseByTheStock();
        m_d.ClickControl("gameplay_finish", 3);
        OpenLevel(LevelsWithoutTip("Levels on the finish panel"), 1);
        ReachTheSecondLevel("the levels screen");
        ClickHud("HUD_shuffle", 3, "shuffle");
        ClickHud("HUD_joker", 2, "joker");
        if (gcGameGlobals::GetChainMode() == 0) m_game.Board().ClickAnyFreeCard("the joker's card");
        m_game.Board().WaitUntilSettled();
        const VNT::gPlist& counters = gcGameGlobals::GetCurrentPlayer()->GetCounters();
        m_d.Expect(counters.GetInt("player_joker_amount") == 0 && counters.GetInt("player_shuffle_amount") == 0,
                   "the second level spent the joker and the shuffle (" + ItemsText(counters) + " left)");
        m_heldItems = ItemsText(counters);
        OpenTheTutorialsLevel(m_game.PauseToLevels());
    }

    // Closing the window with the last tip on screen; the caller reads what the quit saved.
    void Quit() {
        m_d.CloseWindow();
        m_d.WaitForGameEnd(300);
    }

private:
    void WaitForTip(int index, const std::string& what) {
        m_game.Board().WaitUntil([&] { return Tutorial().GetCurrentIndex() == index && !Tutorial().IsBlocked(); },
                                 what);
    }

    void WaitForTheFirstTip(const std::string& what) {
        m_game.Board().WaitUntil(
            [&] { return gcGameGlobals::GetPackManager()->GetCurrentLevelIndex() == 0 && Idle() && TipShown(); },
            what + " under a tip");
        m_d.Frames(10);
        m_d.Expect(
            Tutorial().GetCurrentIndex() == 3 && !Tutorial().IsBlocked(),
            what + " shows the level's first tip (shows step " + std::to_string(Tutorial().GetCurrentIndex()) + ")");
    }

    void OpenLevel(SG_WINDOW_LEVEL* levels, int index) {
        VCPagesItem* tile = levels->GetLevelPages()->GetItems().at(static_cast<size_t>(index));
        m_d.ClickWidget(tile->GetGui()->FindById(1), "level " + std::to_string(index + 1) + "'s tile");
    }

    void OpenTheTutorialsLevel(SG_WINDOW_LEVEL* levels) {
        OpenLevel(levels, 0);
        WaitForTheFirstTip("the tutorial's level");
    }

    // The second level loaded, dealt and settled, with no tip on any frame of the way.
    void ReachTheSecondLevel(const std::string& how) {
        bool tip = false;
        m_game.Board().WaitUntil(
            [&] {
                const bool loaded =
                    Gameplay().IsLevelLoaded() && gcGameGlobals::GetPackManager()->GetCurrentLevelIndex() == 1;
                tip = tip || (loaded && TipShown());
                return loaded && m_game.Board().Settled();
            },
            "the second level dealt after " + how);
        m_d.Frames(10);
        m_d.Expect(!tip && !TipShown(), "no tip of the tutorial's level shows in the second level after " + how);
        m_d.Shot("second_level_without_tip");
    }

    // A click on the stock deals, and no tip comes with it.
    void StockDeals() {
        const size_t before = Gameplay().GetBoard().GetAddDeck().Stock().Size();
        m_game.Board().ClickStock();
        m_game.Board().WaitUntilSettled();
        m_d.Frames(10);
        m_d.Expect(Gameplay().GetBoard().GetAddDeck().Stock().Size() < before,
                   "a click on the second level's stock deals");
        m_d.Expect(!TipShown(), "no tip of the tutorial's level opens on the second level's deal (step " +
                                    std::to_string(Tutorial().GetCurrentIndex()) + ")");
    }

    // The levels screen without a tip, the items kept.
    SG_WINDOW_LEVEL* LevelsWithoutTip(const std::string& how) {
        m_d.WaitForWindow("levels", 900);
        m_d.Frames(10);
        m_d.Expect(!TipShown(), "no tip of the level over the levels screen after " + how);
        ExpectItemsKept(how);
        m_d.Shot("levels_without_tip");
        return dynamic_cast<SG_WINDOW_LEVEL*>(m_d.Window("levels"));
    }

    // The second level from the levels screen deals; back to the tutorial's level.
    void AnotherLevelDeals(SG_WINDOW_LEVEL* levels) {
        OpenLevel(levels, 1);
        ReachTheSecondLevel("the levels screen");
        StockDeals();
        OpenTheTutorialsLevel(m_game.PauseToLevels());
    }

    // The stock taken to its end under the last tip: the finish panel, with no tip over it.
    void LoseByTheStock() {
        m_game.Board().TakeStockToItsEnd();
        m_game.Board().WaitUntil([&] { return m_d.Visible("gameplay_finish"); }, "the finish panel");
        m_d.WaitForWindow("gameplay_finish");
        m_d.Expect(!TipShown(), "no tip over the finish panel");
    }

    // The HUD's pause does nothing under a tip: the pause window is opened by the command its
    // button sends, and its button and the confirmation are clicked.
    void PauseAndConfirm(int32_t button, const std::string& confirm) {
        VCWindow* panel = Gameplay().GetHudManager()->FindVisible("HUD_buttons");
        if (!panel) m_d.Fail("no HUD buttons");
        m_d.ClickWidget(panel->GetGui()->FindById(4), "the HUD's pause button");
        m_d.Frames(10);
        m_d.Expect(!m_d.Visible("gameplay_pause"), "the pause is inert under the tip");
        gcGameGlobals::GetGame()->HandleCommand("level_open gameplay_pause");
        m_d.WaitForWindow("gameplay_pause");
        m_d.ClickControl("gameplay_pause", button);
        m_d.WaitForWindow(confirm);
        m_d.ClickControl(confirm, 3);
        m_d.WaitUntilGone(confirm);
    }

    void ExpectItemsKept(const std::string& how) {
        const std::string live = ItemsText(gcGameGlobals::GetCurrentPlayer()->GetCounters());
        m_d.Expect(live == m_heldItems,
                   how + " leaves jokers/shuffles/undos " + live + ", the player came in with " + m_heldItems);
        gcGameGlobals::GetSaveWriter()->Wait();
        const std::string saved = SavedItems(gcGameGlobals::GetUserFolder() + "players.xml");
        m_d.Expect(saved == m_heldItems, how + " leaves jokers/shuffles/undos " + saved +
                                             " in players.xml, the player came in with " + m_heldItems);
    }

    void ClickHud(const std::string& panel, int32_t id, const std::string& what) {
        VCWindow* window = Gameplay().GetHudManager()->FindVisible(panel);
        if (!window) m_d.Fail("no HUD panel " + panel + " for the " + what);
        m_d.ClickWidget(window->GetGui()->FindById(id), "the HUD's " + what + " button");
        m_game.Board().WaitUntil([&] { return Idle() && m_game.Board().Settled(); }, "the " + what + " to settle");
    }

    GameDriver& m_d;
    WholeGame m_game;
    // Jokers, shuffles and undos the player held on entering the tutorial's level.
    std::string m_heldItems;
};

struct ExitCase {
    uint32_t frameMs;
    const char* edition;
};

// Where a case's pictures go: build/art/playthrough/<edition>/<name><frame>ms/.
fs::path ShotsFolder(const ExitCase& c, const char* name) {
    return fs::path(SOLITAIRE_BUILD_DIR) / "art/playthrough" / c.edition / (name + std::to_string(c.frameMs) + "ms");
}

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.edition << " at " << c.frameMs << " ms a frame"; }

// Replay, Levels and Next on the finish panel; Pause, Levels; Pause, main menu: each walked from
// the level's first tip to its last again, then taken; last the window closed under the last tip.
void WalkEveryWayOutThenQuit(GameDriver& d, Exits& exits) {
    for (const auto way :
         {&Exits::Replay, &Exits::FinishToLevels, &Exits::Next, &Exits::PauseToLevels, &Exits::PauseToMainMenu}) {
        PlayToTheLastTip(d);
        (exits.*way)();
    }
    PlayToTheLastTip(d);
    exits.Quit();
}

std::string CaseName(const ::testing::TestParamInfo<ExitCase>& info) {
    return std::string(info.param.edition) + "_" + std::to_string(info.param.frameMs) + "ms";
}

class TutorialExitTest : public ::testing::TestWithParam<ExitCase> {};

// Every way out in turn, each from the level's last tip (pictures under
// build/art/playthrough/<edition>/tutorial_exits_<frame>ms/); last the window closed under it.
TEST_P(TutorialExitTest, EveryWayOutKeepsTheNewPlayersItemsAndLeavesNoTip) {
    Scratch scratch;
    const ExitCase c = GetParam();
    const fs::path start = MakeStartFolder(scratch.root / "start", c.edition);
    const fs::path shots = ShotsFolder(c, "tutorial_exits_");
    ASSERT_EQ(RunGame(
                  start, scratch.root,
                  [&](GameDriver& d) {
                      GameDriver::frameMs = c.frameMs;
                      Exits exits(d);
                      exits.ReachTheTutorialsLevel();
                      WalkEveryWayOutThenQuit(d, exits);
                  },
                  shots),
              0);
    EXPECT_EQ(SavedItems(UserFolder(scratch.root) / "players.xml"), NewPlayersItems(start))
        << "jokers/shuffles/undos saved by the quit under the last tip";
}

class TutorialLoanTest : public ::testing::TestWithParam<ExitCase> {};

// A player who spent the joker and the shuffle elsewhere comes back to the tutorial's level: its
// joker and shuffle steps each take a click of their button (the tutorial lends the item), and
// every way out leaves the player without them again, as they came in, live and in players.xml.
TEST_P(TutorialLoanTest, StepsOnItemsThePlayerLacksWorkAndEveryWayOutTakesTheLoanBack) {
    Scratch scratch;
    const ExitCase c = GetParam();
    const fs::path start = MakeStartFolder(scratch.root / "start", c.edition);
    const fs::path shots = ShotsFolder(c, "tutorial_loan_");
    ASSERT_EQ(RunGame(
                  start, scratch.root,
                  [&](GameDriver& d) {
                      GameDriver::frameMs = c.frameMs;
                      Exits exits(d);
                      exits.ReachTheTutorialsLevel();
                      PlayToTheLastTip(d);
                      exits.SpendTheItemsInTheSecondLevel();
                      WalkEveryWayOutThenQuit(d, exits);
                  },
                  shots),
              0);
    // No joker, no shuffle, and the undos a new player starts with (none was used).
    const std::string newItems = NewPlayersItems(start);
    EXPECT_EQ(SavedItems(UserFolder(scratch.root) / "players.xml"), "0/0" + newItems.substr(newItems.rfind('/')))
        << "jokers/shuffles/undos saved by the quit under the last tip";
}

INSTANTIATE_TEST_SUITE_P(Editions, TutorialLoanTest,
                         ::testing::Values(ExitCase{20, "standard"}, ExitCase{20, "chain"}, ExitCase{20, "bowling"},
                                           ExitCase{50, "standard"}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Editions, TutorialExitTest,
                         ::testing::Values(ExitCase{20, "standard"}, ExitCase{20, "chain"}, ExitCase{20, "bowling"},
                                           ExitCase{50, "chain"}, ExitCase{4, "standard"}),
                         CaseName);

}  // namespace
