/*
 * Tweens a target transform from the values it holds when the delay ends to a goal fixed at
 * construction. Each tick counts down the delay, then interpolates by elapsed over duration, and
 * the tick that passes duration writes the goal and fires the finish closure.
 */
#include "gui/animation/BotTransform.h"

#include <new>

namespace VNT {

VC_BOT_TRANSFORM::VC_BOT_TRANSFORM(VS_TRANSFORM3* target, const VS_TRANSFORM3& goal, float duration, float delay)
    : m_target(target), m_delay(delay), m_duration(duration) {
    name = "bot_transform";
    priority = kTopPriority;
    drawGroup = 0;
    goal.ComposeWorld(m_goal);
    // With no delay the start is captured now, so the first tick already interpolates.
    if (m_delay <= 0.0f) TakeStart();
}

void VC_BOT_TRANSFORM::TakeStart() {
    if (m_target) m_start = *m_target;
    VCCallback::Invoke(&m_startClosure, nullptr);
}

void VC_BOT_TRANSFORM::SetStartCallback(const VCCallback& closure) {
    m_startClosure = closure;
    if (m_delay <= 0.0f) VCCallback::Invoke(&m_startClosure, nullptr);
}

void VC_BOT_TRANSFORM::Finish() {
    if (!m_target) return;
    m_target->pivot = m_goal.pivot;
    m_target->position = m_goal.position;
    m_target->rotation = m_goal.rotation;
    m_target->scale = m_goal.scale;
    // Dropping the target makes a later Finish do nothing, so the finish closure fires only once.
    m_target = nullptr;
    VCCallback::Invoke(&m_closure, nullptr);
    m_elapsed = m_duration + 1.0f;
}

int32_t VC_BOT_TRANSFORM::Tick(float dt) {
    if (m_delay > 0.0f) {
        m_delay -= dt;
        if (m_delay <= 0.0f) TakeStart();
        return 0;
    }
    m_elapsed += dt;
    // A zero duration ends on the first tick after the delay, before the division below; duration
    // 2 at elapsed 0.5 gives t 0.25.
    if (m_elapsed > m_duration || m_duration <= 0.0f) {
        Finish();
        return MSG_RESULT_FINISHED;
    }
    if (m_target) {
        const float t = m_elapsed / m_duration;
        LerpVector3(m_target->position, m_start.position, m_goal.position, t);
        LerpVector3(m_target->scale, m_start.scale, m_goal.scale, t);
        LerpVector3(m_target->rotation, m_start.rotation, m_goal.rotation, t);
        LerpVector3(m_target->pivot, m_start.pivot, m_goal.pivot, t);
    }
    return 0;
}

VC_BOT_TRANSFORM* NewBotTransform(VS_TRANSFORM3* target, const VS_TRANSFORM3& goal, float duration, float delay) {
    return new (std::nothrow) VC_BOT_TRANSFORM(target, goal, duration, delay);
}

}  // namespace VNT
