#pragma once

#include "gui/animation/Base.h"

namespace VNT {

// Swings a float around its value at construction with a damped cosine rate.
class VC_BOT_SWING : public VC_BASE {
public:
    VC_BOT_SWING(float* target, float amplitude, float period, float damping);

    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;

    float Rate() const { return m_rate; }

private:
    float m_rest;
    float* m_target;
    float m_amplitude;
    float m_period;
    float m_damping;
    float m_time = 0.0f;
    float m_rate;
};

}  // namespace VNT
