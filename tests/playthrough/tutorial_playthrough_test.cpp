// The tutorial played to its end by a new player in each edition that plays, every step seen on
// screen (build/art/playthrough/<edition>/tutorial/), and read back at the next start; the same
// walk at a long and a short frame, since fades must not decide which step comes next.
#include <gtest/gtest.h>

#include "playthrough_fixture.h"
#include "tutorial_walk.h"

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

// Frame lengths in milliseconds: 1/20 s and about 1/240 s.
class TutorialFrameTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TutorialFrameTest, EveryStepToTheEndWhateverTheFrameLength) {
    Scratch scratch;
    const fs::path start = MakeStartFolder(scratch.root / "start", "standard");
    const uint32_t frame = GetParam();
    EXPECT_EQ(RunGame(start, scratch.root,
                      [frame](GameDriver& d) {
                          GameDriver::frameMs = frame;
                          WalkTheTutorial(d);
                      }),
              0);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, TutorialFrameTest, ::testing::Values(50u, 4u),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

}  // namespace
