// The level checker's search on small levels whose verdicts are known by hand, each winning line
// replayed through the gameplay model, and the greedy player beside it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Checker.h"
#include "Deal.h"
#include "Solver.h"
#include "level_fixture.h"

namespace {

using levelcheck::Deal;
using levelcheck::Move;
using levelcheck::Solver;
using levelcheck::SolveResult;
using levelcheck::Verdict;

struct Case {
    const char* name;
    bool chain;
    gcLevelData level;
    Verdict verdict;
    std::vector<Move> line;  // the expected winning line, when only one is short enough to matter
    bool greedyWins;
};

Move Pair(int a, int b) { return Move{Move::kPair, a, b}; }
Move Play(int a) { return Move{Move::kPlay, a, 0}; }
const Move kTake{Move::kTake, 0, 0};
const Move kPass{Move::kPass, 0, 0};

std::vector<Case> Cases() {
    // Values: rank = value mod 13, so 5, 18, 31 and 44 are the four sevens.
    const std::vector<CardSpec> onePair = {{1, 5, true, {}}, {2, 18, true, {}}};
    const std::vector<CardSpec> noMatch = {{1, 5, true, {}}, {2, 20, true, {}}};
    // The seven 1 lies under the eight 2, whose partner is the stock's last card; the seven's
    // partner is dealt first and buried on its slot in the first pass.
    const std::vector<CardSpec> secondPass = {{1, 5, true, {}}, {2, 6, false, {1}}};
    // The seven 2 lies under the special seven 1: the special's partner comes from the stock.
    const std::vector<CardSpec> slotCard = {{2, 31, false, {}}, {1, 5, true, {2}}};
    const std::vector<CardSpec> chainNine = {{1, 7, true, {}}};
    return {
        {"won in one pair", false, MakeLevel(onePair, 0, "", 2), Verdict::kWon, {Pair(1, 2)}, true},
        {"no match at all, pairs", false, MakeLevel(noMatch, 2, "9 11", 2), Verdict::kLost, {}, false},
        {"no match at all, chain", true, MakeLevel(noMatch, 2, "9 11", 2), Verdict::kLost, {}, false},
        {"needs the second pass",
         false,
         MakeLevel(secondPass, 4, "18 9 11 19", 2),
         Verdict::kWon,
         {kTake, kTake, Pair(2, 10004), kPass, kTake, Pair(1, 10001)},
         true},
        {"lost with one pass", false, MakeLevel(secondPass, 4, "18 9 11 19", 1), Verdict::kLost, {}, false},
        {"only a slot card wins",
         false,
         MakeLevel(slotCard, 2, "44 12", 2),
         Verdict::kWon,
         {kTake, Pair(1, 10001)},
         true},
        {"chain needs the stock", true, MakeLevel(chainNine, 2, "2 6", 1), Verdict::kWon, {kTake, Play(1)}, true},
        {"chain stock without the neighbour", true, MakeLevel(chainNine, 2, "2 9", 1), Verdict::kLost, {}, false},
    };
}

const char* Name(Verdict v) {
    return v == Verdict::kWon        ? "won"
           : v == Verdict::kLost     ? "lost"
           : v == Verdict::kTooLarge ? "too large"
                                     : "undecided";
}

TEST(LevelSolver, DecidesTheHandMadeLevels) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (uint32_t seed : {1u, 77u}) {
            Deal deal;
            std::string error;
            ASSERT_TRUE(levelcheck::DealLevel(c.level, c.chain, seed, deal, error)) << error;
            Solver solver;
            const SolveResult result = solver.Solve(deal, true);
            EXPECT_EQ(Name(result.verdict), std::string(Name(c.verdict)));
            EXPECT_EQ(levelcheck::PlayGreedy(deal), c.greedyWins);
            if (result.verdict != Verdict::kWon) continue;
            if (!c.line.empty()) {
                std::string got;
                for (const Move& m : result.moves) got += levelcheck::FormatMove(m) + "; ";
                std::string want;
                for (const Move& m : c.line) want += levelcheck::FormatMove(m) + "; ";
                EXPECT_EQ(got, want);
            }
            EXPECT_TRUE(levelcheck::ReplayMoves(c.level, c.chain, seed, result.moves, error)) << error;
        }
    }
}

TEST(LevelSolver, OverBudgetIsUndecidedNeverWonOrLost) {
    const gcLevelData level = MakeLevel({{1, 5, true, {}}, {2, 6, false, {1}}}, 4, "18 9 11 19", 2);
    Deal deal;
    std::string error;
    ASSERT_TRUE(levelcheck::DealLevel(level, false, 1, deal, error)) << error;
    Solver tight(2);
    const SolveResult result = tight.Solve(deal, true);
    EXPECT_EQ(result.verdict, Verdict::kUndecided);
    EXPECT_TRUE(result.moves.empty());
    // The same solver object decides the next deal afresh.
    Solver solver;
    EXPECT_EQ(solver.Solve(deal).verdict, Verdict::kWon);
    EXPECT_EQ(solver.Solve(deal).verdict, Verdict::kWon);
}

TEST(LevelSolver, UndecidedDealReportsItsBudgetAsItsNodes) {
    struct BudgetCase {
        const char* name;
        gcLevelData level;
        bool chain;
        uint32_t seed;
        uint64_t budget;
    };
    std::vector<BudgetCase> cases;
    const gcLevelData small = MakeLevel({{1, 5, true, {}}, {2, 6, false, {1}}}, 4, "18 9 11 19", 2);
    for (uint64_t budget : {1u, 2u, 3u}) cases.push_back({"hand-made", small, false, 1, budget});
    // A 52-card layout whose deal needs more than these budgets under either rules.
    std::string error;
    const std::vector<levelcheck::PackLevel> shipped = levelcheck::LoadPacks(SOLITAIRE_RESOURCES_DIR, {1}, 10, error);
    ASSERT_EQ(shipped.size(), 1u) << error;
    for (bool chain : {false, true})
        for (uint64_t budget : {10u, 100u})
            cases.push_back({"Pack01 level_10", shipped[0].data, chain, 4200863291u, budget});
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.chain ? " chain" : " pairs") + " budget " + std::to_string(c.budget));
        Deal deal;
        ASSERT_TRUE(levelcheck::DealLevel(c.level, c.chain, c.seed, deal, error)) << error;
        const SolveResult result = Solver(c.budget).Solve(deal);
        ASSERT_EQ(result.verdict, Verdict::kUndecided);
        EXPECT_EQ(result.nodes, c.budget);
    }
}

// Deals past the search's sizes are refused with the limit they pass, and the greedy player still
// plays them; chain rules never pass, so a chain deal is not refused for its passes.
TEST(LevelSolver, DealsPastTheSearchsSizesNameTheLimitAndAreStillPlayedGreedily) {
    const std::vector<CardSpec> wide = SideBySide(130);
    const std::vector<CardSpec> onePair = {{1, 5, true, {}}, {2, 18, true, {}}};
    const std::vector<CardSpec> chainNine = {{1, 7, true, {}}};
    std::string longDeck;
    for (int k = 0; k < 66; ++k) longDeck += std::to_string(k % 52) + " ";
    struct SizeCase {
        const char* name;
        bool chain;
        gcLevelData level;
        std::string limit;  // empty: searched
        Verdict verdict;
        bool greedyWins;
    };
    const SizeCase cases[] = {
        {"130 board cards, pairs", false, MakeLevel(wide, 0, "", 2), "130 board cards (at most 128)",
         Verdict::kTooLarge, true},
        {"130 board cards, chain", true, MakeLevel(wide, 0, "", 2), "130 board cards (at most 128)", Verdict::kTooLarge,
         false},
        {"66 stock cards", false, MakeLevel(onePair, 66, longDeck, 2), "66 stock cards (at most 64)",
         Verdict::kTooLarge, true},
        {"9 passes, pairs", false, MakeLevel(onePair, 2, "9 11", 9), "9 passes (at most 8)", Verdict::kTooLarge, true},
        {"9 passes, chain", true, MakeLevel(chainNine, 2, "2 6", 9), "", Verdict::kWon, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Deal deal;
        std::string error;
        ASSERT_TRUE(levelcheck::DealLevel(c.level, c.chain, 1, deal, error)) << error;
        const SolveResult result = Solver().Solve(deal, true);
        EXPECT_EQ(Name(result.verdict), std::string(Name(c.verdict)));
        if (!c.limit.empty()) {
            EXPECT_EQ(result.nodes, 0u);
        }
        EXPECT_EQ(result.note, c.limit.empty() ? "" : "too large to search: " + c.limit);
        EXPECT_EQ(levelcheck::PlayGreedy(deal), c.greedyWins);
    }
}

TEST(LevelSolver, ReplayRefusesAnIllegalLine) {
    const gcLevelData level = MakeLevel({{1, 5, true, {}}, {2, 6, false, {1}}}, 4, "18 9 11 19", 2);
    std::string error;
    // The seven 1 is covered until the eight 2 has gone.
    EXPECT_FALSE(levelcheck::ReplayMoves(level, false, 1, {kTake, Pair(10001, 1)}, error));
    EXPECT_NE(error.find("move 2"), std::string::npos) << error;
    // Legal moves that stop short of completion.
    EXPECT_FALSE(levelcheck::ReplayMoves(level, false, 1, {kTake}, error));
    EXPECT_NE(error.find("not complete"), std::string::npos) << error;
}

}  // namespace
