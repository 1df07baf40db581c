#pragma once
// The card shuffle's generator: a 15-bit linear congruential generator, state 1 at start,
// state := state * 214013 + 2531011 (mod 2^32), result (state >> 16) & 0x7FFF. Each thread has
// its own, so shuffles repeat from run to run; tests and solvers seed their own.

#include <cstdint>
#include <vector>

class gcShuffleRandom {
public:
    explicit gcShuffleRandom(uint32_t seed = 1) : m_state(seed) {}

    // The generator of the calling thread.
    static gcShuffleRandom& ForThisThread();

    void Seed(uint32_t seed) { m_state = seed; }
    uint32_t GetState() const { return m_state; }

    // 0 .. 32767.
    int32_t Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int32_t>((m_state >> 16) & 0x7FFF);
    }

    // Uniform in 0 .. m-1 (m >= 1), redrawing the uneven remainder of the 15-bit range.
    int32_t Below(int32_t m);

    // Fisher-Yates from the front: for i = 1 .. n-1, element i swaps with element Below(i + 1).
    void Shuffle(std::vector<int32_t>& values);

private:
    uint32_t m_state;
};
