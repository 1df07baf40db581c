#pragma once
// The score multiplier: every scoring removal banks time, the bank drains in real time, and its
// size decides the level that multiplies the next removal. A removal at level L banks
// add(L) = td - (L - 1) * tr seconds; level i costs cost(i) = atm * (td - (i - 1) * tr).
// Only levels with a positive cost exist: the level stops at the last of them (level 1 when
// cost(1) is not positive), so settings that reach a zero cost still give a level and a fraction
// in [0, 1].

#include <cstdint>

class gcMultiplier {
public:
    // Highest level considered, whatever the settings (keeps the level walk finite).
    static constexpr int32_t kMaxLevel = 1000;

    gcMultiplier() = default;

    void Configure(int32_t actionToMultiplier, float timeDecrease, float timeReduction);
    void Reset();
    // Banks the time of one removal at the current level; never lowers the bank.
    void AddMatch();
    // Drains the bank by the frame's seconds; true when the level or the fraction changed.
    bool Update(float deltaSeconds);

    int32_t GetLevel() const { return m_level; }
    float GetFraction() const { return m_fraction; }
    float GetBank() const { return m_bank; }

    // Time a removal at the level banks, and the bank time the level costs.
    float AddFor(int32_t level) const;
    float CostOf(int32_t level) const;
    // cost(1) + ... + cost(level - 1).
    float SumLowerSegments(int32_t level) const;
    // The level the bank reaches: 1 + the largest k with cost(1) + ... + cost(k) <= bank, among
    // the levels that exist.
    int32_t LevelForBank(float bank) const;
    // Progress of the bank inside the level, in [0, 1].
    float FractionFor(float bank, int32_t level) const;

private:
    int32_t m_actionToMultiplier = 0;
    float m_timeDecrease = 0.0f;
    float m_timeReduction = 0.0f;
    int32_t m_level = 1;
    float m_fraction = 0.0f;
    float m_bank = 0.0f;
};
