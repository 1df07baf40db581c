/*
 * Owns the stock, the abyss and the slot piles of a level and moves cards between them in answer
 * to takes, passes, restarts, undo and the game's removal events. StartLevel builds the stock from
 * the level's values and, in chain rules, deals at once; TakeFromAddDeck flies one stock card to
 * each slot; NextPass and Restart send slot cards back through ReturnSlotsToStock, which empties
 * one slot per flight batch and repeats from OnSlotsReturned until every slot is empty. m_drawList
 * holds the piles in draw order; it is rebuilt when slots change and re-sorted after moves so that
 * piles with a flying top card draw last.
 */
#include "model/AddDeck.h"

#include <algorithm>
#include <cstring>

#include <pugixml.hpp>

#include "core/StringUtils.h"
#include "data/Plist.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/GameContext.h"
#include "model/GameEvents.h"

namespace {
// A profile asking for more reserve slots than a level could ever fill gets this many.
constexpr int32_t kMaxSlots = 1000;
}  // namespace

// The slot template is never dealt to or drawn; SetSlotCount copies it for each new slot, so its
// loaded layout and back sprite become each new slot's.
gcAddDeck::gcAddDeck(gcDeck* deck, gcGameContext* context)
    : m_deck(deck),
      m_context(context),
      m_stock(context, "deck"),
      m_abyss(context, "abyss"),
      m_slotTemplate(context, "") {
    Listen<&gcAddDeck::OnPairRemovedEvent>(EV_PAIR_REMOVED, this);
    Listen<&gcAddDeck::OnPairRestoredEvent>(EV_PAIR_RESTORED, this);
    Listen<&gcAddDeck::OnChainCardRemovedEvent>(EV_CHAIN_REMOVED, this);
    Listen<&gcAddDeck::OnChainCardRestoredEvent>(EV_CHAIN_RESTORED, this);
    Listen<&gcAddDeck::OnCounterChangedEvent>(EV_COUNTER_CHANGED, this);
    Listen<&gcAddDeck::OnUndoTakeEvent>(EV_UNDO_TAKE, this);
    context->Dispatcher().AddListener(this);
    // A view exists only when the context has a views factory; every later view use checks for
    // null.
    if (context->views) m_view = context->views->CreateAddDeckView(*this);
    // No slots exist yet, so the draw list starts with the stock and the abyss only.
    RebuildDrawList();
}

gcAddDeck::~gcAddDeck() = default;

// Read from the context on every call, so the rules follow the context's current flag.
bool gcAddDeck::IsChain() const { return m_context->chain; }

// ---- Layout ----

void gcAddDeck::LoadLayout(const pugi::xml_node& cardsDeck) {
    const pugi::xml_node property = cardsDeck.child("property");
    // The three points parsed here are what LayoutSlots places the stock and slots from.
    m_centre.Parse(property.attribute("pos").value());
    m_offsetSlots.Parse(property.attribute("offset_slots").value());
    m_offsetBetweenSlots.Parse(property.attribute("offset_between_slots").value());
    m_stock.Load(cardsDeck.child("deck"));
    m_slotTemplate.Load(cardsDeck.child("slot"));
    m_abyss.Load(cardsDeck.child("abyss"));
    if (m_view) m_view->LoadLayout(cardsDeck);
    // The slots are laid out after the piles load, since their positions come from the points just
    // parsed.
    LayoutSlots();
}

void gcAddDeck::ReloadLayout(const pugi::xml_node& cardsDeck) {
    LoadLayout(cardsDeck);
    // The piles reload their layout first, then their back sprites and the view are reactivated.
    RestoreResources();
}

void gcAddDeck::RestoreResources() {
    m_stock.ActivateBackSprite();
    m_slotTemplate.ActivateBackSprite();
    for (auto& slot : m_slots) slot->ActivateBackSprite();
    if (m_view) m_view->Restore();
}

void gcAddDeck::ReleaseResources() {
    m_stock.ReleaseBackSprite();
    m_slotTemplate.ReleaseBackSprite();
    for (auto& slot : m_slots) slot->ReleaseBackSprite();
    if (m_view) m_view->Release();
}

void gcAddDeck::LayoutSlots() {
    const float n = static_cast<float>(m_slots.size());
    // Centres the row of stock and slots on m_centre. Example: centre (400, 300), offsetSlots
    // (100, 0), offsetBetweenSlots (80, 0) and 2 slots put the stock at x 270 and the slots at 450
    // and 530.
    const VS_POINTf stockPos = m_centre - (m_offsetBetweenSlots * n + m_offsetSlots) * 0.5f;
    m_stock.SetPosition(stockPos);
    VS_POINTf p = stockPos + m_offsetSlots;
    for (auto& slot : m_slots) {
        p = p + m_offsetBetweenSlots;
        slot->SetPosition(p);
    }
}

void gcAddDeck::RebuildDrawList() {
    m_drawList.clear();
    m_drawList.push_back(&m_stock);
    m_drawList.push_back(&m_abyss);
    for (auto& slot : m_slots) m_drawList.push_back(slot.get());
}

void gcAddDeck::SortDrawOrder() {
    if (m_drawList.size() < 2) return;
    // Partitions in place: piles whose top card is flying are swapped to the end so they draw
    // last; the order inside each group is not kept.
    auto flying = [](const gcPile* p) { return p->TopCard() && p->TopCard()->IsFlying(); };
    size_t end = m_drawList.size();
    for (size_t i = 0; i < end;) {
        if (flying(m_drawList[i]))
            std::swap(m_drawList[i], m_drawList[--end]);
        else
            ++i;
    }
}

std::string gcAddDeck::CounterText() const {
    // Chain rules show the stock's card count, pairs rules the passes left; for example, 3 passes
    // on pass 1 shows "2".
    return IntToString(IsChain() ? static_cast<int32_t>(m_stock.Size()) : m_passes - m_pass);
}

void gcAddDeck::UpdateCounterLabel() {
    if (m_view) m_view->SetCounterText(CounterText());
}

void gcAddDeck::SetSlotCount(int32_t count) {
    // A negative count becomes 0.
    count = std::clamp(count, 0, kMaxSlots);
    const size_t want = static_cast<size_t>(count);
    if (want == m_slots.size()) return;
    while (m_slots.size() < want) m_slots.push_back(std::make_unique<gcPile>(m_slotTemplate));
    // Only a slot that holds no card and that no stock or abyss card would return to can go.
    for (size_t i = m_slots.size(); i-- > 0 && m_slots.size() > want;) {
        // Walks from the last slot back. Slots that cannot go are kept, so the count can stay
        // above the one asked for.
        const gcPile* slot = m_slots[i].get();
        if (!slot->Empty() || m_stock.HasSource(slot) || m_abyss.HasSource(slot)) continue;
        m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Slot pointers changed, so the draw list is rebuilt before the layout and the flying sort.
    RebuildDrawList();
    LayoutSlots();
    SortDrawOrder();
}

void gcAddDeck::ForgetCards() {
    for (gcPile* pile : Piles()) {
        pile->ClearCards();
        // Flights are forgotten before the queue is cleared, so no flight stays tied to a pile
        // that no longer holds the card.
        pile->Queue().ForgetFlights();
        pile->Queue().Clear();
    }
    m_cardsToReturn.clear();
    // Any pending undo list and return state belong to the cards just forgotten.
    m_returningSlots = false;
}

std::vector<gcPile*> gcAddDeck::Piles() {
    std::vector<gcPile*> piles{&m_stock, &m_abyss};
    for (auto& slot : m_slots) piles.push_back(slot.get());
    return piles;
}

// ---- Level flow ----

void gcAddDeck::StartLevel(int32_t stockSize, const std::vector<int32_t>& values, int32_t passes) {
    // At least one pass, even when the level gives 0 or less.
    m_passes = std::max(passes, 1);
    // Copied into a deque so BuildStock can take the values from the front.
    m_stockValues.assign(values.begin(), values.end());
    BuildStock(stockSize);
    m_pass = 1;
    UpdateCounterLabel();
    m_inputBlocked = false;
    m_returningSlots = false;
    // Chain rules deal the first card as soon as the level starts.
    if (IsChain()) TakeFromAddDeck();
}

void gcAddDeck::BuildStock(int32_t count) {
    // The piles drop their old cards before the new stock is built.
    ForgetCards();
    gcCardState record;
    std::vector<gcCard*> cards;
    for (int32_t i = 1; i <= count; ++i) {
        // Cards get ids 10001 to 10000 + count and z layers 1 to count; the level's stock values
        // are used front first, and once they run out a card gets -1.
        record.id = 10000 + i;
        record.zLayer = i;
        record.assignedValue = -1;
        if (!m_stockValues.empty()) {
            record.assignedValue = m_stockValues.front();
            m_stockValues.pop_front();
        }
        gcCard* card = m_deck->NewCard(record.assignedValue);
        card->ResetState(record);
        cards.push_back(card);
    }
    // Placed in reverse creation order, so the card created first is placed last.
    for (size_t i = cards.size(); i-- > 0;) m_stock.PlaceCard(cards[i]);
}

std::vector<gcCard*> gcAddDeck::TakeFromAddDeck() {
    std::vector<gcCard*> dealt;
    VCEventDispatcher& events = m_context->Dispatcher();
    // An empty stock ends the take only when a level is loaded; otherwise the deal events still go
    // out with no card dealt.
    if (m_stock.Empty() && m_context->levelLoaded) {
        events.Post(EV_STOCK_EMPTY, false);
        return dealt;
    }
    events.Post(EV_DEAL_BEGIN, false);
    for (auto& slot : m_slots) {
        // Dealing stops at the first slot the stock cannot supply, so later slots get nothing.
        gcCard* card = m_stock.FlyTopCardTo(slot.get());
        if (!card) break;
        // The deck's current card ends up as the last card dealt.
        m_deck->SetCurrentCard(card);
        dealt.push_back(card);
    }
    events.Post(EV_DEAL_END, true);
    SortDrawOrder();
    UpdateCounterLabel();
    return dealt;
}

bool gcAddDeck::NextPass() {
    // Chain rules never pass. With 3 passes, calls step the pass 1 to 2 to 3, and then return
    // false.
    if (IsChain() || m_pass >= m_passes) return false;
    ++m_pass;
    UpdateCounterLabel();
    ReturnSlotsToStock();
    return true;
}

bool gcAddDeck::ReturnSlotsToStock() {
    for (auto& slot : m_slots) {
        if (slot->Empty()) continue;
        m_returningSlots = true;
        // One non-empty slot per call; the batch callback OnSlotsReturned calls again, so slots
        // empty one after another.
        slot->MoveAllTo(&m_stock, gcBatchCallback::Bind<&gcAddDeck::OnSlotsReturned>(this));
        SortDrawOrder();
        UpdateCounterLabel();
        return true;
    }
    SortDrawOrder();
    UpdateCounterLabel();
    // false means every slot is already empty.
    return false;
}

void gcAddDeck::OnSlotsReturned() {
    if (ReturnSlotsToStock()) return;
    // The flag drops only once no slot holds a card; chain rules then deal again.
    m_returningSlots = false;
    if (IsChain()) TakeFromAddDeck();
}

void gcAddDeck::Restart() {
    m_pass = 1;
    UpdateCounterLabel();
    // Only chain rules with at least one slot touch the first slot before the return.
    if (IsChain() && !m_slots.empty()) m_slots.front()->DropUnsourcedCards();
    // The abyss empties into the stock at once, before the slots start their flights.
    m_abyss.MoveAllInstantly(&m_stock);
    ReturnSlotsToStock();
}

void gcAddDeck::ReturnSlotsAfterShuffle() {
    // Chain rules leave the slots as they are.
    if (!IsChain()) ReturnSlotsToStock();
}

void gcAddDeck::ReturnCardsToSlots(size_t count) {
    m_stock.ReturnTopCardsToSources(count);
    SortDrawOrder();
    UpdateCounterLabel();
}

void gcAddDeck::UndoPass(size_t movedCards) {
    // The pass never goes below 1.
    m_pass = std::max(1, m_pass - 1);
    ReturnCardsToSlots(movedCards);
}

// ---- Input and drawing ----

bool gcAddDeck::OnPointerDown(int32_t key) {
    // Only key 1 is handled. A blocked stock ignores the press, but slot cards still take it.
    if (key != 1) return false;
    if (m_stock.HitTest() && !m_inputBlocked) {
        m_context->HandleCommand("level_take_from_add_deck");
        return true;
    }
    for (auto& slot : m_slots) {
        // The first slot whose cards take the press ends the search.
        if (slot->ClickCards(1)) return true;
    }
    return false;
}

void gcAddDeck::UpdateHover() {
    for (auto& slot : m_slots) {
        // The first slot that reports a hover stops the others from being asked.
        if (slot->HoverCards()) return;
    }
}

void gcAddDeck::Draw() {
    m_stock.DrawBackSprite();
    for (auto& slot : m_slots) slot->DrawBackSprite();
    if (m_view) {
        // The stock button shows only on an empty stock; its argument is true on the last pass.
        if (m_stock.Empty()) m_view->DrawStockButton(m_pass == m_passes);
        m_view->DrawCounter();
    }
    // Piles draw after back sprites and the view, in m_drawList order.
    for (gcPile* pile : m_drawList) pile->Draw();
}

void gcAddDeck::UpdateCards() {
    for (auto& slot : m_slots) slot->UpdateCards();
    m_stock.UpdateCards();
    m_abyss.UpdateCards();
}

std::vector<gcCard*> gcAddDeck::SlotTopCards() const {
    std::vector<gcCard*> tops;
    for (const auto& slot : m_slots) {
        if (gcCard* top = slot->TopCard()) tops.push_back(top);
    }
    return tops;
}

gcCard* gcAddDeck::FirstSlotTopCard() const {
    for (const auto& slot : m_slots) {
        if (gcCard* top = slot->TopCard()) return top;
    }
    return nullptr;
}

// ---- Event handlers ----

void gcAddDeck::OnPairRemovedEvent(gcCard* a, gcCard* b) {
    // The abyss moves to an offscreen corner before it receives. Each card is handed over by the
    // first slot that accepts it; a card no slot accepts stays put.
    m_abyss.SetPosition(OffscreenCorner(*m_context));
    for (gcCard* card : {a, b}) {
        for (auto& slot : m_slots) {
            if (slot->HandOverCard(card, &m_abyss)) break;
        }
    }
}

void gcAddDeck::OnPairRestoredEvent(gcCard* a, gcCard* b) {
    // The abyss gives both cards back to the piles they came from, and the order is re-sorted for
    // their flights.
    m_abyss.ReturnCard(a);
    m_abyss.ReturnCard(b);
    SortDrawOrder();
}

void gcAddDeck::OnChainCardRemovedEvent(gcCard* card) {
    if (!m_slots.empty()) m_slots.front()->FlyCardIn(card, VS_VECTOR3f(0.0f, 0.0f, 6.0f));
}

void gcAddDeck::OnChainCardRestoredEvent(gcCard* card) {
    if (m_slots.empty()) return;
    m_slots.front()->RemoveCard(card);
    // The first slot's new top card, or null if it is empty, becomes the deck's current card.
    m_deck->SetCurrentCard(m_slots.front()->TopCard());
}

void gcAddDeck::OnCounterChangedEvent(const char* key, const VNT::gPlist* counters) {
    // Changes of any other counter are ignored.
    if (!key || std::strcmp(key, "player_slots_amount") != 0) return;
    // The dictionary the change came with: the player's counters, or without a current player the
    // counters a new profile starts with.
    SetSlotCount(IsChain() ? 1 : counters ? counters->GetInt(key) : m_context->GetCounter(key));
}

void gcAddDeck::OnUndoTakeEvent() {
    std::vector<gcCard*> cards;
    // The swap empties the member first, so each stored list is used by one undo only.
    cards.swap(m_cardsToReturn);
    // Walks last to first, matching the order SetCardsToReturn expects.
    for (size_t i = cards.size(); i-- > 0;) {
        gcPile* pile = cards[i]->GetPile();
        // Cards in no pile, or already back in the stock, are skipped.
        if (!pile || pile == &m_stock) continue;
        // Back as it lay in the stock; a card that came from elsewhere is sent.
        const auto& entries = pile->Entries();
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [card = cards[i]](const gcPile::Entry& e) { return e.card == card; });
        if (it != entries.end() && it->source == &m_stock)
            pile->ReturnCard(cards[i]);
        else
            pile->SendCard(cards[i], &m_stock);
    }
    // In chain rules the current card follows the first slot's top card after the undo.
    if (IsChain()) m_deck->SetCurrentCard(FirstSlotTopCard());
    SortDrawOrder();
    UpdateCounterLabel();
}
