/*
 * Implements a card's state, input answers and flight queue. Each card keeps an initial and a
 * current record; setters change the current one, ResetToInitial copies chosen fields back, and
 * every change to zLayer, flying or file index rebuilds the sort key that orders the board. The
 * context's flight runner drives flights: StartFlight queues one, the runner calls OnFlightStarted
 * and OnFlightFinished, and landing runs the arrival callback. A single cardAnimating flag on the
 * context, set when any flight begins and cleared when one lands, blocks clicks and hover on every
 * card.
 */
#include "model/Card.h"

#include <algorithm>
#include <cmath>

#include "model/Deck.h"
#include "model/GameContext.h"

gcCard::gcCard(gcDeck* deck, gcGameContext* context) : m_deck(deck), m_context(context) {
    m_initial.Clear();
    m_current.Clear();
    UpdateSortKey();
    // Without a views factory the card has no view, so drawing, skins, the swing and the hit test
    // all do nothing.
    if (context->views) m_view = context->views->CreateCardView(*this);
}

gcCard::~gcCard() {
    // Also without flights: a runner may still hold the card it just landed.
    m_context->Runner().OnFlightsCleared(*this);
}

// ---- State ----

bool gcCard::LoadXml(const pugi::xml_node& card) {
    gcCardState record;
    if (!record.LoadXml(card)) return false;
    return LoadState(record);
}

bool gcCard::LoadState(const gcCardState& record) {
    m_initial.Assign(record);
    m_current.Assign(record);
    // The deck is told before anything else reads the new record, because the id may differ from
    // the card's previous one.
    if (m_deck) m_deck->MarkIdsChanged();
    UpdateSortKey();
    ApplySkin();
    m_transform.SetPosition2D(m_current.position.x, m_current.position.y);
    m_transform.rotation.z = m_current.angle;
    return true;
}

void gcCard::ResetToInitial() {
    m_current.zLayer = m_initial.zLayer;
    m_current.removed = false;
    m_current.selected = false;
    m_current.hover = false;
    m_current.joker = false;
    m_current.over = m_initial.over;
    m_current.under = m_initial.under;
    UpdateSortKey();
}

void gcCard::SetValue(int32_t value) {
    // With an initial value of 7, SetValue(3) still gives 7; with an initial value of -1 it gives
    // 3.
    m_current.assignedValue = m_initial.assignedValue != -1 ? m_initial.assignedValue : value;
    ApplySkin();
}

void gcCard::MakeJoker() {
    m_current.joker = true;
    ApplySkin();
}

void gcCard::ClearJoker() {
    m_current.joker = false;
    ApplySkin();
}

void gcCard::SetBonus() {
    m_initial.bonus = true;
    m_current.bonus = true;
}

void gcCard::MarkRemoved() {
    m_current.removed = true;
    m_current.selected = false;
    m_current.hover = false;
    m_current.joker = false;
    // The deck is notified last, so it sees the card already unselected and without joker.
    if (m_deck) m_deck->NotifyCardRemoved();
}

void gcCard::AddCoveringCard(int32_t id) {
    m_current.over.push_back(id);
    m_current.hover = false;
    UpdateFreeState();
}

void gcCard::RemoveCoveringCard(int32_t id) {
    auto& over = m_current.over;
    const auto it = std::find(over.begin(), over.end(), id);
    // Only the first matching id goes, so an id added twice keeps the card covered after one
    // removal; an absent id changes nothing but still refreshes free.
    if (it != over.end()) over.erase(it);
    UpdateFreeState();
}

void gcCard::UpdateFreeState() {
    m_current.free = m_current.over.empty();
    if (m_current.free) {
        m_transform.rotation.x = 0.0f;
        m_transform.rotation.y = 0.0f;
    }
}

void gcCard::SetFaceUp(bool faceUp) {
    // This sets free directly, whatever the "over" list holds; the next UpdateFreeState recomputes
    // it from the list.
    m_current.free = faceUp;
    if (faceUp) {
        m_transform.rotation.x = 0.0f;
        m_transform.rotation.y = 0.0f;
    }
}

void gcCard::SetPosition(const VS_POINTf& point) {
    m_transform.SetPosition2D(point.x, point.y);
    m_current.position = point;
}

void gcCard::SetAngle(float radians) {
    m_current.angle = radians;
    m_transform.rotation.z = radians;
}

void gcCard::Offset(const VS_TRANSFORM3& board) {
    // The current record's position is left as it is; only the initial position (used by
    // RestTransform) and the transform move, and z only on the transform.
    m_initial.position.x += board.position.x;
    m_initial.position.y += board.position.y;
    m_transform.position.x += board.position.x;
    m_transform.position.y += board.position.y;
    m_transform.position.z += board.position.z;
}

VS_TRANSFORM3 gcCard::RestTransform() const {
    VS_TRANSFORM3 rest = m_transform;
    rest.SetPosition2D(m_initial.position.x, m_initial.position.y);
    rest.rotation.z = m_initial.angle;
    return rest;
}

bool gcCard::IsFaceShowing() const {
    // Example: rotation.y = π gives cos −1, so up is false; a free card then hides its face, while
    // a covered card shows it.
    const bool up = std::cos(m_transform.rotation.y) > 0.0f && std::cos(m_transform.rotation.x) > 0.0f;
    return m_current.free ? up : !up;
}

gcPile* gcCard::PopSource() {
    if (m_sourceTrail.empty()) return nullptr;
    gcPile* source = m_sourceTrail.back();
    m_sourceTrail.pop_back();
    return source;
}

bool gcCard::CameThrough(const gcPile* pile) const {
    return std::find(m_sourceTrail.begin(), m_sourceTrail.end(), pile) != m_sourceTrail.end();
}

// ---- Input and drawing ----

int32_t gcCard::OnClick(int32_t) {
    if (m_current.removed || m_current.flying || m_context->cardAnimating) return 0;
    if (!m_current.hover) return 0;
    // A selected card answers 1 without asking the deck again.
    if (m_current.selected) return 1;
    return m_deck && m_deck->OnCardClicked(this) ? 1 : 0;
}

int32_t gcCard::UpdateHover() {
    if (m_current.flying || m_context->cardAnimating) return 0;
    // A hidden face returns early, so hover keeps its previous value.
    if (!IsFaceShowing()) return 0;
    m_current.hover = HitTest();
    return m_current.hover ? 1 : 0;
}

void gcCard::Draw() {
    if (m_view) m_view->Draw();
}

int32_t gcCard::Update() {
    if (m_view) m_view->Update();
    return 1;
}

void gcCard::ApplySkin() {
    if (m_view) m_view->ApplySkin();
}

void gcCard::ApplyBack() {
    if (m_view) m_view->ApplyBack();
}

void gcCard::StartHintSwing(float shift, float speed, float damping) {
    // A card on its way somewhere does not shake: the swing would put it back where it began.
    if (m_view && m_flights.empty()) m_view->StartHintSwing(shift, speed, damping);
}

// ---- Flights ----

void gcCard::StartFlight(const gcFlyProperty& flight, gcCardCallback arrival) {
    // The shake ends here, so that nothing moves the card back once it has landed.
    if (m_view) m_view->StopHintSwing();
    gcFlight f;
    f.end = flight.End();
    f.time = flight.GetTime();
    f.delay = flight.RandomDelay(m_context->Random());
    f.arrival = arrival;
    f.serial = m_nextSerial++;
    const VS_TRANSFORM3& start = flight.Start();
    // The transform jumps to the start at once, even when the flight is delayed.
    m_transform.position = start.position;
    m_transform.rotation = start.rotation;
    m_flights.push_back(f);
    // An animator without delay starts as it is made, also behind a running one.
    if (!(f.delay > 0.0f)) BeginFlight(m_flights.back());
    m_context->Runner().OnFlightQueued(*this);
}

void gcCard::BeginFlight(gcFlight& flight) {
    flight.started = true;
    m_context->cardAnimating = true;
    SetFlying(true);
}

void gcCard::OnFlightStarted() {
    for (gcFlight& f : m_flights) {
        if (!f.started) {
            BeginFlight(f);
            return;
        }
    }
}

void gcCard::OnFlightFinished() {
    if (m_flights.empty()) return;
    // The flight is copied before erasing, since erasing invalidates it and the arrival callback
    // may queue new flights on this card.
    const gcFlight f = m_flights.front();
    m_flights.erase(m_flights.begin());
    m_transform.pivot = f.end.pivot;
    m_transform.position = f.end.position;
    m_transform.rotation = f.end.rotation;
    m_transform.scale = f.end.scale;
    m_context->cardAnimating = false;
    SetFlying(false);
    // The callback runs after the landing state is set, so it sees the card resting at its end.
    f.arrival(this);
}

void gcCard::ClearFlightCallbacks() {
    // Flying is cleared even with no flights; the runner is told only when flights were dropped.
    SetFlying(false);
    if (m_flights.empty()) return;
    m_flights.clear();
    m_context->Runner().OnFlightsCleared(*this);
}
