// The level checker's search against a plain exact search written apart from it: the same verdict
// on every deal the plain search decides (small random layouts with passes and slots, and dealt
// levels of the shipped packs), and no deal left undecided that the plain search decides in a few
// thousand nodes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Checker.h"
#include "Deal.h"
#include "Solver.h"
#include "level_fixture.h"
#include "plain_search.h"

namespace {

using namespace levelcheck;

const char* Name(Verdict v) { return v == Verdict::kWon ? "won" : v == Verdict::kLost ? "lost" : "undecided"; }

// Cards in a few layers, each lying on one or two of the cards just before it.
gcLevelData RandomLevel(std::mt19937& random) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int n = pick(4, 14);
    std::vector<CardSpec> cards;
    for (int id = 1; id <= n; ++id) {
        CardSpec card{id, -1, false, {}};
        if (id > 2 && pick(0, 2) > 0) {
            card.under.push_back(pick(std::max(1, id - 4), id - 1));
            const int second = pick(std::max(1, id - 4), id - 1);
            if (second != card.under[0] && pick(0, 1)) card.under.push_back(second);
        }
        cards.push_back(card);
    }
    for (int s = pick(1, 3); s > 0; --s) cards[size_t(pick(0, n - 1))].special = true;
    return MakeLevel(cards, pick(0, 9), "", pick(1, 3));
}

TEST(LevelSolverCrossCheck, SmallRandomLevelsGetThePlainSearchsVerdicts) {
    std::mt19937 random(20261213);
    int won = 0, lost = 0;
    for (int i = 0; i < 500; ++i) {
        const gcLevelData level = RandomLevel(random);
        for (bool chain : {false, true}) {
            SCOPED_TRACE("random level " + std::to_string(i) + (chain ? " chain" : " pairs"));
            Deal deal;
            std::string error;
            ASSERT_TRUE(DealLevel(level, chain, uint32_t(i), deal, error)) << error;
            const plain::Result expected = plain::Decide(deal, 2000000);
            ASSERT_NE(expected.verdict, Verdict::kUndecided);
            Solver solver;
            const SolveResult result = solver.Solve(deal, true);
            EXPECT_EQ(Name(result.verdict), std::string(Name(expected.verdict)));
            if (result.verdict == Verdict::kWon) {
                ++won;
                EXPECT_TRUE(ReplayMoves(level, chain, uint32_t(i), result.moves, error)) << error;
            }
            lost += result.verdict == Verdict::kLost;
        }
    }
    // The layouts cover both outcomes.
    EXPECT_GT(won, 50);
    EXPECT_GT(lost, 50);
}

TEST(LevelSolverCrossCheck, ShippedDealsGetThePlainSearchsVerdicts) {
    std::string error;
    const std::vector<PackLevel> levels = LoadPacks(SOLITAIRE_RESOURCES_DIR, {}, 0, error);
    ASSERT_TRUE(error.empty()) << error;
    int compared = 0;
    Solver solver;
    for (const PackLevel& level : levels) {
        for (int d = 0; d < 1; ++d) {
            const uint32_t seed = DealSeed(CheckOptions::kDefaultSeed, d);
            for (bool chain : {false, true}) {
                SCOPED_TRACE(level.pack + " " + level.file + (chain ? " chain" : " pairs") + " seed " +
                             std::to_string(seed));
                Deal deal;
                ASSERT_TRUE(DealLevel(level.data, chain, seed, deal, error)) << error;
                const plain::Result expected = plain::Decide(deal, 5000);
                if (expected.verdict == Verdict::kUndecided) continue;
                ++compared;
                EXPECT_EQ(Name(solver.Solve(deal).verdict), std::string(Name(expected.verdict)));
            }
        }
    }
    EXPECT_GT(compared, int(levels.size()));
}

// Chain deals that went undecided after a million nodes while the plain search, trying the
// plays in the level's order, decides them in a few thousand.
TEST(LevelSolverCrossCheck, ChainDealsThePlainSearchDecidesQuicklyAreDecided) {
    struct Known {
        int pack, level;
        uint32_t seed;
    };
    for (const Known& k : {Known{6, 8, 1058550141u}, Known{5, 8, 3131632000u}, Known{1, 10, 4200863291u}}) {
        SCOPED_TRACE("pack " + std::to_string(k.pack) + " level " + std::to_string(k.level) + " seed " +
                     std::to_string(k.seed));
        std::string error;
        const std::vector<PackLevel> levels = LoadPacks(SOLITAIRE_RESOURCES_DIR, {k.pack}, k.level, error);
        ASSERT_EQ(levels.size(), 1u) << error;
        Deal deal;
        ASSERT_TRUE(DealLevel(levels[0].data, true, k.seed, deal, error)) << error;
        const plain::Result expected = plain::Decide(deal, 10000);
        ASSERT_NE(expected.verdict, Verdict::kUndecided);
        const SolveResult result = Solver().Solve(deal);
        EXPECT_EQ(Name(result.verdict), std::string(Name(expected.verdict))) << result.nodes << " nodes";
    }
}

}  // namespace
