#pragma once
// Linear congruential generator: seed = seed * 1664525 + 1013904223 (mod 2^32).

#include <cstdint>

class VCRandom {
public:
    explicit VCRandom(uint32_t seed = 0) : m_seed(seed) {}

    // The process-wide generator: seed 0 at first use, never reseeded, so every run gives the
    // same sequence.
    static VCRandom& Instance();

    void SetSeed(uint32_t seed) { m_seed = seed; }
    uint32_t GetSeed() const { return m_seed; }

    // a when a == b (no step); otherwise steps and returns a + seed mod (b - a), in [a, b).
    uint32_t NextInt(uint32_t a, uint32_t b);
    // Steps and returns a + (seed >> 16) / 65535 * (b - a), in [a, b].
    float NextFloat(float a, float b);

private:
    void Step() { m_seed = m_seed * 1664525u + 1013904223u; }

    uint32_t m_seed;
};
