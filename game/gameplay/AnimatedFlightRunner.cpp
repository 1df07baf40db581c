/*
 * Turns the model's card flights into transform animators, with one entry per card holding a queue
 * of animators. OnFlightQueued gives each flight newer than the card's last serial its own
 * animator. Tick advances every live queue and removes spent entries, but only from the outermost
 * Tick. OnFlightsCleared only marks an entry, which the next outermost Tick removes. The static
 * callbacks pass flight start and landing back to the card.
 */
#include "gameplay/AnimatedFlightRunner.h"

#include <algorithm>

#include "core/Callback.h"
#include "gui/animation/BotTransform.h"
#include "model/Card.h"

gcAnimatedFlightRunner::~gcAnimatedFlightRunner() = default;

gcAnimatedFlightRunner::CardFlights* gcAnimatedFlightRunner::Find(const gcCard* card) {
    for (auto& c : m_cards) {
        if (c->card == card) return c.get();
    }
    return nullptr;
}

int32_t gcAnimatedFlightRunner::OnStarted(void* card) {
    static_cast<gcCard*>(card)->OnFlightStarted();
    return 1;
}

int32_t gcAnimatedFlightRunner::OnFinished(void* card) {
    static_cast<gcCard*>(card)->OnFlightFinished();
    return 1;
}

void gcAnimatedFlightRunner::OnFlightQueued(gcCard& card) {
    // Each card has at most one entry; a card seen for the first time gets a new one.
    CardFlights* flights = Find(&card);
    if (!flights) {
        m_cards.push_back(std::make_unique<CardFlights>());
        flights = m_cards.back().get();
        flights->card = &card;
    }
    // Animators for every flight the card has that has none yet (the newest, as a rule).
    for (const gcFlight& f : card.Flights()) {
        // Only flights newer than lastSerial get an animator. Example: with lastSerial 3 and
        // flights 3 and 4, only 4 gets one.
        if (f.serial <= flights->lastSerial) continue;
        flights->lastSerial = f.serial;
        VNT::VC_BOT_TRANSFORM* bot = VNT::NewBotTransform(&card.GetTransform(), f.end, f.time, f.delay);
        // lastSerial has already advanced, so a flight whose animator could not be made is not
        // tried again.
        if (!bot) continue;
        VCCallback finished;
        finished.userData = &card;
        finished.function = &gcAnimatedFlightRunner::OnFinished;
        bot->SetFinishCallback(finished);
        // A flight without delay started when the model made it.
        if (f.delay > 0.0f) {
            VCCallback started;
            started.userData = &card;
            started.function = &gcAnimatedFlightRunner::OnStarted;
            bot->SetStartCallback(started);
        }
        flights->bots.Add(bot);
    }
}

void gcAnimatedFlightRunner::OnFlightsCleared(gcCard& card) {
    CardFlights* flights = Find(&card);
    if (!flights) return;
    // The entry is marked rather than erased, because this may run during Tick; a later outermost
    // Tick removes it.
    flights->bots.Clear();
    flights->card = nullptr;
}

void gcAnimatedFlightRunner::Tick() {
    ++m_ticking;
    // A landing may queue flights of other cards (appended) or let cards go (marked).
    for (size_t i = 0; i < m_cards.size(); ++i) {
        CardFlights* flights = m_cards[i].get();
        if (flights->card) flights->bots.Tick();
    }
    --m_ticking;
    // Nested Ticks from landing callbacks leave the vector as it is; only the outermost Tick
    // prunes entries that are marked or empty.
    if (m_ticking == 0) {
        std::erase_if(m_cards, [](const std::unique_ptr<CardFlights>& c) { return !c->card || c->bots.Empty(); });
    }
}

bool gcAnimatedFlightRunner::HasFlights() const {
    return std::any_of(m_cards.begin(), m_cards.end(),
                       [](const std::unique_ptr<CardFlights>& c) { return c->card && !c->bots.Empty(); });
}
