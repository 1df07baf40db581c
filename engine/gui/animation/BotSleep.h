#pragma once

#include "core/Callback.h"
#include "gui/animation/Base.h"
#include "gui/animation/BotTimed.h"
#include "render/TransformAuto.h"

namespace VNT {

// The frame delta, read where the frame timer's header is not wanted.
float CurrentFrameDelta();

// Waits, then writes a value and fires its closure.
class VC_BOT_SLEEP : public VC_BOT_TIMED {
public:
    VC_BOT_SLEEP(int32_t* output, const VCCallback* closure, float time, int32_t value);

private:
    int32_t Tick(float dt) override;
    // The value written and the closure fired.
    void Finish() override;

    int32_t* m_output;
    int32_t m_value;
    float m_time;
};

VC_BOT_SLEEP* NewBotSleep(int32_t* output, const VCCallback* closure, float time, int32_t value);

// Waits, then copies a whole value over its target and fires its closure.
template <class T>
class VT_BOT_SLEEP : public VC_BASE {
public:
    VT_BOT_SLEEP(T* target, const VCCallback* closure, float time, const T& value)
        : m_target(target), m_value(value), m_time(time) {
        name = "bot_sleep_template";
        priority = kTopPriority;
        drawGroup = 0;
        if (closure) m_closure = *closure;
    }

    int32_t Message(int32_t id, float = 0.0f, float = 0.0f, float = 0.0f, void* data = nullptr) override {
        if (id == MSG_TICK) {
            m_time -= CurrentFrameDelta();
            if (m_time > 0.0f) return 0;
            if (m_target) *m_target = m_value;
            VCCallback::Invoke(&m_closure, nullptr);
            return MSG_RESULT_FINISHED;
        }
        if (id == MSG_SET_FINISH_CALLBACK && data) m_closure = *static_cast<const VCCallback*>(data);
        return 0;
    }

private:
    T* m_target;
    T m_value;
    float m_time;
    VCCallback m_closure;
};

VT_BOT_SLEEP<VS_TRANSFORM3_AUTO>* NewTransformSleepBot(VS_TRANSFORM3_AUTO* target, const VCCallback* closure,
                                                       float time, const VS_TRANSFORM3_AUTO& value);

}  // namespace VNT
