/*
 * Runs a level's board. It reads and checks the level data, creates the cards through the deck,
 * hands out bonus marks, keeps the board cards in draw order, and flies them in and out in batches
 * through one flight queue; the batch callback of each batch decides what follows (deal done,
 * redeal, shuffle). Removal and restore events from the dispatcher move single cards or pairs. The
 * count of removed special cards drives level completion and the per-throw record in m_throws that
 * ComputeThrowResult turns into a result. The add deck is driven alongside the board.
 */
#include "model/Board.h"

#include <algorithm>

#include <pugixml.hpp>

#include "core/Random.h"
#include "model/Card.h"
#include "model/GameContext.h"
#include "model/GameEvents.h"
#include "model/ThrowResult.h"

gcBoard::gcBoard(gcGameContext* context) : m_context(context), m_deck(context), m_addDeck(&m_deck, context) {
    // The clear hook makes every m_deck.Clear() also empty the board's card lists and the add
    // deck's piles.
    m_deck.SetClearHook(gcBatchCallback::Bind<&gcBoard::ForgetLevelCards>(this));
    Listen<&gcBoard::FlyPairAway>(EV_PAIR_REMOVED, this);
    Listen<&gcBoard::FlyPairBack>(EV_PAIR_RESTORED, this);
    Listen<&gcBoard::RemoveFromBoardList>(EV_CHAIN_REMOVED, this);
    Listen<&gcBoard::ReturnCardToBoard>(EV_CHAIN_RESTORED, this);
    Listen<&gcBoard::OnCardRemovedEvent>(EV_CARD_REMOVED, this);
    Listen<&gcBoard::OnStockEmptyEvent>(EV_STOCK_EMPTY, this);
    Listen<&gcBoard::OnShuffleEvent>(EV_SHUFFLE, this);
    context->Dispatcher().AddListener(this);
}

gcBoard::~gcBoard() {
    // The cards go while the stock can still let go of them.
    m_deck.Clear();
    // The hook is unset after the last clear, so no later clear calls into this board.
    m_deck.SetClearHook(gcBatchCallback());
}

// ---- Settings ----

void gcBoard::LoadSettings(const pugi::xml_node& settings) {
    const pugi::xml_node board = settings.child("cards_board");
    m_flyPair.Load(board.child("fly_pair"));
    m_flyAll.Load(board.child("fly_all"));
    m_boardTransform.Parse(settings.child("gameprocess").child_value("transform"));
    m_addDeck.LoadLayout(settings.child("cards_deck"));
}

void gcBoard::ReloadLayout(const pugi::xml_node& settings) {
    LoadSettings(settings);
    m_addDeck.ReloadLayout(settings.child("cards_deck"));
}

void gcBoard::ReleaseResources() { m_addDeck.ReleaseResources(); }

void gcBoard::RestoreResources() { m_addDeck.RestoreResources(); }

// ---- Level start ----

bool gcBoard::StartLevel(const pugi::xml_node& level, std::string_view source) {
    gcLevelData data;
    std::string error;
    // A failed read keeps the error and leaves the current level untouched.
    if (!gcLevelFile::Read(level, source, data, error)) {
        m_loadError = error;
        return false;
    }
    return StartLevel(data);
}

bool gcBoard::StartLevel(const gcLevelData& level) {
    std::string error;
    if (!gcLevelFile::Validate(level, {}, error)) {
        m_loadError = error;
        return false;
    }
    // m_deck.Clear() runs ForgetLevelCards through the hook, so the lists LoadCards fills start
    // empty.
    m_loadError.clear();
    m_deck.Clear();
    m_levelNumber = level.levelNumber;
    m_numberOfBonusCards = level.numberOfBonusCards;
    m_numberOfCardsInStockPile = level.numberOfCardsInStockPile;
    m_numberOfReservePiles = level.numberOfReservePiles;
    m_stockValues = level.stockValues;
    // The fixed values of the board and of the stock cards leave the dealing order first.
    std::vector<int32_t> fixed;
    for (const gcCardState& card : level.cards) {
        if (card.assignedValue != -1) fixed.push_back(card.assignedValue);
    }
    // Only as many stock values as the stock holds are reserved. Example: board values 5, -1, 7
    // with stock values {2, 3, 4} and a stock count of 2 reserve {5, 7, 2, 3}.
    const size_t stockFixed = std::min(m_stockValues.size(), gcLevelFile::StockCount(level));
    fixed.insert(fixed.end(), m_stockValues.begin(), m_stockValues.begin() + static_cast<std::ptrdiff_t>(stockFixed));
    m_deck.ReserveValues(fixed);
    LoadCards(level);
    // The add deck gets the whole value list and consumes its own copy front first.
    m_addDeck.StartLevel(m_numberOfCardsInStockPile, m_stockValues, m_numberOfReservePiles);
    m_throws.clear();
    // Values are shuffled only after both the board cards and the stock cards exist.
    m_deck.ShuffleValues();
    SetActive(true);
    // The deal flies every card in from the corners; OnDealFlyInDone posts the end events.
    FlyAllIn(false, gcBatchCallback::Bind<&gcBoard::OnDealFlyInDone>(this));
    m_complete = false;
    m_countedSpecials = 0;
    m_context->Dispatcher().Post(EV_LEVEL_STARTED, true);
    // true, since SetActive(true) ran above.
    return m_active;
}

void gcBoard::LoadCards(const gcLevelData& level) {
    m_specialCount = 0;
    for (size_t i = 0; i < level.cards.size(); ++i) {
        gcCard* card = m_deck.NewCard(level.cards[i].assignedValue);
        card->LoadState(level.cards[i]);
        // The file index is also the card's index in m_levelCards, which IsLevelCard checks.
        card->SetFileIndex(static_cast<int32_t>(i));
        if (card->IsSpecial()) {
            ++m_specialCount;
            m_specials.push_back(card);
        }
        // Each card is placed through the board transform from the settings.
        card->Offset(m_boardTransform);
        m_levelCards.push_back(card);
        m_boardList.push_back(card);
    }
    // Bonus cards at random among the ordinary ones, until none is left to choose.
    std::vector<size_t> candidates(m_levelCards.size());
    for (size_t i = 0; i < candidates.size(); ++i) candidates[i] = i;
    uint32_t given = 0;
    // Candidates are drawn without replacement. A special card uses up a candidate but no bonus,
    // so asking for 3 bonus cards with only 2 ordinary cards gives 2.
    while (given < m_numberOfBonusCards && !candidates.empty()) {
        // Draws an index among the remaining candidates.
        const uint32_t c = m_context->Random().NextInt(0, static_cast<uint32_t>(candidates.size() - 1));
        gcCard* card = m_levelCards[candidates[c]];
        candidates.erase(candidates.begin() + c);
        if (card->IsSpecial()) continue;
        card->SetBonus();
        ++given;
    }
    // Sorted once, after all the cards have their layers.
    SortBoardList();
}

void gcBoard::ForgetLevelCards() {
    m_levelCards.clear();
    m_boardList.clear();
    m_specials.clear();
    m_flyQueue.ForgetFlights();
    m_flyQueue.Clear();
    m_addDeck.ForgetCards();
    // Pending shuffle undo data refers to the forgotten cards, so it goes too.
    m_undoPrepared = false;
    m_undoingShuffle = false;
    m_undoCards.clear();
    m_undoJokers.clear();
}

void gcBoard::SetActive(bool active) {
    if (active == m_active) return;
    // Changing state drops the queued flights; setting the same state keeps them.
    m_flyQueue.Clear();
    m_active = active;
}

bool gcBoard::IsLevelCard(const gcCard* card) const {
    const int32_t i = card->GetFileIndex();
    // A card whose index does not lead back to itself, such as a stock card, is not a level card.
    return i >= 0 && static_cast<size_t>(i) < m_levelCards.size() && m_levelCards[static_cast<size_t>(i)] == card;
}

void gcBoard::SortBoardList() {
    // Stable, and linear on the nearly sorted list a move leaves.
    for (size_t i = 1; i < m_boardList.size(); ++i) {
        gcCard* card = m_boardList[i];
        size_t j = i;
        // Insertion sort: each card moves back while it draws before its predecessor.
        for (; j > 0 && gcCard::DrawsBefore(card, m_boardList[j - 1]); --j) m_boardList[j] = m_boardList[j - 1];
        m_boardList[j] = card;
    }
}

// ---- Input and frame work ----

int32_t gcBoard::OnPointerDown(int32_t key) {
    // Returns 0 on an inactive board and -109 when the add deck or a card takes the press;
    // otherwise the selection clears, the board-click event is posted and 1 is returned.
    if (!m_active) return 0;
    if (m_addDeck.OnPointerDown(key) || ClickCards(key)) return -109;
    m_deck.ClearSelection();
    m_context->Dispatcher().Post(EV_BOARD_CLICK, false);
    return 1;
}

bool gcBoard::ClickCards(int32_t key) {
    // Blocking stops only the board cards; the add deck checks its own flag.
    if (m_inputBlocked) return false;
    // A taken press may change the list; the loop ends right there.
    for (size_t i = 0; i < m_boardList.size(); ++i) {
        if (m_boardList[i]->OnClick(key) != 0) return true;
    }
    return false;
}

void gcBoard::UpdateHover() {
    if (!m_active) return;
    // The add deck is asked first, then every board card.
    m_addDeck.UpdateHover();
    for (gcCard* card : m_boardList) card->UpdateHover();
}

void gcBoard::Draw() {
    if (!m_active) return;
    // Board cards draw first, in list order, and the add deck draws over them.
    for (gcCard* card : m_boardList) card->Draw();
    m_addDeck.Draw();
}

void gcBoard::Update() {
    if (!m_active) return;
    m_addDeck.UpdateCards();
    for (gcCard* card : m_boardList) card->Update();
}

// ---- Choreography ----

void gcBoard::FlyAllOut(bool skipRemoved, gcBatchCallback done) {
    // The caller's callback becomes this batch's end callback, and per-card callbacks are cleared.
    m_flyQueue.SetCallbacks(done, gcCardCallback());
    m_deck.ClearSelection();
    int32_t sent = 0;
    // Launching calls nothing back, so the list stays as it is during the loop.
    for (gcCard* card : m_boardList) {
        if (skipRemoved && card->IsRemoved()) continue;
        // Corners cycle by cards sent, so the fifth card goes to corner 0 again.
        const VS_POINTf corner = OffscreenCorner(*m_context, sent % 4);
        const VS_TRANSFORM3 start = card->GetTransform();
        VS_TRANSFORM3 end = start;
        // Only the 2D position changes; the rest of the transform flies unchanged.
        end.SetPosition2D(corner.x, corner.y);
        m_flyAll.SetPath(start, end);
        m_flyQueue.Launch(card, m_flyAll);
        ++sent;
    }
    // The sound plays only when at least one card launched.
    if (!m_flyQueue.IsIdle()) m_context->PlaySound("card_fly");
}

void gcBoard::FlyAllIn(bool skipRemoved, gcBatchCallback done) {
    m_flyQueue.SetCallbacks(done, gcCardCallback());
    int32_t sent = 0;
    for (gcCard* card : m_boardList) {
        if (skipRemoved && card->IsRemoved()) continue;
        const VS_POINTf corner = OffscreenCorner(*m_context, sent % 4);
        VS_TRANSFORM3 start = card->GetTransform();
        // The card starts at a corner and flies to its rest transform.
        start.SetPosition2D(corner.x, corner.y);
        m_flyAll.SetPath(start, card->RestTransform());
        m_flyQueue.Launch(card, m_flyAll);
        ++sent;
    }
    if (!m_flyQueue.IsIdle()) m_context->PlaySound("card_fly");
}

void gcBoard::OnDealFlyInDone() {
    VCEventDispatcher& events = m_context->Dispatcher();
    events.Post(EV_DEAL_DONE, true);
    events.Post(EV_FLIGHTS_DONE, true);
    // Callbacks are cleared so later batches do not post the deal events again.
    m_flyQueue.SetCallbacks(gcBatchCallback(), gcCardCallback());
}

void gcBoard::OnShuffleFlyInDone() {
    m_context->Dispatcher().Post(EV_FLIGHTS_DONE, true);
    m_flyQueue.SetCallbacks(gcBatchCallback(), gcCardCallback());
}

void gcBoard::RedealAfterFlyOut() {
    m_deck.ResetAndShuffle();
    m_addDeck.Restart();
    // The board list is rebuilt from every level card, removed ones included, for the redeal.
    m_boardList = m_levelCards;
    SortBoardList();
    m_context->Dispatcher().Post(EV_LEVEL_STARTED, true);
    FlyAllIn(false, gcBatchCallback::Bind<&gcBoard::OnDealFlyInDone>(this));
}

int32_t gcBoard::ThrowResult() const {
    gcThrowFacts facts;
    facts.specialCount = m_specialCount;
    facts.pass = m_addDeck.GetPass();
    facts.bowling = m_context->bowling;
    facts.levelNumber = m_levelNumber;
    return ComputeThrowResult(m_throws, facts);
}

bool gcBoard::Restart() {
    // Refused while flights run, so no second batch overwrites the callbacks.
    if (!m_flyQueue.IsIdle()) return false;
    FlyAllOut(true, gcBatchCallback::Bind<&gcBoard::RedealAfterFlyOut>(this));
    m_complete = false;
    m_countedSpecials = 0;
    // Restart clears the throws; StartNextThrow keeps them.
    m_throws.clear();
    return true;
}

bool gcBoard::StartNextThrow() {
    if (!m_flyQueue.IsIdle()) return false;
    FlyAllOut(true, gcBatchCallback::Bind<&gcBoard::RedealAfterFlyOut>(this));
    m_complete = false;
    m_countedSpecials = 0;
    return true;
}

bool gcBoard::FlyOutAndThen(gcBatchCallback done) {
    if (!m_flyQueue.IsIdle()) return false;
    FlyAllOut(true, done);
    // The add deck restarts at once, while the board cards are still flying out.
    m_addDeck.Restart();
    return true;
}

// ---- Shuffle ----

void gcBoard::PrepareShuffleUndo(const std::vector<gcCard*>& cards, const std::vector<gcCard*>& jokers,
                                 size_t slotCards) {
    m_undoPrepared = true;
    m_undoCards = cards;
    m_undoJokers = jokers;
    m_undoSlotCards = slotCards;
}

void gcBoard::OnShuffleEvent(std::vector<int>* values) {
    // A prepared undo is used up even when the shuffle is refused.
    const bool undo = m_undoPrepared;
    m_undoPrepared = false;
    // With flights running, the shuffle is refused and m_shuffleAccepted reports it.
    if (!m_flyQueue.IsIdle()) {
        m_shuffleAccepted = false;
        return;
    }
    m_shuffleAccepted = true;
    // Only a shuffle that comes with values can undo.
    m_undoingShuffle = undo && values;
    if (values)
        m_shuffleValues = *values;
    else
        m_shuffleValues.clear();
    FlyAllOut(true, gcBatchCallback::Bind<&gcBoard::ShuffleAfterFlyOut>(this));
}

void gcBoard::ShuffleAfterFlyOut() {
    // Chain rules reshuffle only the cards on the board list; pairs rules reshuffle every deck
    // card.
    std::vector<gcCard*> cards = m_context->chain ? m_boardList : m_deck.Cards();
    if (m_undoingShuffle) {
        // Each card gets its own value back, the jokers the shuffle cleared return, and the slot
        // cards it sent into the stock go back onto their slots.
        m_undoingShuffle = false;
        m_deck.AssignValues(m_shuffleValues, &m_undoCards);
        for (gcCard* card : m_undoJokers) card->MakeJoker();
        if (!m_context->chain) m_addDeck.ReturnCardsToSlots(m_undoSlotCards);
        m_undoCards.clear();
        m_undoJokers.clear();
    } else {
        // Without values the values are shuffled at random; with values they are assigned in
        // order.
        if (m_shuffleValues.empty())
            m_deck.ShuffleValues(&cards);
        else
            m_deck.AssignValues(m_shuffleValues, &cards);
        m_addDeck.ReturnSlotsAfterShuffle();
    }
    // Removed cards stay away while the rest fly back in.
    FlyAllIn(true, gcBatchCallback::Bind<&gcBoard::OnShuffleFlyInDone>(this));
}

// ---- Removals and returns ----

void gcBoard::FlyPairAway(gcCard* a, gcCard* b) {
    // Both cards get the same z layer and the list is re-sorted so they draw by it while flying.
    a->SetZLayer(500);
    b->SetZLayer(500);
    SortBoardList();
    // When the pair's flights end, the batch callback checks for completion.
    m_flyQueue.SetCallbacks(gcBatchCallback::Bind<&gcBoard::OnCardRemovedEvent>(this), gcCardCallback());
    for (gcCard* card : {a, b}) {
        const VS_POINTf corner = OffscreenCorner(*m_context);
        const VS_TRANSFORM3 start = card->GetTransform();
        VS_TRANSFORM3 end = start;
        end.SetPosition2D(corner.x, corner.y);
        m_flyPair.SetPath(start, end);
        m_flyQueue.Launch(card, m_flyPair);
    }
}

void gcBoard::FlyPairBack(gcCard* a, gcCard* b) {
    UncompleteIfRestored();
    // Each card that arrives runs FireCardReturned.
    m_flyQueue.SetCallbacks(gcBatchCallback(), gcCardCallback::Bind<&gcBoard::FireCardReturned>(this));
    for (gcCard* card : {a, b}) {
        if (!IsLevelCard(card)) {
            // A slot card goes back onto its slot, not through the board.
            card->SetZLayer(card->Initial().zLayer);
            continue;
        }
        // Callbacks left from the card's earlier flight are cleared before the new one.
        card->ClearFlightCallbacks();
        m_flyAll.SetPath(card->GetTransform(), card->RestTransform());
        m_flyQueue.Launch(card, m_flyAll);
    }
}

void gcBoard::RemoveFromBoardList(gcCard* card) {
    const auto it = std::find(m_boardList.begin(), m_boardList.end(), card);
    if (it != m_boardList.end()) m_boardList.erase(it);
}

void gcBoard::ReturnCardToBoard(gcCard* card) {
    UncompleteIfRestored();
    if (!IsLevelCard(card)) return;
    m_flyQueue.SetCallbacks(gcBatchCallback(), gcCardCallback::Bind<&gcBoard::FireCardReturned>(this));
    // A card missing from the board list is added back before its flight.
    if (std::find(m_boardList.begin(), m_boardList.end(), card) == m_boardList.end()) m_boardList.push_back(card);
    card->ClearFlightCallbacks();
    // Uses the pair path with its turn reversed.
    m_flyPair.SetPathReverseTurn(card->GetTransform(), card->RestTransform());
    m_flyQueue.Launch(card, m_flyPair);
    SortBoardList();
}

void gcBoard::FireCardReturned(gcCard* card) {
    // Back at rest: its layer and its place in the board order, as the level gave them.
    card->SetZLayer(card->Initial().zLayer);
    // Re-sorted after the layer reset, so the card returns to its own draw position.
    SortBoardList();
    m_context->Dispatcher().FireCard(EV_CARD_RETURNED, false, card);
}

// ---- Completion and throws ----

int32_t gcBoard::CountRemovedSpecials() const {
    int32_t n = 0;
    for (const gcCard* card : m_specials) n += card->IsRemoved() ? 1 : 0;
    return n;
}

int32_t gcBoard::SumThrows() const {
    int32_t sum = 0;
    for (int32_t t : m_throws) sum += t;
    return sum;
}

int32_t gcBoard::RecordThrow() {
    // A throw counts the specials removed since the last throw. Example: 5 removed with 3 counted
    // records 2 and counts 5.
    const int32_t n = CountRemovedSpecials() - m_countedSpecials;
    m_throws.push_back(n);
    m_countedSpecials += n;
    return n;
}

// Throws past count are dropped and taken off the counted specials.
void gcBoard::WithdrawThrows(size_t count) {
    while (m_throws.size() > count) {
        m_countedSpecials -= m_throws.back();
        m_throws.pop_back();
    }
}

void gcBoard::OnCardRemovedEvent() {
    // Completion fires once; m_completionThrow is the index of the throw recorded right after.
    if (CountRemovedSpecials() >= m_specialCount && !m_complete) {
        m_complete = true;
        m_completionThrow = m_throws.size();
        RecordThrow();
        m_context->Dispatcher().Post(EV_LEVEL_COMPLETE, true);
    }
}

void gcBoard::UncompleteIfRestored() {
    if (!m_complete) return;
    // Without special cards the first removal completed the level.
    if (m_specialCount > 0
            ? CountRemovedSpecials() >= m_specialCount
            : std::any_of(m_deck.Cards().begin(), m_deck.Cards().end(), [](const gcCard* c) { return c->IsRemoved(); }))
        return;
    m_complete = false;
    // The completion throw is withdrawn only while it is still the last one; completion at index 2
    // with 3 throws leaves 2.
    if (m_throws.size() == m_completionThrow + 1) WithdrawThrows(m_completionThrow);
}

// An empty stock ends a throw.
void gcBoard::OnStockEmptyEvent() { RecordThrow(); }

void gcBoard::RemoveSpecialsBonus() {
    m_deck.ClearSelection();
    std::vector<gcCard*> left;
    for (gcCard* card : m_specials) {
        // Skips specials already removed and those the deck is still removing.
        if (!card->IsRemoved() && !m_deck.IsBeingRemoved(card)) left.push_back(card);
    }
    // An odd count gets a partner: the first level card that is not removed, not being removed,
    // not special and not a bonus; without one, the last special stays.
    if (left.size() % 2 == 1) {
        gcCard* partner = nullptr;
        for (gcCard* card : m_levelCards) {
            if (!card->IsRemoved() && !m_deck.IsBeingRemoved(card) && !card->IsSpecial() && !card->State().bonus) {
                partner = card;
                break;
            }
        }
        if (partner)
            left.push_back(partner);
        else
            left.pop_back();
    }
    // Pairs are removed in list order, two at a time.
    for (size_t i = 0; i + 1 < left.size(); i += 2) m_deck.RemovePair(left[i], left[i + 1]);
}

gcCard* gcBoard::FindMatchFor(const gcCard* card) const {
    for (gcCard* candidate : m_boardList) {
        // The first free, unremoved board card in draw order that the deck lets match.
        if (candidate->IsFree() && !candidate->IsRemoved() && m_deck.CanMatch(card, candidate)) return candidate;
    }
    return nullptr;
}

void gcBoard::CollectBoardValues(std::vector<int32_t>& out) const { m_deck.CollectValues(out, &m_boardList); }
