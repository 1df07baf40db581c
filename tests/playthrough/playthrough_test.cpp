// The whole game as a player meets it: the real start, windows and levels, driven only by the
// mouse and keyboard events a player would make, in each edition that plays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/GameEntry.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "app/StoreItem.h"
#include "app/Trophy.h"
#include "app/TrophyManager.h"
#include "app/Tutorial.h"
#include "board_player.h"
#include "core/Format.h"
#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
#include "game/shipped_strings.h"
#include "game_driver.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "model/AddDeck.h"
#include "model/Board.h"
#include "platform/MessageSink.h"
#include "playthrough_fixture.h"
#include "screens/FinishPanel.h"
#include "screens/HelpWindow.h"
#include "screens/LevelPages.h"
#include "screens/LevelWindow.h"
#include "screens/PackWindow.h"
#include "screens/ShopWindow.h"
#include "screens/TrophyWindow.h"
#include "whole_game.h"

namespace {

using playthrough::GameDriver;
using playthrough::RunGame;
using playthrough::Scratch;
using playthrough::fs::path;

// The scratch root doubles as the user folder: StartGame points XDG_DATA_HOME and XDG_RUNTIME_DIR
// at its "data" and "run", which Scratch already made. RunGame forks, runs the script in the child
// and returns its exit status, so 0 means the script ran to its end and the game quit normally.
TEST(Playthrough, TitleOpensAndTheExitConfirmationEndsTheGame) {
    Scratch scratch;
    // Each test builds its own start folder under the scratch root, so the Scratch destructor
    // removes it with everything the game wrote there.
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    const path shots = path(SOLITAIRE_BUILD_DIR) / "art/playthrough/title_exit";
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      // Loading is waited out before the title is waited for, so the picture shows
                      // the title settled rather than the loading screen.
                      d.WaitForLoading();
                      d.WaitForWindow("title");
                      d.Shot("title");
                      // A temporary WholeGame is enough here; it only drives the quit through the
                      // exit confirmation, after which the child exits with 0.
                      playthrough::WholeGame(d).QuitFromTitle();
                  },
                  shots),
              0);
}

// The "level" option hands the game a level file, so the script waits on the board instead of the
// title: no title or levels screen comes first.
TEST(Playthrough, LevelByPathIsWonByClickingTheSolversLine) {
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    EXPECT_EQ(RunGame(start, scratch.root,
                      [](GameDriver& d) {
                          d.WaitForLoading();
                          // BoardPlayer works through the same driver; the board is waited until
                          // settled so the HUD and the cards are read after the deal, not during
                          // it.
                          playthrough::BoardPlayer board(d);
                          board.WaitUntilSettled();
                          d.Shot("level");
                          // The top strip names the level by its own number.
                          VCWindow* top =
                              gcGameGlobals::GetGame()->GetGameplay()->GetHudManager()->FindLoaded("HUD_top");
                          // FindLoaded looks the panel up by name; a missing panel or a widget
                          // that is not a wide label gives nullptr, and the check below then fails
                          // with "?" in its message instead of dereferencing null.
                          auto* name = top ? dynamic_cast<VNT::VC_GUI_WLABEL*>(top->GetGui()->FindById(2)) : nullptr;
                          // The expected number comes from the file asked for, level_02.xml, not
                          // from any position in a pack.
                          d.Expect(name && name->GetText() == "Level 2",
                                   "the top strip reads \"" + (name ? name->GetText() : std::string("?")) + "\"");
                          board.PlayToWin(false);
                          // Three seconds let the win's aftermath play before the picture named
                          // "won" is taken.
                          d.Seconds(3);
                          d.Shot("won");
                      },
                      path(SOLITAIRE_BUILD_DIR) / "art/playthrough/level_by_path", {{"level", "Pack01/level_02.xml"}}),
              0);
}

// A level started by its path is restarted and left from the pause as any level: the levels
// screen shows its pack, a level opened there leads to the title by the pause's main menu.
TEST(Playthrough, LevelByPathIsRestartedAndLeftFromThePause) {
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    EXPECT_EQ(
        RunGame(start, scratch.root,
                [](GameDriver& d) {
                    d.WaitForLoading();
                    playthrough::WholeGame game(d);
                    game.Board().WaitUntilSettled();
                    d.Shot("level");
                    // Restart and then the pause's way to the levels screen, the two things a
                    // level by path must share with a level from a pack.
                    game.PauseAndRestart();
                    SG_WINDOW_LEVEL* levels = game.PauseToLevels();
                    // The pack is named "pack_01" while the file was given as
                    // "Pack01/level_02.xml": the game derives the current pack from the path.
                    d.Expect(gcGameGlobals::GetPackManager()->GetCurrentPackName() == "pack_01",
                             "the levels screen shows the level's own pack");
                    // OpenLevelTiles gives one character a tile and the comparison is exact, so
                    // this also checks that the level played by path opened nothing: only the
                    // first character is 1.
                    d.Expect(playthrough::WholeGame::OpenLevelTiles(levels) == "1000000000",
                             "a new player's first level is open");
                    VCPagesItem* first = levels->GetLevelPages()->GetItems().front();
                    // The tile's control 1 is the one clicked; a tile with no GUI passes nullptr,
                    // which ClickWidget gets along with the name used in its messages.
                    d.ClickWidget(first->GetGui() ? first->GetGui()->FindById(1) : nullptr, "the first level's tile");
                    // Loaded first, then settled: a level can be loaded while its cards are still
                    // being dealt, and the picture should show the dealt board.
                    game.Board().WaitUntil([] { return gcGameGlobals::GetGame()->GetGameplay()->IsLevelLoaded(); },
                                           "the level to load");
                    game.Board().WaitUntilSettled();
                    d.Shot("level_1");
                    // The pause's main menu leads back to the title, and the quit from there is
                    // what makes the run end with 0.
                    game.PauseToMainMenu();
                    game.QuitFromTitle();
                },
                path(SOLITAIRE_BUILD_DIR) / "art/playthrough/level_by_path_left", {{"level", "Pack01/level_02.xml"}}),
        0);
}

// A level started by its path, in every edition and language, ended by the stock: the result's
// popup, then the finish panel with the result word, the level's number and this game's score,
// and no line without a value (no record: no best; no pack: no points to win one), and Next greyed
// (no level follows). The driver fails any frame that shows a template unfilled.
struct EditionLanguage {
    // The edition name given to MakeStartFolder; it also names the picture folder and the test
    // instance.
    const char* edition;
    // The language code given to MakeStartFolder with the edition.
    const char* language;
};

// gtest calls this to print a parameter in failure messages; without it a failing case would show
// the struct as raw bytes.
void PrintTo(const EditionLanguage& c, std::ostream* out) { *out << c.edition << ' ' << c.language; }

// No state of its own: each test reads its edition and language from GetParam.
class LevelByPathEndTest : public ::testing::TestWithParam<EditionLanguage> {};

TEST_P(LevelByPathEndTest, FinishPanelShowsWhatTheLevelHasAndHidesTheRest) {
    const EditionLanguage c = GetParam();
    Scratch scratch;
    // The start folder carries both the edition and the language, so every text checked below is
    // the one that case ships.
    const path start = playthrough::MakeStartFolder(scratch.root / "start", c.edition, c.language);
    EXPECT_EQ(
        RunGame(start, scratch.root,
                [](GameDriver& d) {
                    d.WaitForLoading();
                    playthrough::BoardPlayer board(d);
                    board.WaitUntilSettled();
                    d.Shot("level");
                    // The level is ended by the stock alone, so the result is whatever taking
                    // every stock card leaves; no card is played.
                    board.TakeStockToItsEnd();
                    board.WaitUntil([&] { return d.Visible("gameplay_score"); }, "the result's popup");
                    // Ten frames let the popup come in before its picture.
                    d.Frames(10);
                    d.Shot("score");
                    // Label 1 of the popup holds the result word; only that it is not empty is
                    // checked, so the check holds in every language.
                    auto* word = dynamic_cast<VNT::VC_GUI_WLABEL*>(d.Window("gameplay_score")->GetGui()->FindById(1));
                    d.Expect(word && !word->GetTextW().empty(), "the popup shows the result word");
                    board.WaitUntil([&] { return d.Visible("gameplay_finish"); }, "the finish panel");
                    d.WaitForWindow("gameplay_finish");
                    d.Shot("finish");
                    VCGuiRoot* gui = d.Window("gameplay_finish")->GetGui();
                    // Both helpers go through dynamic_cast, so an id that is missing or is not a
                    // wide label counts as not shown instead of crashing.
                    auto label = [gui](int32_t id) { return dynamic_cast<VNT::VC_GUI_WLABEL*>(gui->FindById(id)); };
                    auto shown = [&](int32_t id) { return label(id) && label(id)->IsVisible(); };
                    d.Expect(shown(4) && !label(4)->GetTextW().empty(), "the panel shows the result word");
                    // The digit 3 is searched for in the wide text, so the check does not depend
                    // on the words around the number in either language.
                    d.Expect(shown(5) && label(5)->GetTextW().find(u'3') != std::u16string::npos,
                             "the panel names level 3 (\"" + (shown(5) ? label(5)->GetText() : std::string()) + "\")");
                    // The expected score text depends on the edition's "bowling" flag: "0 0" under
                    // it, "0/10" otherwise.
                    const bool bowling = gcGameGlobals::GetEdition().GetBool("bowling");
                    const std::string attempt = shown(6) ? label(6)->GetText() : std::string();
                    d.Expect(attempt.find(bowling ? "0 0" : "0/10") != std::string::npos,
                             "the panel shows this game's score (\"" + attempt + "\")");
                    // The level was started by path with no record, so label 7 must be hidden;
                    // label 8 likewise, with no pack.
                    d.Expect(!shown(7), "no best without a record");
                    d.Expect(!shown(8), "no points to win without a pack");
                    // No level follows it: Next is greyed, and a click on it leaves the panel up.
                    VNT::VC_GUI_OBJECT* next = gui->FindById(SG_FINISH_PANEL::ID_NEXT);
                    d.Expect(next && !next->IsEnabled(), "the panel's Next is disabled");
                    // Clicked although disabled, to show a click on it changes nothing rather than
                    // only that the button is greyed.
                    d.ClickControl("gameplay_finish", SG_FINISH_PANEL::ID_NEXT);
                    d.Frames(30);
                    gcGameplay* gameplay = gcGameGlobals::GetGame()->GetGameplay();
                    // The level stays loaded and over, and the current level index stays -1, the
                    // value a level started by path has with no pack around it.
                    d.Expect(d.Visible("gameplay_finish") && gameplay->IsLevelLoaded() && gameplay->IsLevelOver() &&
                                 gcGameGlobals::GetPackManager()->GetCurrentLevelIndex() == -1,
                             "a click on Next leaves the panel over the finished level: " + d.WindowStack());
                    // Played again, and the level by path stays alone.
                    d.ClickControl("gameplay_finish", 2);
                    d.WaitUntilGone("gameplay_finish");
                    board.WaitUntilSettled();
                    d.Shot("again");
                },
                path(SOLITAIRE_BUILD_DIR) / "art/playthrough/level_by_path_end" /
                    (std::string(c.edition) + "_" + c.language),
                {{"level", "Pack01/level_03.xml"}}),
        0);
}

// Eight cases, the four editions each in English and Russian; the name generator turns {"chain",
// "ru"} into "chain_ru", which names the test instance.
INSTANTIATE_TEST_SUITE_P(EveryEdition, LevelByPathEndTest,
                         ::testing::Values(EditionLanguage{"standard", "en"}, EditionLanguage{"standard", "ru"},
                                           EditionLanguage{"chain", "en"}, EditionLanguage{"chain", "ru"},
                                           EditionLanguage{"bowling", "en"}, EditionLanguage{"bowling", "ru"},
                                           EditionLanguage{"free", "en"}, EditionLanguage{"free", "ru"}),
                         [](const auto& info) { return std::string(info.param.edition) + "_" + info.param.language; });

// The driver's look over the labels on screen, on faults planted in each kind of window it
// covers: a screen, a popup over it, a paged list's tile, a HUD panel, the tutorial's tip. Each
// fails the script's next turn, naming the window and the label; a hidden label, a percent sign
// and "%%" are no faults.
TEST(Playthrough, AnUnfilledTemplateOnScreenFailsTheScript) {
    // Faults are planted in live labels and put back, so the game itself ships no template here;
    // what is tested is the driver's look at each frame.
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      // The fault the frames report, or empty when they report none.
                      auto reported = [&d] {
                          // Two frames give the driver's look a turn; the ScriptFailure it throws
                          // is caught and turned into its text, so a planted fault is measured
                          // instead of ending the script.
                          try {
                              d.Frames(2);
                          } catch (const playthrough::ScriptFailure& failure) {
                              return std::string(failure.what());
                          }
                          // Empty means both frames passed without a report.
                          return std::string();
                      };
                      // Plants the text in the label, and gives back what the frames report.
                      auto plant = [&](VNT::VC_GUI_OBJECT* widget, const std::u16string& text) {
                          auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(widget);
                          // Planting needs a wide label; a null widget or any other kind fails the
                          // script at once.
                          if (!label) d.Fail("no label to plant a fault in");
                          // The label's own text is kept and put back right after the frames, so
                          // later plants are not blamed for this one and the game goes on showing
                          // what it showed.
                          const std::u16string kept = label->GetTextW();
                          label->SetTextW(text);
                          const std::string said = reported();
                          label->SetTextW(kept);
                          // A fault reported after the text is put back would mean the look
                          // remembers, not reads, what is on screen.
                          d.Expect(reported().empty(), "the label put back is no fault");
                          return said;
                      };
                      auto expectFault = [&](VNT::VC_GUI_OBJECT* widget, const std::u16string& text,
                                             const std::string& names) {
                          const std::string said = plant(widget, text);
                          // The report must both name the place and say "unfilled", so a failure
                          // for another reason is not mistaken for the one planted.
                          d.Expect(said.find(names) != std::string::npos && said.find("unfilled") != std::string::npos,
                                   "a planted \"" + Utf16ToUtf8(text) + "\" is reported naming " + names + ": \"" +
                                       said + "\"");
                      };
                      playthrough::WholeGame game(d);
                      game.FirstStartReachesTitle();
                      // Checked before any plant, so every report that follows comes from the
                      // planted text alone.
                      d.Expect(reported().empty(), "the title shows no template");

                      // A screen.
                      VNT::VC_GUI_OBJECT* play = d.Window("title")->GetGui()->FindById(11);
                      // The whole naming is checked once here: the window, the label's id and the
                      // text it reads.
                      expectFault(play, u"Play %d", "window \"title\" shows label 11 reads \"Play %d\"");
                      // A bare %s and a %05.2f with flags, width and precision are templates too.
                      expectFault(play, u"%s", "window \"title\"");
                      expectFault(play, u"%05.2f", "window \"title\"");
                      // None of these is a template: a trailing percent, "%%" followed by d (the d
                      // is then plain text), a percent before a space, and a lone percent.
                      for (const std::u16string text : {u"100%", u"100%%d", u"% of", u"%"})
                          d.Expect(plant(play, text).empty(), "\"" + Utf16ToUtf8(text) + "\" is no template");
                      // A hidden label is not looked at; it is shown again so the title is as
                      // before for the popup checks.
                      play->SetVisible(false);
                      d.Expect(plant(play, u"Play %d").empty(), "a hidden label is not on screen");
                      play->SetVisible(true);

                      // A popup over the screen.
                      d.ClickControl("title", 3);
                      d.WaitForWindow("title_exit");
                      expectFault(d.Window("title_exit")->GetGui()->FindById(VCWindow_Confirm::ID_MESSAGE),
                                  u"Quit, %s?", "window \"title_exit\"");
                      // No on the confirmation keeps the game running for the rest of the checks.
                      d.CloseBy("title_exit", VCWindow_Confirm::ID_NO);

                      // A tile of a paged list, and the tutorial's tip over the mode screen.
                      d.ClickControl("title", 1);
                      d.WaitForWindow("mode_select");
                      VCTutorialStep* tip = gcGameGlobals::GetTutorial()->GetCurrentStep();
                      VNT::VC_GUI_OBJECT* tipText = nullptr;
                      // The first visible wide label among the tip root's children is taken; if
                      // there is none, tipText stays null and the plant fails the script.
                      if (tip && tip->GetGui())
                          for (VNT::VC_GUI_OBJECT* child : tip->GetGui()->GetRoot()->GetChildren())
                              if (!tipText && dynamic_cast<VNT::VC_GUI_WLABEL*>(child) && child->IsVisible())
                                  tipText = child;
                      expectFault(tipText, u"%d cards", "the tutorial tip");
                      // The tutorial is skipped before the packs are opened, and the first pack's
                      // levels screen is the one returned.
                      game.SkipTutorial();
                      SG_WINDOW_LEVEL* levels = game.OpenFirstPack("");
                      VCPagesItem* tile = levels->GetLevelPages()->GetItems().front();
                      // Both the level tiles and the score rows of the levels screen are checked;
                      // the reports name the window and the label's id.
                      expectFault(tile->GetGui()->FindById(2), u"%d", "window \"levels\" shows label 2");
                      VCPagesItem* row = levels->GetScorePages()->GetItems().front();
                      expectFault(row->GetGui()->FindById(1), u"%d", "window \"levels\" shows label 1");

                      // A HUD panel of the level.
                      d.ClickWidget(tile->GetGui()->FindById(1), "the first level's tile");
                      game.Board().WaitUntil([] { return gcGameGlobals::GetGame()->GetGameplay()->IsLevelLoaded(); },
                                             "the level");
                      game.Board().WaitUntilSettled();
                      // Here the HUD panel is found by FindVisible, so a report must name it as a
                      // HUD panel, not as a window.
                      VCWindow* top = gcGameGlobals::GetGame()->GetGameplay()->GetHudManager()->FindVisible("HUD_top");
                      expectFault(top ? top->GetGui()->FindById(2) : nullptr, u"Level %d",
                                  "HUD panel \"HUD_top\" shows label 2");
                  },
                  path(SOLITAIRE_BUILD_DIR) / "art/playthrough/unfilled_check"),
              0);
}

// The finish panel's next button into a level the reader refuses: the player is told which file
// and why, and the levels screen comes back in place of an empty table.
TEST(Playthrough, NextIntoALevelThatCannotLoadIsReportedAndTheLevelsComeBack) {
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    // Pack01 copied: a first level won by one pair, and a second level with two cards lying over
    // each other.
    const path pack = start / "Resources/Pack01";
    // The entry MakeStartFolder left at Resources/Pack01 is replaced by a copy of the build's
    // pack, so the rewrites below change only this start folder.
    playthrough::fs::remove(pack);
    playthrough::fs::copy(path(SOLITAIRE_BUILD_DIR) / "Resources/Pack01", pack);
    std::ofstream(pack / "level_01.xml")
        << "<level levelNumber=\"1\" numberOfCardsInStockPile=\"4\" numberOfReservePiles=\"2\">"
           "<card id=\"1\" zLayer=\"1\" x=\"-60\" y=\"0\" assignedValue=\"0\" isSpecial=\"true\"/>"
           "<card id=\"2\" zLayer=\"1\" x=\"60\" y=\"0\" assignedValue=\"13\" isSpecial=\"true\"/></level>";
    std::stringstream level;
    level << std::ifstream(pack / "level_02.xml").rdbuf();
    // The two cards go in before the last closing tag: rfind finds it and 8 is the length of
    // "</level>". The level keeps its own cards and gains 900 over 901 and 901 over 900, a cycle
    // the reader must refuse.
    std::string text = level.str();
    text.replace(text.rfind("</level>"), 8,
                 "<card id=\"900\" zLayer=\"9\"><over>901</over></card>"
                 "<card id=\"901\" zLayer=\"9\"><over>900</over></card></level>");
    std::ofstream(pack / "level_02.xml") << text;

    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      // Shared with the capture, which outlives the script when a check fails.
                      struct Said {
                          std::mutex lock;
                          std::vector<std::string> messages;
                      };
                      // The capture is kept by the shared pointer it holds, so its vector stays
                      // alive for as long as the game may call it.
                      auto heard = std::make_shared<Said>();
                      // Each message is stored as caption, colon, text, the form compared against
                      // below.
                      SetMessageCapture([heard](const std::string& caption, const std::string& text) {
                          std::lock_guard<std::mutex> hold(heard->lock);
                          heard->messages.push_back(caption + ": " + text);
                      });
                      // A copy is taken under the lock, so comparisons happen outside it.
                      auto said = [heard] {
                          std::lock_guard<std::mutex> hold(heard->lock);
                          return heard->messages;
                      };
                      playthrough::WholeGame game(d);
                      game.FirstStartReachesTitle();
                      game.PlayFromTitle();
                      game.OpenFirstLevel();
                      game.WinTheLevel();
                      // Checked before the click so that the one message expected below can only
                      // come from the refused level.
                      d.Expect(said().empty(), "nothing is reported before the next level is asked for");
                      // Control 1 of the finish panel asks for the next level, the one with the
                      // cycle.
                      d.ClickControl("gameplay_finish", 1);
                      d.WaitForWindow("levels", 900);
                      gcGameplay* gameplay = gcGameGlobals::GetGame()->GetGameplay();
                      // The HUD must be gone before the picture, so the levels screen is shown
                      // with no panel of the refused level behind it.
                      d.WaitFor([&] { return gameplay->GetHudManager()->VisibleStack().empty(); }, "the HUD to go");
                      d.Shot("levels_after_refused_next");
                      // The vector is compared whole, so a second report of the same refusal fails
                      // the check as much as a wrong text.
                      d.Expect(said() == std::vector<std::string>{"Error: The level \"Pack01/level_02.xml\" cannot be "
                                                                  "loaded: card 900: lies in a cycle of \"over\"."},
                               "the refused level is reported once, with its file and the reader's reason");
                      d.Expect(!gameplay->IsLevelLoaded(), "no level runs behind the levels screen");
                      auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(d.Window("levels"));
                      // The first two characters are 1: the win opened the second level although
                      // that level then could not load.
                      d.Expect(levels && playthrough::WholeGame::OpenLevelTiles(levels) == "1100000000",
                               "the won level opened the next one");
                      // The capture is cleared before the script ends; a failed check before here
                      // skips this, which the shared pointer allows for.
                      SetMessageCapture(nullptr);
                  },
                  path(SOLITAIRE_BUILD_DIR) / "art/playthrough/refused_next"),
              0);
}

// ---------------------------------------------------------------- a trophy paid once

constexpr const char* kSaver = "achievements_txt_score01_name";

// Dereferences the current player unchecked; every caller runs after a profile with a current
// player is loaded.
gPlayer_Solitaire& Current() { return *gcGameGlobals::GetCurrentPlayer(); }
// The coins are the "player_money" counter of the current player.
int Money() { return Current().GetCounters().GetInt("player_money"); }

// The first level of the first pack won from the title; the coins it paid beyond its points, and
// the trophies it earned, are checked by the caller.
void WinFirstLevelFromTitle(playthrough::WholeGame& game, const std::string& suffix) {
    // The first level is opened from its tile and played to a win; the suffix goes to
    // OpenFirstPack, so a second run can give its levels screen another name.
    GameDriver& d = game.Driver();
    game.PlayFromTitle();
    SG_WINDOW_LEVEL* levels = game.OpenFirstPack(suffix);
    VCPagesItem* first = levels->GetLevelPages()->GetItems().front();
    d.ClickWidget(first->GetGui() ? first->GetGui()->FindById(1) : nullptr, "the first level's tile");
    game.Board().WaitUntil([] { return gcGameGlobals::GetGame()->GetGameplay()->IsLevelLoaded(); }, "the level");
    game.Board().WaitUntilSettled();
    game.WinTheLevel();
}

// The names the trophy popup shows, one for each time it comes up.
std::vector<std::u16string> gAnnounced;

// The hook runs after each frame and records the popup's label 3 only on the frame it turns
// visible: the captured flag stays true while it is up, so one showing over many frames counts
// once. A popup without that label is recorded as "?".
void WatchTrophyPopup() {
    // Cleared each time it is installed, so counts start from this point; the hook replaces
    // whatever afterFrame was set.
    gAnnounced.clear();
    GameDriver::afterFrame = [shown = false](int) mutable {
        VCWindowManager* windows = gcGameGlobals::GetWindowManager();
        VCWindow* popup = windows ? windows->FindVisible("trophy_get") : nullptr;
        if (popup && !shown) {
            auto* name = popup->GetGui() ? dynamic_cast<VNT::VC_GUI_WLABEL*>(popup->GetGui()->FindById(3)) : nullptr;
            gAnnounced.push_back(name ? name->GetTextW() : u"?");
        }
        shown = popup != nullptr;
    };
}

// Ann, past the tutorial with two reserve slots (or as many as given), as the current player: her
// counters besides the slots (plist dict entries), her packs (the easy and hard lists) and what
// follows them (the trophies she keeps).
const std::string kFirstPackOpen = "<pack name=\"pack_01\" last_level=\"-1\"><level is_open=\"true\"/></pack>";

// The file is written before the game starts, so the game reads Ann as its current player. The
// counters go into the plist dict as given, before the slots' entry: with counters
// "<key>player_money</key><integer>480</integer>" and 2 slots the dict holds those two keys in
// that order.
void WriteAnnsProfile(const path& root, const std::string& counters, const std::string& packs, int slots = 2,
                      const std::string& afterPacks = "") {
    playthrough::fs::create_directories(playthrough::UserFolder(root));
    std::ofstream(playthrough::UserFolder(root) / "players.xml")
        << "<Players current=\"Ann\"><player name=\"Ann\" sound_volume=\"0.5\" music_volume=\"0.5\" "
           "passed_tutorial=\"true\" game_cursor=\"true\" difficulty=\"0\" inapp_bought=\"false\"><plist "
           "version=\"1.0\"><dict>"
        << counters << "<key>player_slots_amount</key><integer>" << slots << "</integer></dict></plist><packs>" << packs
        << "</packs>" << afterPacks << "</player></Players>";
}

// The trophy's name is looked up in the running language and counted among the recorded popups; 0
// when it never came up.
int SaverAnnounced() {
    const std::u16string saver = gcGameGlobals::GetLocalization()->GetWideByCStr(kSaver);
    return static_cast<int>(std::count(gAnnounced.begin(), gAnnounced.end(), saver));
}

// "Saver" earned by a won level and the coins spent below its target in the shop; at the next
// start the trophy book shows it earned, and a won level that reaches the target again pays no
// second bonus.
TEST(Playthrough, ATrophyEarnedStaysEarnedAcrossStartsAndPaysOnce) {
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    // Ann starts with 480 coins, below the 500 of Saver's target.
    WriteAnnsProfile(scratch.root, "<key>player_money</key><integer>480</integer>",
                     "<packs_easy>" + kFirstPackOpen + "</packs_easy><packs_hard/>");
    const path shots = path(SOLITAIRE_BUILD_DIR) / "art/playthrough/trophy_paid_once";
    ASSERT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      playthrough::WholeGame game(d);
                      game.FirstStartReachesTitle();
                      // The popup is watched only from here, so the count below covers the win
                      // alone.
                      d.Expect(!Current().HasTrophy(kSaver), "Ann has not earned Saver yet");
                      WatchTrophyPopup();
                      WinFirstLevelFromTitle(game, "");
                      d.Expect(Current().HasTrophy(kSaver) && SaverAnnounced() == 1,
                               "the won level earned Saver, announced once");
                      // Control 3 of the finish panel leads to the levels screen, from which the
                      // way back to the title is taken.
                      d.ClickControl("gameplay_finish", 3);
                      d.WaitForWindow("levels", 900);
                      game.LevelsBackToTitle();
                      // Jokers bought until the coins are below Saver's target.
                      d.ClickControl("title", 7);
                      d.WaitForWindow("shop");
                      auto* shop = dynamic_cast<SG_WINDOW_SHOP*>(d.Window("shop"));
                      gPages_Shop_Item* joker = nullptr;
                      // The joker tile is found by its type, not by its place, so the loop does
                      // not depend on the shop's layout.
                      for (VCPagesItem* item : shop->GetPages()->GetItems())
                          if (auto* tile = dynamic_cast<gPages_Shop_Item*>(item);
                              tile && tile->GetType() == "player_joker_amount")
                              joker = tile;
                      if (!joker) d.Fail("the shop sells no joker");
                      // At most twenty buys, each waited for by the drop in coins; a purchase
                      // success popup, when shown, is closed by its control 3 before the next
                      // click.
                      for (int i = 0; i < 20 && Money() >= 500; ++i) {
                          const int before = Money();
                          d.ClickWidget(joker->GetGui()->FindById(gPages_Shop_Item::ID_BUY), "the joker's buy button");
                          d.WaitFor([&] { return Money() < before; }, "the joker bought");
                          if (d.Visible("purchase_success")) {
                              d.ClickControl("purchase_success", 3);
                              d.WaitUntilGone("purchase_success");
                          }
                      }
                      d.Expect(Money() < 500, "the coins are below Saver's target");
                      d.Shot("shop_spent");
                      d.ClickControl("shop", SG_WINDOW_SHOP::ID_CLOSE);
                      game.QuitFromTitle();
                  },
                  shots),
              0);
    // The same scratch root again, so this start reads the profile the first run saved; the last
    // argument makes its pictures follow the first run's in the same folder.
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      playthrough::WholeGame game(d);
                      d.WaitForLoading();
                      d.WaitForWindow("title");
                      // Control 4 of the title opens the trophy book.
                      d.ClickControl("title", 4);
                      d.WaitForWindow("trophy");
                      const VNT::G_TROPHY* saver = gcGameGlobals::GetTrophyManager()->Find(kSaver);
                      std::string picture;
                      auto* book = dynamic_cast<gcWindow_Trophy*>(d.Window("trophy"));
                      const auto& tiles = book->GetPages()->GetItems();
                      // Saver's tile is found, its picture's file read, and the book is turned to
                      // its page: with 6 tiles a page, the tile at index 13 needs two clicks of
                      // control 2. A per-page count of 0 turns nothing.
                      for (size_t i = 0; i < tiles.size(); ++i)
                          if (auto* tile = dynamic_cast<gcPagesItem_Trophy*>(tiles[i]);
                              tile && tile->GetTrophyName() == kSaver && tile->GetGui()) {
                              if (auto* icon = dynamic_cast<VNT::VC_GUI_IMAGE*>(tile->GetGui()->FindById(2)))
                                  picture = icon->GetFileName();
                              // The page that shows it.
                              const int32_t perPage = book->GetPages()->GetItemsPerPage();
                              for (int32_t page = 0; perPage > 0 && page < int32_t(i) / perPage; ++page) {
                                  d.ClickControl("trophy", 2);
                                  d.Frames(30);
                              }
                          }
                      d.Shot("trophy_book");
                      // Earned is checked twice: by the trophy's state and by the book showing its
                      // open picture.
                      d.Expect(saver && saver->IsAchieved() && picture == saver->GetImageOpen().GetFileName(),
                               "the book shows Saver earned (" + picture + ")");
                      d.ClickControl("trophy", 3);
                      d.WaitForWindow("title");
                      d.Expect(Money() < 500, "the coins left are below Saver's target");
                      WatchTrophyPopup();
                      // The suffix gives the second levels screen its own name among the continued
                      // pictures.
                      WinFirstLevelFromTitle(game, "_again");
                      d.Expect(Money() >= 500, "the level took the coins to Saver's target again");
                      // The level raised the coins to the target again, yet no popup named Saver,
                      // so the trophy was not earned a second time.
                      d.Expect(SaverAnnounced() == 0, "Saver is not announced (nor paid) again");
                      d.ClickControl("gameplay_finish", 3);
                      d.WaitForWindow("levels", 900);
                      game.LevelsBackToTitle();
                      game.QuitFromTitle();
                  },
                  shots, {}, true),
              0);
}

// ---------------------------------------------------------------- the packs' page by difficulty

// The easy packs turned to their second page do not open the hard packs there; the easy packs
// come back on it.
TEST(Playthrough, EachDifficultyOpensThePacksOnItsOwnPage) {
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    // The second easy pack open: the hard mode is offered.
    WriteAnnsProfile(scratch.root, "",
                     "<packs_easy>" + kFirstPackOpen +
                         "<pack name=\"pack_02\" last_level=\"-1\"><level is_open=\"true\"/></pack></packs_easy>"
                         "<packs_hard>" +
                         kFirstPackOpen + "</packs_hard>");
    // The pack pages are remembered apart for each difficulty, which the order of the checks below
    // shows.
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      d.WaitForLoading();
                      d.WaitForWindow("title");
                      // Title control 1, then the mode given (2 for the easy packs, 3 for the hard
                      // ones, as used below), then the packs screen; the page index it returns
                      // counts from 0.
                      auto openPacks = [&](int32_t mode, const std::string& shot) -> int32_t {
                          d.ClickControl("title", 1);
                          d.WaitForWindow("mode_select");
                          d.ClickControl("mode_select", mode);
                          d.WaitForWindow("packs");
                          d.Frames(10);
                          d.Shot(shot);
                          return dynamic_cast<gcWindow_Pack*>(d.Window("packs"))->GetPages()->GetCurrentPage();
                      };
                      auto back = [&] {
                          d.ClickControl("packs", gcWindow_Pack::kBackButton);
                          d.WaitForWindow("title", 900);
                      };
                      d.Expect(openPacks(2, "packs_easy") == 0, "the easy packs open on their first page");
                      // Widget 5 of the packs screen holds the page numbers with their arrows;
                      // without it the script fails.
                      auto* numbers = dynamic_cast<VCGUI_PageNumber*>(d.Window("packs")->GetGui()->FindById(5));
                      if (!numbers) d.Fail("the packs screen shows no page numbers");
                      d.ClickWidget(numbers->GetNextButton(), "the next page's arrow");
                      d.Frames(40);
                      d.Shot("packs_easy_page_2");
                      d.Expect(dynamic_cast<gcWindow_Pack*>(d.Window("packs"))->GetPages()->GetCurrentPage() == 1,
                               "the arrow turns to the second page");
                      back();
                      // The easy packs were left on their second page; the hard packs must still
                      // open on their first.
                      d.Expect(openPacks(3, "packs_hard") == 0, "the hard packs open on their own first page");
                      back();
                      d.Expect(openPacks(2, "packs_easy_again") == 1, "the easy packs come back on their second page");
                      back();
                      playthrough::WholeGame(d).QuitFromTitle();
                  },
                  path(SOLITAIRE_BUILD_DIR) / "art/playthrough/packs_page_by_difficulty"),
              0);
}

// ---------------------------------------------------------------- reserve slots by the rules

// The text speaks of reserve slots, in English or in Russian.
bool NamesSlots(const std::u16string& text) {
    // Lowercased first, then searched for four stems as substrings, so "slots", "Reserve" and the
    // Russian word's endings all match.
    const std::u16string lower = gametest::Lower(text);
    for (const char16_t* word :
         {u"slot", u"reserve", u"\u044F\u0447\u0435\u0439\u043A", u"\u0440\u0435\u0437\u0435\u0440\u0432"})
        if (lower.find(word) != std::u16string::npos) return true;  // "ячейк", "резерв"
    return false;
}

// Every text the labels of a paged list's tiles show, one a line.
std::u16string TileTexts(const VCPages* pages) {
    // Every wide label on every layer of every tile is joined, each followed by a newline; tiles
    // with no GUI add nothing, so an empty list gives an empty text.
    std::u16string all;
    for (VCPagesItem* item : pages->GetItems())
        if (VCGuiRoot* gui = item->GetGui())
            for (const auto& layer : gui->GetLayers())
                for (VNT::VC_GUI_OBJECT* widget : layer)
                    if (auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(widget)) all += label->GetTextW() + u"\n";
    return all;
}

int Counter(const char* name) { return Current().GetCounters().GetInt(name); }

// Only a visible shop is searched; null when no shop shows, it has no pages, or no tile has the
// type.
gPages_Shop_Item* ShopTile(const std::string& type) {
    VCWindowManager* windows = gcGameGlobals::GetWindowManager();
    auto* shop = windows ? dynamic_cast<SG_WINDOW_SHOP*>(windows->FindVisible("shop")) : nullptr;
    if (!shop || !shop->GetPages()) return nullptr;
    for (VCPagesItem* item : shop->GetPages()->GetItems())
        if (auto* tile = dynamic_cast<gPages_Shop_Item*>(item); tile && tile->GetType() == type) return tile;
    return nullptr;
}

// Null-safe: a missing tile or a tile with no GUI gives nullptr.
VNT::VC_GUI_OBJECT* BuyButton(gPages_Shop_Item* tile) {
    return tile && tile->GetGui() ? tile->GetGui()->FindById(gPages_Shop_Item::ID_BUY) : nullptr;
}

// The edition and language of one reserve slots case, used as for the finish panel's cases.
struct SlotCase {
    const char* edition;
    const char* language;
};

// Lets gtest print a case readably in failure messages.
void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.edition << ' ' << c.language; }

// No state of its own: each test reads its case from GetParam.
class ReserveSlotsTest : public ::testing::TestWithParam<SlotCase> {};

// Chain rules play on one slot whatever the profile holds: the chain edition's shop sells no
// reserve slot (a click where its tile stands elsewhere buys nothing), its trophy book has no
// trophy for them and its help does not speak of them. The editions of pairs rules sell, reward
// and explain them. Ann has 350 coins and two slots; pictures of the shop, every page of the
// trophy book and of help.
TEST_P(ReserveSlotsTest, OnlyTheRulesThatDealOntoThemSellRewardAndExplainThem) {
    const SlotCase c = GetParam();
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", c.edition, c.language);
    WriteAnnsProfile(scratch.root, "<key>player_money</key><integer>350</integer>",
                     "<packs_easy>" + kFirstPackOpen + "</packs_easy><packs_hard/>");
    EXPECT_EQ(
        RunGame(
            start, scratch.root,
            [](GameDriver& d) {
                playthrough::WholeGame game(d);
                game.FirstStartReachesTitle();
                // Pairs rules are told by a chain mode of 0, and that decides every expectation
                // below, whatever edition name the case has.
                const bool sold = gcGameGlobals::GetChainMode() == 0;
                const std::string rules = sold ? "pairs rules" : "chain rules";

                // The shop.
                d.OpenBy("title", 7, "shop");
                auto* shop = dynamic_cast<SG_WINDOW_SHOP*>(d.Window("shop"));
                d.Shot("shop");
                gPages_Shop_Item* slots = ShopTile("player_slots_amount");
                d.Expect((slots != nullptr) == sold,
                         "under " + rules + " the shop has a reserve slot tile: " + (slots ? "yes" : "no"));
                d.Expect(NamesSlots(TileTexts(shop->GetPages())) == sold,
                         "under " + rules + " the shop's tiles speak of reserve slots");
                // Where the slot tile stands (the second row's second tile, right of undo, below
                // shuffle), or would stand.
                int x = 0, y = 0, unused = 0;
                if (slots) {
                    if (!d.WidgetCentre(BuyButton(slots), x, y)) d.Fail("the slot tile's buy button is not on screen");
                } else if (!d.WidgetCentre(BuyButton(ShopTile("player_shuffle_amount")), x, unused) ||
                           !d.WidgetCentre(BuyButton(ShopTile("player_undo_amount")), unused, y)) {
                    d.Fail("the shuffle and undo tiles are not on screen");
                }
                // The other items' counters are read before the click, to show below that it
                // bought nothing else.
                const int jokers = Counter("player_joker_amount"), shuffles = Counter("player_shuffle_amount"),
                          undos = Counter("player_undo_amount");
                d.Click(x, y);
                d.Frames(10);
                d.Expect(d.Visible("shop") && !d.Visible("purchase_success") && !d.Visible("money_not_enough"),
                         "the shop stays, alone: " + d.WindowStack());
                if (sold) {
                    // 350 coins less a slot's 300 leaves 50, and the profile's 2 slots become 3.
                    d.Expect(
                        Counter("player_slots_amount") == 3 && Money() == 50,
                        "the click bought a slot for 300 coins: " + std::to_string(Counter("player_slots_amount")) +
                            " slots, " + std::to_string(Money()) + " coins");
                    d.Shot("shop_bought");
                } else {
                    d.Expect(Counter("player_slots_amount") == 2 && Money() == 350,
                             "the click bought nothing: " + std::to_string(Counter("player_slots_amount")) +
                                 " slots, " + std::to_string(Money()) + " coins");
                }
                d.Expect(Counter("player_joker_amount") == jokers && Counter("player_shuffle_amount") == shuffles &&
                             Counter("player_undo_amount") == undos,
                         "no other item was bought");
                d.CloseBy("shop", SG_WINDOW_SHOP::ID_CLOSE);
                d.WaitForWindow("title");

                // The trophy book, page by page.
                d.OpenBy("title", 4, "trophy");
                auto* book = dynamic_cast<gcWindow_Trophy*>(d.Window("trophy"));
                bool slotTile = false;
                for (VCPagesItem* item : book->GetPages()->GetItems())
                    if (auto* tile = dynamic_cast<gcPagesItem_Trophy*>(item))
                        slotTile = slotTile || tile->GetTrophyName() == "trophy_slots";
                // The book's tiles and the trophy manager must agree, so a trophy that exists but
                // is left out of the book also fails.
                d.Expect(
                    slotTile == sold && (gcGameGlobals::GetTrophyManager()->Find("trophy_slots") != nullptr) == sold,
                    "under " + rules + " the trophy book has the reserve slots' trophy");
                d.Expect(NamesSlots(TileTexts(book->GetPages())) == sold,
                         "under " + rules + " the trophy book speaks of reserve slots");
                d.Shot("trophy");
                // Pages count from 0: page 1 is the second, pictured as "trophy_page_2". The loop
                // turns until no next page is left, waiting each time until the book reports the
                // page it turned to.
                for (int32_t page = 1; book->GetPages()->HasNextPage(); ++page) {
                    d.ClickControl("trophy", 2);
                    d.WaitFor([&] { return book->GetPages()->GetCurrentPage() == page; }, "the next trophy page", 100);
                    d.Shot("trophy_page_" + std::to_string(page + 1));
                }
                d.CloseBy("trophy", 3);
                d.WaitForWindow("title");

                // Help, both pages.
                d.OpenBy("title", 5, "help");
                auto* help = dynamic_cast<SG_WINDOW_HELP*>(d.Window("help"));
                d.Expect(NamesSlots(TileTexts(help->GetPages())) == sold,
                         "under " + rules + " help speaks of reserve slots");
                d.Shot("help");
                // Widget 7 of help holds the page dots; its next arrow is clicked, so it must
                // carry buttons.
                auto* dots = dynamic_cast<VCGUI_PageNumber*>(help->GetGui()->FindById(7));
                if (!dots || !dots->HasButtons()) d.Fail("help's page dots carry no arrows");
                d.ClickWidget(dots->GetNextButton(), "help's next arrow");
                d.WaitFor([&] { return help->GetPages()->GetCurrentPage() == 1; }, "help's second page", 100);
                d.Shot("help_page_2");
                d.CloseBy("help", SG_WINDOW_HELP::ID_CLOSE);
                game.QuitFromTitle();
            },
            path(SOLITAIRE_BUILD_DIR) / "art/playthrough/reserve_slots" / (std::string(c.edition) + "_" + c.language)),
        0);
}

// Five cases: the chain edition in both languages and each pairs edition in one of them.
INSTANTIATE_TEST_SUITE_P(Editions, ReserveSlotsTest,
                         ::testing::Values(SlotCase{"standard", "en"}, SlotCase{"bowling", "ru"},
                                           SlotCase{"free", "en"}, SlotCase{"chain", "en"}, SlotCase{"chain", "ru"}),
                         [](const auto& info) { return std::string(info.param.edition) + "_" + info.param.language; });

// A profile that bought every reserve slot and earned their trophy before the chain edition
// stopped selling them: the chain edition reads it, deals its levels onto one slot and saves both
// back untouched, and the pairs edition then shows the trophy earned and the slots sold out.
TEST(Playthrough, AChainProfileKeepsTheSlotsItBoughtAndTheirTrophy) {
    Scratch scratch;
    // Two start folders, one for each edition, share the same user folder under the scratch root,
    // so both read the same players.xml.
    const path chain = playthrough::MakeStartFolder(scratch.root / "chain", "chain");
    const path pairs = playthrough::MakeStartFolder(scratch.root / "standard", "standard");
    // Five slots and the slots' trophy, placed after the packs as afterPacks gives it.
    WriteAnnsProfile(scratch.root, "<key>player_money</key><integer>350</integer>",
                     "<packs_easy>" + kFirstPackOpen + "</packs_easy><packs_hard/>", 5,
                     "<trophies><trophy name=\"trophy_slots\"/></trophies>");
    const path shots = path(SOLITAIRE_BUILD_DIR) / "art/playthrough/chain_profile_slots";
    ASSERT_EQ(RunGame(
                  chain, scratch.root,
                  [](GameDriver& d) {
                      playthrough::WholeGame game(d);
                      game.FirstStartReachesTitle();
                      d.Expect(Counter("player_slots_amount") == 5 && Current().HasTrophy("trophy_slots"),
                               "Ann's five slots and their trophy are read");
                      game.PlayFromTitle();
                      SG_WINDOW_LEVEL* levels = game.OpenFirstPack("");
                      VCPagesItem* first = levels->GetLevelPages()->GetItems().front();
                      d.ClickWidget(first->GetGui() ? first->GetGui()->FindById(1) : nullptr, "the first level's tile");
                      game.Board().WaitUntil([] { return gcGameGlobals::GetGame()->GetGameplay()->IsLevelLoaded(); },
                                             "the level");
                      game.Board().WaitUntilSettled();
                      d.Shot("level");
                      // The board deals onto one slot although the profile holds five.
                      d.Expect(gcGameGlobals::GetGame()->GetGameplay()->GetBoard().GetAddDeck().SlotCount() == 1,
                               "the chain level deals onto one slot");
                      game.PauseToMainMenu();
                      d.Expect(Counter("player_slots_amount") == 5 && Current().HasTrophy("trophy_slots"),
                               "Ann keeps her five slots and their trophy");
                      game.QuitFromTitle();
                  },
                  shots),
              0);
    // Read after the chain run has exited, so this is the file that run left.
    std::ifstream in(playthrough::UserFolder(scratch.root) / "players.xml");
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The regex allows any whitespace between the key and its value, so the check holds however
    // the saver lays the dict out.
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"(player_slots_amount</key>\s*<integer>5</integer>)"))) << saved;
    EXPECT_NE(saved.find("<trophy name=\"trophy_slots\""), std::string::npos) << saved;
    EXPECT_EQ(RunGame(
                  pairs, scratch.root,
                  [](GameDriver& d) {
                      playthrough::WholeGame game(d);
                      d.WaitForLoading();
                      d.WaitForWindow("title");
                      const VNT::G_TROPHY* trophy = gcGameGlobals::GetTrophyManager()->Find("trophy_slots");
                      d.Expect(trophy && trophy->IsAchieved(), "the pairs edition shows the slots' trophy earned");
                      d.OpenBy("title", 7, "shop");
                      gPages_Shop_Item* slots = ShopTile("player_slots_amount");
                      // The tile is there but has no store item: it is shown sold out rather than
                      // left out.
                      d.Expect(slots && !slots->GetStoreItem(), "the pairs shop's reserve slots are sold out");
                      d.Shot("pairs_shop");
                      d.CloseBy("shop", SG_WINDOW_SHOP::ID_CLOSE);
                      game.QuitFromTitle();
                  },
                  shots, {}, true),
              0);
}

}  // namespace
