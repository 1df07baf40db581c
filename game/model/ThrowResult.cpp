/*
 * Turns a level's pin counts into the result word.
 */
#include "model/ThrowResult.h"

int32_t ComputeThrowResult(const std::vector<int32_t>& throws, const gcThrowFacts& facts) {
    const size_t n = throws.size();
    int64_t sum = 0;
    for (int32_t t : throws) sum += t;
    size_t markThrows = n;  // throws since the last mark

    if (facts.bowling && facts.levelNumber == 10) {
        if (n == 3) return 2;
        sum = 0;
        markThrows = 0;
        for (size_t i = 0; i < n; ++i) {
            sum += throws[i];
            ++markThrows;
            // A mark resets the sum and count unless it is the last throw; throws 10, 3 restart at
            // 3 with one throw since the mark.
            if (sum >= 10 && i + 1 < n) {
                sum = 0;
                markThrows = 0;
            }
        }
    }

    if (sum == 0 || facts.specialCount <= 0 || sum % facts.specialCount != 0) return 2;
    if (facts.bowling) return markThrows <= 1 ? 0 : 1;
    return facts.pass == 1 ? 0 : 1;
}
