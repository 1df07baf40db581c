/*
 * The constructor points the dispatcher and the runner at the context's own members, and the
 * random generator at the process-wide one. Counter operations act only while a counter dictionary
 * is set. Settle drives only the built-in headless runner.
 */
#include "model/GameContext.h"

#include "data/Plist.h"
#include "model/CounterLimits.h"
#include "model/GameEvents.h"

gcGameContext::gcGameContext()
    : dispatcher(&ownDispatcher),
      random(&VCRandom::Instance()),
      runner(&settleRunner) {}

int32_t gcGameContext::GetCounter(const char* name) const { return counters ? counters->GetInt(name) : 0; }

void gcGameContext::AddCounter(const char* name, int32_t amount) {
    if (counters) AddToCounter(*counters, name, amount);
}

void gcGameContext::SubtractCounter(const char* name, int32_t amount) {
    if (counters) SubtractFromCounter(*counters, name, amount);
}

void gcGameContext::FireCounterChanged(const char* key) {
    dispatcher->FirePlistChange(EV_COUNTER_CHANGED, false, key, counters);
}

bool gcGameContext::Settle() {
    if (runner != &settleRunner) return true;
    return settleRunner.Settle(*dispatcher);
}
