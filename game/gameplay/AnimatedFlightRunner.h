#pragma once
// Runs the model's card flights in a window: each flight becomes a transform animator
// (VNT::VC_BOT_TRANSFORM) on the card's transform, queued per card so one flight runs at a time,
// and Tick advances them by the frame delta. The animators call the card back when a flight
// starts and lands, as the headless runner does at the same moments.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/animation/BotQueue.h"
#include "model/FlightRunner.h"

class gcAnimatedFlightRunner : public VIFlightRunner {
public:
    gcAnimatedFlightRunner() = default;
    ~gcAnimatedFlightRunner() override;
    gcAnimatedFlightRunner(const gcAnimatedFlightRunner&) = delete;
    gcAnimatedFlightRunner& operator=(const gcAnimatedFlightRunner&) = delete;

    void OnFlightQueued(gcCard& card) override;
    void OnFlightsCleared(gcCard& card) override;

    // One frame: every card's front animator advances by FrameDeltaSeconds.
    void Tick();
    bool HasFlights() const;

private:
    struct CardFlights {
        gcCard* card;  // null once the card let go
        VCBotQueue bots;
        uint64_t lastSerial = 0;  // the newest flight of the card that has an animator
    };
    static int32_t OnStarted(void* card);
    static int32_t OnFinished(void* card);
    CardFlights* Find(const gcCard* card);

    std::vector<std::unique_ptr<CardFlights>> m_cards;
    int m_ticking = 0;
};
