#pragma once
// The program's exit status on Linux: 0 after a normal run and a small status per failure kind.
// The entry keeps its own result values; main turns them into a status here.

#include <cstdint>

enum VE_EXIT_STATUS : int {
    EXIT_STATUS_NORMAL = 0,
    EXIT_STATUS_FAILED = 1,           // the game's data could not be loaded (the message names the file),
                                      // or a failure of no kind below
    EXIT_STATUS_CHECK_FAILED = 2,     // the window check found faulty descriptions
    EXIT_STATUS_ALREADY_RUNNING = 3,  // another copy runs on the same user folder
    EXIT_STATUS_NO_DISPLAY = 4,       // no usable display, or no window could be made on it
    EXIT_STATUS_USER_FOLDER = 5,      // the user folder or its lock file cannot be used
};

// The entry's results: after a normal run, and for a start that failed (a second copy, a failed
// init, the default close hook).
inline constexpr int32_t kEntryResultNormal = 100500;
inline constexpr int32_t kEntryResultFailed = -100500;

// Records why the run fails, from any thread; the first kind recorded stands until cleared.
void RecordExitFailure(VE_EXIT_STATUS status);
void ClearExitFailure();
// The recorded kind; EXIT_STATUS_NORMAL when none was.
VE_EXIT_STATUS GetExitFailure();

// The entry's result as the process status: a normal run and a passed check (0) give 0; any
// other result the recorded kind, else EXIT_STATUS_FAILED.
int ExitStatusFor(int32_t result);

// What a run that ends at once takes with it (the profile folder's lock file), set by the entry;
// null for nothing. It runs on whatever thread ends the run, while the others may still run.
void SetEndNowCleanup(void (*cleanup)());
// Runs the cleanup, then ends the process at once with the status for the entry's result,
// without static destructors (other threads may still run).
[[noreturn]] void EndRunNow(int32_t result);
