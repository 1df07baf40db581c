// The pause window and its confirmations on the shipped data over a running level, driven through
// the message pump: what each button does to the level, answers no and yes, a missing
// confirmation, a level started by its path, and the pause after a finished level. Also the message
// template of the confirmation with an argument. Pictures go below the build folder (art/screens).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "app/PackManager.h"
#include "core/Application.h"
#include "core/PropertyMap.h"
#include "gui/widgets/Label.h"
#include "level_screens_fixture.h"
#include "model/AddDeck.h"
#include "screens/ConfirmExWindow.h"
#include "screens/OptionsWindow.h"
#include "screens/PauseWindow.h"
#include "screens/WindowFactory.h"

namespace {

using screenstest::Pixel;

class PauseScreen : public screenstest::LevelScreensFixture {
protected:
    void TearDown() override {
        delete CommandLineMap;
        CommandLineMap = nullptr;
        LevelScreensFixture::TearDown();
    }
    // The level runs with one card taken from the stock; the pause window is up.
    void StartPaused() {
        StartGame();
        StartLevel(0);
        game->HandleCommand("level_take_from_add_deck");
        GameFrames();
        stockLeft = Stock();
        ClickHudPause();
        ASSERT_TRUE(Visible("gameplay_pause"));
        ASSERT_EQ(Gameplay().GetPauseCount(), 1);
    }
    size_t Stock() { return Gameplay().GetBoard().GetAddDeck().Stock().Size(); }
    // The level has been dealt again: the stock is full once more.
    bool Restarted() { return Stock() > stockLeft; }
    SG_WINDOW_PAUSE* Pause() { return dynamic_cast<SG_WINDOW_PAUSE*>(Windows().FindLoaded("gameplay_pause")); }

    size_t stockLeft = 0;
};

// Where each button leads, with the answer given to its confirmation.
TEST_F(PauseScreen, EachButtonReachesTheLevelOnceHidden) {
    enum Answer { kNone, kYes, kNo, kClose };
    const struct {
        int32_t button;
        Answer answer;
        const char* confirmation;
        bool pauseShown;     // after the answer
        int32_t pauseCount;  // after the answer
        bool restarted;      // the level was dealt again
        bool levelLoaded;    // the level is still running
        const char* screen;  // the screen shown after the answer
    } cases[] = {
        {1, kNone, nullptr, false, 0, false, true, nullptr},
        {2, kYes, "gameplay_restart_confirm", false, 0, true, true, nullptr},
        {2, kNo, "gameplay_restart_confirm", true, 1, false, true, nullptr},
        {2, kClose, "gameplay_restart_confirm", true, 1, false, true, nullptr},
        {3, kNone, nullptr, true, 1, false, true, "options"},
        {4, kYes, "gameplay_levels_confirm", false, 0, false, false, "levels"},
        {4, kNo, "gameplay_levels_confirm", true, 1, false, true, nullptr},
        {5, kYes, "gameplay_menu_confirm", false, 0, false, false, "title"},
        {5, kNo, "gameplay_menu_confirm", true, 1, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " answer " << c.answer);
        StartPaused();
        ClickControl("gameplay_pause", c.button);
        EXPECT_EQ(Pause()->GetLastButton(), c.button);
        if (c.confirmation) {
            ASSERT_TRUE(Visible(c.confirmation));
            EXPECT_TRUE(Visible("gameplay_pause"));  // asked over the pause window
            EXPECT_EQ(Windows().VisibleStack().front()->GetName(), c.confirmation);
            const int32_t answerButton = c.answer == kYes ? 3 : c.answer == kNo ? 4 : 5;
            ClickControl(c.confirmation, answerButton, 60);
            EXPECT_FALSE(Visible(c.confirmation));
        }
        EXPECT_EQ(Visible("gameplay_pause"), c.pauseShown);
        EXPECT_EQ(Gameplay().GetPauseCount(), c.pauseCount);
        EXPECT_EQ(Gameplay().IsLevelLoaded(), c.levelLoaded);
        if (c.levelLoaded) {
            EXPECT_EQ(Restarted(), c.restarted);
        }
        for (const char* screen : {"options", "levels", "title"})
            EXPECT_EQ(Visible(screen), c.screen && std::string(c.screen) == screen) << screen;
        Stop();
    }
}

// "No" keeps the pressed button: the next hide sends the command of the button pressed then.
TEST_F(PauseScreen, NoThenResumeResumesWithoutRestart) {
    StartPaused();
    ClickControl("gameplay_pause", SG_WINDOW_PAUSE::ID_RESTART);
    ClickControl("gameplay_restart_confirm", 4);
    EXPECT_EQ(Pause()->GetLastButton(), SG_WINDOW_PAUSE::ID_RESTART);
    ClickControl("gameplay_pause", SG_WINDOW_PAUSE::ID_RESUME);
    EXPECT_FALSE(Visible("gameplay_pause"));
    EXPECT_EQ(Gameplay().GetPauseCount(), 0);
    EXPECT_FALSE(Restarted());
    // The level takes input again: the special pair wins it.
    WinSmallLevel();
    EXPECT_TRUE(Gameplay().IsLevelOver());
}

// The options open over the pause window; closing them comes back to it and sends nothing.
TEST_F(PauseScreen, OptionsComeBackToThePause) {
    StartPaused();
    ClickControl("gameplay_pause", SG_WINDOW_PAUSE::ID_OPTIONS);
    ASSERT_TRUE(Visible("options"));
    EXPECT_EQ(Windows().VisibleStack().front()->GetName(), "options");
    for (int32_t close : {SG_WINDOW_OPTIONS::ID_CANCEL, SG_WINDOW_OPTIONS::ID_OK}) {
        ClickControl("options", close);
        EXPECT_FALSE(Visible("options")) << close;
        EXPECT_TRUE(Visible("gameplay_pause")) << close;
        EXPECT_EQ(Gameplay().GetPauseCount(), 1) << close;
        EXPECT_FALSE(Restarted()) << close;
        if (close == SG_WINDOW_OPTIONS::ID_CANCEL) ClickControl("gameplay_pause", SG_WINDOW_PAUSE::ID_OPTIONS);
    }
    EXPECT_TRUE(Gameplay().IsLevelLoaded());
    EXPECT_FALSE(Visible("title"));
    ClickControl("gameplay_pause", SG_WINDOW_PAUSE::ID_RESUME);
    EXPECT_EQ(Gameplay().GetPauseCount(), 0);
}

TEST_F(PauseScreen, PausedLevelIgnoresTheBoard) {
    StartPaused();
    WinSmallLevel();
    EXPECT_FALSE(Gameplay().IsLevelOver());
    EXPECT_FALSE(Gameplay().GetBoard().GetDeck().FindCard(kSpecialA)->IsRemoved());
}

TEST_F(PauseScreen, MissingConfirmationActsAtOnce) {
    StartPaused();
    // The window is there under another name only.
    Windows().FindLoaded("gameplay_restart_confirm")->SetName("gameplay_restart_confirm_gone");
    ClickControl("gameplay_pause", SG_WINDOW_PAUSE::ID_RESTART, 60);
    EXPECT_FALSE(Visible("gameplay_restart_confirm_gone"));
    EXPECT_FALSE(Visible("gameplay_pause"));
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(Gameplay().GetPauseCount(), 0);
}

// A level opened from the command line is left as any level: restart deals it again, the levels
// screen shows its pack, the main menu is the title. Its start changed no pack or level of the
// pack manager.
TEST_F(PauseScreen, LevelByPathIsRestartedAndLeftAsAnyLevel) {
    const struct {
        int32_t button;
        const char* confirmation;
        const char* screen;  // shown after the yes
    } cases[] = {
        {SG_WINDOW_PAUSE::ID_RESTART, "gameplay_restart_confirm", nullptr},
        {SG_WINDOW_PAUSE::ID_LEVELS, "gameplay_levels_confirm", "levels"},
        {SG_WINDOW_PAUSE::ID_MAIN_MENU, "gameplay_menu_confirm", "title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirmation);
        CommandLineMap = new VCPropertyMap;
        CommandLineMap->SetString("level", "Pack01/level_02.xml");
        StartGame();
        ASSERT_TRUE(game->StartLevelFromPath("Pack01/level_02.xml"));
        GameFrames(60);
        const gcPackManager& packs = *gcGameGlobals::GetPackManager();
        EXPECT_EQ(packs.GetCurrentPackName(), "");
        EXPECT_EQ(packs.GetCurrentLevelIndex(), -1);
        game->HandleCommand("level_take_from_add_deck");
        GameFrames();
        stockLeft = Stock();
        ClickHudPause();
        ASSERT_TRUE(Visible("gameplay_pause"));
        ClickControl("gameplay_pause", c.button);
        ASSERT_TRUE(Visible(c.confirmation));
        ClickControl(c.confirmation, 3, 80);
        EXPECT_FALSE(Visible("gameplay_pause"));
        EXPECT_EQ(Gameplay().GetPauseCount(), 0);
        EXPECT_EQ(Gameplay().IsLevelLoaded(), c.screen == nullptr);
        if (!c.screen) {
            EXPECT_TRUE(Restarted());
        }
        for (const char* screen : {"levels", "title"})
            EXPECT_EQ(Visible(screen), c.screen && std::string(c.screen) == screen) << screen;
        // The levels screen shows the pack the level came from.
        if (c.screen && std::string(c.screen) == "levels") {
            EXPECT_EQ(packs.GetCurrentPackName(), kPack);
        }
        Stop();
        delete CommandLineMap;
        CommandLineMap = nullptr;
    }
}

// After a finished level each of the finish panel's ways on leaves a level that the pause window
// pauses: the panel's resumes never push the pause count below zero.
TEST_F(PauseScreen, PausesAgainAfterEachWayOnFromTheFinishPanel) {
    const struct {
        int32_t button;
        const char* way;
    } cases[] = {{1, "next level"}, {2, "restart"}, {3, "levels"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        StartGame();
        StartLevel(0);
        WinSmallLevel();
        WaitShown("gameplay_finish");
        ClickControl("gameplay_finish", c.button, 80);
        EXPECT_FALSE(Visible("gameplay_finish"));
        EXPECT_EQ(Gameplay().GetPauseCount(), 0);
        // Back to level 1 when the panel left the level for the list.
        if (!Gameplay().IsLevelLoaded()) StartLevel(0);
        GameFrames(40);
        ASSERT_TRUE(Gameplay().IsLevelLoaded());
        ASSERT_FALSE(Gameplay().IsLevelOver());
        ClickHudPause();
        EXPECT_TRUE(Visible("gameplay_pause"));
        EXPECT_EQ(Gameplay().GetPauseCount(), 1);
        Stop();
    }
}

// The tests that draw the screen.
using PauseScreenPixelTest = PauseScreen;

TEST_F(PauseScreenPixelTest, PictureOfThePauseAndAConfirmation) {
    StartPaused();
    SavePicture("gameplay_pause");
    // A button's face, and the panel between two buttons.
    const Pixel face = At(Beside(ControlAt("gameplay_pause", 2), -80));
    const Pixel panel = At(VS_POINTi{250, 384});
    EXPECT_GT(face.g, face.r) << "teal";
    EXPECT_GT(panel.b, panel.r) << "navy";
    EXPECT_LT(panel.Brightness(), 100);
    ClickControl("gameplay_pause", SG_WINDOW_PAUSE::ID_MAIN_MENU);
    SavePicture("gameplay_menu_confirm");
    const Pixel yes = At(Beside(ControlAt("gameplay_menu_confirm", 3), -60));
    EXPECT_GT(yes.g, yes.r) << "teal";
}

// ---------------------------------------------------------------- the confirmation with an argument

TEST_F(PauseScreen, ConfirmationArgumentFillsTheFirstTextEachTime) {
    StartGame();
    const char* description = R"(<window _type="SG_WINDOW_CONFIRM_EX" _name="ask_%s"><GUI>%s</GUI></window>)";
    auto* named = dynamic_cast<SG_WINDOW_CONFIRM_EX*>(
        LoadDescription("ask_delete", description,
                        {"delete", (R"(<WLABEL ID="2" TEXT="Delete %s?" )" + std::string(kFont) + "/>").c_str()}));
    ASSERT_NE(named, nullptr);
    ASSERT_NE(named->GetMessageLabel(), nullptr);
    named->SetMessageArg(u"Ann");
    EXPECT_EQ(named->GetMessageLabel()->GetTextW(), u"Delete Ann?");
    named->SetMessageArg(u"Bob");  // from the kept template, not from "Delete Ann?"
    EXPECT_EQ(named->GetMessageLabel()->GetTextW(), u"Delete Bob?");
    // Without label 2 nothing changes.
    auto* bare = dynamic_cast<SG_WINDOW_CONFIRM_EX*>(LoadDescription("ask_bare", description, {"bare", ""}));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetMessageLabel(), nullptr);
    bare->SetMessageArg(u"Ann");
}

}  // namespace
