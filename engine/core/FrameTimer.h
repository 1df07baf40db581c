#pragma once
// Frame time in seconds on the millisecond clock.

#include <atomic>
#include <cstdint>

// The frame delta in seconds, written by the application's frame timer on the main thread; read
// by animations, bots, particles and by the sound worker thread, hence atomic.
extern std::atomic<float> FrameDeltaSeconds;

class VCFrameTimer {
public:
    explicit VCFrameTimer(std::atomic<float>* output = nullptr);

    // Seconds since the previous tick (the millisecond difference taken unsigned, so a wrap of
    // the clock still gives the small delta), limited by a non-zero max delta. Writes the
    // output and adds to the total.
    float Tick();
    // The clock time of the latest tick in seconds.
    double GetLastTickSeconds() const { return lastTickMs / 1000.0; }

    std::atomic<float>* output = nullptr;
    uint32_t startMs = 0;
    uint32_t lastTickMs = 0;
    uint32_t previousMs = 0;
    float total = 0.0f;
    float delta = 0.0f;
    float maxDelta = 0.0f;
    int32_t deltaMs = 0;
};
