#pragma once
// The stock, the abyss and the reserve slots of a level. A take deals one card from the stock
// onto every slot; slot cards play like free board cards; in pairs rules the slots go back into
// the stock for another pass, up to the level's number of passes. The buttons and the counter
// label drawn on the stock live in an optional view (VIAddDeckView).

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "model/ModelViews.h"
#include "model/Pile.h"

class gcCard;
class gcDeck;
class gcGameContext;
namespace VNT {
class gPlist;
}

class gcAddDeck : public VNT::gListener {
public:
    // Piles "deck", "abyss" and the slot template ""; pass 1. Registers for events 29, 30, 35,
    // 31, 18 and 16, then with the dispatcher.
    gcAddDeck(gcDeck* deck, gcGameContext* context);
    ~gcAddDeck();

    // "cards_deck" of the gameplay settings: "property" ("pos", "offset_slots",
    // "offset_between_slots"), the piles "deck", "slot", "abyss", and the view's buttons and label.
    void LoadLayout(const pugi::xml_node& cardsDeck);
    void ReloadLayout(const pugi::xml_node& cardsDeck);
    void ReleaseResources();
    void RestoreResources();

    void StartLevel(int32_t stockSize, const std::vector<int32_t>& values, int32_t passes);
    // Deals one stock card onto every slot; empty stock with a level loaded: event 17 instead.
    std::vector<gcCard*> TakeFromAddDeck();
    bool NextPass();
    void Restart();
    void ReturnSlotsAfterShuffle();
    // The slot cards moved into the stock by a pass (or a pairs shuffle), top first, fly back to
    // their slots: the undo of that move. Pairs rules only.
    void ReturnCardsToSlots(size_t count);
    // Undo of a take that began a new pass: the pass steps back and the cards it moved return.
    void UndoPass(size_t movedCards);
    // The cards the next event 16 sends back to the stock, last first.
    void SetCardsToReturn(const std::vector<gcCard*>& cards) { m_cardsToReturn = cards; }

    bool OnPointerDown(int32_t key);
    void UpdateHover();
    void Draw();
    void UpdateCards();
    void SetInputBlocked(bool blocked) { m_inputBlocked = blocked; }
    bool IsInputBlocked() const { return m_inputBlocked; }
    // Set while slot cards return to the stock; the controller takes no input meanwhile.
    bool IsReturningSlots() const { return m_returningSlots; }
    int32_t GetPass() const { return m_pass; }
    int32_t GetPasses() const { return m_passes; }

    std::vector<gcCard*> SlotTopCards() const;
    gcCard* FirstSlotTopCard() const;
    // Every pile holding cards: stock, abyss, then the slots.
    std::vector<gcPile*> Piles();
    gcPile& Stock() { return m_stock; }
    gcPile& Abyss() { return m_abyss; }
    gcPile& SlotTemplate() { return m_slotTemplate; }
    size_t SlotCount() const { return m_slots.size(); }
    gcPile& Slot(size_t i) { return *m_slots[i]; }
    const std::vector<gcPile*>& DrawList() const { return m_drawList; }
    // The slot count asked for: 1 in chain rules, else the counter "player_slots_amount".
    void SetSlotCount(int32_t count);
    // Every pile forgets its cards and every flight queue its flights (the cards are going away).
    void ForgetCards();
    void SetView(std::unique_ptr<VIAddDeckView> view) { m_view = std::move(view); }
    VIAddDeckView* GetView() const { return m_view.get(); }
    std::string CounterText() const;

private:
    void OnPairRemovedEvent(gcCard* a, gcCard* b);
    void OnPairRestoredEvent(gcCard* a, gcCard* b);
    void OnChainCardRemovedEvent(gcCard* card);
    void OnChainCardRestoredEvent(gcCard* card);
    // "player_slots_amount" is read from the dictionary the change came with (the context's counter
    // without one).
    void OnCounterChangedEvent(const char* key, const VNT::gPlist* dict);
    void OnUndoTakeEvent();
    void OnSlotsReturned();

    void BuildStock(int32_t count);
    bool ReturnSlotsToStock();
    void LayoutSlots();
    void SortDrawOrder();
    void RebuildDrawList();
    void UpdateCounterLabel();
    bool IsChain() const;

    gcDeck* m_deck;
    gcGameContext* m_context;
    bool m_inputBlocked = false;
    bool m_returningSlots = false;
    int32_t m_passes = 1;
    VS_POINTf m_offsetSlots;
    VS_POINTf m_offsetBetweenSlots;
    VS_POINTf m_centre;
    int32_t m_pass = 1;
    gcPile m_stock;
    gcPile m_abyss;
    gcPile m_slotTemplate;
    std::vector<std::unique_ptr<gcPile>> m_slots;
    std::vector<gcPile*> m_drawList;
    std::deque<int32_t> m_stockValues;
    std::vector<gcCard*> m_cardsToReturn;
    std::unique_ptr<VIAddDeckView> m_view;
};
