/*
 * Implements sleep bots that count a time down and, once it reaches zero or below, write a stored
 * value through a pointer and fire a closure. VC_BOT_SLEEP receives its frame delta through Tick,
 * while the template version reads CurrentFrameDelta itself.
 */
#include "gui/animation/BotSleep.h"

#include <new>

#include "core/FrameTimer.h"

namespace VNT {

float CurrentFrameDelta() { return FrameDeltaSeconds; }

VC_BOT_SLEEP::VC_BOT_SLEEP(int32_t* output, const VCCallback* closure, float time, int32_t value)
    : m_output(output), m_value(value), m_time(time) {
    name = "bot_sleep";
    priority = kTopPriority;
    drawGroup = 0;
    // Without a closure the default-constructed one stays in place.
    if (closure) m_closure = *closure;
}

void VC_BOT_SLEEP::Finish() {
    m_time = 0.0f;
    // A null output skips the write but still fires the closure.
    if (m_output) *m_output = m_value;
    VCCallback::Invoke(&m_closure, nullptr);
}

int32_t VC_BOT_SLEEP::Tick(float dt) {
    m_time -= dt;
    // Example: a time of 0.1 with dt 0.1 reaches 0 and finishes on that frame; a time of 0 or less
    // finishes on the first tick.
    if (m_time > 0.0f) return 0;
    Finish();
    return MSG_RESULT_FINISHED;
}

VC_BOT_SLEEP* NewBotSleep(int32_t* output, const VCCallback* closure, float time, int32_t value) {
    return new (std::nothrow) VC_BOT_SLEEP(output, closure, time, value);
}

VT_BOT_SLEEP<VS_TRANSFORM3_AUTO>* NewTransformSleepBot(VS_TRANSFORM3_AUTO* target, const VCCallback* closure,
                                                       float time, const VS_TRANSFORM3_AUTO& value) {
    return new (std::nothrow) VT_BOT_SLEEP<VS_TRANSFORM3_AUTO>(target, closure, time, value);
}

}  // namespace VNT
