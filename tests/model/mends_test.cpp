// One small table per fault the model mends: each shows the fault's case and the sound result.
#include "model_fixture.h"

namespace {

using modeltest::Snapshot;
using modeltest::Table;

std::string Cards(const std::string& attrs, const std::string& cards) {
    return "<level " + attrs + ">" + cards + "</level>";
}

// Mend 1: a shuffle's joker refund is withdrawn by its undo, the card gets its joker back, and a
// restored pair card keeps its joker.
TEST(MendTest, JokersAreNeverDuplicated) {
    Table t(false);
    ASSERT_TRUE(t.StartText(Cards("",
                                  "<card id=\"1\" assignedValue=\"-1\"/><card id=\"2\" assignedValue=\"-1\"/>"
                                  "<card id=\"3\" assignedValue=\"-1\"/><card id=\"4\" assignedValue=\"-1\"/>")));
    t.Settle();
    ASSERT_TRUE(t.controller->UseJoker());
    ASSERT_TRUE(t.controller->Click(t.Card(1)));
    ASSERT_TRUE(t.Card(1)->IsJoker());
    EXPECT_EQ(t.counters.GetInt("player_joker_amount"), 2);
    t.Settle();
    ASSERT_TRUE(t.controller->Shuffle());
    t.Settle();
    EXPECT_FALSE(t.Card(1)->IsJoker());
    EXPECT_EQ(t.counters.GetInt("player_joker_amount"), 3);  // refunded
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    EXPECT_TRUE(t.Card(1)->IsJoker());
    EXPECT_EQ(t.counters.GetInt("player_joker_amount"), 2);
    EXPECT_EQ(t.counters.GetInt("player_joker_counter"), 1);
    ASSERT_TRUE(t.controller->Undo());
    EXPECT_FALSE(t.Card(1)->IsJoker());
    EXPECT_EQ(t.counters.GetInt("player_joker_amount"), 3);
    EXPECT_EQ(t.counters.GetInt("player_joker_counter"), 0);

    // A joker paired away and taken back is a joker again.
    ASSERT_TRUE(t.controller->UseJoker());
    ASSERT_TRUE(t.controller->Click(t.Card(2)));
    ASSERT_TRUE(t.controller->Click(t.Card(3)));
    t.Settle();
    ASSERT_TRUE(t.Card(2)->IsRemoved());
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    EXPECT_TRUE(t.Card(2)->IsJoker());
    EXPECT_EQ(t.counters.GetInt("player_joker_amount"), 2);
}

// Mend 2: a shuffle trades values only among cards without a fixed value.
TEST(MendTest, FixedValuesAreNotDuplicatedByShuffles) {
    Table t(false);
    t.counters.SetInt("player_shuffle_amount", 40);
    ASSERT_TRUE(t.StartText(Cards("",
                                  "<card id=\"1\" assignedValue=\"7\"/><card id=\"2\" assignedValue=\"-1\"/>"
                                  "<card id=\"3\" assignedValue=\"-1\"/><card id=\"4\" assignedValue=\"20\"/>"
                                  "<card id=\"5\" assignedValue=\"-1\"/><card id=\"6\" assignedValue=\"-1\"/>")));
    t.Settle();
    std::vector<int32_t> dealt = t.Values();
    std::sort(dealt.begin(), dealt.end());
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(t.controller->Shuffle());
        t.Settle();
        std::vector<int32_t> now = t.Values();
        EXPECT_EQ(t.Card(1)->GetValue(), 7);
        EXPECT_EQ(t.Card(4)->GetValue(), 20);
        std::sort(now.begin(), now.end());
        ASSERT_EQ(now, dealt);
    }
}

// Mend 3: undo of a short deal returns only the cards it dealt, last first.
TEST(MendTest, UndoOfAShortTakeReturnsOnlyItsCards) {
    Table t(false);
    ASSERT_TRUE(t.StartText(Cards("numberOfCardsInStockPile=\"3\"", "<card id=\"1\" assignedValue=\"-1\"/>")));
    t.Settle();
    ASSERT_TRUE(t.controller->Take());  // two cards
    t.Settle();
    const Snapshot afterFirst = Snapshot::Take(t);
    ASSERT_TRUE(t.controller->Take());  // one card, onto slot 0 only
    t.Settle();
    ASSERT_EQ(t.AddDeck().Slot(0).Size(), 2u);
    ASSERT_EQ(t.AddDeck().Slot(1).Size(), 1u);
    t.log->Clear();
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    EXPECT_EQ(t.log->Count(EV_UNDO_TAKE), 1);
    EXPECT_EQ(Snapshot::Take(t), afterFirst) << modeltest::Difference(Snapshot::Take(t), afterFirst);
}

// Mend 4: undo of an empty-stock take: no free pass, the throw of event 17 withdrawn.
TEST(MendTest, UndoOfAnEmptyTakeUndoesExactlyWhatItCaused) {
    Table t(false);
    ASSERT_TRUE(t.StartText(Cards("numberOfCardsInStockPile=\"2\" numberOfReservePiles=\"1\"",
                                  "<card id=\"1\" "
                                  "isSpecial=\"true\"/>")));
    t.Settle();
    ASSERT_TRUE(t.controller->Take());
    t.Settle();
    const Snapshot before = Snapshot::Take(t);
    ASSERT_TRUE(t.controller->Take());  // empty, no pass left
    t.Settle();
    EXPECT_EQ(t.board->Throws(), (std::vector<int32_t>{0}));
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    EXPECT_EQ(t.AddDeck().GetPass(), 1);
    EXPECT_TRUE(t.board->Throws().empty());
    EXPECT_EQ(Snapshot::Take(t), before) << modeltest::Difference(Snapshot::Take(t), before);
}

// Mend 5: undo of a pairs shuffle puts the slot cards back on their slots; undo of a chain
// shuffle gives each card its own value although the board order changed meanwhile.
TEST(MendTest, UndoOfAShuffleRestoresPerCardAndSlots) {
    Table pairs(false);
    ASSERT_TRUE(pairs.Start("level_small.xml"));
    pairs.Settle();
    pairs.controller->Take();
    pairs.Settle();
    pairs.controller->Take();
    pairs.Settle();
    const Snapshot before = Snapshot::Take(pairs);
    ASSERT_TRUE(pairs.controller->Shuffle());
    pairs.Settle();
    EXPECT_EQ(pairs.AddDeck().Slot(0).Size() + pairs.AddDeck().Slot(1).Size(), 0u);
    ASSERT_TRUE(pairs.controller->Undo());
    pairs.Settle();
    EXPECT_EQ(Snapshot::Take(pairs), before) << modeltest::Difference(Snapshot::Take(pairs), before);

    Table chain(true);
    // Equal layers: a card taken back re-enters the board list after the others under the old
    // stable sort.
    ASSERT_TRUE(chain.StartText(Cards("numberOfCardsInStockPile=\"2\" deck=\"1 40\"",
                                      "<card id=\"1\" assignedValue=\"-1\"/><card id=\"2\" assignedValue=\"-1\"/>"
                                      "<card id=\"3\" assignedValue=\"-1\"/><card id=\"4\" assignedValue=\"-1\"/>")));
    chain.Settle();
    const Snapshot deal = Snapshot::Take(chain);
    ASSERT_TRUE(chain.controller->Shuffle());
    chain.Settle();
    // Play the first card that follows the current one, if any, and take it back.
    for (gcCard* c : std::vector<gcCard*>(chain.board->BoardList())) {
        if (gcDeck::IsChainMatch(chain.Deck().GetCurrentCard(), c)) {
            ASSERT_TRUE(chain.controller->Click(c));
            chain.Settle();
            ASSERT_TRUE(chain.controller->Undo());
            chain.Settle();
            break;
        }
    }
    ASSERT_TRUE(chain.controller->Undo());
    chain.Settle();
    EXPECT_EQ(Snapshot::Take(chain), deal) << modeltest::Difference(Snapshot::Take(chain), deal);
}

// Mend 6: buried, covered and removed cards are not played; hover only on a slot's top.
TEST(MendTest, IllegalAndRepeatedPlaysAreRefused) {
    Table t(false);
    ASSERT_TRUE(t.StartText(Cards("numberOfCardsInStockPile=\"4\" deck=\"0 1 13 2\"",
                                  "<card id=\"1\" assignedValue=\"26\"><over>2</over></card>"
                                  "<card id=\"2\" assignedValue=\"5\" zLayer=\"2\"><under>1</under></card>"
                                  "<card id=\"3\" assignedValue=\"39\"/><card id=\"4\" assignedValue=\"14\"/>")));
    t.Settle();
    t.controller->Take();
    t.Settle();
    t.controller->Take();
    t.Settle();
    gcPile& slot0 = t.AddDeck().Slot(0);
    gcCard* buried = slot0.Entries()[0].card;  // value 0
    gcCard* top = slot0.TopCard();             // value 13
    ASSERT_EQ(buried->GetValue(), 0);
    ASSERT_EQ(top->GetValue(), 13);
    // A buried slot card matching a free board card (39) is refused; so is the covered 26.
    EXPECT_FALSE(t.Deck().OnCardClicked(buried));
    EXPECT_FALSE(t.Deck().OnCardClicked(t.Card(1)));
    // Hover: only the top of a slot.
    buried->SetHover(true);
    slot0.HoverCards();
    EXPECT_FALSE(buried->State().hover);
    buried->SetHover(true);
    EXPECT_FALSE(slot0.ClickCards(1));
    // The pair 13 (slot top) with 39 goes through; its card cannot be played twice.
    ASSERT_TRUE(t.controller->Click(top));
    ASSERT_TRUE(t.controller->Click(t.Card(3)));
    t.Settle();
    ASSERT_TRUE(top->IsRemoved());
    top->SetHover(true);
    EXPECT_EQ(top->OnClick(1), 0);
    EXPECT_FALSE(t.Deck().OnCardClicked(top));
    const size_t commands = t.controller->history.Size();
    EXPECT_FALSE(t.controller->history.Execute(new sgCommand_RemovePair(&t.Deck(), top, t.Card(4))));
    EXPECT_EQ(t.controller->history.Size(), commands);
    // Covering clears hover; every undo clears the selection.
    ASSERT_TRUE(t.controller->Click(t.Card(4)));
    ASSERT_EQ(t.Deck().GetFirstSelected(), t.Card(4));
    ASSERT_TRUE(t.controller->Undo());
    EXPECT_EQ(t.Deck().GetFirstSelected(), nullptr);
    EXPECT_FALSE(t.Card(4)->State().selected);
    t.Card(1)->SetHover(true);
    t.Card(1)->AddCoveringCard(99);
    EXPECT_FALSE(t.Card(1)->State().hover);
    // A first selection that was covered meanwhile does not pair.
    t.Card(1)->RemoveCoveringCard(99);
    t.Card(1)->RemoveCoveringCard(2);
    ASSERT_TRUE(t.Deck().OnCardClicked(t.Card(1)));  // 26 selected
    t.Card(1)->AddCoveringCard(2);
    t.log->Clear();
    EXPECT_TRUE(t.Deck().OnCardClicked(t.Card(3)));  // 39 matches 26, but 26 is covered
    EXPECT_EQ(t.log->Count(EV_PAIR_MATCHED), 0);
    EXPECT_EQ(t.Deck().GetFirstSelected(), t.Card(3));
}

// Mend 7: a restored pair gets its layer and its board place back on landing.
TEST(MendTest, UndoRestoresLayerAndBoardOrder) {
    Table t(false);
    ASSERT_TRUE(t.StartText(Cards("",
                                  "<card id=\"1\" zLayer=\"3\" assignedValue=\"5\"/>"
                                  "<card id=\"2\" zLayer=\"1\" assignedValue=\"18\"/>"
                                  "<card id=\"3\" zLayer=\"1\" assignedValue=\"9\"/>"
                                  "<card id=\"4\" zLayer=\"3\" assignedValue=\"22\"/>")));
    t.Settle();
    const Snapshot deal = Snapshot::Take(t);
    EXPECT_EQ(deal.boardList, (std::vector<int32_t>{2, 3, 1, 4}));
    ASSERT_TRUE(t.controller->Click(t.Card(1)));
    ASSERT_TRUE(t.controller->Click(t.Card(2)));
    EXPECT_EQ(t.Card(1)->State().zLayer, 500);
    t.Settle();
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    EXPECT_EQ(t.Card(1)->State().zLayer, 3);
    EXPECT_EQ(Snapshot::Take(t), deal) << modeltest::Difference(Snapshot::Take(t), deal);
}

// Mend 8: undoing the completing move clears completion and withdraws its throw; completing
// again posts event 15 once more.
TEST(MendTest, CompletionIsUndone) {
    for (bool chain : {false, true}) {
        Table t(chain);
        ASSERT_TRUE(t.StartText(Cards("numberOfCardsInStockPile=\"1\" deck=\"6\"",
                                      "<card id=\"1\" assignedValue=\"5\" isSpecial=\"true\"/>"
                                      "<card id=\"2\" assignedValue=\"18\"/>")));
        t.Settle();
        auto complete = [&] {
            if (chain) {
                t.controller->Click(t.Card(1));
            } else {
                t.controller->Click(t.Card(1));
                t.controller->Click(t.Card(2));
            }
            t.Settle();
        };
        t.log->Clear();
        complete();
        EXPECT_TRUE(t.board->IsComplete());
        EXPECT_EQ(t.board->Throws(), (std::vector<int32_t>{1}));
        EXPECT_EQ(t.log->Count(EV_LEVEL_COMPLETE), 1);
        ASSERT_TRUE(t.controller->Undo());
        t.Settle();
        EXPECT_FALSE(t.board->IsComplete());
        EXPECT_TRUE(t.board->Throws().empty());
        complete();
        EXPECT_TRUE(t.board->IsComplete());
        EXPECT_EQ(t.log->Count(EV_LEVEL_COMPLETE), 2);
        EXPECT_EQ(t.board->Throws(), (std::vector<int32_t>{1}));
    }
}

// Mend 9: the bonus removal skips cards whose removal runs and ends without a partner.
TEST(MendTest, SpecialsBonusSkipsCardsBeingRemoved) {
    Table t(false);
    ASSERT_TRUE(t.StartText(Cards("",
                                  "<card id=\"1\" assignedValue=\"5\" isSpecial=\"true\"/>"
                                  "<card id=\"2\" assignedValue=\"18\" isSpecial=\"true\"/>"
                                  "<card id=\"3\" assignedValue=\"7\" isSpecial=\"true\"/>"
                                  "<card id=\"4\" assignedValue=\"9\" isSpecial=\"true\"/>"
                                  "<card id=\"5\" assignedValue=\"11\" isSpecial=\"true\"/>")));
    t.Settle();
    // The bonus drawn while the pair 1, 2 is being removed.
    struct Bonus : VNT::gListener {
        gcBoard* board = nullptr;
        bool done = false;
        void On(gcCard*, gcCard*) {
            if (done) return;
            done = true;
            board->RemoveSpecialsBonus();
        }
    } bonus;
    bonus.board = t.board.get();
    bonus.Listen<&Bonus::On>(EV_PAIR_REMOVED, &bonus);
    t.context.Dispatcher().AddListener(&bonus);
    t.log->Clear();
    ASSERT_TRUE(t.controller->Click(t.Card(1)));
    ASSERT_TRUE(t.controller->Click(t.Card(2)));
    t.Settle();
    // 3 and 4 paired; 5 has no ordinary partner and stays.
    EXPECT_EQ(t.log->Count(EV_PAIR_REMOVED), 2);
    EXPECT_TRUE(t.Card(3)->IsRemoved());
    EXPECT_TRUE(t.Card(4)->IsRemoved());
    EXPECT_FALSE(t.Card(5)->IsRemoved());
    for (int id = 1; id <= 4; ++id) EXPECT_TRUE(t.Card(id)->IsRemoved());
}

// Mend 10: after a clear (a new level) nothing holds a deleted card, also while flights run.
TEST(MendTest, ClearLeavesNoDeletedCardBehind) {
    for (bool chain : {false, true}) {
        Table t(chain);
        ASSERT_TRUE(t.Start("level_small.xml"));
        t.Settle();
        t.controller->Take();
        // Mid-flight: a card selected, flights pending on the board and the piles.
        for (gcCard* c : t.board->BoardList()) {
            if (gcDeck::IsPlayable(c)) {
                t.Deck().OnCardClicked(c);
                break;
            }
        }
        ASSERT_TRUE(t.context.settleRunner.HasFlights());
        ASSERT_TRUE(t.Start("level_a.xml"));
        const std::vector<gcCard*>& cards = t.Deck().Cards();
        auto alive = [&](const gcCard* c) { return !c || std::find(cards.begin(), cards.end(), c) != cards.end(); };
        EXPECT_TRUE(alive(t.Deck().GetCurrentCard()));
        EXPECT_TRUE(alive(t.Deck().GetFirstSelected()));
        for (gcPile* p : t.AddDeck().Piles()) {
            for (const auto& e : p->Entries()) EXPECT_TRUE(alive(e.card));
            for (const gcCard* c : p->Queue().Flying()) EXPECT_TRUE(alive(c));
        }
        for (const gcCard* c : t.board->FlyQueue().Flying()) EXPECT_TRUE(alive(c));
        EXPECT_TRUE(t.Settle());
        t.Deck().Clear();
        EXPECT_EQ(t.Deck().GetCurrentCard(), nullptr);
        EXPECT_TRUE(t.board->BoardList().empty());
        EXPECT_TRUE(t.Settle());
    }
}

// Mend 11: fewer slots remove only empty ones; a joker without a card and a shuffle the board
// ignores charge nothing; the returning flag spans the slots' return.
TEST(MendTest, SmallerMends) {
    Table t(false);
    t.counters.SetInt("player_slots_amount", 3);
    ASSERT_TRUE(t.StartText(Cards("numberOfCardsInStockPile=\"4\"", "<card id=\"1\" assignedValue=\"-1\"/>")));
    t.Settle();
    t.controller->Take();  // 3 cards
    t.Settle();
    t.controller->Take();  // 1 card onto slot 0
    t.Settle();
    ASSERT_EQ(t.AddDeck().SlotCount(), 3u);
    t.counters.SetInt("player_slots_amount", 1);
    EXPECT_EQ(t.AddDeck().SlotCount(), 3u);  // every slot holds a card
    ASSERT_TRUE(t.controller->Undo());
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    t.counters.SetInt("player_slots_amount", 1);
    EXPECT_EQ(t.AddDeck().SlotCount(), 1u);

    const Snapshot before = Snapshot::Take(t);
    EXPECT_FALSE(t.controller->history.Execute(new sgCommand_JokerUse(nullptr)));
    ASSERT_TRUE(t.board->Restart());  // board cards in the air
    EXPECT_FALSE(t.controller->history.Execute(new sgCommand_ShuffleUse(t.board.get())));
    EXPECT_EQ(t.counters.GetInt("player_joker_amount"), before.counters.at("player_joker_amount"));
    EXPECT_EQ(t.counters.GetInt("player_shuffle_amount"), before.counters.at("player_shuffle_amount"));
    t.Settle();

    Table p(false);
    ASSERT_TRUE(p.StartText(
        Cards("numberOfCardsInStockPile=\"2\" numberOfReservePiles=\"2\"", "<card id=\"1\" assignedValue=\"-1\"/>")));
    p.Settle();
    p.controller->Take();
    p.Settle();
    EXPECT_FALSE(p.AddDeck().IsReturningSlots());
    p.controller->Take();  // empty: the slots go back
    EXPECT_TRUE(p.AddDeck().IsReturningSlots());
    EXPECT_FALSE(p.controller->Ready());
    p.Settle();
    EXPECT_FALSE(p.AddDeck().IsReturningSlots());
}

// Counters a profile brought at the int limits stay there through a gain or a loss.
TEST(MendTest, CountersHoldAtTheIntLimits) {
    VNT::gPlist counters;
    gcGameContext context;
    context.counters = &counters;
    counters.SetInt("player_joker_counter", INT32_MAX);
    context.AddCounter("player_joker_counter", 1);
    EXPECT_EQ(counters.GetInt("player_joker_counter"), INT32_MAX);
    counters.SetInt("player_joker_amount", INT32_MIN);
    context.AddCounter("player_joker_amount", -1);
    EXPECT_EQ(counters.GetInt("player_joker_amount"), INT32_MIN);
    counters.SetInt("player_undo_amount", INT32_MAX);
    context.SubtractCounter("player_undo_amount", -1);
    EXPECT_EQ(counters.GetInt("player_undo_amount"), INT32_MAX);
    context.SubtractCounter("player_undo_amount", 1);
    EXPECT_EQ(counters.GetInt("player_undo_amount"), INT32_MAX - 1);
}

// A level of one full deck that fixes some values (two aces among 24 board cards, 28 in the
// stock) deals every value once, in both rule sets and after a restart; the fixed values come out
// of the dealing order, also when the stock fixes them.
TEST(MendTest, AFullDeckWithFixedValuesDealsEachCardOnce) {
    const std::map<int, int32_t> fixed = {{13, 12}, {14, 38}};
    std::string board;
    for (int id = 1; id <= 24; ++id) {
        const auto value = fixed.find(id);
        board += "<card id=\"" + std::to_string(id) + "\" assignedValue=\"" +
                 std::to_string(value == fixed.end() ? -1 : value->second) + "\"/>";
    }
    std::vector<int32_t> all(52);
    for (int32_t v = 0; v < 52; ++v) all[size_t(v)] = v;
    for (const bool chain : {false, true}) {
        SCOPED_TRACE(chain ? "chain" : "pairs");
        Table t(chain);
        ASSERT_TRUE(t.StartText(Cards("numberOfCardsInStockPile=\"28\"", board))) << t.board->GetLoadError();
        t.Settle();
        for (int deal = 0; deal < 2; ++deal) {
            std::vector<int32_t> values = t.Values();
            ASSERT_EQ(values.size(), 52u);
            for (const auto& [id, value] : fixed) EXPECT_EQ(t.Card(id)->GetValue(), value) << "card " << id;
            std::sort(values.begin(), values.end());
            EXPECT_EQ(values, all) << "deal " << deal;
            ASSERT_TRUE(t.board->Restart());
            t.Settle();
        }
    }
    // Fixed stock values too: 4 board cards and a stock of 48 fixing two values.
    Table t(false);
    std::string cards;
    for (int i = 1; i <= 4; ++i) cards += "<card id=\"" + std::to_string(i) + "\" assignedValue=\"-1\"/>";
    ASSERT_TRUE(t.StartText(Cards("numberOfCardsInStockPile=\"48\" deck=\"0 51\"", cards)));
    t.Settle();
    std::vector<int32_t> values = t.Values();
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, all);
}

}  // namespace
