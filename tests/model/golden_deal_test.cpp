// Deals pinned for copies of the shipped levels: with the runtime's shuffle state and the
// engine's generator from seed 0, each level deals the same values and bonus cards every run.
// Level 1 fixes two aces: they leave the dealing order, so its one deck holds every card once.
#include "model_fixture.h"

namespace {

using modeltest::Table;

// Board values in file order, "|", stock values top first, "|", bonus card ids.
std::string Deal(Table& t) {
    std::string s;
    for (gcCard* c : t.board->LevelCards()) s += std::to_string(c->GetValue()) + " ";
    s += "|";
    const auto& stock = t.AddDeck().Stock().Entries();
    for (size_t i = stock.size(); i-- > 0;) s += " " + std::to_string(stock[i].card->GetValue());
    for (size_t i = 0; i < t.AddDeck().SlotCount(); ++i) {
        for (const auto& e : t.AddDeck().Slot(i).Entries()) s += " s" + std::to_string(e.card->GetValue());
    }
    s += " |";
    for (gcCard* c : t.board->LevelCards()) {
        if (c->State().bonus) s += " " + std::to_string(c->GetId());
    }
    return s;
}

struct Golden {
    const char* level;
    bool chain;
    const char* deal;
};

class GoldenDealTest : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenDealTest, SameDealEveryRun) {
    const Golden& g = GetParam();
    Table t(g.chain, 0);
    t.shuffle.Seed(1);
    ASSERT_TRUE(t.Start(std::string("pack01/") + g.level)) << t.board->GetLoadError();
    EXPECT_EQ(Deal(t), g.deal);
}

INSTANTIATE_TEST_SUITE_P(
    Pack01, GoldenDealTest,
    ::testing::Values(
        Golden{
            "level_01.xml", false,
            "3 13 15 51 0 45 9 46 20 24 30 37 12 38 8 10 44 21 32 23 25 17 2 50 | 31 34 33 40 27 41 14 1 26 18 36 47 "
            "28 48 19 39 49 4 35 22 29 16 6 42 7 43 5 11 |"},
        Golden{"level_01.xml", true,
               "13 1 9 51 0 28 37 32 30 47 19 48 12 38 33 42 24 34 27 43 50 18 8 49 | 35 31 7 6 11 5 4 2 22 44 36 10 "
               "41 26 3 45 17 40 39 15 14 25 16 29 20 21 46 s23 |"},
        Golden{"level_04.xml", false,
               "3 13 15 11 0 45 9 46 20 24 30 37 8 10 44 21 32 23 5 17 2 50 31 34 33 40 27 41 | 14 1 26 18 36 47 28 48 "
               "19 39 49 4 35 22 29 16 6 42 7 43 | 103 108"},
        Golden{"level_04.xml", true,
               "12 1 9 44 0 27 36 31 29 45 18 46 32 40 23 33 26 41 20 17 8 47 22 34 30 7 6 11 | 4 2 21 42 35 10 39 25 "
               "3 43 16 38 37 14 13 24 15 28 19 s5 | 103 108"},
        Golden{"level_10.xml", false,
               "3 13 1 25 0 45 9 46 20 24 30 37 8 10 44 51 32 26 12 17 2 50 31 34 33 40 27 41 14 1 26 0 36 47 38 27 19 "
               "39 49 4 35 22 29 16 6 42 13 43 5 11 28 21 | 18 7 23 14 15 48 40 39 | 202 308 402"},
        Golden{"level_10.xml", true,
               "12 1 4 49 0 27 36 31 29 45 18 46 32 40 23 51 26 2 48 17 8 47 22 34 30 7 6 11 5 4 2 0 42 35 50 6 25 3 "
               "43 16 38 37 14 13 24 15 1 19 20 44 10 33 | 28 41 5 9 39 7 3 s21 | 202 308 402"}));

}  // namespace
