#include "model/GameContext.h"

#include "data/Plist.h"
#include "model/GameEvents.h"

gcGameContext::gcGameContext()
    : dispatcher(&ownDispatcher),
      random(&VCRandom::Instance()),
      runner(&settleRunner) {}

namespace {

// Counters stay within what an int holds, whatever a profile brought.
int32_t HeldToInt32(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

}  // namespace

int32_t gcGameContext::GetCounter(const char* name) const { return counters ? counters->GetInt(name) : 0; }

void gcGameContext::AddCounter(const char* name, int32_t amount) {
    if (counters) counters->SetInt(name, HeldToInt32(int64_t(counters->GetInt(name)) + amount));
}

void gcGameContext::SubtractCounter(const char* name, int32_t amount) {
    if (!counters) return;
    const int64_t v = counters->GetInt(name);
    counters->SetInt(name, v < amount ? 0 : HeldToInt32(v - amount));
}

void gcGameContext::FireCounterChanged(const char* key) {
    dispatcher->FirePlistChange(EV_COUNTER_CHANGED, false, key, counters);
}

bool gcGameContext::Settle() {
    if (runner != &settleRunner) return true;
    return settleRunner.Settle(*dispatcher);
}
