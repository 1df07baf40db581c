/*
 * Per-thread generator, uniform draws below a bound by rejection, and the front-to-back shuffle
 * that uses those draws.
 */
#include "model/ShuffleRandom.h"

#include <cstddef>
#include <utility>

gcShuffleRandom& gcShuffleRandom::ForThisThread() {
    thread_local gcShuffleRandom generator(1);
    return generator;
}

int32_t gcShuffleRandom::Below(int32_t m) {
    if (m <= 1) return 0;
    // limit is the largest multiple of m within 32768; m 3 gives 32766, so the draws 32766 and
    // 32767 are redrawn.
    const int32_t limit = 32768 - 32768 % m;
    int32_t x = Next();
    while (x >= limit) x = Next();
    return x % m;
}

void gcShuffleRandom::Shuffle(std::vector<int32_t>& values) {
    for (size_t i = 1; i < values.size(); ++i) {
        const size_t r = static_cast<size_t>(Below(static_cast<int32_t>(i + 1)));
        std::swap(values[i], values[r]);
    }
}
