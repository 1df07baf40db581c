#pragma once
// Flight templates and flight batches. A template (read from the settings) gives a flight's
// duration, random start delay and added half-turns; a queue launches the cards of a batch and
// calls back per landed card and once when the whole batch has landed.

#include <cstdint>
#include <deque>
#include <vector>

#include "core/Closure.h"
#include "core/ValueTypes.h"

class gcCard;
class gcGameContext;
class VCRandom;
namespace pugi {
class xml_node;
}

using gcBatchCallback = Closure<void (*)()>;
using gcCardCallback = Closure<void (*)(gcCard*)>;

class gcFlyProperty {
public:
    // "time" (seconds), "turnover" (three numbers, half-turns), "delayminmax" (two numbers).
    void Load(const pugi::xml_node& element);

    // Start and end copied; the end rotation gains turnover x pi on each axis.
    void SetPath(const VS_TRANSFORM3& start, const VS_TRANSFORM3& end);
    // The same with the given half-turns in place of the turnover.
    void SetPathWithTurn(const VS_TRANSFORM3& start, const VS_TRANSFORM3& end, const VS_VECTOR3f& turn);
    // The end rotation loses turnover x pi.
    void SetPathReverseTurn(const VS_TRANSFORM3& start, const VS_TRANSFORM3& end);

    float RandomDelay(VCRandom& random) const;
    float GetTime() const { return m_time; }
    const VS_POINTf& GetDelayRange() const { return m_delayRange; }
    void SetDelayRange(const VS_POINTf& range) { m_delayRange = range; }
    const VS_VECTOR3f& GetTurnover() const { return m_turnover; }
    void SetTime(float seconds) { m_time = seconds; }
    void SetTurnover(const VS_VECTOR3f& turnover) { m_turnover = turnover; }
    const VS_TRANSFORM3& Start() const { return m_start; }
    const VS_TRANSFORM3& End() const { return m_end; }

private:
    void SetPathTurned(const VS_TRANSFORM3& start, const VS_TRANSFORM3& end, const VS_VECTOR3f& turn, float sign);

    float m_time = 0.0f;
    VS_TRANSFORM3 m_start;
    VS_TRANSFORM3 m_end;
    VS_POINTf m_delayRange;
    VS_VECTOR3f m_turnover;
};

class gcFlyQueue {
public:
    // The batch callback becomes the first; the second is appended to the arrival callbacks (also
    // when it has no function).
    void SetCallbacks(gcBatchCallback batch, gcCardCallback arrival);
    // gcCard::StartFlight with this queue's arrival; the card joins the flying cards.
    void Launch(gcCard* card, const gcFlyProperty& flight);
    // False while a card flies. Otherwise calls the batch callback (which stays set), drops the
    // front arrival callback, and answers true.
    bool IsIdle();
    // A card of this queue landed.
    void OnCardArrived(gcCard* card);
    // Arrival callbacks emptied, batch callback cleared.
    void Clear();
    // Flying cards forgotten; the callbacks stay.
    void ForgetFlights() { m_flying.clear(); }

    const std::vector<gcCard*>& Flying() const { return m_flying; }
    size_t PendingArrivalCallbacks() const { return m_arrivals.size(); }

private:
    static void OnCardArrivedThunk(void* queue, gcCard* card);

    gcBatchCallback m_batch;
    std::deque<gcCardCallback> m_arrivals;
    std::vector<gcCard*> m_flying;
};

// The four places just outside the screen: 0 (-400, -400), 1 (w + 400, -400), 2 (-400, h + 400),
// 3 (w + 400, h + 400); any other corner picks VCRandom::NextInt (0, 3) from the context's
// generator, which gives 0, 1 or 2.
VS_POINTf OffscreenCorner(gcGameContext& context, int32_t corner = -1);
