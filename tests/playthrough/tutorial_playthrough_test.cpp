// The tutorial played to its end by a new player in each edition that plays, every step seen on
// screen (build/art/playthrough/<edition>/tutorial/), and read back at the next start; the same
// walk at a long and a short frame, since fades must not decide which step comes next.
#include <gtest/gtest.h>

#include <ostream>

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

// The same walk at 1/20 s and about 1/240 s a frame, in Russian (its pictures under
// build/art/playthrough/<edition>/tutorial_ru_<frame>ms/).
struct FrameCase {
    uint32_t frameMs;
    const char* edition;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.edition << " at " << c.frameMs << " ms a frame"; }

class TutorialFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TutorialFrameTest, EveryStepToTheEndWhateverTheFrameLength) {
    Scratch scratch;
    const FrameCase c = GetParam();
    const fs::path start = MakeStartFolder(scratch.root / "start", c.edition, "ru");
    const fs::path shots = fs::path(SOLITAIRE_BUILD_DIR) / "art/playthrough" / c.edition /
                           ("tutorial_ru_" + std::to_string(c.frameMs) + "ms");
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

}  // namespace
