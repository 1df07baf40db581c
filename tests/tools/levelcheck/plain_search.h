#pragma once
// A second exact search, written apart from the level checker's solver to check its verdicts:
// the table kept as plain lists (the board's removed cards, the stock, each slot's cards), every
// legal move tried in the order the table offers it, and the states seen lost remembered. No
// pruning, bounds or move ordering, so it decides only small or easy deals within its budget.

#include <cstdint>

#include "Deal.h"
#include "Solver.h"

namespace plain {

struct Result {
    levelcheck::Verdict verdict = levelcheck::Verdict::kUndecided;
    uint64_t nodes = 0;
};

Result Decide(const levelcheck::Deal& deal, uint64_t budget);

}  // namespace plain
