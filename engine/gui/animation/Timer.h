#pragma once

#include "gui/animation/Base.h"

// One-shot timer: calls its function with the owner when its time is up, then finishes.
class VCTimer : public VNT::VC_BASE {
public:
    using Function = void (*)(void* owner);

    VCTimer(float time, void* owner, Function function);

    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;

    bool IsActive() const { return m_active; }
    float Elapsed() const { return m_elapsed; }

private:
    void* m_owner;
    Function m_function;
    float m_time;
    float m_elapsed = 0.0f;
    bool m_active = true;
};
