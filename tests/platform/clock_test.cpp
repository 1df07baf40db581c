/*
 * Checks the process-wide clock behind GetTimeMs, SleepMs and GetUnixTime: a manual clock
 * installed by a scoped guard replaces it until the guard's scope ends, nesting restores the outer
 * one, and otherwise time follows the real clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Clock.h"

namespace {

TEST(Clock, ReplacedForAScopeThenRestored) {
    VCManualClock manual(123);
    {
        VCScopedClock scoped(manual);
        EXPECT_EQ(GetTimeMs(), 123u);
        SleepMs(40);
        // Sleeping on the manual clock advances it instead of waiting: 123 + 40 = 163.
        EXPECT_EQ(GetTimeMs(), 163u);
        SleepMs(0);  // a zero sleep still moves a coarse clock
        EXPECT_EQ(GetTimeMs(), 164u);
        {
            VCManualClock inner(7);
            VCScopedClock nested(inner);
            EXPECT_EQ(GetTimeMs(), 7u);
        }
        EXPECT_EQ(GetTimeMs(), 164u);
    }
    EXPECT_EQ(&CurrentClock() == &manual, false);
}

TEST(Clock, SystemClockMovesWithRealTime) {
    uint32_t before = GetTimeMs();
    SleepMs(20);
    uint32_t elapsed = GetTimeMs() - before;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(Clock, UnixTimeIsCalendarSeconds) {
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(GetUnixTime()), static_cast<double>(now), 2.0);
}

}  // namespace
