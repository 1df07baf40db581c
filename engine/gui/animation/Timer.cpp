/*
 * Adds the frame delta while active; when elapsed reaches the time it deactivates, resets elapsed,
 * calls the function with the owner and reports finished.
 */
#include "gui/animation/Timer.h"

#include "core/FrameTimer.h"

VCTimer::VCTimer(float time, void* owner, Function function) : m_owner(owner), m_function(function), m_time(time) {}

int32_t VCTimer::Message(int32_t id, float, float, float, void*) {
    switch (id) {
        case VNT::MSG_TICK:
            if (!m_active) return 0;
            m_elapsed += FrameDeltaSeconds;
            if (m_time <= m_elapsed) {
                m_active = false;
                m_elapsed = 0.0f;
                if (m_function) m_function(m_owner);
                return VNT::MSG_RESULT_FINISHED;
            }
            return 0;
        case VNT::MSG_FINISH:
            // Only sets elapsed to the time; the call happens on the next tick, and only while
            // still active.
            m_elapsed = m_time;
            return 0;
        default:
            return 0;
    }
}
