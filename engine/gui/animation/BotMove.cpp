/*
 * Moves a transform's position linearly from where it is when motion begins to a fixed end point.
 * The constructor settles the duration and its inverse. Tick counts the delay down, captures the
 * start position when the delay expires, then interpolates with the elapsed time before adding dt.
 * Finish snaps to the end, drops the target and fires the closure.
 */
#include "gui/animation/BotMove.h"

#include <new>

namespace VNT {

VC_BOT_MOVE::VC_BOT_MOVE(VS_TRANSFORM3* target, float time, float speed, float x, float y, float z, float delay)
    : m_target(target), m_end(x, y, z), m_delay(delay), m_time(time) {
    name = "bot_move";
    priority = kTopPriority;
    drawGroup = 0;
    if (m_time == 0.0f) {
        // The start is still the origin here, so the distance is measured from it.
        m_time = speed == 0.0f ? 1.0f : m_end.Subtract(m_start).Length() / speed;
    }
    // A zero inverse avoids dividing by a non-positive time.
    m_invTime = m_time > 0.0f ? 1.0f / m_time : 0.0f;
    if (m_delay <= 0.0f && m_target) m_start = m_target->position;
}

void VC_BOT_MOVE::Finish() {
    // Elapsed is pushed past the time so any later Tick sees the move as over, and nulling the
    // target stops further writes.
    m_elapsed = m_time + 1.0f;
    if (m_target) {
        m_target->position = m_end;
        m_target = nullptr;
    }
    VCCallback::Invoke(&m_closure, nullptr);
}

int32_t VC_BOT_MOVE::Tick(float dt) {
    if (m_delay > 0.0f) {
        m_delay -= dt;
        if (m_delay <= 0.0f && m_target) m_start = m_target->position;
        return 0;
    }
    // A move without a positive time is over at once.
    if (m_elapsed > m_time || m_time <= 0.0f) {
        Finish();
        return MSG_RESULT_FINISHED;
    }
    if (m_target) {
        const float t = ClampFloat(m_elapsed * m_invTime, 0.0f, 1.0f);
        LerpVector3(m_target->position, m_start, m_end, t);
    }
    m_elapsed += dt;
    return 0;
}

VC_BOT_MOVE* NewBotMove(VS_TRANSFORM3* target, float time, float speed, float x, float y, float z, float delay) {
    return new (std::nothrow) VC_BOT_MOVE(target, time, speed, x, y, z, delay);
}

}  // namespace VNT
