#pragma once
// The result word of a level's throws: 0 strike, 1 spare, 2 other.

#include <cstddef>
#include <cstdint>
#include <vector>

struct gcThrowFacts {
    int32_t specialCount = 0;
    // The stock's pass, from 1.
    int32_t pass = 1;
    bool bowling = false;
    // The level attribute "levelNumber"; 10 is the tenth bowling frame.
    int32_t levelNumber = 0;
};

// A sum of throws that is 0 or not a multiple of the special count gives 2. In the tenth bowling
// frame the pins are counted again after each mark that is not the last throw, and three throws
// give 2. A mark is a strike when one throw made it: under the bowling edition the throws since
// the last mark tell (a frame dealt again starts at pass 1), under the ordinary rules the pass
// does (all specials within the first pass).
int32_t ComputeThrowResult(const std::vector<int32_t>& throws, const gcThrowFacts& facts);
