// The game's screens walked by input alone (pointer events through the message pump and the
// game's hooks, whole-game frames between them): from the title into a level and out by every
// way the pause window and the finish panel offer, the locks that refuse a screen or a level,
// back pressed as soon as a screen takes input, clicks while the black screen fades out, and
// screens that come back after a fade drawn as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PackManager.h"
#include "level_screens_fixture.h"
#include "model/AddDeck.h"
#include "screens/LevelPages.h"
#include "screens/PackWindow.h"

namespace {

using screenstest::Pixel;

class Navigation : public screenstest::LevelScreensFixture {
protected:
    gcPackManager& Packs() { return *gcGameGlobals::GetPackManager(); }
    bool LevelRunning() { return Gameplay().IsLevelLoaded() && !Gameplay().IsLevelOver(); }
    bool BlackScreenUp() { return Windows().FindVisible(gcGameGlobals::kBlackScreenName) != nullptr; }
    size_t Stock() { return Gameplay().GetBoard().GetAddDeck().Stock().Size(); }

    // True once the window is shown, its show has ended and nothing covers it.
    bool TakesInput(const char* window) {
        VCWindow* found = Windows().FindVisible(window);
        return found && !found->IsHiding() && !found->IsAnimating() && !BlackScreenUp();
    }
    // Frames until the window takes input (at most 10 s).
    void WaitForInput(const char* window) {
        for (int i = 0; i < 200 && !TakesInput(window); ++i) GameFrames(1);
        ASSERT_TRUE(TakesInput(window)) << window << " never takes input";
    }
    // Frames until the condition holds (at most 10 s); true when it does.
    template <class Condition>
    bool WaitUntil(Condition condition) {
        for (int i = 0; i < 200 && !condition(); ++i) GameFrames(1);
        return condition();
    }

    // Centre of control 1 of a tile (pack or level) of the paged list.
    VS_POINTi TileAt(VCPages* pages, size_t index) {
        VS_POINTi at{-1, -1};
        EXPECT_NE(pages, nullptr);
        if (!pages || index >= pages->GetItems().size()) return at;
        EXPECT_TRUE(WidgetCentre(pages->GetItems()[index]->GetGui()->FindById(1), at)) << "tile " << index;
        return at;
    }
    VS_POINTi PackTile(size_t index) {
        return TileAt(dynamic_cast<gcWindow_Pack&>(*Windows().FindLoaded("packs")).GetPages(), index);
    }
    VS_POINTi LevelTile(size_t index) { return TileAt(Packs().GetPack(0)->GetLevelPages(), index); }

    // Title -> mode (easy) -> packs -> first pack's levels, each clicked once it takes input.
    void WalkToLevels() {
        WaitForInput("title");
        ClickControl("title", 1);
        WaitForInput("mode_select");
        ClickControl("mode_select", 2);
        WaitForInput("packs");
        ClickAt(PackTile(0));
        WaitForInput("levels");
    }
    void EnterLevel(size_t index) {
        ClickAt(LevelTile(index));
        ASSERT_TRUE(WaitUntil([&] { return LevelRunning() && !BlackScreenUp(); })) << "level " << index;
        GameFrames(40);  // the deal lands
    }
    void Pause() {
        ClickHudPause();
        WaitForInput("gameplay_pause");
        EXPECT_EQ(Gameplay().GetPauseCount(), 1);
    }
    // A pause button whose confirmation is answered (3 yes, 4 no).
    void PauseButtonAnswered(int32_t button, const char* confirmation, int32_t answer) {
        ClickControl("gameplay_pause", button);
        WaitForInput(confirmation);
        ClickControl(confirmation, answer, 60);
    }
    // Wins the small level by its two cards; true when the score popup came up on the way.
    bool WinAndWaitForThePanel() {
        bool popup = false;
        ClickAt(CardAt(kSpecialA), 2);
        ClickAt(CardAt(kSpecialB), 1);
        for (int i = 0; i < 300 && !TakesInput("gameplay_finish"); ++i) {
            popup = popup || Windows().FindVisible("gameplay_score");
            GameFrames(1);
        }
        EXPECT_TRUE(TakesInput("gameplay_finish"));
        return popup;
    }
    // The drawn colours at the points, the pointer away from every control.
    std::vector<Pixel> PixelsAt(const std::vector<VS_POINTi>& points) {
        MoveTo(VS_POINTi{1016, 760});
        GameFrames(10);
        DrawScreen();
        std::vector<Pixel> seen;
        for (VS_POINTi p : points) seen.push_back(At(p));
        return seen;
    }
    static void ExpectSame(const std::vector<Pixel>& a, const std::vector<Pixel>& b, const char* what) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].r, b[i].r, 3) << what << " point " << i;
            EXPECT_NEAR(a[i].g, b[i].g, 3) << what << " point " << i;
            EXPECT_NEAR(a[i].b, b[i].b, 3) << what << " point " << i;
        }
    }
    // Frames until the black screen fades out over the window, then a press and release at the
    // point within that frame, and frames until the black screen has gone.
    void ClickWhileTheBlackScreenFadesOutOver(const char* window, VS_POINTi at) {
        ASSERT_TRUE(WaitUntil([&] {
            VCWindow* black = Windows().FindVisible(gcGameGlobals::kBlackScreenName);
            return black && black->IsHiding() && Windows().FindVisible(window);
        })) << "the black screen never fades out over "
            << window;
        MoveTo(at);
        Press(at);
        Release(at);
        GameFrames(60);
        EXPECT_FALSE(BlackScreenUp());
    }
    void ExpectTitleGroup() {
        for (const char* name : {"window_background", "title", "title_top", "title_logo"})
            EXPECT_TRUE(Visible(name)) << name;
    }
};

TEST_F(Navigation, IntoALevelAndOutByThePauseWindow) {
    StartGame();
    ShowTitle();
    WalkToLevels();
    EXPECT_FALSE(Visible("packs"));
    EnterLevel(0);
    EXPECT_EQ(Packs().GetCurrentLevelIndex(), 0);
    EXPECT_FALSE(Visible("levels"));
    ClickAt(CardAt(kSpecialA), 2);  // one card chosen: a restart deals afresh
    game->GetGameplay();
    const size_t stock = Stock();

    // Restart: no keeps the pause window and the level; yes deals the level again.
    Pause();
    PauseButtonAnswered(2, "gameplay_restart_confirm", 4);
    EXPECT_TRUE(Visible("gameplay_pause"));
    EXPECT_FALSE(Visible("gameplay_restart_confirm"));
    EXPECT_EQ(Gameplay().GetPauseCount(), 1);
    PauseButtonAnswered(2, "gameplay_restart_confirm", 3);
    ASSERT_TRUE(WaitUntil([&] { return !Windows().FindVisible("gameplay_pause") && LevelRunning(); }));
    EXPECT_EQ(Gameplay().GetPauseCount(), 0);
    EXPECT_EQ(Stock(), stock);

    // Levels: the list comes back and the level is closed.
    Pause();
    PauseButtonAnswered(4, "gameplay_levels_confirm", 3);
    WaitForInput("levels");
    EXPECT_FALSE(Gameplay().IsLevelLoaded());

    // Main menu: the whole title group.
    EnterLevel(0);
    Pause();
    PauseButtonAnswered(5, "gameplay_menu_confirm", 3);
    WaitForInput("title");
    ExpectTitleGroup();
    EXPECT_FALSE(Gameplay().IsLevelLoaded());
    EXPECT_FALSE(Visible("gameplay_pause"));
}

TEST_F(Navigation, ThroughTheScorePopupAndTheFinishPanelEachWayOn) {
    StartGame();
    ShowTitle();
    WalkToLevels();
    EnterLevel(0);
    EXPECT_TRUE(WinAndWaitForThePanel()) << "no score popup on the way to the panel";

    // Next level: the pack's second level runs, and the pause window pauses it.
    ClickControl("gameplay_finish", 1);
    ASSERT_TRUE(WaitUntil([&] { return LevelRunning() && !Visible("gameplay_finish"); }));
    GameFrames(60);  // the deal lands
    EXPECT_EQ(Packs().GetCurrentLevelIndex(), 1);
    EXPECT_EQ(Gameplay().GetPauseCount(), 0);
    Pause();
    PauseButtonAnswered(4, "gameplay_levels_confirm", 3);
    WaitForInput("levels");

    // Restart from the panel: the same level again, and the pause window pauses it.
    EnterLevel(0);
    WinAndWaitForThePanel();
    ClickControl("gameplay_finish", 2);
    ASSERT_TRUE(WaitUntil([&] { return LevelRunning() && !Visible("gameplay_finish"); }));
    GameFrames(60);
    EXPECT_EQ(Packs().GetCurrentLevelIndex(), 0);
    EXPECT_EQ(Gameplay().GetPauseCount(), 0);
    Pause();
    ClickControl("gameplay_pause", 1);  // resume
    ASSERT_TRUE(WaitUntil([&] { return !Windows().FindVisible("gameplay_pause"); }));
    EXPECT_EQ(Gameplay().GetPauseCount(), 0);

    // Levels from the panel: the list takes input, and the pause count stays at 0.
    WinAndWaitForThePanel();
    ClickControl("gameplay_finish", 3);
    WaitForInput("levels");
    EXPECT_FALSE(Visible("gameplay_finish"));
    EXPECT_EQ(Gameplay().GetPauseCount(), 0);
    EnterLevel(0);
    Pause();
}

TEST_F(Navigation, LockedHardModePacksAndLevelsAreRefused) {
    StartGame();
    ASSERT_FALSE(Player()->IsSecondEasyPackOpen());
    ShowTitle();
    WaitForInput("title");
    ClickControl("title", 1);
    WaitForInput("mode_select");

    // Hard mode: the lock popup, closed by its button; the mode screen stays.
    ClickControl("mode_select", 3);
    WaitForInput("mode_select_pack_lock");
    EXPECT_FALSE(Windows().FindVisible("packs"));
    ClickControl("mode_select_pack_lock", 3);
    EXPECT_FALSE(Visible("mode_select_pack_lock"));
    EXPECT_TRUE(Visible("mode_select"));
    EXPECT_EQ(Player()->GetDifficulty(), 0);

    // A locked pack: its lock popup, no levels.
    ClickControl("mode_select", 2);
    WaitForInput("packs");
    ClickAt(PackTile(1));
    EXPECT_TRUE(Visible("pack_lock"));
    EXPECT_FALSE(Windows().FindVisible("levels"));
    EXPECT_FALSE(BlackScreenUp());
    ClickControl("pack_lock", 3);
    EXPECT_FALSE(Visible("pack_lock"));
    WaitForInput("packs");

    // A locked level: nothing starts and the list stays.
    ClickAt(PackTile(0));
    WaitForInput("levels");
    ClickAt(LevelTile(5));
    GameFrames(60);
    EXPECT_FALSE(Gameplay().IsLevelLoaded());
    EXPECT_TRUE(TakesInput("levels"));
}

TEST_F(Navigation, BackAsSoonAsAScreenTakesInputBringsBackTheWholeGroup) {
    StartGame();
    ShowTitle();
    WaitForInput("title");
    ClickControl("title", 1, 0);
    WaitForInput("mode_select");
    ClickControl("mode_select", 1, 0);
    WaitForInput("title");
    ExpectTitleGroup();
    ASSERT_TRUE(WaitUntil([&] { return !Windows().FindVisible("mode_select"); }));
    ExpectTitleGroup();

    // From the packs, back leads to the main menu.
    ClickControl("title", 1, 0);
    WaitForInput("mode_select");
    ClickControl("mode_select", 2, 0);
    WaitForInput("packs");
    ClickControl("packs", 1, 0);
    WaitForInput("title");
    ASSERT_TRUE(WaitUntil([&] { return !Windows().FindVisible("packs"); }));
    ExpectTitleGroup();

    // From the levels, back leads to the packs over the menu background.
    WalkToLevels();
    ClickControl("levels", 1, 0);
    WaitForInput("packs");
    ASSERT_TRUE(WaitUntil([&] { return !Windows().FindVisible("levels"); }));
    EXPECT_TRUE(Visible("window_background"));
    EXPECT_TRUE(Visible("packs"));
    EXPECT_FALSE(Visible("title"));
}

// The main menu comes back at once; a screen that led back to it must not still be fading out
// when Play asks for the mode screen again.
TEST_F(Navigation, PlayAsSoonAsTheMainMenuIsBackOpensTheModeScreen) {
    StartGame();
    ShowTitle();
    for (const char* screen : {"mode_select", "packs"}) {
        SCOPED_TRACE(screen);
        WaitForInput("title");
        ClickControl("title", 1, 0);
        WaitForInput("mode_select");
        if (std::string(screen) == "packs") {
            ClickControl("mode_select", 2, 0);
            WaitForInput("packs");
        }
        ClickControl(screen, 1, 0);
        WaitForInput("title");
        ClickControl("title", 1, 0);
        WaitForInput("mode_select");
        ClickControl("mode_select", 1);
    }
}

TEST_F(Navigation, AClickWhileTheBlackScreenFadesOutStartsNothing) {
    StartGame();
    ShowTitle();
    WalkToLevels();
    // Back to the packs through the black screen; a tile clicked while it fades out opens nothing.
    ClickControl("levels", 1, 0);
    ClickWhileTheBlackScreenFadesOutOver("packs", PackTile(0));
    EXPECT_FALSE(Windows().FindVisible("levels"));
    EXPECT_TRUE(TakesInput("packs"));

    // Into the levels; a tile clicked while the black screen fades out starts no level.
    ClickAt(PackTile(0), 0);
    ClickWhileTheBlackScreenFadesOutOver("levels", LevelTile(0));
    EXPECT_FALSE(Gameplay().IsLevelLoaded());
    EXPECT_TRUE(TakesInput("levels"));
}

TEST_F(Navigation, ScreensShownAgainAfterAFadeDrawAsBefore) {
    StartGame();
    ShowTitle();
    WaitForInput("title");
    std::vector<VS_POINTi> titlePoints;
    for (int32_t id = 1; id <= 7; ++id) titlePoints.push_back(ControlAt("title", id));
    const std::vector<Pixel> title = PixelsAt(titlePoints);

    // Hidden by a fade, shown again at once (as the main menu is always shown) by back.
    ClickControl("title", 1);
    WaitForInput("mode_select");
    ClickControl("mode_select", 1);
    WaitForInput("title");
    ExpectSame(title, PixelsAt(titlePoints), "title after the mode screen");

    SavePicture("navigation_title_again");

    // The packs, hidden by the black screen for the levels and shown again by back.
    ClickControl("title", 1);
    WaitForInput("mode_select");
    ClickControl("mode_select", 2);
    WaitForInput("packs");
    const std::vector<VS_POINTi> packPoints = {PackTile(0), PackTile(1), ControlAt("packs", 1)};
    const std::vector<Pixel> packs = PixelsAt(packPoints);
    ClickAt(PackTile(0));
    WaitForInput("levels");
    ClickControl("levels", 1);
    WaitForInput("packs");
    GameFrames(20);
    ExpectSame(packs, PixelsAt(packPoints), "packs after the levels");
}

}  // namespace
