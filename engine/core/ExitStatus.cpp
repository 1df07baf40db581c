#include "core/ExitStatus.h"

#include <atomic>

namespace {
constexpr int32_t kResultNormal = 100500;
std::atomic<int> gFailure{EXIT_STATUS_NORMAL};
}  // namespace

void RecordExitFailure(VE_EXIT_STATUS status) {
    int none = EXIT_STATUS_NORMAL;
    gFailure.compare_exchange_strong(none, status);
}

void ClearExitFailure() { gFailure.store(EXIT_STATUS_NORMAL); }

VE_EXIT_STATUS GetExitFailure() { return static_cast<VE_EXIT_STATUS>(gFailure.load()); }

int ExitStatusFor(int32_t result) {
    if (result == kResultNormal || result == 0) return EXIT_STATUS_NORMAL;
    const VE_EXIT_STATUS failure = GetExitFailure();
    return failure != EXIT_STATUS_NORMAL ? failure : EXIT_STATUS_FAILED;
}
