/*
 * Implements the steady system clock and keeps the clock in use behind an atomic pointer that
 * tests can swap.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

uint32_t VCSystemClock::NowMs() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so the count wraps about every 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void VCSystemClock::SleepMs(uint32_t ms) {
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
VCSystemClock gSystemClock;
std::atomic<VIClock*> gClock{&gSystemClock};
}  // namespace

VIClock& CurrentClock() { return *gClock.load(); }

VIClock* SetClock(VIClock* clock) {
    VIClock* previous = gClock.exchange(clock ? clock : &gSystemClock);
    // Returning null for the system clock lets VCScopedClock restore it by passing the result
    // back.
    return previous == &gSystemClock ? nullptr : previous;
}

uint32_t GetTimeMs() { return CurrentClock().NowMs(); }

void SleepMs(uint32_t ms) { CurrentClock().SleepMs(ms); }

int64_t GetUnixTime() { return static_cast<int64_t>(std::time(nullptr)); }
