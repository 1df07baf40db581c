// The mode screen on the shipped data: scores, easy and hard, the hard-mode lock and its popup,
// the back button and the tutorial's control locks.
#include <gtest/gtest.h>

#include <string>

#include "app/PlayerSolitaire.h"
#include "app/Tutorial.h"
#include "app/TutorialObject.h"
#include "core/EventDispatcher.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "screens/GameModeWindow.h"
#include "screens_fixture.h"

namespace {

// Mode returns null when the loaded "mode_select" window is not of the mode class.
class ModeScreen : public screenstest::ScreensFixture {
protected:
    SG_WINDOW_GAME_MODE* Mode() { return dynamic_cast<SG_WINDOW_GAME_MODE*>(Windows().FindLoaded("mode_select")); }
    // The label is not null-checked, so it must only be called with ids known to be labels on this
    // screen.
    std::u16string Label(int32_t id) {
        return dynamic_cast<VNT::VC_GUI_WLABEL*>(Mode()->GetGui()->FindById(id))->GetTextW();
    }
    // The tutorial is marked passed before the title shows, and title control 1 then leads to the
    // mode screen.
    void OpenMode() {
        gcGameGlobals::GetCurrentPlayer()->SetPassedTutorial(true);
        ShowTitle();
        Click("title", 1);
    }
};

TEST_F(ModeScreen, PlayLeadsHereWithTheScoresOfBothModes) {
    Start(true);
    OpenMode();
    ASSERT_NE(Mode(), nullptr);
    EXPECT_TRUE(Visible("mode_select"));
    EXPECT_FALSE(Visible("title"));
    EXPECT_EQ(Label(4), u"Score: 0");
    EXPECT_EQ(Label(5), u"Score: 0");
    // No control has id 0 on this screen.
    EXPECT_EQ(Windows().FindLoaded("mode_select")->GetGui()->FindById(0), nullptr);
}

TEST_F(ModeScreen, BackLeadsToTheMainMenu) {
    Start(true);
    OpenMode();
    Click("mode_select", 1);
    EXPECT_FALSE(Visible("mode_select"));
    EXPECT_TRUE(Visible("title"));
    // Back sets the window's back flag, while Easy leaves it unset.
    EXPECT_TRUE(Mode()->GetBackFlag());
}

TEST_F(ModeScreen, EasySetsTheDifficultyAndLeavesTowardsThePacks) {
    Start(true);
    gcGameGlobals::GetCurrentPlayer()->SetDifficulty(1);
    OpenMode();
    Click("mode_select", 2);
    EXPECT_EQ(gcGameGlobals::GetCurrentPlayer()->GetDifficulty(), 0);
    EXPECT_FALSE(Visible("mode_select"));
    EXPECT_FALSE(Visible("title"));
    EXPECT_FALSE(Mode()->GetBackFlag());
}

TEST_F(ModeScreen, LockedHardShowsThePopupWhichAnyButtonCloses) {
    Start(true);
    // The hard mode is locked only while the second easy pack is closed, as this precondition
    // requires.
    ASSERT_FALSE(gcGameGlobals::GetCurrentPlayer()->IsSecondEasyPackOpen());
    OpenMode();
    Click("mode_select", 3);
    EXPECT_TRUE(Visible("mode_select_pack_lock"));
    EXPECT_TRUE(Visible("mode_select"));
    // The locked click leaves the difficulty at easy.
    EXPECT_EQ(gcGameGlobals::GetCurrentPlayer()->GetDifficulty(), 0);
    Click("mode_select_pack_lock", 3);
    EXPECT_FALSE(Visible("mode_select_pack_lock"));
    EXPECT_TRUE(Visible("mode_select"));
}

TEST_F(ModeScreen, TutorialStepLocksOnlyThisWindowsControls) {
    Start(true);
    OpenMode();
    VCTutorialStep step;
    // Entries read as window name and control id. Only those naming mode_select and an existing id
    // touch this window, so id 99 changes nothing.
    step.disable_gui = {"mode_select.3", "mode_select_pack_lock.3", "packs.1", "mode_select.99"};
    VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher();
    events->FireTutorialStep(gcTutorialObject::kEventStepBegin, false, &step);
    VCGuiRoot* gui = Mode()->GetGui();
    EXPECT_FALSE(gui->FindById(3)->IsEnabled());
    EXPECT_TRUE(gui->FindById(2)->IsEnabled());
    EXPECT_TRUE(gui->FindById(1)->IsEnabled());
    // Ending the step enables the controls it had disabled.
    events->FireTutorialStep(gcTutorialObject::kEventStepDone, false, &step);
    EXPECT_TRUE(gui->FindById(3)->IsEnabled());
}

}  // namespace
