/*
 * Keeps the first recorded failure kind in an atomic that any thread may set, turns the entry's
 * result into a process status, and ends the run at once after a one-shot cleanup.
 */
#include "core/ExitStatus.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<int> gFailure{EXIT_STATUS_NORMAL};
std::atomic<void (*)()> gEndNowCleanup{nullptr};
}  // namespace

void RecordExitFailure(VE_EXIT_STATUS status) {
    int none = EXIT_STATUS_NORMAL;
    // Succeeds only while the value is still NORMAL, so a later kind never overwrites the first.
    gFailure.compare_exchange_strong(none, status);
}

void ClearExitFailure() { gFailure.store(EXIT_STATUS_NORMAL); }

VE_EXIT_STATUS GetExitFailure() { return static_cast<VE_EXIT_STATUS>(gFailure.load()); }

int ExitStatusFor(int32_t result) {
    if (result == kEntryResultNormal || result == 0) return EXIT_STATUS_NORMAL;
    const VE_EXIT_STATUS failure = GetExitFailure();
    return failure != EXIT_STATUS_NORMAL ? failure : EXIT_STATUS_FAILED;
}

void SetEndNowCleanup(void (*cleanup)()) { gEndNowCleanup.store(cleanup); }

void EndRunNow(int32_t result) {
    // The exchange takes the hook out, so it runs at most once even when two threads end the run.
    if (void (*cleanup)() = gEndNowCleanup.exchange(nullptr)) cleanup();
    std::fflush(nullptr);
    std::_Exit(ExitStatusFor(result));
}
