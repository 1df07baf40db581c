// Card matching, dealing order, the shuffle generator and the click rules.
#include "model_fixture.h"

#include <memory>
#include <thread>

#include "model/GameContext.h"
#include "model/ShuffleRandom.h"

namespace {

using modeltest::Table;

// A level of n free board cards with the given fixed values (-1 dealt), no stock.
std::string FlatLevel(const std::vector<int32_t>& values, int32_t stock = 0) {
    std::string s = "<level numberOfCardsInStockPile=\"" + std::to_string(stock) + "\">";
    for (size_t i = 0; i < values.size(); ++i) {
        s += "<card id=\"" + std::to_string(i + 1) + "\" zLayer=\"" + std::to_string(i) + "\" assignedValue=\"" +
             std::to_string(values[i]) + "\"/>";
    }
    return s + "</level>";
}

TEST(ShuffleRandomTest, FifteenBitSequenceAndShuffleFromStateOne) {
    gcShuffleRandom r;
    EXPECT_EQ(r.Next(), 41);
    EXPECT_EQ(r.Next(), 18467);
    EXPECT_EQ(r.Next(), 6334);
    gcShuffleRandom s;
    std::vector<int32_t> v{0, 1, 2, 3, 4, 5, 6, 7};
    s.Shuffle(v);
    EXPECT_EQ(v, (std::vector<int32_t>{4, 1, 6, 2, 0, 5, 7, 3}));
    // Seedable, and each thread starts from state 1.
    gcShuffleRandom t(1);
    std::vector<int32_t> w{0, 1, 2, 3, 4, 5, 6, 7};
    t.Shuffle(w);
    EXPECT_EQ(v, w);
    gcShuffleRandom u(99);
    EXPECT_NE(u.Next(), 41);
}

// A context made on the loader thread shuffles on the main thread after the loader has ended:
// with the generator of the thread that shuffles, never the ended thread's.
TEST(ShuffleRandomTest, ContextMadeOnAnEndedThreadShufflesWithTheCallingThreadsGenerator) {
    std::unique_ptr<gcGameContext> context;
    gcShuffleRandom* loaders = nullptr;
    std::thread loader([&] {
        context = std::make_unique<gcGameContext>();
        loaders = &context->ShuffleRandom();
    });
    loader.join();
    EXPECT_EQ(&context->ShuffleRandom(), &gcShuffleRandom::ForThisThread());
    EXPECT_NE(&context->ShuffleRandom(), loaders);
    gcShuffleRandom own(7);
    context->shuffleRandom = &own;  // one set on purpose is kept
    EXPECT_EQ(&context->ShuffleRandom(), &own);
}

TEST(MatchRulesTest, PairAndChainTable) {
    Table t(false);
    ASSERT_TRUE(t.StartText(FlatLevel({0, 12, 2, 13, 51, 25})));
    gcCard* two = t.Card(1);   // 0: two of spades
    gcCard* ace = t.Card(2);   // 12: ace of spades
    gcCard* four = t.Card(3);  // 2
    gcCard* twoC = t.Card(4);  // 13: two of clubs
    gcCard* aceD = t.Card(5);  // 51: ace of diamonds
    gcCard* aceC = t.Card(6);  // 25: ace of clubs
    struct Case {
        gcCard* a;
        gcCard* b;
        bool pair;
        bool chain;
    } cases[] = {
        {two, ace, false, true},  {two, four, false, false},    {two, twoC, true, false},
        {ace, aceD, true, false}, {twoC, aceC, false, true},    {aceD, two, false, true},
        {two, two, false, false}, {two, nullptr, false, false}, {nullptr, nullptr, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gcDeck::IsPairMatch(c.a, c.b), c.pair);
        EXPECT_EQ(gcDeck::IsChainMatch(c.a, c.b), c.chain);
    }
    four->MakeJoker();
    EXPECT_TRUE(gcDeck::IsPairMatch(two, four));
    EXPECT_TRUE(gcDeck::IsChainMatch(four, aceD));
    EXPECT_FALSE(gcDeck::IsPairMatch(four, four));
}

TEST(DealingOrderTest, PairsDealWholeRanksChainDealsInOrder) {
    gcGameContext pairs;
    gcDeck deck(&pairs);
    std::vector<int32_t> dealt;
    for (int i = 0; i < 56; ++i) dealt.push_back(deck.NextValue());
    std::vector<int32_t> expected;
    for (int rank = 0; rank < 13; ++rank) {
        for (int suit = 0; suit < 4; ++suit) expected.push_back(rank + 13 * suit);
    }
    expected.insert(expected.end(), {0, 13, 26, 39});  // a fresh queue after 52
    EXPECT_EQ(dealt, expected);

    gcDeck eight(&pairs);
    std::vector<int32_t> first8;
    for (int i = 0; i < 8; ++i) first8.push_back(eight.NextValue());
    EXPECT_EQ(first8, (std::vector<int32_t>{0, 13, 26, 39, 1, 14, 27, 40}));

    gcGameContext chain;
    chain.chain = true;
    gcDeck chainDeck(&chain);
    for (int i = 0; i < 53; ++i) EXPECT_EQ(chainDeck.NextValue(), i % 52);
}

TEST(DealingOrderTest, TwoDecksKeepTheirOwnStep) {
    gcGameContext context;
    gcDeck a(&context);
    gcDeck b(&context);
    for (int i = 0; i < 5; ++i) a.NextValue();
    EXPECT_EQ(b.NextValue(), 0);
    EXPECT_EQ(b.NextValue(), 13);
    EXPECT_EQ(a.NextValue(), 14);
}

// Click rules: each row sets up mode, whitelist, current card and selection, clicks, and names
// the events fired and the answer.
TEST(ClickRulesTest, ChainClicks) {
    Table t(true);
    // Board 1:5 (free), 2:7 (free), 3:6 covered by 4:9; stock top 6.
    const std::string level =
        "<level numberOfCardsInStockPile=\"1\" deck=\"6\">"
        "<card id=\"1\" assignedValue=\"5\"/><card id=\"2\" assignedValue=\"7\"/>"
        "<card id=\"3\" assignedValue=\"6\"><over>4</over></card>"
        "<card id=\"4\" assignedValue=\"9\" zLayer=\"1\"><under>3</under></card></level>";
    ASSERT_TRUE(t.StartText(level));
    t.Settle();
    ASSERT_EQ(t.Deck().GetCurrentCard()->GetValue(), 6);
    struct Case {
        int32_t card;
        std::vector<int32_t> whitelist;
        std::vector<int32_t> events;
        bool answer;
    } cases[] = {
        {1, {}, {33, 34}, true},   // 5 on 6
        {4, {}, {33}, false},      // 9 on 6: no match, the press goes on
        {3, {}, {}, false},        // covered
        {2, {1}, {}, false},       // not whitelisted
        {2, {2}, {33, 34}, true},  // whitelisted
    };
    for (const Case& c : cases) {
        t.Deck().ClearWhitelist();
        for (int32_t id : c.whitelist) t.Deck().WhitelistCard(id);
        t.log->Clear();
        // The stand-in answers 34 with a removal; take it back to keep the table.
        const bool answer = t.Deck().OnCardClicked(t.Card(c.card));
        EXPECT_EQ(answer, c.answer) << "card " << c.card;
        EXPECT_EQ(t.log->GameIds().size() >= c.events.size(), true);
        std::vector<int32_t> rule;
        for (int32_t id : t.log->GameIds()) {
            if (id == 33 || id == 34) rule.push_back(id);
        }
        EXPECT_EQ(rule, c.events) << "card " << c.card;
        t.Settle();
        if (answer) {
            ASSERT_TRUE(t.controller->Undo());
            t.Settle();
        }
    }
    // No current card: refused before any event.
    t.Deck().ClearWhitelist();
    t.Deck().SetCurrentCard(nullptr);
    t.log->Clear();
    EXPECT_FALSE(t.Deck().OnCardClicked(t.Card(1)));
    EXPECT_TRUE(t.log->GameIds().empty());
    EXPECT_FALSE(t.Deck().OnCardClicked(nullptr));
}

TEST(ClickRulesTest, PairsSelectionSequence) {
    Table t(false);
    // No controller answers: the rules alone.
    t.controller.reset();
    ASSERT_TRUE(t.StartText(FlatLevel({0, 13, 5, 7})));
    t.Settle();
    gcDeck& deck = t.Deck();
    struct Step {
        int32_t card;
        std::vector<int32_t> events;
        int32_t firstAfter;  // 0: none
    } steps[] = {
        {1, {27}, 1},  // select the two
        {1, {}, 1},    // the same card again: nothing new
        {3, {27}, 3},  // no match: the selection moves
        {4, {27}, 4},  // and again
        {1, {27}, 1},  //
        {2, {28}, 0},  // a match: both selections end
    };
    for (const Step& s : steps) {
        t.log->Clear();
        EXPECT_TRUE(deck.OnCardClicked(t.Card(s.card)));
        EXPECT_EQ(t.log->GameIds(), s.events) << "card " << s.card;
        EXPECT_EQ(deck.GetFirstSelected() ? deck.GetFirstSelected()->GetId() : 0, s.firstAfter);
    }
    EXPECT_FALSE(t.Card(3)->State().selected);
    // A whitelist refuses the others.
    deck.WhitelistCard(3);
    EXPECT_FALSE(deck.OnCardClicked(t.Card(4)));
    EXPECT_TRUE(deck.OnCardClicked(t.Card(3)));
}

}  // namespace
