// The level check on the shipped packs (every level read, solvable in at least half its deals
// under both rule sets, few undecided, a falling curve in every pack), the winning lines replayed
// through the model, the same verdicts on one and on many threads, and a refused level reported
// while the run goes on.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Chart.h"
#include "Checker.h"
#include "Deal.h"
#include "Solver.h"
#include "tools/png_file.h"

namespace {

using namespace levelcheck;

// Deals per level and rule set for the full check of the shipped packs; the test prints this count
// with the seed so the levelcheck command can repeat the run.
constexpr int kShippedDeals = 40;

// Reads LEVELCHECK_SEED as a decimal number and falls back to the checker's default seed when it
// is unset; text with no leading digits gives 0, and the cast keeps only the low 32 bits, so
// 4294967301 becomes 5.
uint32_t BaseSeed() {
    const char* s = std::getenv("LEVELCHECK_SEED");
    return s ? uint32_t(std::strtoul(s, nullptr, 10)) : CheckOptions::kDefaultSeed;
}

// Loads every shipped pack from the build's resource folder before each test; a fatal assertion in
// SetUp stops the test body from running, so a load error or an empty list fails the test before
// any check starts.
class ShippedPacks : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        levels_ = LoadPacks(SOLITAIRE_RESOURCES_DIR, {}, 0, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_FALSE(levels_.empty());
    }
    // The loaded levels in load order, refused ones included; each test reads them and none
    // changes them.
    std::vector<PackLevel> levels_;
};

// Runs the full check over all shipped levels, prints the table and the per-pack summary, and
// turns each finding into its own test failure, so one run reports every bad level at once.
TEST_F(ShippedPacks, EveryLevelIsSolvableOftenWithAFallingCurve) {
    CheckOptions options;
    options.deals = kShippedDeals;
    options.seed = BaseSeed();
    std::printf(
        "level check: %d deals per level and rule set, seed %u (LEVELCHECK_SEED; levelcheck --seed %u "
        "--deals %d reproduces it)\n",
        options.deals, options.seed, options.seed, options.deals);
    const std::vector<LevelReport> reports = RunChecks(levels_, options);
    PrintTable(stdout, reports);
    PrintPackSummary(stdout, reports);
    // Findings takes the levels as well as the reports, since refused levels have no report but
    // still yield a finding.
    for (const std::string& finding : Findings(levels_, reports)) ADD_FAILURE() << finding;
    // Undecided deals count on the right side because a deal the search could not settle may still
    // be winnable; the greedy player winning more than that would mean it won a deal the search
    // proved lost.
    for (const LevelReport& r : reports) {
        // The greedy player wins only deals that can be won.
        for (const RuleStats* s : {&r.pairs, &r.chain})
            EXPECT_LE(s->greedyWon, s->won + s->undecided) << r.level->pack << " " << r.level->file;
    }
}

// For deal indices 0 and 1 of every level under both rule sets, solves the deal and replays any
// winning line through the game model from the same level data, rules and seed; lost and undecided
// verdicts carry no line and are skipped.
TEST_F(ShippedPacks, WinningLinesPlayThroughTheModel) {
    Solver solver;
    for (const PackLevel& level : levels_) {
        ASSERT_FALSE(level.refused) << level.error;
        for (int d = 0; d < 2; ++d) {
            const uint32_t seed = DealSeed(BaseSeed(), d);
            for (bool chain : {false, true}) {
                SCOPED_TRACE(level.pack + " " + level.file + (chain ? " chain" : " pairs") + " seed " +
                             std::to_string(seed));
                Deal deal;
                std::string error;
                ASSERT_TRUE(DealLevel(level.data, chain, seed, deal, error)) << error;
                // Only a won verdict is checked further; the moves are replayed from a fresh deal,
                // not from this Deal object.
                const SolveResult result = solver.Solve(deal, true);
                if (result.verdict != Verdict::kWon) continue;
                EXPECT_TRUE(ReplayMoves(level.data, chain, seed, result.moves, error)) << error;
            }
        }
    }
}

// Checks the first six levels, or fewer if fewer loaded, once on one thread and once on eight, and
// compares every count per level and rule set, node counts included, so the thread count must
// change neither which deals are played nor how each search proceeds.
TEST_F(ShippedPacks, SameVerdictsOnOneAndEightThreads) {
    std::vector<PackLevel> some(levels_.begin(), levels_.begin() + std::min<size_t>(levels_.size(), 6));
    CheckOptions options;
    options.deals = 6;
    options.seed = BaseSeed();
    options.threads = 1;
    const std::vector<LevelReport> one = RunChecks(some, options);
    options.threads = 8;
    const std::vector<LevelReport> eight = RunChecks(some, options);
    // Reports are compared by index, which relies on RunChecks returning them in level order
    // whatever the thread count.
    ASSERT_EQ(one.size(), eight.size());
    for (size_t i = 0; i < one.size(); ++i) {
        for (bool chain : {false, true}) {
            const RuleStats& a = chain ? one[i].chain : one[i].pairs;
            const RuleStats& b = chain ? eight[i].chain : eight[i].pairs;
            SCOPED_TRACE(one[i].level->file + (chain ? " chain" : " pairs"));
            EXPECT_EQ(a.won, b.won);
            EXPECT_EQ(a.lost, b.lost);
            EXPECT_EQ(a.undecided, b.undecided);
            EXPECT_EQ(a.greedyWon, b.greedyWon);
            // The searches themselves are the same, node for node.
            EXPECT_EQ(a.nodes, b.nodes);
        }
    }
}

// A data folder of its own, removed afterwards.
class ScratchData : public ::testing::Test {
protected:
    // The folder name joins gtest's random seed with this fixture's address; only Pack01 is made
    // here, and each test writes its own files into it.
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("levelcheck_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(root_ / "Pack01");
    }
    // Removes the whole scratch tree, including any chart a test wrote there.
    void TearDown() override { std::filesystem::remove_all(root_); }
    // The path is relative to the scratch root, and its folder must already exist, since an
    // ofstream creates no folders.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
    std::filesystem::path root_;
};

// Of three levels only level_02 is built to be refused; the two around it share one good text, so
// the test can see that loading and checking carry on past a refusal.
TEST_F(ScratchData, RefusedLevelIsReportedAndTheRunGoesOn) {
    const std::string good =
        "<level levelNumber=\"1\" numberOfCardsInStockPile=\"2\" numberOfReservePiles=\"2\">"
        "<card id=\"1\" zLayer=\"1\" assignedValue=\"-1\" isSpecial=\"true\"/>"
        "<card id=\"2\" zLayer=\"1\" assignedValue=\"-1\" isSpecial=\"true\"/></level>";
    Write("Pack01/level_01.xml", good);
    Write("Pack01/level_02.xml",
          "<level levelNumber=\"2\"><card id=\"1\" zLayer=\"1\" assignedValue=\"-1\"><over>9</over></card></level>");
    Write("Pack01/level_03.xml", good);
    std::string error;
    // A refused level is kept in the list, in its place, with its own message; the load-wide error
    // stays empty because refusal belongs to one level.
    const std::vector<PackLevel> levels = LoadPacks(root_.string(), {}, 0, error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_FALSE(levels[0].refused);
    ASSERT_TRUE(levels[1].refused);
    EXPECT_NE(levels[1].error.find("Pack01/level_02.xml"), std::string::npos) << levels[1].error;
    EXPECT_NE(levels[1].error.find("card 1"), std::string::npos) << levels[1].error;
    EXPECT_FALSE(levels[2].refused);

    CheckOptions options;
    options.deals = 3;
    // RunChecks makes reports only for levels that were not refused: three loaded, two reports,
    // the second of them for level_03.
    const std::vector<LevelReport> reports = RunChecks(levels, options);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].level->file, "level_03.xml");
    EXPECT_EQ(reports[1].pairs.deals, 3);
    // The refusal text comes through as a finding word for word, ahead of anything found by
    // checking.
    const std::vector<std::string> findings = Findings(levels, reports);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front(), levels[1].error);

    // The chart has a row for the pack, its thumbnails cut from the build's card atlas.
    const std::string chart = (root_ / "levels.png").string();
    ASSERT_TRUE(DrawChart(reports, SOLITAIRE_RESOURCES_DIR, "/usr/share/fonts/truetype/dejavu", chart, error)) << error;
    PngFile png;
    ASSERT_TRUE(png.Load(chart));
    EXPECT_GT(png.w, 1000);
    EXPECT_EQ(png.h, 40 + 150);
    // The scratch root holds no card atlas, so drawing with it as the resource folder must fail
    // and name the atlas.
    EXPECT_FALSE(DrawChart(reports, root_.string(), "", chart, error));
    EXPECT_NE(error.find("card atlas"), std::string::npos) << error;
}

// The Description.xml order, b before a, overrides the order of the files, and positions count
// from 1. Pack03 stands beyond the missing Pack02 and is never loaded, so only Pack01's two levels
// come back.
TEST_F(ScratchData, DescriptionOrdersThePackAndDiscoveryStopsAtAGap) {
    const std::string level =
        "<level numberOfCardsInStockPile=\"0\"><card id=\"1\" zLayer=\"1\" assignedValue=\"-1\"/></level>";
    Write("Pack01/a.xml", level);
    Write("Pack01/b.xml", level);
    Write("Pack01/Description.xml",
          "<root><pack name=\"p\"><levels><l file=\"b.xml\"/><l file=\"a.xml\"/></levels>"
          "</pack></root>");
    std::filesystem::create_directories(root_ / "Pack03");
    Write("Pack03/level_01.xml", level);
    std::string error;
    const std::vector<PackLevel> levels = LoadPacks(root_.string(), {}, 0, error);
    ASSERT_EQ(levels.size(), 2u) << error;
    EXPECT_EQ(levels[0].file, "b.xml");
    EXPECT_EQ(levels[1].file, "a.xml");
    EXPECT_EQ(levels[1].position, 2);
}

}  // namespace
