#pragma once
// Counters and sums stay within what a stored int holds, whatever a profile brought.

#include <cstdint>

#include "data/Plist.h"

// A value taken in a wider type, held to the int range.
inline int32_t ClampToInt32(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// counter + amount, held at the int limits.
inline void AddToCounter(VNT::gPlist& counters, const char* name, int32_t amount) {
    counters.SetInt(name, ClampToInt32(int64_t(counters.GetInt(name)) + amount));
}

// counter - amount, or 0 when the counter holds less than the amount.
inline void SubtractFromCounter(VNT::gPlist& counters, const char* name, int32_t amount) {
    const int64_t value = counters.GetInt(name);
    counters.SetInt(name, value < amount ? 0 : ClampToInt32(value - amount));
}
