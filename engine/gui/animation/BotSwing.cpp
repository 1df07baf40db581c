/*
 * Moves a float by a cosine-shaped velocity that decays linearly each tick, then puts the float
 * back to its value at construction once that velocity reaches zero or on MSG_FINISH.
 */
#include "gui/animation/BotSwing.h"

#include <cmath>

#include "core/FrameTimer.h"

namespace VNT {

VC_BOT_SWING::VC_BOT_SWING(float* target, float amplitude, float period, float damping)
    : m_rest(target ? *target : 0.0f),
      m_target(target),
      m_amplitude(amplitude),
      m_period(period),
      m_damping(damping),
      m_rate(period != 0.0f ? amplitude / period : 0.0f) {
    name = "bot_swing";
    priority = kTopPriority;
    drawGroup = 0;
}

int32_t VC_BOT_SWING::Message(int32_t id, float, float, float, void*) {
    switch (id) {
        case MSG_TICK: {
            if (m_rate <= 0.0f) {
                if (m_target) *m_target = m_rest;
                return MSG_RESULT_FINISHED;
            }
            const float dt = FrameDeltaSeconds;
            m_time += dt;
            if (m_target) *m_target += std::cos(m_time / m_period) * m_rate * dt;
            m_rate -= m_damping * dt;
            return 0;
        }
        case MSG_FINISH:
            m_rate = 0.0f;
            if (m_target) *m_target = m_rest;
            return 0;
        default:
            return 0;
    }
}

}  // namespace VNT
