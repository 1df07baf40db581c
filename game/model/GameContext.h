#pragma once
// What the gameplay model needs from the game, in one object handed to it in place of globals:
// the event dispatcher, the edition's "chain" switch, the current player's counters, the
// card-animating and level-loaded flags, sounds, "level_" commands, the screen size, the random
// generators and the flight runner. A test or a solver builds one with its defaults and plays
// headless; the game overrides the virtual operations and sets the pointers.

#include <cstdint>

#include "core/EventDispatcher.h"
#include "core/Random.h"
#include "core/ValueTypes.h"
#include "model/FlightRunner.h"
#include "model/ShuffleRandom.h"

class VIViewFactory;
namespace VNT {
class gPlist;
}

class gcGameContext {
public:
    // Its own dispatcher and headless runner; the calling thread's shuffle generator; the
    // process-wide VCRandom.
    gcGameContext();
    virtual ~gcGameContext() = default;
    gcGameContext(const gcGameContext&) = delete;
    gcGameContext& operator=(const gcGameContext&) = delete;

    VCEventDispatcher& Dispatcher() { return *dispatcher; }
    VCRandom& Random() { return *random; }
    // The one set, or else the generator of the calling thread: a context made on the loader
    // thread shuffles on the main thread with the main thread's generator (the loader's ends with
    // its thread).
    gcShuffleRandom& ShuffleRandom() { return shuffleRandom ? *shuffleRandom : gcShuffleRandom::ForThisThread(); }
    VIFlightRunner& Runner() { return *runner; }

    // The player's counters. Without counters every read is 0 and changes are dropped.
    virtual int32_t GetCounter(const char* name) const;
    virtual void AddCounter(const char* name, int32_t amount);
    // Stops at 0.
    virtual void SubtractCounter(const char* name, int32_t amount);
    // Fires event 18 for the key with the counter dictionary (null without one).
    void FireCounterChanged(const char* key);

    // A sound of the "sounds" group; nothing by default.
    virtual void PlaySound(const char* name) {}
    // A "level_" command for the controller; nothing by default.
    virtual void HandleCommand(const char* command) {}

    // Headless: lands every pending flight and flushes the queue (gcSettleRunner::Settle). True at
    // once when another runner is in use.
    bool Settle();

    // Edition switch "chain": chain rules and the chain-only events.
    bool chain = false;
    // Edition switch "bowling": every level is a ten-pin frame (the throw result reads it).
    bool bowling = false;
    // The controller's "level loaded" flag: a take from an empty stock posts event 17 only then.
    bool levelLoaded = false;
    // Set when any card starts a flight and cleared when any lands; no card takes hover or
    // presses while it is set.
    bool cardAnimating = false;
    // The application's width and height (off-screen corners).
    float screenWidth = 1024.0f;
    float screenHeight = 768.0f;

    VCEventDispatcher* dispatcher = nullptr;
    VCRandom* random = nullptr;                // flight delays, bonus cards, off-screen corners
    gcShuffleRandom* shuffleRandom = nullptr;  // card values; null: the calling thread's
    VIFlightRunner* runner = nullptr;
    VIViewFactory* views = nullptr;  // null: no pictures
    VNT::gPlist* counters = nullptr;

    // The defaults the pointers start with.
    VCEventDispatcher ownDispatcher;
    gcSettleRunner settleRunner;
};
