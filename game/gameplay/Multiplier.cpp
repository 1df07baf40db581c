/*
 * Keeps a time bank that scoring removals fill and frames drain, and turns its size into a
 * multiplier level and a fraction of progress inside that level. Configure sets the cost
 * parameters, Reset starts again at level 1, AddMatch banks time at the current level, and Update
 * drains the bank and refreshes the level and fraction from it.
 */
#include "gameplay/Multiplier.h"

#include <algorithm>

void gcMultiplier::Configure(int32_t actionToMultiplier, float timeDecrease, float timeReduction) {
    m_actionToMultiplier = actionToMultiplier;
    m_timeDecrease = timeDecrease;
    m_timeReduction = timeReduction;
}

void gcMultiplier::Reset() {
    m_level = 1;
    m_fraction = 0.0f;
    m_bank = 0.0f;
}

float gcMultiplier::AddFor(int32_t level) const {
    // Worked example: td 3, tr 0.5 gives AddFor(1) = 3 and AddFor(3) = 2; a large enough level
    // gives a negative value, which AddMatch clamps to 0.
    return m_timeDecrease - static_cast<float>(level - 1) * m_timeReduction;
}

float gcMultiplier::CostOf(int32_t level) const { return static_cast<float>(m_actionToMultiplier) * AddFor(level); }

float gcMultiplier::SumLowerSegments(int32_t level) const {
    float sum = 0.0f;
    for (int32_t i = 1; i < level; ++i) sum += CostOf(i);
    return sum;
}

void gcMultiplier::AddMatch() { m_bank += std::max(0.0f, AddFor(m_level)); }

// Walks the levels while the bank covers the running cost sum. Example: atm 2, td 3, tr 0.5 gives
// costs 6, 5, 4; bank 12 passes level 1 (6 <= 12) and level 2 (11 <= 12), then stops at level 3
// because 15 > 12.
int32_t gcMultiplier::LevelForBank(float bank) const {
    int32_t level = 1;
    float lower = 0.0f;
    while (level < kMaxLevel) {
        const float cost = CostOf(level);
        if (cost <= 0.0f || lower + cost > bank) break;
        // The bank covers this level; the next one must exist to be reached.
        if (CostOf(level + 1) <= 0.0f) break;
        lower += cost;
        ++level;
    }
    return level;
}

float gcMultiplier::FractionFor(float bank, int32_t level) const {
    const float cost = CostOf(level);
    if (cost <= 0.0f) return 0.0f;
    // Continuing the example: bank 12 at level 3 gives (12 - 11) / 4 = 0.25.
    return std::clamp((bank - SumLowerSegments(level)) / cost, 0.0f, 1.0f);
}

bool gcMultiplier::Update(float deltaSeconds) {
    if (m_bank <= 0.0f) return false;
    // A negative frame time drains nothing, and the bank never drops below zero.
    m_bank = std::max(0.0f, m_bank - std::max(0.0f, deltaSeconds));
    const int32_t level = LevelForBank(m_bank);
    if (level != m_level) {
        // The fraction follows on a later frame.
        m_level = level;
        return true;
    }
    const float fraction = FractionFor(m_bank, m_level);
    // Exact comparison, so a changed fraction is reported even for a tiny step and an unchanged
    // one returns false.
    if (fraction == m_fraction) return false;
    m_fraction = fraction;
    return true;
}
