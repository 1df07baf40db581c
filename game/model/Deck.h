#pragma once
// The rules object of a level: owns every card (board cards in file order, then the stock's),
// deals and shuffles values, matches cards under the pairs or chain rules, turns clicks into the
// rule events and carries out removals and restorations for the commands. It knows nothing of
// positions, flights or scores: the board, the stock and the controller react to its events.

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "core/Closure.h"
#include "core/EventDispatcher.h"
#include "model/FlyQueue.h"

class gcCard;
class gcGameContext;

class gcDeck : public VNT::gListener {
public:
    static constexpr int32_t kPairsMode = 0;
    static constexpr int32_t kChainMode = 1;
    // Ranks per suit: the match modulus.
    static constexpr int32_t kColumns = 13;
    // Option events the deck hears itself: the card back and the card faces changed.
    static constexpr int32_t kCardBackChangedEvent = 4;
    static constexpr int32_t kCardFacesChangedEvent = 5;

    // The mode follows the context's "chain" switch. Registers for events 22, 25, 4 and 5, then
    // with the dispatcher.
    explicit gcDeck(gcGameContext* context);
    ~gcDeck();
    gcDeck(const gcDeck&) = delete;
    gcDeck& operator=(const gcDeck&) = delete;

    // Cards and values.
    // A new card with the next value of the dealing order, or with its fixed value (not -1), which
    // takes nothing from the dealing order.
    gcCard* NewCard(int32_t fixedValue = -1);
    // The fixed values of the cards still to be made: each comes out of the dealing order once, so
    // a deal from a full deck holds every value once. Emptied by Clear.
    void ReserveValues(const std::vector<int32_t>& fixedValues);
    // Deletes every card after the clear hook has let go of them; empties the value queue, both
    // selections, the current card, the pending removals and the whitelist.
    void Clear();
    // Called at the start of Clear, while the cards still exist: whoever holds cards forgets them.
    void SetClearHook(gcBatchCallback hook) { m_clearHook = hook; }
    void ResetAndShuffle();
    // Values of the given cards (null: every card), in order.
    void CollectValues(std::vector<int32_t>& out, const std::vector<gcCard*>* cards = nullptr) const;
    // The values of the cards without a fixed value are shuffled among them; jokers are refunded.
    void ShuffleValues(const std::vector<gcCard*>* cards = nullptr);
    // Card i takes values[i] (a fixed card keeps its own); a joker is refunded and cleared first.
    // Nothing happens when the lengths differ or there is no card.
    void AssignValues(const std::vector<int32_t>& values, const std::vector<gcCard*>* cards = nullptr);
    void SetCardValue(gcCard* card, int32_t value);
    int32_t NextValue();
    const std::vector<gcCard*>& Cards() const { return m_cards; }
    // The first card with the id, or null.
    gcCard* FindCard(int32_t id) const;
    // A card took a new id (its state was loaded).
    void MarkIdsChanged() { m_idsChanged = true; }

    // Rules.
    int32_t GetMode() const { return m_mode; }
    bool CanMatch(const gcCard* a, const gcCard* b) const;
    static bool IsPairMatch(const gcCard* a, const gcCard* b);
    static bool IsChainMatch(const gcCard* a, const gcCard* b);
    // Not removed, nothing on it, and on top of its pile when it lies in one.
    static bool IsPlayable(const gcCard* card);
    // The click rules; true when the click was used.
    bool OnCardClicked(gcCard* card);
    void ClearSelection();
    gcCard* GetFirstSelected() const { return m_firstSelected; }
    gcCard* GetCurrentCard() const { return m_currentCard; }
    void SetCurrentCard(gcCard* card) { m_currentCard = card; }

    // Removal and restoration, for the commands. A removal that cannot happen (null card, no
    // current card, a card removed or being removed) answers false.
    bool RemoveChainCard(gcCard* card);
    void RestoreChainCard(gcCard* card);
    bool RemovePair(gcCard* a, gcCard* b);
    bool RestorePair(gcCard* a, gcCard* b);
    // True while the card is in a removal that has not finished (its event is being delivered).
    bool IsBeingRemoved(const gcCard* card) const;
    void UncoverCardsBeneath(gcCard* card);
    void RestoreCoverage(gcCard* card);
    void NotifyCardRemoved();

    // Tutorial whitelist: empty lets every card through.
    gcCard* WhitelistCard(int32_t id);
    void ClearWhitelist() { m_whitelist.clear(); }
    const std::vector<int32_t>& Whitelist() const { return m_whitelist; }

    gcGameContext& Context() const { return *m_context; }

private:
    void OnCardReturnedEvent(gcCard* card);
    void OnDealStartedEvent();
    void OnCardFacesChanged();
    void OnCardBackChanged();
    bool FillValueQueue();
    // The dealing order: 0, 1, 2, ... (chain) or four of a rank at a time (pairs).
    int32_t NextQueueValue();
    bool PassesWhitelist(const gcCard* card) const;

    gcGameContext* m_context;
    int32_t m_mode;
    std::deque<int32_t> m_valueQueue;
    int32_t m_dealStep = 13;                              // pairs dealing: the rank step within the queue
    std::vector<int32_t> m_reserved;                      // fixed values the dealing order skips once
    std::vector<gcCard*> m_cards;                         // owned
    mutable std::unordered_map<int32_t, gcCard*> m_byId;  // first card per id, rebuilt when ids changed
    mutable bool m_idsChanged = false;
    std::vector<int32_t> m_whitelist;
    gcCard* m_firstSelected = nullptr;
    gcCard* m_secondSelected = nullptr;
    std::deque<gcCard*> m_pendingPairFirst;
    std::deque<gcCard*> m_pendingPairSecond;
    gcCard* m_currentCard = nullptr;
    std::deque<gcCard*> m_pendingChain;
    gcBatchCallback m_clearHook;
};
