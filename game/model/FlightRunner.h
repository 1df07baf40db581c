#pragma once
// Runs the flights the model computes. The model keeps every flight as a record on its card
// (gcCard::Flights); a runner decides when each starts and lands and calls
// gcCard::OnFlightStarted and gcCard::OnFlightFinished. Windowed, the views run them as transform
// animators frame by frame; headless, gcSettleRunner lands them in the order an infinite frame
// rate would.

#include <cstdint>
#include <vector>

class gcCard;
class VCEventDispatcher;

class VIFlightRunner {
public:
    virtual ~VIFlightRunner() = default;
    // A flight was appended to the card's queue (its start may already have run).
    virtual void OnFlightQueued(gcCard& card) = 0;
    // The card's queue was emptied without landing, or the card is going away.
    virtual void OnFlightsCleared(gcCard& card) = 0;
};

class gcSettleRunner : public VIFlightRunner {
public:
    void OnFlightQueued(gcCard& card) override;
    void OnFlightsCleared(gcCard& card) override;

    // Flushes the dispatcher's queue, then lands every flight in time order, flushing after each
    // start and landing, until no flight and no queued event is left. False when it stopped at
    // the step limit.
    bool Settle(VCEventDispatcher& dispatcher, int64_t stepLimit = 10000000);

    bool HasFlights() const { return !m_active.empty(); }
    double Now() const { return m_now; }

private:
    struct Active {
        gcCard* card;
        uint64_t frontSerial;  // the front flight when last seen
        double frontSince;     // when it became the front
    };

    std::vector<Active> m_active;
    double m_now = 0.0;
};
