/*
 * Implements the deck: cards made with values from a 52-value dealing order, value shuffles that
 * spare fixed cards, the pairs and chain match tests, and clicks turned into rule events. Removals
 * mark cards only after their removal event was delivered, and the pending queues let
 * IsBeingRemoved refuse a card while that happens. Card lookup by id goes through a cache rebuilt
 * lazily after ids change.
 */
#include "model/Deck.h"

#include <algorithm>
#include <cstdlib>

#include "model/Card.h"
#include "model/GameContext.h"
#include "model/GameEvents.h"
#include "model/Pile.h"

// The mode is fixed here from the context; NextQueueValue reads the context's "chain" switch
// itself.
gcDeck::gcDeck(gcGameContext* context) : m_context(context), m_mode(context->chain ? kChainMode : kPairsMode) {
    Listen<&gcDeck::OnCardReturnedEvent>(EV_CARD_RETURNED, this);
    Listen<&gcDeck::OnDealStartedEvent>(EV_DEAL_BEGIN, this);
    Listen<&gcDeck::OnCardBackChanged>(kCardBackChangedEvent, this);
    Listen<&gcDeck::OnCardFacesChanged>(kCardFacesChangedEvent, this);
    context->Dispatcher().AddListener(this);
}

// Clear runs the clear hook before the cards are deleted.
gcDeck::~gcDeck() { Clear(); }

// ---- Cards and values ----

gcCard* gcDeck::NewCard(int32_t fixedValue) {
    gcCard* card = new gcCard(this, m_context);
    // -1 means a dealt card; any other value is used as given.
    card->SetValue(fixedValue != -1 ? fixedValue : NextValue());
    m_cards.push_back(card);
    // The id cache must be rebuilt, since the new card is not in it.
    m_idsChanged = true;
    return card;
}

void gcDeck::Clear() {
    m_clearHook();
    m_firstSelected = nullptr;
    m_secondSelected = nullptr;
    m_currentCard = nullptr;
    m_pendingPairFirst.clear();
    m_pendingPairSecond.clear();
    m_pendingChain.clear();
    std::vector<gcCard*> cards;
    // m_cards is already empty while the cards are deleted.
    cards.swap(m_cards);
    m_byId.clear();
    for (gcCard* card : cards) delete card;
    m_valueQueue.clear();
    m_reserved.clear();
    m_whitelist.clear();
}

void gcDeck::ReserveValues(const std::vector<int32_t>& fixedValues) {
    for (int32_t v : fixedValues) {
        // Values outside 0..51 are ignored, since the dealing order only holds 0..51.
        if (v >= 0 && v < 52) m_reserved.push_back(v);
    }
}

gcCard* gcDeck::FindCard(int32_t id) const {
    if (m_idsChanged) {
        m_byId.clear();
        // emplace keeps the first card for a repeated id, so FindCard answers the earliest one.
        for (gcCard* card : m_cards) m_byId.emplace(card->GetId(), card);
        m_idsChanged = false;
    }
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

bool gcDeck::FillValueQueue() {
    // Refills only an empty queue; true on refill lets the pairs order restart its step.
    if (!m_valueQueue.empty()) return false;
    for (int32_t v = 0; v < 52; ++v) m_valueQueue.push_back(v);
    return true;
}

int32_t gcDeck::NextValue() {
    // A value a fixed card holds is passed over once; every pass takes one from the queue.
    for (;;) {
        // Example, chain: reserved {0} and a fresh queue: 0 is taken, dropped from the reserved
        // list, and 1 is returned.
        const int32_t v = NextQueueValue();
        const auto reserved = std::find(m_reserved.begin(), m_reserved.end(), v);
        if (reserved == m_reserved.end()) return v;
        m_reserved.erase(reserved);
    }
}

int32_t gcDeck::NextQueueValue() {
    const bool refilled = FillValueQueue();
    if (m_context->chain) {
        const int32_t v = m_valueQueue.front();
        m_valueQueue.pop_front();
        return v;
    }
    // Four at a time from one rank: 0, 13, 26, 39, 1, 14, ...
    if (refilled) m_dealStep = 13;
    const size_t n = m_valueQueue.size();
    size_t index = 0;
    // Trace from a full queue: n=52 gives step 12, index 0, value 0; n=51 gives index 12*1=12,
    // value 13; n=50 gives index 24, value 26; n=49 gives index 36, value 39; n=48 gives step 11
    // and value 1.
    if (n % 4 == 0)
        --m_dealStep;
    else
        index = static_cast<size_t>(m_dealStep) * (4 - n % 4);
    // The clamp keeps the index inside the queue.
    index = std::min(index, n - 1);
    const int32_t v = m_valueQueue[index];
    m_valueQueue.erase(m_valueQueue.begin() + static_cast<std::ptrdiff_t>(index));
    return v;
}

void gcDeck::ResetAndShuffle() {
    // Every card goes back to its initial record before the values are shuffled.
    for (gcCard* card : m_cards) card->ResetToInitial();
    ShuffleValues();
}

void gcDeck::CollectValues(std::vector<int32_t>& out, const std::vector<gcCard*>* cards) const {
    const std::vector<gcCard*>& list = cards ? *cards : m_cards;
    out.clear();
    out.reserve(list.size());
    for (const gcCard* card : list) out.push_back(card->GetValue());
}

void gcDeck::ShuffleValues(const std::vector<gcCard*>* cards) {
    const std::vector<gcCard*>& list = cards ? *cards : m_cards;
    std::vector<int32_t> values;
    CollectValues(values, &list);
    // A fixed card keeps its value and gives none away: only the others trade values.
    std::vector<int32_t> loose;
    for (size_t i = 0; i < list.size(); ++i) {
        // Example: values [5 (fixed), 9, 20] give loose [9, 20]; after the shuffle the fixed card
        // still holds 5.
        if (!list[i]->IsFixed()) loose.push_back(values[i]);
    }
    m_context->ShuffleRandom().Shuffle(loose);
    size_t next = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // Loose values are written back in list order, so only non-fixed positions change.
        if (!list[i]->IsFixed()) values[i] = loose[next++];
    }
    AssignValues(values, &list);
}

void gcDeck::AssignValues(const std::vector<int32_t>& values, const std::vector<gcCard*>* cards) {
    const std::vector<gcCard*>& list = cards ? *cards : m_cards;
    // A length mismatch changes nothing, refunds included.
    if (values.size() != list.size() || list.empty()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        gcCard* card = list[i];
        if (card->IsJoker()) {
            // Refund: one joker back to the player, one fewer used, then the flag is cleared
            // before the new value.
            m_context->AddCounter("player_joker_amount", 1);
            m_context->SubtractCounter("player_joker_counter", 1);
            card->ClearJoker();
        }
        card->SetValue(values[i]);
    }
}

void gcDeck::SetCardValue(gcCard* card, int32_t value) {
    if (card) card->SetValue(value);
}

// ---- Rules ----

bool gcDeck::CanMatch(const gcCard* a, const gcCard* b) const {
    return m_mode == kPairsMode ? IsPairMatch(a, b) : IsChainMatch(a, b);
}

bool gcDeck::IsPairMatch(const gcCard* a, const gcCard* b) {
    if (!a || !b || a == b) return false;
    if (a->IsJoker() || b->IsJoker()) return true;
    // Same rank in any suit: 3 and 29 differ by 26 and match; 3 and 4 do not.
    return std::abs(a->GetValue() - b->GetValue()) % kColumns == 0;
}

bool gcDeck::IsChainMatch(const gcCard* a, const gcCard* b) {
    if (!a || !b || a == b) return false;
    if (a->IsJoker() || b->IsJoker()) return true;
    const int32_t d = std::abs(a->GetValue() - b->GetValue()) % kColumns;
    // Adjacent ranks, wrapping round: 12 and 13 differ by 1, 0 and 12 by 12, both match.
    return d == 1 || d == kColumns - 1;
}

bool gcDeck::IsPlayable(const gcCard* card) {
    if (!card || card->IsRemoved() || !card->IsFree()) return false;
    const gcPile* pile = card->GetPile();
    // A card in no pile only needs to be free and not removed.
    return !pile || pile->TopCard() == card;
}

bool gcDeck::PassesWhitelist(const gcCard* card) const {
    return m_whitelist.empty() || std::find(m_whitelist.begin(), m_whitelist.end(), card->GetId()) != m_whitelist.end();
}

bool gcDeck::OnCardClicked(gcCard* card) {
    if (!card || !IsPlayable(card)) return false;
    VCEventDispatcher& events = m_context->Dispatcher();
    if (m_mode == kChainMode) {
        // Chain rules need a current card; EV_CHAIN_CLICK fires on every allowed click,
        // EV_CHAIN_MATCHED only on a match, and the removal is left to the listeners.
        if (!m_currentCard || !PassesWhitelist(card)) return false;
        const bool match = IsChainMatch(m_currentCard, card);
        events.FireCard(EV_CHAIN_CLICK, false, card);
        if (!match) return false;
        events.FireCard(EV_CHAIN_MATCHED, false, card);
        return true;
    }
    if (!PassesWhitelist(card)) return false;
    // A first card that was removed, covered or buried meanwhile no longer counts.
    if (m_firstSelected && !IsPlayable(m_firstSelected)) ClearSelection();
    // Clicking the selected card again keeps it selected without firing EV_CARD_SELECTED a second
    // time.
    if (!m_firstSelected || m_firstSelected == card) {
        if (!card->State().selected) {
            events.FireCard(EV_CARD_SELECTED, false, card);
            card->SetSelected(true);
        }
        m_firstSelected = card;
        return true;
    }
    m_secondSelected = card;
    card->SetSelected(true);
    if (IsPairMatch(m_firstSelected, m_secondSelected)) {
        gcCard* first = m_firstSelected;
        gcCard* second = m_secondSelected;
        // Both selections are cleared before the event, so its handlers start from no selection.
        m_firstSelected = nullptr;
        m_secondSelected = nullptr;
        events.FireCardPair(EV_PAIR_MATCHED, false, first, second);
        return true;
    }
    // No match: the earlier card is deselected and the clicked one becomes the new first
    // selection.
    m_firstSelected->SetSelected(false);
    m_firstSelected = card;
    m_secondSelected = nullptr;
    events.FireCard(EV_CARD_SELECTED, false, card);
    return true;
}

void gcDeck::ClearSelection() {
    if (m_firstSelected) m_firstSelected->SetSelected(false);
    m_firstSelected = nullptr;
}

// ---- Removal and restoration ----

bool gcDeck::IsBeingRemoved(const gcCard* card) const {
    // A card counts as being removed while it sits in any of the three pending queues.
    auto holds = [card](const std::deque<gcCard*>& q) { return std::find(q.begin(), q.end(), card) != q.end(); };
    return holds(m_pendingChain) || holds(m_pendingPairFirst) || holds(m_pendingPairSecond);
}

bool gcDeck::RemoveChainCard(gcCard* card) {
    if (!card || !m_currentCard || card->IsRemoved() || IsBeingRemoved(card)) return false;
    // Any removal ends the tutorial whitelist.
    m_whitelist.clear();
    // Cards beneath are uncovered before the event, so its handlers see them free.
    UncoverCardsBeneath(card);
    m_pendingChain.push_back(card);
    m_context->Dispatcher().FireCard(EV_CHAIN_REMOVED, false, card);
    // The card at the back is this removal's: removals started by the handlers finished first.
    gcCard* removed = m_pendingChain.back();
    m_pendingChain.pop_back();
    // Chain rules: the removed card becomes the current card, the one the next click must match.
    m_currentCard = removed;
    // Marking comes after the event, so during delivery the card shows as being removed, not
    // removed.
    removed->MarkRemoved();
    return true;
}

void gcDeck::RestoreChainCard(gcCard* card) {
    if (!card) return;
    // Coverage is not touched here; RestoreCoverage runs when EV_CARD_RETURNED arrives.
    card->ClearRemoved();
    m_context->Dispatcher().FireCard(EV_CHAIN_RESTORED, false, card);
}

bool gcDeck::RemovePair(gcCard* a, gcCard* b) {
    if (!a || !b || a == b) return false;
    if (a->IsRemoved() || b->IsRemoved() || IsBeingRemoved(a) || IsBeingRemoved(b)) return false;
    m_whitelist.clear();
    UncoverCardsBeneath(a);
    UncoverCardsBeneath(b);
    m_pendingPairFirst.push_back(a);
    m_pendingPairSecond.push_back(b);
    m_context->Dispatcher().FireCardPair(EV_PAIR_REMOVED, false, a, b);
    // The back of each queue is this call's pair, as in RemoveChainCard.
    gcCard* first = m_pendingPairFirst.back();
    gcCard* second = m_pendingPairSecond.back();
    m_pendingPairFirst.pop_back();
    m_pendingPairSecond.pop_back();
    first->MarkRemoved();
    second->MarkRemoved();
    return true;
}

bool gcDeck::RestorePair(gcCard* a, gcCard* b) {
    if (!a || !b || a == b) return false;
    ClearSelection();
    a->ClearRemoved();
    b->ClearRemoved();
    m_context->Dispatcher().FireCardPair(EV_PAIR_RESTORED, false, a, b);
    return true;
}

void gcDeck::UncoverCardsBeneath(gcCard* card) {
    for (int32_t id : card->State().under) {
        // Ids that match no card are passed over.
        if (gcCard* beneath = FindCard(id)) beneath->RemoveCoveringCard(card->GetId());
    }
}

void gcDeck::RestoreCoverage(gcCard* card) {
    if (!card) return;
    // The level file's "under" list is used, not the current one, so every covering link the card
    // had at load returns.
    for (int32_t id : card->Initial().under) {
        if (gcCard* beneath = FindCard(id)) beneath->AddCoveringCard(card->GetId());
    }
}

void gcDeck::NotifyCardRemoved() {
    // Only the chain rules post EV_CARD_REMOVED.
    if (m_context->chain) m_context->Dispatcher().Post(EV_CARD_REMOVED, true);
}

gcCard* gcDeck::WhitelistCard(int32_t id) {
    // The id is added even when no card has it, and null is then returned.
    m_whitelist.push_back(id);
    return FindCard(id);
}

// ---- Event handlers ----

void gcDeck::OnCardReturnedEvent(gcCard* card) { RestoreCoverage(card); }

void gcDeck::OnDealStartedEvent() { ClearSelection(); }

void gcDeck::OnCardFacesChanged() {
    for (gcCard* card : m_cards) card->ApplySkin();
}

void gcDeck::OnCardBackChanged() {
    for (gcCard* card : m_cards) card->ApplyBack();
}
