/*
 * Carries out the player's moves over the deck, board and stock. Removals go through gcDeck, takes
 * through gcAddDeck, and jokers and shuffles through the context's counters and dispatcher. Each
 * Execute records the before-state it needs before acting.
 */
#include "model/Commands.h"

#include "model/AddDeck.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/GameContext.h"
#include "model/GameEvents.h"

// ---- Chain ----

sgCommand_RemoveChain::sgCommand_RemoveChain(gcDeck* deck, gcCard* card)
    : VICommandBase("remove_pair"), m_deck(deck), m_card(card) {}

bool sgCommand_RemoveChain::Execute() {
    // The joker flag is read before the removal, so Undo puts it back on the card only when it was
    // set at removal time.
    m_wasJoker = m_card && m_card->IsJoker();
    return m_deck->RemoveChainCard(m_card);
}

void sgCommand_RemoveChain::Undo() {
    m_deck->RestoreChainCard(m_card);
    if (m_wasJoker) m_card->MakeJoker();
    m_deck->ClearSelection();
}

// ---- Pair ----

sgCommand_RemovePair::sgCommand_RemovePair(gcDeck* deck, gcCard* first, gcCard* second)
    : VICommandBase("remove_pair"), m_deck(deck), m_first(first), m_second(second) {}

bool sgCommand_RemovePair::Execute() {
    // Both flags are taken before RemovePair, each card keeping its own.
    m_firstWasJoker = m_first && m_first->IsJoker();
    m_secondWasJoker = m_second && m_second->IsJoker();
    return m_deck->RemovePair(m_first, m_second);
}

void sgCommand_RemovePair::Undo() {
    m_deck->RestorePair(m_first, m_second);
    if (m_firstWasJoker) m_first->MakeJoker();
    if (m_secondWasJoker) m_second->MakeJoker();
    m_deck->ClearSelection();
}

// ---- Take ----

sgCommand_TakeFromAddDeck::sgCommand_TakeFromAddDeck(gcBoard* board)
    : VICommandBase("take_from_add_deck"), m_board(board), m_addDeck(&board->GetAddDeck()) {}

bool sgCommand_TakeFromAddDeck::Execute() {
    const int32_t passBefore = m_addDeck->GetPass();
    // The throw count and current card are saved before the take, so Undo can cut back to them.
    m_throwsBefore = m_board->Throws().size();
    m_currentBefore = m_board->GetDeck().GetCurrentCard();
    m_dealt = m_addDeck->TakeFromAddDeck();
    // True only when nothing was dealt and the pass number changed, that is, the stock was empty
    // and a new pass began.
    m_passBegun = m_dealt.empty() && m_addDeck->GetPass() != passBefore;
    // A take is never refused, so even an empty take is kept in the history and can be undone.
    return true;
}

void sgCommand_TakeFromAddDeck::Undo() {
    if (!m_dealt.empty()) {
        // The dealt cards are handed back to the stock to be returned, and EV_UNDO_TAKE is posted.
        m_addDeck->SetCardsToReturn(m_dealt);
        m_board->GetDeck().Context().Dispatcher().Post(EV_UNDO_TAKE, false);
    } else {
        // The stock was empty: what it holds now came from the slots with the new pass.
        if (m_passBegun) m_addDeck->UndoPass(m_addDeck->Stock().Size());
        // Throws recorded after the saved count are withdrawn, e.g. 3 before and 4 now leaves 3.
        m_board->WithdrawThrows(m_throwsBefore);
    }
    // The take may have changed the current card; the one saved in Execute is put back.
    m_board->GetDeck().SetCurrentCard(m_currentBefore);
    m_board->GetDeck().ClearSelection();
}

// ---- Joker ----

sgCommand_JokerUse::sgCommand_JokerUse(gcCard* card) : VICommandBase("joker_use"), m_card(card) {}

bool sgCommand_JokerUse::Execute() {
    // A card that is already a joker is refused, so one card never costs two jokers.
    if (!m_card || m_card->IsJoker()) return false;
    gcGameContext& context = m_card->Context();
    // At least one owned joker is needed; the counters change only after MakeJoker.
    if (context.GetCounter("player_joker_amount") < 1) return false;
    m_card->MakeJoker();
    context.SubtractCounter("player_joker_amount", 1);
    context.AddCounter("player_joker_counter", 1);
    context.PlaySound("joker_use");
    context.Dispatcher().Post(EV_JOKER_USED, true);
    return true;
}

void sgCommand_JokerUse::Undo() {
    gcGameContext& context = m_card->Context();
    m_card->ClearJoker();
    context.AddCounter("player_joker_amount", 1);
    context.SubtractCounter("player_joker_counter", 1);
    // The card may have no deck, in which case there is no selection to clear.
    if (m_card->GetDeck()) m_card->GetDeck()->ClearSelection();
}

// ---- Shuffle ----

sgCommand_ShuffleUse::sgCommand_ShuffleUse(gcBoard* board) : VICommandBase("shuffle_use"), m_board(board) {}

bool sgCommand_ShuffleUse::Execute() {
    gcDeck& deck = m_board->GetDeck();
    gcGameContext& context = deck.Context();
    if (context.GetCounter("player_shuffle_amount") <= 0) return false;
    // Chain rules shuffle the board list, pairs rules every card of the deck.
    m_cards = context.chain ? m_board->BoardList() : deck.Cards();
    // The values before the shuffle are saved so Undo can hand them back through EV_SHUFFLE.
    deck.CollectValues(m_values, &m_cards);
    m_jokers.clear();
    for (gcCard* card : m_cards) {
        // Jokers are noted now, while still set, because the shuffle refunds and clears them.
        if (card->IsJoker()) m_jokers.push_back(card);
    }
    m_slotCards = 0;
    if (!context.chain) {
        gcAddDeck& addDeck = m_board->GetAddDeck();
        // Pairs rules only: the cards lying in the stock's slots are counted before the shuffle.
        for (size_t i = 0; i < addDeck.SlotCount(); ++i) m_slotCards += addDeck.Slot(i).Size();
    }
    // The shuffle itself is left to the event's listeners; the null pointer means no values are
    // given.
    context.Dispatcher().FireIntVector(EV_SHUFFLE, false, nullptr);
    // When the board ignored the event, nothing was charged yet and the command is refused.
    if (!m_board->LastShuffleAccepted()) return false;
    context.SubtractCounter("player_shuffle_amount", 1);
    context.AddCounter("player_shuffle_counter", 1);
    context.PlaySound("reshuffle_use");
    return true;
}

void sgCommand_ShuffleUse::Undo() {
    gcDeck& deck = m_board->GetDeck();
    gcGameContext& context = deck.Context();
    context.AddCounter("player_shuffle_amount", 1);
    context.SubtractCounter("player_shuffle_counter", 1);
    // The jokers it refunded are taken back; the cards get them again with their values.
    for (size_t i = 0; i < m_jokers.size(); ++i) {
        context.SubtractCounter("player_joker_amount", 1);
        context.AddCounter("player_joker_counter", 1);
    }
    // The board gets the shuffled cards, the jokers and the slot count before the event, which
    // this time carries the saved values.
    m_board->PrepareShuffleUndo(m_cards, m_jokers, m_slotCards);
    context.Dispatcher().FireIntVector(EV_SHUFFLE, false, &m_values);
    deck.ClearSelection();
}
