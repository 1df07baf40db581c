/*
 * A card pile. Its layout comes from a property map (position, shifts, max_draw_cards, is_face)
 * whose changes reach cached fields through a listener. Each entry pairs a card with the pile it
 * came from, and Leave also pushes that source onto the card so a later return can restore it.
 * Flying moves launch on the target's fly queue and append to the target at once, so the pile's
 * contents change before the card lands. The face-up state is applied when the card lands. Instant
 * moves place the card, append it and set its face at once.
 */
#include "model/Pile.h"

#include <algorithm>

#include <pugixml.hpp>

#include "model/Card.h"
#include "model/GameContext.h"

gcPile::gcPile(gcGameContext* context, const std::string& name) : m_context(context) {
    // The defaults are written before the listener is installed, so they raise no change calls.
    // Refresh reads them all once.
    SetPoint("position", 0.0f, 0.0f);
    SetPoint("shift_one", 0.0f, 0.0f);
    SetPoint("shift_first", 0.0f, 0.0f);
    SetInt("max_draw_cards", 1);
    SetString("back_sprite", "");
    SetStringValue("debug_name", name);
    SetBool("is_face", false);
    listenerData = this;
    listenerFunction = &gcPile::OnPropertyChanged;
    Refresh();
    if (context->views) m_view = context->views->CreatePileView(*this);
}

gcPile::gcPile(const gcPile& other)
    : VCPropertyMap(other), m_context(other.m_context), m_template(other.m_template), m_queue(other.m_queue) {
    // The listener is pointed at the copy itself.
    listenerData = this;
    listenerFunction = &gcPile::OnPropertyChanged;
    Refresh();
    if (m_context->views) m_view = m_context->views->CreatePileView(*this);
}

gcPile::~gcPile() {
    // Only cards that still name this pile are detached. A card already moved to another pile
    // keeps that pile.
    for (const Entry& e : m_entries) {
        if (e.card->GetPile() == this) e.card->SetPile(nullptr);
    }
}

void gcPile::OnPropertyChanged(void* pile, const std::string& key, VCPropertyValue&) {
    auto* self = static_cast<gcPile*>(pile);
    // A change to "position" moves the cards. Any other key only recomputes the cached layout and
    // leaves the cards where they are.
    if (key == "position")
        self->SetPosition(self->Get("position").GetPoint());
    else
        self->RefreshLayout();
}

void gcPile::Refresh() {
    m_position = Get("position").GetPoint();
    RefreshLayout();
}

void gcPile::RefreshLayout() {
    m_shiftOne = Get("shift_one").GetPoint();
    m_shiftFirst = Get("shift_first").GetPoint();
    // A negative max_draw_cards reads as 0, so every card lies at the first slot.
    m_maxDraw = std::max(0, Get("max_draw_cards").GetSignedInt());
    m_isFace = Get("is_face").GetBool();
}

void gcPile::Load(const pugi::xml_node& element) {
    // The template comes from the "fly_property" child and the properties from "params". The view
    // loads last, after Refresh has cached the layout.
    m_template.Load(element.child("fly_property"));
    LoadXml(element.child("params"));
    Refresh();
    if (m_view) m_view->Load(element);
}

// ---- Layout ----

VS_POINTf gcPile::CardPosition(size_t i) const {
    // The fan stops growing at m_maxDraw. For example, position (100, 50), shift_first (0, 10),
    // shift_one (2, 3) and max 3 put card 5 at (106, 69).
    const float steps = static_cast<float>(std::min<size_t>(i, static_cast<size_t>(m_maxDraw)));
    return m_position + m_shiftFirst + m_shiftOne * steps;
}

void gcPile::SetPosition(const VS_POINTf& point) {
    // The live place; the "position" property keeps the loaded one (writing it formats text on
    // every pair that sends the abyss to a corner).
    m_position = point;
    Relayout();
}

void gcPile::Relayout() {
    if (m_view) m_view->Relayout();
    for (size_t i = 0; i < m_entries.size(); ++i) m_entries[i].card->SetPosition(CardPosition(i));
}

// ---- Entries ----

void gcPile::Append(gcCard* card, gcPile* source) {
    m_entries.push_back(Entry{card, source});
    card->SetPile(this);
}

void gcPile::Erase(size_t index) {
    gcCard* card = m_entries[index].card;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    // The card's pile is cleared only if it still points here, since it may already have been
    // appended elsewhere.
    if (card->GetPile() == this) card->SetPile(nullptr);
}

gcCard* gcPile::Leave(size_t index) {
    gcCard* card = m_entries[index].card;
    // The source is pushed before the entry goes, because Erase loses it.
    card->PushSource(m_entries[index].source);
    Erase(index);
    return card;
}

gcCard* gcPile::PopCard() {
    if (m_entries.empty()) return nullptr;
    gcCard* card = m_entries.back().card;
    Erase(m_entries.size() - 1);
    return card;
}

bool gcPile::RemoveCard(gcCard* card) {
    // The search runs from the top, so the uppermost copy of the card is removed.
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].card == card) {
            Erase(i);
            return true;
        }
    }
    return false;
}

bool gcPile::Holds(const gcCard* card) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [card](const Entry& e) { return e.card == card; });
}

void gcPile::ClearCards() {
    while (!m_entries.empty()) Erase(m_entries.size() - 1);
}

void gcPile::DropUnsourcedCards() {
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (!m_entries[i].source) Erase(i);
    }
}

void gcPile::ForgetSource(const gcPile* pile) {
    for (Entry& e : m_entries) {
        if (e.source == pile) e.source = nullptr;
    }
}

bool gcPile::HasSource(const gcPile* pile) const {
    // A pile counts as a source if it is the entry's direct source or appears in the card's own
    // history.
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [pile](const Entry& e) { return e.source == pile || e.card->CameThrough(pile); });
}

// ---- Moves ----

void gcPile::PlaceCard(gcCard* card) {
    // The slot is taken at the current size, before Append grows the pile.
    card->SetPosition(CardPosition(m_entries.size()));
    card->SetAngle(0.0f);
    Append(card, nullptr);
}

void gcPile::Launch(gcCard* card, gcPile* target, const VS_VECTOR3f* turn) {
    // The target's next slot is read before the caller appends, so Launch must come before Append.
    const VS_POINTf p = target->CardPosition(target->m_entries.size());
    VS_TRANSFORM3 end = card->GetTransform();
    end.SetPosition2D(p.x, p.y);
    end.rotation.z = 0.0f;
    // The path starts from the card's current transform and ends at the slot with no z rotation.
    // The template used belongs to this pile, the source, not the target.
    if (turn)
        m_template.SetPathWithTurn(card->GetTransform(), end, *turn);
    else
        m_template.SetPath(card->GetTransform(), end);
    target->m_queue.Launch(card, m_template);
}

bool gcPile::FlyCardTo(gcCard* card, gcPile* target) {
    FlyCardToAs(card, target, this);
    return true;
}

void gcPile::FlyCardToAs(gcCard* card, gcPile* target, gcPile* source) {
    Launch(card, target, nullptr);
    target->Append(card, source);
}

void gcPile::FlyCardIn(gcCard* card, const VS_VECTOR3f& turn) {
    // An empty batch callback and a face callback are appended, so the card turns to the pile's
    // face when it lands.
    m_queue.SetCallbacks(gcBatchCallback(), ApplyFaceCallback());
    Launch(card, this, &turn);
    Append(card, nullptr);
}

gcCard* gcPile::FlyTopCardTo(gcPile* target) {
    gcCard* card = TopCard();
    if (card) SendCard(card, target);
    return card;
}

bool gcPile::SendCard(gcCard* card, gcPile* target) {
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].card != card) continue;
        // Leave records this pile in the card's history, and FlyCardTo then makes it the entry's
        // source.
        Leave(i);
        target->m_queue.SetCallbacks(gcBatchCallback(), target->ApplyFaceCallback());
        FlyCardTo(card, target);
        return true;
    }
    return false;
}

void gcPile::MoveAllTo(gcPile* target, gcBatchCallback done) {
    // Flights the target still counted are forgotten, so the new batch callback waits only for
    // these cards.
    target->m_queue.ForgetFlights();
    target->m_queue.SetCallbacks(done, target->ApplyFaceCallback());
    const VS_POINTf range = m_template.GetDelayRange();
    // Taken out first: a card may land (and call back) only through the runner, but the
    // entries must read empty from the first launch on.
    std::vector<gcCard*> moving;
    while (!m_entries.empty()) moving.push_back(Leave(m_entries.size() - 1));
    float d = 0.0f;
    for (size_t i = 0; i < moving.size(); ++i, d += 0.05f) {
        // Each card gets a fixed delay 0.05 later than the one before. Three cards leave at 0,
        // 0.05 and 0.10.
        m_template.SetDelayRange(VS_POINTf(d, d));
        FlyCardTo(moving[i], target);
    }
    m_template.SetDelayRange(range);
}

bool gcPile::ReturnCard(gcCard* card) {
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].card != card) continue;
        gcPile* source = m_entries[i].source;
        // A card without a source is only removed and is not moved anywhere.
        Erase(i);
        if (source) {
            source->m_queue.SetCallbacks(gcBatchCallback(), source->ApplyFaceCallback());
            // The target entry gets the source the card had before, taken from its history.
            FlyCardToAs(card, source, card->PopSource());
        }
        return true;
    }
    return false;
}

void gcPile::ReturnCardsToSources() {
    // The cards are gathered first because ReturnCard erases from m_entries.
    std::vector<gcCard*> cards;
    for (const Entry& e : m_entries) {
        if (e.source) cards.push_back(e.card);
    }
    for (gcCard* card : cards) ReturnCard(card);
}

void gcPile::ReturnTopCardsToSources(size_t count) {
    // Unsourced top cards are erased too and still count toward count.
    for (size_t n = 0; n < count && !m_entries.empty(); ++n) ReturnCard(m_entries.back().card);
}

bool gcPile::HandOverCard(gcCard* card, gcPile* target) {
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].card != card) continue;
        Leave(i);
        // No flight takes place. The card is appended with this pile as its source and its face is
        // set at once.
        target->Append(card, this);
        target->ApplyFaceToCard(card);
        return true;
    }
    return false;
}

void gcPile::MoveAllInstantly(gcPile* target) {
    while (!m_entries.empty()) {
        // Cards are taken from the top, so they arrive in the target in reverse order, each at the
        // target's next slot.
        gcCard* card = Leave(m_entries.size() - 1);
        card->SetPosition(target->CardPosition(target->m_entries.size()));
        target->Append(card, this);
        target->ApplyFaceToCard(card);
    }
}

void gcPile::ApplyFaceThunk(void* pile, gcCard* card) { static_cast<gcPile*>(pile)->ApplyFaceToCard(card); }

void gcPile::ApplyFaceToCard(gcCard* card) { card->SetFaceUp(m_isFace); }

// ---- Input and drawing ----

bool gcPile::HitTest() const {
    // Only the top card is tested. The view is tested only when the pile is empty.
    if (!m_entries.empty()) return m_entries.back().card->HitTest();
    return m_view && m_view->HitTestEmpty();
}

bool gcPile::ClickCards(int32_t key) {
    gcCard* top = TopCard();
    return top && top->OnClick(key) != 0;
}

bool gcPile::HoverCards() {
    if (m_entries.empty()) return false;
    // Every card below the top loses its hover, so only the top card can keep it.
    for (size_t i = 0; i + 1 < m_entries.size(); ++i) m_entries[i].card->SetHover(false);
    return m_entries.back().card->UpdateHover() != 0;
}

void gcPile::Draw() {
    const size_t n = m_entries.size();
    size_t first = 0;
    // A face-up pile draws only its top m_maxDraw cards, while a face-down pile draws all of them.
    // With 10 cards and a max of 3, drawing starts at index 7.
    if (m_isFace) first = n - std::min(n, static_cast<size_t>(m_maxDraw));
    for (size_t i = first; i < n; ++i) m_entries[i].card->Draw();
}

void gcPile::DrawBackSprite() {
    if (m_view) m_view->DrawBackSprite();
}

void gcPile::ActivateBackSprite() {
    if (m_view) m_view->Activate();
}

void gcPile::ReleaseBackSprite() {
    if (m_view) m_view->Release();
}

void gcPile::UpdateCards() {
    for (const Entry& e : m_entries) e.card->Update();
}
