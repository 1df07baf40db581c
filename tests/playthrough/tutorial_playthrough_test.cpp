// The tutorial played to its end by a new player in each edition that plays, every step seen on
// screen (build/art/playthrough/<edition>/tutorial/), and read back at the next start; the same
// walk at a long and a short frame, since fades must not decide which step comes next.
#include <gtest/gtest.h>

#include <ostream>

#include "app/GameGlobals.h"
#include "app/Tutorial.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Pages.h"
#include "playthrough_fixture.h"
#include "screens/LevelPages.h"
#include "screens/LevelWindow.h"
#include "tutorial_walk.h"
#include "whole_game.h"

namespace {

using namespace playthrough;

class TutorialWalkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TutorialWalkTest, EveryStepToTheEndAndPassedAtTheNextStart) {
    Scratch scratch;
    const fs::path start = MakeStartFolder(scratch.root / "start", GetParam());
    const fs::path shots = fs::path(SOLITAIRE_BUILD_DIR) / "art/playthrough" / GetParam() / "tutorial";
    ASSERT_EQ(RunGame(start, scratch.root, WalkTheTutorial, shots), 0);
    EXPECT_EQ(RunGame(start, scratch.root, TutorialStaysPassed, shots, {}, true), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, TutorialWalkTest, ::testing::Values("standard", "chain", "bowling"),
                         [](const auto& info) { return std::string(info.param); });

// The same walk at 1/20 s and about 1/240 s a frame, in Russian (its pictures under
// build/art/playthrough/<edition>/tutorial_ru_<frame>ms/).
struct FrameCase {
    uint32_t frameMs;
    const char* edition;
    const char* language = "ru";
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.edition << " in " << c.language << " at " << c.frameMs << " ms a frame";
}

std::string CaseName(const FrameCase& c) {
    return std::string(c.edition) + "_" + c.language + "_" + std::to_string(c.frameMs) + "ms";
}

// build/art/playthrough/<edition>/<prefix><language>_<frame>ms/
fs::path ShotsFolder(const FrameCase& c, const std::string& prefix) {
    return fs::path(SOLITAIRE_BUILD_DIR) / "art/playthrough" / c.edition /
           (prefix + c.language + "_" + std::to_string(c.frameMs) + "ms");
}

class TutorialFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TutorialFrameTest, EveryStepToTheEndWhateverTheFrameLength) {
    Scratch scratch;
    const FrameCase c = GetParam();
    const fs::path start = MakeStartFolder(scratch.root / "start", c.edition, c.language);
    const fs::path shots = ShotsFolder(c, "tutorial_");
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [&](GameDriver& d) {
                      GameDriver::frameMs = c.frameMs;
                      WalkTheTutorial(d);
                  },
                  shots),
              0);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, TutorialFrameTest,
                         ::testing::Values(FrameCase{50, "chain"}, FrameCase{4, "bowling"}), [](const auto& info) {
                             return std::string(info.param.edition) + "_" + std::to_string(info.param.frameMs) + "ms";
                         });

// The level's tip leaves with the level: the tutorial's level lost by its stock under the first tip,
// the finish panel shows without it, its Levels button shows the levels screen without the tip, and
// the level dealt again shows it again.
TEST(TutorialLeaveTest, TheLevelsTipDoesNotStayOverTheLevelsScreen) {
    Scratch scratch;
    const fs::path start = MakeStartFolder(scratch.root / "start", "chain");
    const fs::path shots = fs::path(SOLITAIRE_BUILD_DIR) / "art/playthrough/chain/tutorial_left";
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      d.WaitForLoading();
                      d.WaitForWindow("title");
                      VCTutorial& tutorial = *gcGameGlobals::GetTutorial();
                      WholeGame game(d);
                      d.ClickControl("title", 1);
                      d.WaitForWindow("mode_select");
                      auto openFirstLevel = [&](SG_WINDOW_LEVEL* levels) {
                          VCPagesItem* level = levels->GetLevelPages()->GetItems().front();
                          d.ClickWidget(level->GetGui()->FindById(1), "the first level's tile");
                          game.Board().WaitUntil([&] { return tutorial.GetCurrentIndex() == 3; },
                                                 "the level's first tip");
                          game.Board().WaitUntilSettled();
                      };
                      openFirstLevel(game.OpenFirstPack(""));
                      d.Shot("first_tip");
                      game.Board().TakeStockToItsEnd();
                      game.Board().WaitUntil([&] { return d.Visible("gameplay_finish"); }, "the finish panel");
                      d.WaitForWindow("gameplay_finish");
                      d.Expect(tutorial.GetCurrentStep() == nullptr, "no tip of the level over the finish panel");
                      d.Shot("finish_without_tip");
                      d.ClickControl("gameplay_finish", 3);
                      d.WaitForWindow("levels", 900);
                      d.Frames(10);
                      d.Expect(tutorial.GetCurrentStep() == nullptr, "no tip of the level stays over the levels");
                      d.Shot("levels_without_tip");
                      openFirstLevel(dynamic_cast<SG_WINDOW_LEVEL*>(d.Window("levels")));
                      d.Shot("first_tip_again");
                      d.StopLoop();
                  },
                  shots),
              0);
}

// A tip belongs to its screen or its level, whatever the frame length, in both languages (pictures
// under build/art/playthrough/chain/tutorial_tips_<language>_<frame>ms/): the chain edition's
// tutorial level lost by its stock, replayed and lost again, Next; at the next start the levels
// screen's tip, then the second level opened, paused and resumed, then the levels again.
class TutorialTipTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TutorialTipTest, TipsStayWithTheirScreenOrLevel) {
    Scratch scratch;
    const FrameCase c = GetParam();
    const fs::path start = MakeStartFolder(scratch.root / "start", c.edition, c.language);
    const fs::path shots = ShotsFolder(c, "tutorial_tips_");
    auto at = [&](void (*script)(GameDriver&)) {
        return [=](GameDriver& d) {
            GameDriver::frameMs = c.frameMs;
            script(d);
        };
    };
    ASSERT_EQ(RunGame(start, scratch.root, at(LoseTheTutorialsLevelAndGoOn), shots), 0);
    EXPECT_EQ(RunGame(start, scratch.root, at(OpenAnotherLevelUnderTheLevelsTip), shots, {}, true), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, TutorialTipTest,
                         ::testing::Values(FrameCase{20, "chain", "en"}, FrameCase{50, "chain", "ru"},
                                           FrameCase{4, "chain", "ru"}),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
