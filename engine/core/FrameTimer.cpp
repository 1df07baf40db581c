/*
 * Turns millisecond clock differences into a clamped per-frame delta in seconds, keeps a running
 * total, and optionally publishes each delta to an atomic float.
 */
#include "core/FrameTimer.h"

#include "platform/Clock.h"

std::atomic<float> FrameDeltaSeconds{0.0f};

VCFrameTimer::VCFrameTimer(std::atomic<float>* out) : output(out) { startMs = lastTickMs = previousMs = GetTimeMs(); }

float VCFrameTimer::Tick() {
    uint32_t now = GetTimeMs();
    uint32_t elapsed = now - previousMs;
    float seconds = static_cast<float>(elapsed) / 1000.0f;
    // A maxDelta of 0 means no limit; with 0.1, a 250 ms gap becomes 0.1 s, while deltaMs still
    // records the unclamped 250.
    if (maxDelta != 0.0f && seconds > maxDelta) seconds = maxDelta;
    delta = seconds;
    deltaMs = static_cast<int32_t>(elapsed);
    lastTickMs = previousMs = now;
    if (output) output->store(seconds);
    total += seconds;
    return seconds;
}
