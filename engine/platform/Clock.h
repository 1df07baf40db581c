#pragma once
// The 32-bit millisecond clock and sleeping, behind an interface tests can replace.

#include <cstdint>

class VIClock {
public:
    virtual ~VIClock() = default;
    // Milliseconds since an arbitrary start; wraps at 32 bits.
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// Monotonic system clock.
class VCSystemClock final : public VIClock {
public:
    uint32_t NowMs() override;
    void SleepMs(uint32_t ms) override;
};

// A clock that moves only when told to or when slept on. A sleep of 0 still yields one
// millisecond, like a yield on a coarse system clock.
class VCManualClock final : public VIClock {
public:
    explicit VCManualClock(uint32_t start = 0) : m_now(start) {}
    uint32_t NowMs() override { return m_now; }
    void SleepMs(uint32_t ms) override { m_now += ms == 0 ? 1 : ms; }
    void Advance(uint32_t ms) { m_now += ms; }
    void Set(uint32_t now) { m_now = now; }

private:
    uint32_t m_now;
};

// The clock in use; the system clock unless replaced.
VIClock& CurrentClock();
// Replaces the clock (null restores the system clock); returns the previous one. The clock
// must outlive its use.
VIClock* SetClock(VIClock* clock);

// Replaces the clock for one scope.
class VCScopedClock {
public:
    explicit VCScopedClock(VIClock& clock) : m_previous(SetClock(&clock)) {}
    ~VCScopedClock() { SetClock(m_previous); }
    VCScopedClock(const VCScopedClock&) = delete;
    VCScopedClock& operator=(const VCScopedClock&) = delete;

private:
    VIClock* m_previous;
};

uint32_t GetTimeMs();
void SleepMs(uint32_t ms);
// Calendar time in whole seconds since 1970.
int64_t GetUnixTime();
