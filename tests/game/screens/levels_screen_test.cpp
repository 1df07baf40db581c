// The levels screen on the shipped data, drawn on a real (hidden) OpenGL surface and driven
// through the message pump: tiles by the player's records (easy, hard, numbers shown or not,
// bowling), clicks that start a level or ask first, the score rows, back to the packs, and a
// level that cannot be loaded.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/PlayerSolitaire.h"
#include "core/StringUtils.h"
#include "drawn_screens_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/windows/StockWindows.h"
#include "platform/Image.h"
#include "platform/MessageSink.h"
#include "render/Sprite.h"
#include "screens/LevelPages.h"
#include "screens/LevelWindow.h"
#include "screens/PackWindow.h"

namespace {

using screenstest::Pixel;

// Where the screen puts things (levels.xml, the packs' "levels" and levels_rows.xml): tiles of
// 120 in a 5 x 2 grid around (512, 300), 20 apart.
VS_POINTi TileCentre(int index) { return VS_POINTi{232 + (index % 5) * 140, 230 + (index / 5) * 140}; }
// Screen points for ClickAt: the Back button, and the Yes and No buttons of the restart popup,
// which sit 80 either side of x = 512 on row 440.
const VS_POINTi kBack{110, 62}, kConfirmYes{432, 440}, kConfirmNo{592, 440};
// A point on a tile's face clear of its labels, from its centre.
const VS_POINTi kTileFace{-44, 0};

// Difficulty values for SetDifficulty. kPack names the first pack's record in
// FindOrAddPackProgress and is compared with GetCurrentPackName once the packs have led here.
constexpr int32_t kEasy = 0, kHard = 1;
constexpr const char* kPack = "pack_01";

// A level record: its values, or open without values (empty), or none at all (nullopt).
using Level = std::optional<std::vector<int32_t>>;

// Each test calls StartGame first. Record then sets the player's data, and OpenLevels comes last
// so the screen reads that data when it is shown.
class LevelsScreen : public screenstest::DrawnScreensFixture {
protected:
    // The lambda edits the edition before the game starts: it puts a default player in place and
    // switches the bowling rules on or off. The menu windows are activated after that, and the
    // tutorial is marked passed on the player the start made current.
    void StartGame(bool bowling = false) {
        ShippedGameFixture::Start([bowling](VNT::gPlist& edition) {
            edition.SetBool("default_player", true);
            edition.SetBool("bowling", bowling);
        });
        game->ActivateMenuWindows();
        Player().SetPassedTutorial(true);
    }
    // This and Packs dereference the game globals without a check, so they only work after
    // StartGame.
    gPlayer_Solitaire& Player() { return *gcGameGlobals::GetCurrentPlayer(); }
    gcPackManager& Packs() { return *gcGameGlobals::GetPackManager(); }
    // A reference dynamic_cast throws std::bad_cast if the loaded "levels" window is of another
    // class.
    SG_WINDOW_LEVEL& Levels() { return dynamic_cast<SG_WINDOW_LEVEL&>(*Windows().FindLoaded("levels")); }
    // The tile is the index-th item of the first pack's level pages, so index 0 is level 1.
    gLevel_Item& Tile(int index) {
        return dynamic_cast<gLevel_Item&>(*Packs().GetPack(0)->GetLevelPages()->GetItems()[size_t(index)]);
    }
    static std::u16string Label(VCGuiRoot* gui, int32_t id) {
        auto* label = gui ? dynamic_cast<VNT::VC_GUI_WLABEL*>(gui->FindById(id)) : nullptr;
        return label ? label->GetTextW() : u"<none>";
    }

    // The current player's record of the first pack in the difficulty, made of the levels.
    gcPackProgress& Record(int32_t difficulty, const std::vector<Level>& levels, int32_t lastLevel = -1) {
        Player().SetDifficulty(difficulty);
        gcPackProgress& record = Player().FindOrAddPackProgress(kPack, 2);
        // Clearing first stops levels from an earlier call lingering, since a test may call Record
        // several times on one game.
        record.levels.clear();
        for (const Level& level : levels) {
            // A nullopt ends the record, so any entries after it are ignored. Each level added is
            // open, and an empty vector gives an open level with no values, which is not yet
            // played.
            if (!level) break;
            record.levels.emplace_back();
            record.levels.back().is_open = true;
            record.levels.back().progress = *level;
        }
        // The default of -1 means no level has ended yet. Otherwise it is the 0-based index of the
        // last level that ended.
        record.last_level = lastLevel;
        return record;
    }
    // The first pack's levels screen, its show over.
    void OpenLevels() {
        // The pack is selected before the window shows so the window fills itself from pack 0.
        Packs().SelectPack(0);
        Windows().Show("levels", false);
        Frames();
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test keeps
        // running after a failure here.
        ASSERT_TRUE(Visible("levels"));
    }
    // A click started a level exactly when the gameplay reports a level loaded.
    bool LevelStarted() { return game->GetGameplay()->IsLevelLoaded(); }
};

// ---------------------------------------------------------------- data

TEST_F(LevelsScreen, ShippedWindowsHaveTheirClassesAndControls) {
    StartGame();
    auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(Windows().FindLoaded("levels"));
    ASSERT_NE(levels, nullptr);
    // Control 1 is the Back button, 2 the pack's name label and 4 the pack's score label, as the
    // later tests use them.
    for (int32_t id : {1, 2, 4}) EXPECT_NE(levels->GetGui()->FindById(id), nullptr) << id;
    // One score row per level, numbered from 1, each with its three labels.
    const auto& rows = levels->GetScorePages()->GetItems();
    // There are ten rows, one for each of the first pack's ten levels.
    ASSERT_EQ(rows.size(), 10u);
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* row = dynamic_cast<gLevel_Score_Item*>(rows[i]);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->GetLevel(), int32_t(i) + 1);
        // Labels 1, 2 and 3 hold the level number, its values and its result.
        for (int32_t id : {1, 2, 3}) EXPECT_NE(row->GetGui()->FindById(id), nullptr) << i << " label " << id;
    }
    auto* confirm = dynamic_cast<VCWindow_Confirm*>(Windows().FindLoaded("levels_confirm_from_begin"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->IsModal());
    // The popup is modal, so it keeps input while it is open.
    for (int32_t id : {2, 3, 4}) EXPECT_NE(confirm->GetGui()->FindById(id), nullptr) << id;
    // Every pack's tiles: a level tile for each level, labels 2 and 3, the pack's number rule.
    for (int32_t p = 0; p < Packs().GetPackCount(); ++p) {
        gcLevelPack* pack = Packs().GetPack(p);
        const auto& tiles = pack->GetLevelPages()->GetItems();
        ASSERT_EQ(int32_t(tiles.size()), pack->GetLevelCount()) << pack->GetName();
        for (VCPagesItem* item : tiles) {
            auto* tile = dynamic_cast<gLevel_Item*>(item);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->GetShowNumber(), pack->ShowsLevelNumber());
            EXPECT_GT(tile->GetSize().x, 0);
            // Label 2 holds the 1-based level number, from GetIndex plus one.
            EXPECT_EQ(Label(tile->GetGui(), 2), Utf8ToUtf16(std::to_string(tile->GetIndex() + 1)));
            // With no record set and the screen never shown, no tile has a score yet.
            EXPECT_EQ(Label(tile->GetGui(), 3), u"");
        }
    }
}

// ---------------------------------------------------------------- tiles

TEST_F(LevelsScreen, TilesOpenByTheRecordsOfTheDifficulty) {
    StartGame();
    struct Case {
        const char* name;
        int32_t difficulty;
        std::vector<Level> levels;
        // The 0-based index of the last ended level. In hard mode a value of 2 opens tile 1 and
        // tile 4 (index 3), the level after the last one. A value of -1 leaves the records to
        // decide, as in the fifth case.
        int32_t lastLevel;
        bool showNumber;
        const char* open;  // per tile: 'o' open, '-' closed
        // These are label 3 of tiles 1, 2 and onward, with unlisted tiles left unchecked. A
        // level's values add up over 10, so {3, 4} reads "7/10" in the second case.
        std::vector<const char16_t*> scores;
        // These are label 2 of tiles from the first. A list of exactly two entries checks tiles 1
        // and 10 instead.
        std::vector<const char16_t*> numbers;
    } const cases[] = {
        {"easy: every level with a record; an open level not yet played shows no score",
         kEasy,
         {{{7}}, {{10}}, {{}}},
         -1,
         true,
         "ooo-------",
         {u"7/10", u"10/10", u"", u""},
         {u"1", u"2", u"3", u"4"}},
        {"easy without numbers: closed tiles show none",
         kEasy,
         {{{3, 4}}, {{}}},
         -1,
         false,
         "oo--------",
         {u"7/10", u"", u""},
         {u"1", u"2", u"", u""}},
        {"hard after levels 1 to 3: tiles 1 and 4",
         kHard,
         {{{5}}, {{6}}, {{7}}, {{}}},
         2,
         true,
         "o--o------",
         {u"5/10", u"6/10", u"7/10", u"", u""},
         {u"1", u"2", u"3", u"4", u"5"}},
        {"hard without numbers",
         kHard,
         {{{5}}, {{6}}, {{7}}, {{}}},
         2,
         false,
         "o--o------",
         {},
         {u"1", u"", u"", u"4", u""}},
        {"hard before any level ended: the records decide", kHard, {{{}}, {{}}}, -1, true, "oo--------", {}, {}},
        {"no record: every tile open, no scores", kEasy, {}, -1, false, "oooooooooo", {u"", u""}, {u"1", u"10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty case list means no record at all. Record cannot express that, because it always
        // leaves a record in place.
        if (c.levels.empty()) {
            Player().SetDifficulty(c.difficulty);
            // The player's pack list is emptied so no record of the pack exists, and every tile
            // then opens.
            Player().GetPackList(2).clear();
        } else {
            Record(c.difficulty, c.levels, c.lastLevel);
        }
        // The show-number flag is forced on all ten tiles, overriding the pack's own rule. It is
        // set before the screen opens so the tiles are drawn with it.
        for (int i = 0; i < 10; ++i) Tile(i).SetShowNumber(c.showNumber);
        OpenLevels();
        for (int i = 0; i < 10; ++i) {
            VCGuiRoot* gui = Tile(i).GetGui();
            // Control 1 of a tile is enabled exactly when the tile is open.
            EXPECT_EQ(gui->FindById(1)->IsEnabled(), c.open[i] == 'o') << "tile " << i + 1;
        }
        for (size_t i = 0; i < c.scores.size(); ++i)
            EXPECT_EQ(Label(Tile(int(i)).GetGui(), 3), c.scores[i]) << "tile " << i + 1;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            // For example, numbers {u"1", u"10"} check tile 0's label against "1" and tile 9's
            // against "10".
            const int tile = c.numbers.size() == 2 && i == 1 ? 9 : int(i);
            EXPECT_EQ(Label(Tile(tile).GetGui(), 2), c.numbers[i]) << "tile " << tile + 1;
        }
        // The window is hidden and two frames are run, so the next case shows a hidden window
        // afresh.
        Windows().Hide("levels", true);
        Frames(2);
    }
}

// Values at the int limit: every total shown is held there, as the stored ones are.
TEST_F(LevelsScreen, TotalsOfValuesAtTheIntLimitShowHeld) {
    StartGame();
    // The first level's values sum to three times INT32_MAX, which does not fit an int32_t.
    Record(kEasy, {{{INT32_MAX, INT32_MAX, INT32_MAX}}, {{INT32_MAX}}});
    OpenLevels();
    EXPECT_EQ(Label(Tile(0).GetGui(), 3), u"2147483647/10");
    EXPECT_EQ(Label(Tile(1).GetGui(), 3), u"2147483647/10");
    // Label 4 is the pack total, here INT32_MAX plus INT32_MAX, shown held at the limit too.
    EXPECT_EQ(Label(Levels().GetGui(), 4), u"2147483647");
}

TEST_F(LevelsScreen, BowlingTilesShowTheFrames) {
    StartGame(true);
    // The values are the frame's throws: 10 is a strike, 7 and 3 a spare, 4 and 5 an open frame
    // and 0 and 0 a gutter frame. The empty entry is an open level not yet bowled.
    Record(kEasy, {{{10}}, {{7, 3}}, {{4, 5}}, {{0, 0}}, {{}}});
    OpenLevels();
    EXPECT_EQ(Label(Tile(0).GetGui(), 3), u"X");
    // Throws apart by a blank, so "/" only ever marks a spare.
    EXPECT_EQ(Label(Tile(1).GetGui(), 3), u"7 /");
    EXPECT_EQ(Label(Tile(2).GetGui(), 3), u"4 5");
    EXPECT_EQ(Label(Tile(3).GetGui(), 3), u"0 0") << "a gutter frame is bowled";
    EXPECT_EQ(Label(Tile(4).GetGui(), 3), u"");
}

// ---------------------------------------------------------------- clicks

TEST_F(LevelsScreen, ClicksStartOnlyWhatTheRulesAllow) {
    // Each case has its own game, since a click that starts a level leaves the menu behind.
    struct Case {
        const char* name;
        int32_t difficulty;
        std::vector<Level> levels;
        int32_t lastLevel;
        int tile;     // 0-based
        bool starts;  // the tile's level starts
        bool asks;    // "levels_confirm_from_begin" shows
    } const cases[] = {
        {"easy: a played level replays", kEasy, {{{7}}, {{8}}, {{}}}, -1, 1, true, false},
        {"easy: the open level", kEasy, {{{7}}, {{8}}, {{}}}, -1, 2, true, false},
        {"easy: no record, nothing", kEasy, {{{7}}, {{8}}, {{}}}, -1, 3, false, false},
        {"hard: the level after the last", kHard, {{{5}}, {{6}}, {{7}}, {{}}}, 2, 3, true, false},
        {"hard: an earlier level, nothing", kHard, {{{5}}, {{6}}, {{7}}, {{}}}, 2, 1, false, false},
        {"hard: level 1 with later records asks", kHard, {{{5}}, {{6}}, {{7}}, {{}}}, 2, 0, false, true},
        {"hard: level 1 alone starts at once", kHard, {{{}}}, -1, 0, true, false},
        {"hard: no last level yet, level 2 refused", kHard, {{{}}, {{}}}, -1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        Record(c.difficulty, c.levels, c.lastLevel);
        OpenLevels();
        // For example, tile 3 is clicked at (232 + 3 × 140, 230) = (652, 230).
        ClickAt(TileCentre(c.tile));
        EXPECT_EQ(LevelStarted(), c.starts);
        EXPECT_EQ(Visible("levels_confirm_from_begin"), c.asks);
        if (c.starts) {
            // The tile's 0-based index is the level index the pack manager reports.
            EXPECT_EQ(Packs().GetCurrentLevelIndex(), c.tile);
            EXPECT_FALSE(Visible("levels"));
        } else {
            EXPECT_TRUE(Visible("levels"));
        }
        // The game is stopped so the next case's StartGame begins fresh.
        Stop();
    }
}

TEST_F(LevelsScreen, RestartingThePackAsksAndYesStartsLevelOneAfresh) {
    StartGame();
    // In hard mode level 3 ended, so level 4 is open and level 1 would restart the pack.
    Record(kHard, {{{5}}, {{6}}, {{7}}, {{}}}, 2);
    OpenLevels();

    ClickAt(TileCentre(0));
    ASSERT_TRUE(Visible("levels_confirm_from_begin"));
    // No closes the popup and leaves the record as it was, with all four levels.
    ClickAt(kConfirmNo);
    EXPECT_FALSE(Visible("levels_confirm_from_begin"));
    EXPECT_FALSE(LevelStarted());
    EXPECT_EQ(Packs().GetCurrentPackProgress()->levels.size(), 4u);
    EXPECT_TRUE(Visible("levels"));

    ClickAt(TileCentre(0));
    ASSERT_TRUE(Visible("levels_confirm_from_begin"));
    // Yes starts level 1 without the fade: the black screen never shows.
    MoveTo(kConfirmYes);
    Frames(2);
    Press(kConfirmYes);
    Release(kConfirmYes);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Windows().FindVisible(gcGameGlobals::kBlackScreenName), nullptr) << "frame " << i;
        Frames(1);
    }
    EXPECT_TRUE(LevelStarted());
    EXPECT_EQ(Packs().GetCurrentLevelIndex(), 0);
    const gcPackProgress* record = Packs().GetCurrentPackProgress();
    // Yes has reset the record to a single open level with no values.
    ASSERT_EQ(record->levels.size(), 1u);
    EXPECT_TRUE(record->levels[0].is_open);
    EXPECT_TRUE(record->levels[0].progress.empty());
    EXPECT_FALSE(Visible("levels"));
}

TEST_F(LevelsScreen, ALevelThatCannotLoadIsReportedAndTheScreenComesBack) {
    StartGame();
    Record(kEasy, {{{7}}, {{}}});
    // Emptying level 2's file makes its load fail. The reported name is then just the pack's
    // folder followed by nothing.
    Packs().GetPack(0)->levels[1].file.clear();
    std::vector<std::string> messages;
    // Each message's text is kept and its first argument ignored, so the number of messages shown
    // can be counted.
    SetMessageCapture([&](const std::string&, const std::string& text) { messages.push_back(text); });
    OpenLevels();
    ClickAt(TileCentre(1));
    // The capture is removed right after the click, so only that click's messages are counted.
    SetMessageCapture(nullptr);
    EXPECT_FALSE(LevelStarted());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The level \"Pack01/\" cannot be loaded: there is no such file.");
    EXPECT_TRUE(Visible("levels"));
    // A failed load leaves no black screen over the levels.
    EXPECT_FALSE(Visible("window_black_screen"));
    // The screen still works: another tile starts its level.
    ClickAt(TileCentre(0));
    EXPECT_TRUE(LevelStarted());
}

TEST_F(LevelsScreen, BackFadesToThePacks) {
    StartGame();
    Record(kEasy, {{{7}}, {{}}});
    OpenLevels();
    // The levels screen shows without the menu background; Back brings it back along with the
    // packs.
    EXPECT_FALSE(Visible("window_background"));
    ClickAt(kBack);
    EXPECT_FALSE(Visible("levels"));
    EXPECT_TRUE(Visible("window_background"));
    EXPECT_TRUE(Visible("packs"));
    EXPECT_FALSE(Visible("window_black_screen"));
    EXPECT_FALSE(LevelStarted());
}

// ---------------------------------------------------------------- by input from the packs

TEST_F(LevelsScreen, ReachedFromThePacksTakesNoClickUntilTheFadeEndsAndLeadsBack) {
    StartGame();
    Record(kEasy, {{{7}}, {{}}});
    // Title control 1 leads to the mode screen and mode control 2, Easy, to the packs, as the mode
    // screen's own tests show.
    ShowTitle();
    ClickControl("title", 1);
    ClickControl("mode_select", 2);
    ASSERT_TRUE(Visible("packs"));
    auto& packs = dynamic_cast<gcWindow_Pack&>(*Windows().FindLoaded("packs"));
    VS_POINTi packTile;
    // The point is the centre of control 1 on the first pack's tile, which leads to the first
    // pack's levels.
    ASSERT_TRUE(WidgetCentre(packs.GetPages()->GetItems().at(0)->GetGui()->FindById(1), packTile));

    // The pack's tile fades to the levels; while the black screen fades out a click starts nothing.
    MoveTo(packTile);
    Frames(2);
    Press(packTile);
    // One frame runs between press and release so the press registers before the release.
    Frames(1);
    Release(packTile);
    VCWindow* black = nullptr;
    // Up to 40 frames are waited for, until the levels are shown, their animation is over and the
    // black screen is fading out. The click below lands in that window of time.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        black = Windows().FindVisible(gcGameGlobals::kBlackScreenName);
        if (Visible("levels") && !Levels().IsAnimating() && black && black->IsHiding()) break;
    }
    // The loop ran out without reaching that state, so the click below would test nothing.
    ASSERT_TRUE(black && black->IsHiding()) << "the black screen does not fade out over the levels";
    const VS_POINTi tile = TileCentre(0);
    MoveTo(tile);
    Press(tile);
    Release(tile);
    // Forty frames let the fade finish. Level 1 is open in easy mode, so only the fade can have
    // kept the click from starting it.
    Frames(40);
    EXPECT_FALSE(LevelStarted());
    EXPECT_TRUE(Visible("levels"));
    EXPECT_FALSE(Visible(gcGameGlobals::kBlackScreenName));
    EXPECT_FALSE(Visible("packs"));
    EXPECT_FALSE(Visible("window_background"));
    // The pack tile selected the first pack.
    EXPECT_EQ(Packs().GetCurrentPackName(), kPack);

    // Back leads to the packs over the menu background, as the packs had them.
    ClickControl("levels", 1);
    EXPECT_FALSE(Visible("levels"));
    EXPECT_TRUE(Visible("packs"));
    EXPECT_TRUE(Visible("window_background"));
    EXPECT_FALSE(Visible("title"));
    EXPECT_FALSE(Visible(gcGameGlobals::kBlackScreenName));

    // And again: now a click on an open tile starts its level.
    ClickAt(packTile);
    ASSERT_TRUE(Visible("levels"));
    // Tile 2 is open but unplayed, so it starts, and the pack manager reports level index 1.
    ClickAt(TileCentre(1));
    EXPECT_TRUE(LevelStarted());
    EXPECT_EQ(Packs().GetCurrentLevelIndex(), 1);
    EXPECT_FALSE(Visible("levels"));
    EXPECT_FALSE(Visible(gcGameGlobals::kBlackScreenName));
}

// ---------------------------------------------------------------- window

TEST_F(LevelsScreen, ShowsThePacksTitleScoreAndTable) {
    StartGame();
    Record(kEasy, {{{7}}, {{10}}, {{}}});
    OpenLevels();
    EXPECT_EQ(Label(Levels().GetGui(), 2), u"Green Meadow");
    // The score label holds the sum of the record's values, 7 + 10 = 17.
    EXPECT_EQ(Label(Levels().GetGui(), 4), u"17");
    ASSERT_NE(Levels().GetBackground(), nullptr);
    EXPECT_EQ(Levels().GetBackground()->GetFileName(), Packs().GetPack(0)->GetBackground());
    EXPECT_EQ(Levels().GetLevelPages(), Packs().GetPack(0)->GetLevelPages());
    EXPECT_TRUE(Levels().GetLevelPages()->IsActive());

    // Another pack replaces the tiles and the table; the first pack's tiles leave the window and
    // keep no textures, also when the window was put to sleep as a level started.
    Windows().Hide("levels", true);
    Frames(2);
    EXPECT_FALSE(Packs().GetPack(0)->GetLevelPages()->IsActive());
    // The window is deactivated as it is when a level starts.
    Levels().Deactivate(true);
    // Selecting pack 1 before the next show makes the window swap to that pack's pages.
    Packs().SelectPack(1);
    Windows().Show("levels", false);
    Frames();
    EXPECT_EQ(Levels().GetLevelPages(), Packs().GetPack(1)->GetLevelPages());
    // The first pack's pages are detached from the window as well as inactive.
    EXPECT_EQ(Packs().GetPack(0)->GetLevelPages()->GetShownBy(), nullptr);
    EXPECT_FALSE(Packs().GetPack(0)->GetLevelPages()->IsActive());
    EXPECT_TRUE(Packs().GetPack(1)->GetLevelPages()->IsActive());
    EXPECT_EQ(Levels().GetBackground()->GetFileName(), Packs().GetPack(1)->GetBackground());
    EXPECT_EQ(Label(Levels().GetGui(), 2), u"Blue Harbour");
}

TEST_F(LevelsScreen, AVisibleBackgroundStaysTheWindowsOwn) {
    StartGame();
    pugi::xml_document description;
    // This window is built from a description of its own rather than from the shipped data.
    // background_visible is on, with its own background file.
    ASSERT_TRUE(description.load_string(
        R"(<window _type="SG_WINDOW_LEVEL" _name="levels_own_table"><background>data/share/image/gui black.png</background>
           <settings background_visible="true"/><GUI/></window>)"));
    // The unique_ptr owns the window, so the reset below destroys it.
    std::unique_ptr<VCWindow> window(CreateGameWindow(description));
    auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(window.get());
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(levels->IsBackgroundVisible());
    Packs().SelectPack(0);
    // ShowPack fills the window from the selected pack without going through the window list.
    levels->ShowPack();
    // The window keeps its own background instead of taking the pack's.
    EXPECT_EQ(levels->GetBackground()->GetFileName(), "data/share/image/gui black.png");
    EXPECT_EQ(levels->GetLevelPages(), Packs().GetPack(0)->GetLevelPages());
    // The pack's tiles leave this window with it; the shipped screen can still show them.
    window.reset();
    EXPECT_EQ(Packs().GetPack(0)->GetLevelPages()->GetShownBy(), nullptr);
    // OpenLevels asserts that the shipped levels window shows, with the pages the destroyed window
    // had held.
    OpenLevels();
}

// ---------------------------------------------------------------- score rows

TEST_F(LevelsScreen, ScoreRowsShowValuesAndResults) {
    // These are five rows with labels 1 to 3. The fifth has no level attribute and reads as level
    // "0" in the plain case.
    pugi::xml_document rows;
    ASSERT_TRUE(rows.load_string(R"(<rows>
        <row level="1" spaces="/"><GUI><WLABEL ID="1" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="2" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="3" FONT="f" FONT_TEXTURE="t"/></GUI></row>
        <row level="2" spaces="/"><GUI><WLABEL ID="1" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="2" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="3" FONT="f" FONT_TEXTURE="t"/></GUI></row>
        <row level="3" spaces="/"><GUI><WLABEL ID="1" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="2" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="3" FONT="f" FONT_TEXTURE="t"/></GUI></row>
        <row level="4" spaces="/"><GUI><WLABEL ID="1" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="2" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="3" FONT="f" FONT_TEXTURE="t"/></GUI></row>
        <row spaces="/"><GUI><WLABEL ID="1" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="2" FONT="f" FONT_TEXTURE="t"/><WLABEL ID="3" FONT="f" FONT_TEXTURE="t"/></GUI></row>
    </rows>)"));
    struct Row {
        const char16_t* level;
        const char16_t* values;
        const char16_t* result;
    };
    struct Case {
        const char* name;
        bool bowling;
        std::vector<Level> levels;
        // Each row gives labels 1, 2 and 3 in order. In the bowling case the results run on: a
        // strike of 10 plus the next throws 7 and 3 makes 20, the spare plus the next throw 4 adds
        // 14 for 34, and 4 and 5 add 9 for 43.
        std::vector<Row> rows;
    } const cases[] = {
        {"plain: the special cards removed over the level's, as on its tile; played with nothing removed "
         "is played; an open level not yet played shows nothing",
         false,
         {{{3, 4}}, {{10}}, {{0, 0}}, {{}}},
         {{u"1", u"7/10", u"7"}, {u"2", u"10/10", u"10"}, {u"3", u"0/10", u"0"}, {u"4", u"", u"-"}, {u"0", u"", u"-"}}},
        {"bowling: separators become blanks, a spare's mark stays, results run on; frames not yet played are "
         "blank",
         true,
         {{{10}}, {{7, 3}}, {{4, 5}}, {{}}},
         {{u"1", u"X", u"20"}, {u"2", u"7 /", u"34"}, {u"3", u"4 5", u"43"}, {u"4", u"", u""}, {u"0", u"", u""}}},
        {"bowling: a gutter frame is a bowled frame",
         true,
         {{{10}}, {{0, 0}}, {{}}},
         {{u"1", u"X", u"10"}, {u"2", u"0 0", u"10"}, {u"3", u"", u""}}},
        {"bowling: the tenth frame's spare and bonus throw", true, {{{7, 3, 5}}}, {{u"1", u"7 / 5", u"15"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame(c.bowling);
        gcPackProgress& record = Record(kEasy, c.levels);
        int index = 0;
        for (pugi::xml_node element : rows.document_element().children()) {
            // The index is passed along with the element, and the same index picks the expected
            // row.
            gLevel_Score_Item row(element, index);
            // The row is filled once with no record, then with the record, so the same row object
            // is checked in both states.
            row.Fill(nullptr, Packs().GetPack(0));  // nothing without a record
            EXPECT_EQ(Label(row.GetGui(), 2), u"");
            row.Fill(&record, Packs().GetPack(0));
            // Rows past the case's list are filled but not checked.
            if (size_t(index) < c.rows.size()) {
                const Row& want = c.rows[size_t(index)];
                EXPECT_EQ(Label(row.GetGui(), 1), want.level) << "row " << index;
                EXPECT_EQ(Label(row.GetGui(), 2), want.values) << "row " << index;
                EXPECT_EQ(Label(row.GetGui(), 3), want.result) << "row " << index;
            }
            ++index;
        }
        // Each case starts its own game with its own rules, so the game is stopped first.
        Stop();
    }
}

TEST_F(LevelsScreen, ShippedRowsFollowTheRecordOfTheShownPack) {
    // These are bowling rules on the shipped rows.
    StartGame(true);
    Record(kEasy, {{{10}}, {{7, 3}}, {{}}});
    OpenLevels();
    const auto& rows = Levels().GetScorePages()->GetItems();
    EXPECT_EQ(Label(rows[0]->GetGui(), 2), u"X");
    EXPECT_EQ(Label(rows[1]->GetGui(), 2), u"7 /");
    // The strike scores 10 + 7 + 3 = 20 and the spare 7 + 3 with no next throw yet scores 10, so
    // the row reads 30.
    EXPECT_EQ(Label(rows[1]->GetGui(), 3), u"30");
    EXPECT_EQ(Label(rows[2]->GetGui(), 3), u"") << "a frame not yet played has no running total";
    // The tenth row carries level number 10 whatever the record holds.
    EXPECT_EQ(Label(rows[9]->GetGui(), 1), u"10");
}

// The shipped rows part a bowling frame's throws by blanks; a plain level's result reads as on its
// tile, never as throws.
TEST_F(LevelsScreen, ShippedRowsOfThePlainRulesShowTheLevelsResult) {
    StartGame(false);
    Record(kEasy, {{{10}}, {{0, 0}}, {{3, 4}}, {{}}});
    OpenLevels();
    const auto& rows = Levels().GetScorePages()->GetItems();
    // For each of the first three levels, the row's values label equals the tile's score label.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Label(rows[size_t(i)]->GetGui(), 2), Label(Tile(i).GetGui(), 3)) << i;
    EXPECT_EQ(Label(rows[0]->GetGui(), 2), u"10/10");
    EXPECT_EQ(Label(rows[1]->GetGui(), 2), u"0/10");
    EXPECT_EQ(Label(rows[1]->GetGui(), 3), u"0");
    EXPECT_EQ(Label(rows[2]->GetGui(), 2), u"7/10");
    EXPECT_EQ(Label(rows[3]->GetGui(), 2), u"");
    // An open level not yet played shows no values and a result of "-".
    EXPECT_EQ(Label(rows[3]->GetGui(), 3), u"-");
}

// ---------------------------------------------------------------- pictures

// The tests that draw the screen.
class LevelsScreenPixelTest : public LevelsScreen {};

TEST_F(LevelsScreenPixelTest, ScreenshotsShowOpenAndClosedTiles) {
    // The generated tile strip: its normal and disabled frames, 120 wide each.
    VNT::VCImage strip;
    ASSERT_TRUE(
        VNT::VCImage::DecodeFile(std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/image/gui/level_tile.png", strip));
    auto texel = [&](int frame, VS_POINTi at) {
        // Each frame is 120 wide with its centre at 60, 60, and pixels are 4 bytes. For example,
        // texel(0, kTileFace) reads column 60 − 44 = 16 on row 60.
        const uint8_t* p = &strip.pixels[size_t((60 + at.y) * strip.width + frame * 120 + 60 + at.x) * 4];
        return Pixel{p[0], p[1], p[2]};
    };
    // Frame 4 is used as the closed tile's face.
    const Pixel openFace = texel(0, kTileFace), closedFace = texel(4, kTileFace);
    // These guards make the open and closed faces far enough apart that the comparison below can
    // tell them apart.
    ASSERT_GT(openFace.Saturation(), 40);
    ASSERT_LT(closedFace.Saturation(), 25);

    struct Shot {
        const char* file;
        int32_t difficulty;
        std::vector<Level> levels;
        int32_t lastLevel;
        const char* open;
    } const shots[] = {
        {"levels_easy.png", kEasy, {{{7}}, {{10}}, {{4}}, {{}}}, -1, "oooo------"},
        {"levels_hard.png", kHard, {{{5}}, {{6}}, {{7}}, {{}}}, 2, "o--o------"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        StartGame();
        Record(s.difficulty, s.levels, s.lastLevel);
        OpenLevels();
        // The screen is drawn and saved before reading pixels, so a failure leaves a picture to
        // look at.
        DrawScreen();
        SaveScreen(s.file);
        for (int i = 0; i < 10; ++i) {
            const VS_POINTi c = TileCentre(i);
            // The screen is sampled at the same offset from the tile centre as the strip texel.
            const Pixel got = At(c.x + kTileFace.x, c.y + kTileFace.y);
            const Pixel want = s.open[i] == 'o' ? openFace : closedFace;
            // Each channel may differ by up to 24 from the strip's face.
            EXPECT_NEAR(got.r, want.r, 24) << "tile " << i + 1;
            EXPECT_NEAR(got.g, want.g, 24) << "tile " << i + 1;
            EXPECT_NEAR(got.b, want.b, 24) << "tile " << i + 1;
        }
        Stop();
    }
}

// Values at the int limit, as a hand-edited profile may hold, stay on their tiles, rows and the
// pack's score panel: around them the screen is drawn as with small values.
TEST_F(LevelsScreenPixelTest, ValuesAtTheIntLimitStayOnTheirTilesAndRows) {
    // The lambda returns the fixture's pixels by value, a deduced std::vector<uint8_t>. Each shot
    // therefore keeps its own picture after Stop.
    auto shoot = [&](int32_t value, const char* file) {
        StartGame();
        // All ten levels get three equal values, so every tile and row has a value.
        Record(kEasy, std::vector<Level>(10, Level{std::vector<int32_t>{value, value, value}}));
        OpenLevels();
        DrawScreen();
        SaveScreen(file);
        Stop();
        return pixels;
    };
    const std::vector<uint8_t> small = shoot(1, "levels_small_values.png");
    const std::vector<uint8_t> held = shoot(INT32_MAX, "levels_values_at_the_limit.png");
    // The drawn parts of the tiles (112 of 120), the score rows (72 of 88, 6 apart from 45, 588 to
    // 692) and the pack's score panel (256 x 104 at 512, 482).
    auto onAPicture = [](int x, int y) {
        for (int i = 0; i < 10; ++i) {
            const VS_POINTi c = TileCentre(i);
            // A tile's drawn area is 112 wide, half 56 either side of its centre.
            if (std::abs(x - c.x) < 56 && std::abs(y - c.y) < 56) return true;
            // Row i is centred at 89 + 94 × i, so row 1 is at 183. Its drawn part is 72 wide, half
            // 36 either side.
            const int rowCentre = 45 + 44 + i * 94;
            if (std::abs(x - rowCentre) < 36 && y >= 588 && y < 692) return true;
        }
        // The panel is 256 × 104 around (512, 482), half 128 by half 52.
        return std::abs(x - 512) < 128 && std::abs(y - 482) < 52;
    };
    int spilt = 0;
    // Rows 150 to 739 of the 1024-wide screen are scanned, skipping every point on a tile, row or
    // panel.
    for (int y = 150; y < 740; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (onAPicture(x, y)) continue;
            const size_t at = (size_t(y) * 1024 + size_t(x)) * 4;
            // Only red, green and blue are compared, and alpha is ignored.
            spilt += small[at] != held[at] || small[at + 1] != held[at + 1] || small[at + 2] != held[at + 2];
        }
    EXPECT_EQ(spilt, 0) << "pixels of a value off its tile, row or panel";
}

}  // namespace
