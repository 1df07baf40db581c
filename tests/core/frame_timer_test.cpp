/*
 * Tests VCFrameTimer against a VCManualClock installed by VCScopedClock, so time moves only
 * through Advance. Tick turns elapsed milliseconds into seconds, limited by maxDelta when that is
 * nonzero. It stores the result in the timer, in its optional atomic output and in the running
 * total.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/FrameTimer.h"
#include "platform/Clock.h"

namespace {

struct TickCase {
    const char* what;
    uint32_t start;
    uint32_t advance;
    float maxDelta;
    float expected;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.what; }

class FrameTimerTick : public ::testing::TestWithParam<TickCase> {};

TEST_P(FrameTimerTick, Delta) {
    const TickCase& c = GetParam();
    VCManualClock clock(c.start);
    VCScopedClock scoped(clock);
    // Starts at -1 so the check shows that Tick wrote it.
    std::atomic<float> out{-1.0f};
    VCFrameTimer timer(&out);
    timer.maxDelta = c.maxDelta;
    clock.Advance(c.advance);
    float delta = timer.Tick();
    EXPECT_FLOAT_EQ(delta, c.expected) << c.what;
    EXPECT_FLOAT_EQ(out.load(), c.expected);
    EXPECT_FLOAT_EQ(timer.delta, c.expected);
    // deltaMs keeps the raw milliseconds even when delta is limited, e.g. 500 against a 0.1 s
    // limit.
    EXPECT_EQ(timer.deltaMs, static_cast<int32_t>(c.advance));
    EXPECT_EQ(timer.lastTickMs, c.start + c.advance);
    EXPECT_EQ(timer.previousMs, timer.lastTickMs);
}

// 0xFFFFFFF0 plus 0x20 wraps to 0x10, yet the difference still comes out as 32 ms.
INSTANTIATE_TEST_SUITE_P(Cases, FrameTimerTick,
                         ::testing::Values(TickCase{"plain", 1000, 16, 0.0f, 0.016f},
                                           TickCase{"zero", 5, 0, 0.0f, 0.0f},
                                           TickCase{"across the 32-bit wrap", 0xFFFFFFF0u, 0x20, 0.0f, 0.032f},
                                           TickCase{"limited by max delta", 0, 500, 0.1f, 0.1f},
                                           TickCase{"under max delta", 0, 50, 0.1f, 0.05f}));

TEST(FrameTimer, TotalsAndLastTickTime) {
    VCManualClock clock(2000);
    VCScopedClock scoped(clock);
    VCFrameTimer timer;
    EXPECT_EQ(timer.startMs, 2000u);
    clock.Advance(250);
    timer.Tick();
    clock.Advance(750);
    timer.Tick();
    EXPECT_FLOAT_EQ(timer.total, 1.0f);
    // Ticks at 2250 and 3000 ms: the total is 0.25 + 0.75 = 1.0 s and the last tick is 3.0 s.
    EXPECT_DOUBLE_EQ(timer.GetLastTickSeconds(), 3.0);
    clock.Advance(100);  // not ticked: the last tick time stays
    EXPECT_DOUBLE_EQ(timer.GetLastTickSeconds(), 3.0);
}

}  // namespace
