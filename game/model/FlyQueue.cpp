/*
 * Flight templates and the batches that launch them. A gcFlyProperty holds a duration, a delay
 * range and half-turns read from the settings, and builds a start and end transform from them. A
 * gcFlyQueue records each card it launches as flying and hands the card an arrival callback that
 * leads back to itself. When a card lands, the queue calls the front arrival callback. Once no
 * card is flying, it drops that callback and calls the batch callback.
 */
#include "model/FlyQueue.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "core/Random.h"
#include "core/StringUtils.h"
#include "model/Card.h"
#include "model/GameContext.h"

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

void gcFlyProperty::Load(const pugi::xml_node& element) {
    m_time = StringToFloat(element.attribute("time").value());
    m_turnover.Parse(element.attribute("turnover").value());
    m_delayRange.Parse(element.attribute("delayminmax").value());
}

void gcFlyProperty::SetPathTurned(const VS_TRANSFORM3& start, const VS_TRANSFORM3& end, const VS_VECTOR3f& turn,
                                  float sign) {
    m_start = start;
    m_end = end;
    // Turns are counted in half-turns. A turnover of (1, 0, 0) adds pi to the end's x rotation,
    // and sign -1 subtracts pi instead.
    m_end.rotation.x += sign * turn.x * kPi;
    m_end.rotation.y += sign * turn.y * kPi;
    m_end.rotation.z += sign * turn.z * kPi;
}

void gcFlyProperty::SetPath(const VS_TRANSFORM3& start, const VS_TRANSFORM3& end) {
    SetPathTurned(start, end, m_turnover, 1.0f);
}

void gcFlyProperty::SetPathWithTurn(const VS_TRANSFORM3& start, const VS_TRANSFORM3& end, const VS_VECTOR3f& turn) {
    SetPathTurned(start, end, turn, 1.0f);
}

void gcFlyProperty::SetPathReverseTurn(const VS_TRANSFORM3& start, const VS_TRANSFORM3& end) {
    SetPathTurned(start, end, m_turnover, -1.0f);
}

// The delay is drawn between the two ends of "delayminmax".
float gcFlyProperty::RandomDelay(VCRandom& random) const { return random.NextFloat(m_delayRange.x, m_delayRange.y); }

void gcFlyQueue::SetCallbacks(gcBatchCallback batch, gcCardCallback arrival) {
    m_batch = batch;
    // Each call appends one arrival callback and each finished batch drops one, so the deque holds
    // one callback per started batch.
    m_arrivals.push_back(arrival);
}

void gcFlyQueue::Launch(gcCard* card, const gcFlyProperty& flight) {
    if (!card) return;
    m_flying.push_back(card);
    // The callback carries this queue, so the landing reaches OnCardArrived on this queue.
    card->StartFlight(flight, gcCardCallback(this, &gcFlyQueue::OnCardArrivedThunk));
}

bool gcFlyQueue::IsIdle() {
    if (!m_flying.empty()) return false;
    m_batch();
    if (!m_arrivals.empty()) m_arrivals.pop_front();
    return true;
}

void gcFlyQueue::OnCardArrivedThunk(void* queue, gcCard* card) { static_cast<gcFlyQueue*>(queue)->OnCardArrived(card); }

void gcFlyQueue::OnCardArrived(gcCard* card) {
    card->UpdateFreeState();
    const auto it = std::find(m_flying.begin(), m_flying.end(), card);
    if (it != m_flying.end()) m_flying.erase(it);
    // A card missing from the flying list still gets the arrival callback.
    if (!m_arrivals.empty() && m_arrivals.front()) {
        // Copied: the callback may set new callbacks on this queue.
        const gcCardCallback arrival = m_arrivals.front();
        arrival(card);
    }
    if (m_flying.empty()) {
        // The batch callback is copied and the front arrival callback popped before the call. A
        // batch callback that sets new callbacks therefore keeps them.
        const gcBatchCallback batch = m_batch;
        if (!m_arrivals.empty()) m_arrivals.pop_front();
        batch();
    }
}

void gcFlyQueue::Clear() {
    m_arrivals.clear();
    m_batch = gcBatchCallback();
}

VS_POINTf OffscreenCorner(gcGameContext& context, int32_t corner) {
    // Each place lies 400 units beyond two screen edges. A corner outside 0 .. 3 is drawn from the
    // context's generator.
    if (corner < 0 || corner > 3) corner = static_cast<int32_t>(context.Random().NextInt(0, 3));
    const float w = context.screenWidth;
    const float h = context.screenHeight;
    switch (corner) {
        case 0:
            return VS_POINTf(-400.0f, -400.0f);
        case 1:
            return VS_POINTf(w + 400.0f, -400.0f);
        case 2:
            return VS_POINTf(-400.0f, h + 400.0f);
        default:
            return VS_POINTf(w + 400.0f, h + 400.0f);
    }
}
