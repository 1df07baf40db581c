/*
 * Lands card flights headless in the order their times fall. Each card with flights is kept in
 * queue order, with the serial of its front flight and the virtual time that flight became the
 * front. Settle repeatedly picks the earliest pending start or landing among those fronts, moves
 * the clock to it, calls the card and flushes the dispatcher. Events fired by one step can
 * therefore queue new flights before the next one is chosen.
 */
#include "model/FlightRunner.h"

#include <algorithm>
#include <cmath>

#include "core/EventDispatcher.h"
#include "model/Card.h"

namespace {

// Seconds, with what no animator could run (negative, not a number) read as none.
double Seconds(float v) { return std::isfinite(v) && v > 0.0f ? double(v) : 0.0; }

}  // namespace

// A card already held is not added a second time, so it keeps its first place in the order that
// breaks ties.
void gcSettleRunner::OnFlightQueued(gcCard& card) {
    for (const Active& a : m_active) {
        if (a.card == &card) return;
    }
    m_active.push_back(Active{&card, 0, m_now});
}

void gcSettleRunner::OnFlightsCleared(gcCard& card) {
    if (m_active.empty()) return;
    const auto it =
        std::find_if(m_active.begin(), m_active.end(), [&card](const Active& a) { return a.card == &card; });
    if (it != m_active.end()) m_active.erase(it);
}

bool gcSettleRunner::Settle(VCEventDispatcher& dispatcher, int64_t stepLimit) {
    dispatcher.FlushQueue();
    for (int64_t step = 0; step < stepLimit; ++step) {
        // The earliest start or landing among the cards' front flights; ties go to the card
        // that was queued first.
        std::erase_if(m_active, [](const Active& a) { return a.card->Flights().empty(); });
        size_t best = m_active.size();
        double bestTime = 0.0;
        bool bestIsStart = false;
        for (size_t i = 0; i < m_active.size(); ++i) {
            Active& a = m_active[i];
            const gcFlight& front = a.card->Flights().front();
            // A new front flight starts its clock at the current time.
            if (front.serial != a.frontSerial) {
                a.frontSerial = front.serial;
                a.frontSince = m_now;
            }
            const bool isStart = !front.started;
            // For example, a front since 2.0 with delay 0.5 and time 1.5 starts at 2.5 and lands
            // at 4.0.
            const double t = isStart ? a.frontSince + Seconds(front.delay)
                                     : a.frontSince + Seconds(front.delay) + Seconds(front.time);
            if (best == m_active.size() || t < bestTime) {
                best = i;
                bestTime = t;
                bestIsStart = isStart;
            }
        }
        if (best >= m_active.size()) {
            // With no flights left, queued events are flushed because they may queue new flights.
            // Only an empty queue ends the settle.
            if (dispatcher.QueuedCount() == 0) return true;
            dispatcher.FlushQueue();
            continue;
        }
        // The clock never runs backward.
        m_now = std::max(m_now, bestTime);
        gcCard* card = m_active[best].card;
        if (bestIsStart)
            card->OnFlightStarted();
        else
            card->OnFlightFinished();
        dispatcher.FlushQueue();
    }
    return false;
}
