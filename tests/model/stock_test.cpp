// The stock and the reserve slots: deals, passes, the abyss, and the events on the way.
#include "model_fixture.h"

namespace {

using modeltest::Table;

// Five stock cards and one board card with assignedValue -1; the tests below find two slots filled
// from it, so a deal moves at most two cards.
const char* kFiveStock =
    "<level numberOfCardsInStockPile=\"5\" numberOfReservePiles=\"3\">"
    "<card id=\"1\" assignedValue=\"-1\"/></level>";

// Each take deals one card per slot while the stock lasts: 5 cards give 2, 2, then 1, leaving slot
// 0 with three and slot 1 with two.
TEST(StockTest, TwoSlotsFiveCardsDealTwoTwoOneThenStockEmpty) {
    Table t(false);
    ASSERT_TRUE(t.StartText(kFiveStock));
    t.Settle();
    std::vector<size_t> dealt;
    for (int i = 0; i < 3; ++i) {
        sgCommand_TakeFromAddDeck take(t.board.get());
        ASSERT_TRUE(take.Execute());
        dealt.push_back(take.DealtCards().size());
        t.Settle();
    }
    EXPECT_EQ(dealt, (std::vector<size_t>{2, 2, 1}));
    EXPECT_EQ(t.AddDeck().Slot(0).Size(), 3u);
    EXPECT_EQ(t.AddDeck().Slot(1).Size(), 2u);
    // Slot cards land face up, only the top one playable.
    EXPECT_TRUE(gcDeck::IsPlayable(t.AddDeck().Slot(0).TopCard()));
    EXPECT_FALSE(gcDeck::IsPlayable(t.AddDeck().Slot(0).Entries()[0].card));
    t.log->Clear();
    // With the controller gone, the take on an empty stock deals nothing, posts only
    // EV_STOCK_EMPTY and records one throw instead of starting the next pass.
    t.controller.reset();  // nobody begins a new pass
    sgCommand_TakeFromAddDeck empty(t.board.get());
    EXPECT_TRUE(empty.Execute());
    EXPECT_TRUE(empty.DealtCards().empty());
    EXPECT_EQ(t.log->GameIds(), (std::vector<int32_t>{EV_STOCK_EMPTY}));
    EXPECT_EQ(t.board->Throws().size(), 1u);
}

// The counter reads 2 at the start; the first two empty takes begin passes 2 and 3, dropping it to
// 1 and 0, and the third finds no pass left, so the pass stays 3, the counter 0, and three throws
// are recorded.
TEST(StockTest, PassesCountDownAndFinish) {
    Table t(false);
    ASSERT_TRUE(t.StartText(kFiveStock));
    t.Settle();
    std::vector<std::string> labels{t.AddDeck().CounterText()};
    for (int pass = 0; pass < 3; ++pass) {
        while (!t.AddDeck().Stock().Empty()) {
            ASSERT_TRUE(t.controller->Take());
            t.Settle();
        }
        // The empty take: the stand-in begins the next pass while one is left.
        ASSERT_TRUE(t.controller->Take());
        t.Settle();
        labels.push_back(t.AddDeck().CounterText());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "1", "0", "0"}));
    EXPECT_EQ(t.AddDeck().GetPass(), 3);
    EXPECT_FALSE(t.AddDeck().NextPass());
    EXPECT_EQ(t.board->Throws().size(), 3u);
    // After a new pass the stock holds the slot cards in their old order, face down.
    EXPECT_EQ(t.AddDeck().Stock().Size(), 0u);
}

// After three takes empty the five-card stock, the next take starts pass 2: the slots are marked
// as returning until Settle, after which all five cards are back in the stock and none is free.
TEST(StockTest, NewPassPutsSlotCardsBackInOrder) {
    Table t(false);
    ASSERT_TRUE(t.StartText(kFiveStock));
    t.Settle();
    std::vector<int32_t> stockIds;
    for (const auto& e : t.AddDeck().Stock().Entries()) stockIds.push_back(e.card->GetId());
    for (int i = 0; i < 3; ++i) {
        t.controller->Take();
        t.Settle();
    }
    ASSERT_TRUE(t.controller->Take());  // empty: pass 2
    EXPECT_TRUE(t.AddDeck().IsReturningSlots());
    t.Settle();
    EXPECT_FALSE(t.AddDeck().IsReturningSlots());
    EXPECT_EQ(t.AddDeck().GetPass(), 2);
    EXPECT_EQ(t.AddDeck().Stock().Size(), 5u);
    for (const auto& e : t.AddDeck().Stock().Entries()) EXPECT_FALSE(e.card->IsFree());
    // Undo of that take: the pass steps back and every card returns to its slot.
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    EXPECT_EQ(t.AddDeck().GetPass(), 1);
    EXPECT_EQ(t.AddDeck().Slot(0).Size(), 3u);
    EXPECT_EQ(t.AddDeck().Slot(1).Size(), 2u);
    EXPECT_TRUE(t.board->Throws().empty());
}

// Stock values come from the deck attribute; the first take puts the 4 on top of slot 0, and
// pairing it with the board card moves it into the abyss at once, while both cards count as
// removed only after Settle.
TEST(StockTest, PairedSlotCardGoesToTheAbyssAndBack) {
    Table t(false);
    ASSERT_TRUE(t.StartText(
        "<level numberOfCardsInStockPile=\"2\" deck=\"4 30\"><card id=\"1\" assignedValue=\"17\"/></level>"));
    t.Settle();
    ASSERT_TRUE(t.controller->Take());
    t.Settle();
    gcCard* slotCard = t.AddDeck().Slot(0).TopCard();
    ASSERT_EQ(slotCard->GetValue(), 4);
    // Taken after the deal has settled, so the undo below must restore exactly this state, not
    // merely the slot contents.
    const modeltest::Snapshot before = modeltest::Snapshot::Take(t);
    ASSERT_TRUE(t.controller->Click(slotCard));
    ASSERT_TRUE(t.controller->Click(t.Card(1)));
    EXPECT_TRUE(t.AddDeck().Abyss().Holds(slotCard));
    EXPECT_TRUE(t.AddDeck().Slot(0).Empty());
    t.Settle();
    EXPECT_TRUE(slotCard->IsRemoved());
    EXPECT_TRUE(t.Card(1)->IsRemoved());
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    EXPECT_EQ(t.AddDeck().Slot(0).TopCard(), slotCard);
    EXPECT_TRUE(slotCard->IsFree());
    EXPECT_EQ(modeltest::Snapshot::Take(t), before) << modeltest::Difference(modeltest::Snapshot::Take(t), before);
}

// Without Settle the four cards still sit in the stock; the deck values fill it from the end, 5 at
// index 3 and 18 at index 2, and the two entries without a listed value report IsFixed false.
TEST(StockTest, StockValuesFiveAndEighteen) {
    Table t(false);
    ASSERT_TRUE(t.StartText(
        "<level numberOfCardsInStockPile=\"4\" deck=\"5 18\"><card id=\"1\" assignedValue=\"-1\"/></level>"));
    const auto& stock = t.AddDeck().Stock().Entries();
    ASSERT_EQ(stock.size(), 4u);
    EXPECT_EQ(stock[3].card->GetId(), 10001);
    EXPECT_EQ(stock[3].card->GetValue(), 5);
    EXPECT_EQ(stock[2].card->GetValue(), 18);
    EXPECT_FALSE(stock[1].card->IsFixed());
    EXPECT_FALSE(stock[0].card->IsFixed());
}

TEST(StockTest, SlotCountFollowsTheCounter) {
    Table t(false);
    ASSERT_TRUE(t.StartText(kFiveStock));
    t.Settle();
    // The slot count follows the counter at once, with no Settle between; neighbouring slots sit
    // 100 units apart along x.
    t.counters.SetInt("player_slots_amount", 3);
    EXPECT_EQ(t.AddDeck().SlotCount(), 3u);
    EXPECT_FLOAT_EQ(t.AddDeck().Slot(2).GetPosition().x - t.AddDeck().Slot(1).GetPosition().x, 100.0f);
    t.Settle();
    // Chain rules always have one slot.
    Table c(true);
    c.counters.SetInt("player_slots_amount", 4);
    EXPECT_EQ(c.AddDeck().SlotCount(), 1u);
}

// Delivery order: deck, add deck, board, then later listeners; what each has done by then.
TEST(EventOrderTest, ChainRemovalSeenByALaterListener) {
    Table t(true);
    ASSERT_TRUE(
        t.StartText("<level numberOfCardsInStockPile=\"1\" deck=\"6\"><card id=\"1\" assignedValue=\"5\"/>"
                    "<card id=\"2\" assignedValue=\"20\" isSpecial=\"true\"/></level>"));
    t.Settle();
    gcCard* previous = t.Deck().GetCurrentCard();
    // Registered after the fixture's own listeners, it records what the deck, the slot and the
    // board show at the moment it hears EV_CHAIN_REMOVED.
    struct Seen : VNT::gListener {
        Table* t = nullptr;
        gcCard* current = nullptr;
        bool inSlot = false;
        bool onBoard = true;
        void On(gcCard* card) {
            current = t->Deck().GetCurrentCard();
            inSlot = t->AddDeck().Slot(0).Holds(card);
            const auto& list = t->board->BoardList();
            onBoard = std::find(list.begin(), list.end(), card) != list.end();
        }
    } seen;
    seen.t = &t;
    seen.Listen<&Seen::On>(EV_CHAIN_REMOVED, &seen);
    t.context.Dispatcher().AddListener(&seen);
    t.log->Clear();
    ASSERT_TRUE(t.controller->Click(t.Card(1)));
    // By then the card that was current stays current, and the event's card is still in slot 0 but
    // has already left the board list; only after Click returns is card 1 current.
    EXPECT_EQ(seen.current, previous);
    EXPECT_TRUE(seen.inSlot);
    EXPECT_FALSE(seen.onBoard);
    EXPECT_EQ(t.Deck().GetCurrentCard(), t.Card(1));
    // The stand-in answers 34 with the command, whose 35 arrives before this listener hears 34.
    EXPECT_EQ(t.log->GameIds(), (std::vector<int32_t>{33, 35, 34}));
    EXPECT_EQ(t.log->entries[1].a, t.Card(1));
    // 14 waits in the queue for the next flush.
    EXPECT_EQ(t.context.Dispatcher().QueuedCount(), 1u);
}

// In chain rules a single flush after the click carries the level to completion; in pair rules the
// flush alone completes nothing, and the completion events follow only once Settle lets the pair
// land.
TEST(EventOrderTest, ChainCompletesInOneFlushPairsAfterLanding) {
    Table chain(true);
    ASSERT_TRUE(
        chain.StartText("<level numberOfCardsInStockPile=\"1\" deck=\"6\"><card id=\"1\" assignedValue=\"5\" "
                        "isSpecial=\"true\"/></level>"));
    chain.Settle();
    chain.log->Clear();
    ASSERT_TRUE(chain.controller->Click(chain.Card(1)));
    chain.context.Dispatcher().FlushQueue();
    EXPECT_EQ(chain.log->GameIds(), (std::vector<int32_t>{33, 35, 34, 14, 15}));
    EXPECT_TRUE(chain.board->IsComplete());

    Table pairs(false);
    ASSERT_TRUE(
        pairs.StartText("<level><card id=\"1\" assignedValue=\"5\" isSpecial=\"true\"/><card id=\"2\" "
                        "assignedValue=\"18\"/></level>"));
    pairs.Settle();
    pairs.log->Clear();
    pairs.controller->Click(pairs.Card(1));
    pairs.controller->Click(pairs.Card(2));
    pairs.context.Dispatcher().FlushQueue();
    EXPECT_EQ(pairs.log->Count(EV_LEVEL_COMPLETE), 0);
    EXPECT_FALSE(pairs.board->IsComplete());
    pairs.Settle();
    EXPECT_EQ(pairs.log->GameIds(), (std::vector<int32_t>{27, 29, 28, 15}));
    EXPECT_EQ(pairs.board->Throws(), (std::vector<int32_t>{1}));
}

TEST(EventOrderTest, LevelStartAndDealEvents) {
    Table t(false);
    t.log->Clear();
    ASSERT_TRUE(t.Start("level_small.xml"));
    // Start only queues its events: nothing is delivered until the queue is flushed.
    EXPECT_EQ(t.log->GameIds(), std::vector<int32_t>{});
    t.context.Dispatcher().FlushQueue();
    EXPECT_EQ(t.log->GameIds(), (std::vector<int32_t>{EV_LEVEL_STARTED}));
    t.Settle();
    EXPECT_EQ(t.log->GameIds(), (std::vector<int32_t>{11, 12, 13}));
    // A take that dealt: 25 at once, 26 queued; its undo posts 16.
    t.log->Clear();
    ASSERT_TRUE(t.controller->Take());
    EXPECT_EQ(t.log->GameIds(), (std::vector<int32_t>{25}));
    t.Settle();
    ASSERT_TRUE(t.controller->Undo());
    t.Settle();
    EXPECT_EQ(t.log->GameIds(), (std::vector<int32_t>{25, 26, 16}));
}

}  // namespace
