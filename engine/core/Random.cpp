/*
 * Advances the shared seed once per draw and maps it into the requested range.
 */
#include "core/Random.h"

VCRandom& VCRandom::Instance() {
    static VCRandom instance(0);
    return instance;
}

uint32_t VCRandom::NextInt(uint32_t a, uint32_t b) {
    if (a == b) return a;
    Step();
    return a + m_seed % (b - a);
}

float VCRandom::NextFloat(float a, float b) {
    Step();
    return a + float(m_seed >> 16) * (1.0f / 65535.0f) * (b - a);
}
