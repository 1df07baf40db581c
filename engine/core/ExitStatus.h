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

// Records why the run fails, from any thread; the first kind recorded stands until cleared.
void RecordExitFailure(VE_EXIT_STATUS status);
void ClearExitFailure();
// The recorded kind; EXIT_STATUS_NORMAL when none was.
VE_EXIT_STATUS GetExitFailure();

// The entry's result as the process status: a normal run (100500) and a passed check (0) give 0;
// any other result the recorded kind, else EXIT_STATUS_FAILED.
int ExitStatusFor(int32_t result);
