// The entry's results as process statuses: a normal run and a passed check are 0, a failure is
// the first kind recorded, and a failure nobody named counts as unreadable data.
#include "core/ExitStatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

TEST(ExitStatus, ResultsAndRecordedKindsBecomeSmallStatuses) {
    const struct {
        const char* what;
        std::vector<VE_EXIT_STATUS> recorded;
        int32_t result;
        int status;
    } cases[] = {
        {"normal run", {}, 100500, 0},
        {"passed check", {}, 0, 0},
        {"a normal run wins over a recorded kind", {EXIT_STATUS_FAILED}, 100500, 0},
        {"failure without a kind", {}, -100500, 1},
        {"missing data file", {}, -1, 1},
        {"already running", {EXIT_STATUS_ALREADY_RUNNING}, -100500, 3},
        {"no display", {EXIT_STATUS_NO_DISPLAY}, -100500, 4},
        {"the first kind stands", {EXIT_STATUS_CHECK_FAILED, EXIT_STATUS_FAILED}, -100500, 2},
        {"user folder", {EXIT_STATUS_USER_FOLDER}, -112, 5},
    };
    for (const auto& c : cases) {
        ClearExitFailure();
        for (VE_EXIT_STATUS kind : c.recorded) RecordExitFailure(kind);
        EXPECT_EQ(ExitStatusFor(c.result), c.status) << c.what;
    }
    ClearExitFailure();
    EXPECT_EQ(GetExitFailure(), EXIT_STATUS_NORMAL);
}

// A run ending at once takes what it must not leave behind with it, then ends with its status.
TEST(ExitStatusDeathTest, EndingAtOnceRunsTheCleanupFirst) {
    auto end = [] {
        SetEndNowCleanup([] { std::fputs("cleaned up\n", stderr); });
        RecordExitFailure(EXIT_STATUS_USER_FOLDER);
        EndRunNow(-1);
    };
    EXPECT_EXIT(end(), ::testing::ExitedWithCode(EXIT_STATUS_USER_FOLDER), "cleaned up");
}

}  // namespace
