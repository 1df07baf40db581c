/*
 * Drives a vertex array's colour from the colour it has when the bot begins to a goal ARGB colour
 * over a set time, after an optional delay. Begin reads the start colour and stores signed
 * per-channel deltas. Tick counts the delay down, calls Begin when the delay runs out, then writes
 * an interpolated colour each frame until the remaining time is spent. Finish writes the goal and
 * fires the closure.
 */
#include "gui/animation/BotColor.h"

#include <new>

#include "render/Mesh.h"

namespace VNT {

VC_BOT_COLOR::VC_BOT_COLOR(VCVertexArray* target, float time, uint32_t goalArgb, float delay)
    : m_target(target), m_goal(goalArgb), m_time(time), m_remaining(time), m_delay(delay) {
    name = "bot_color";
    priority = kTopPriority;
    drawGroup = 0;
    // With no delay the start colour is read now; otherwise Tick reads it when the delay runs out,
    // so it is whatever colour the target has at that moment.
    if (m_delay <= 0.0f) Begin();
}

void VC_BOT_COLOR::Begin() {
    if (m_target) m_start.FromARGB(m_target->GetColor());
    // Deltas are signed: a goal red of 40 from a start of 200 gives -160.
    m_deltaRed = int32_t(m_goal.r) - int32_t(m_start.r);
    m_deltaGreen = int32_t(m_goal.g) - int32_t(m_start.g);
    m_deltaBlue = int32_t(m_goal.b) - int32_t(m_start.b);
    m_deltaAlpha = int32_t(m_goal.a) - int32_t(m_start.a);
}

void VC_BOT_COLOR::SetAll(uint32_t argb) {
    if (m_target) m_target->SetColor(argb);
}

void VC_BOT_COLOR::Finish() {
    m_remaining = 0.0f;
    SetAll(m_goal.ToARGB());
    VCCallback::Invoke(&m_closure, nullptr);
}

int32_t VC_BOT_COLOR::Tick(float dt) {
    if (m_delay > 0.0f) {
        m_delay -= dt;
        if (m_delay <= 0.0f) Begin();
        return 0;
    }
    // remaining starts as the time, so a positive remaining means a positive time.
    if (m_remaining > 0.0f) {
        // share is measured before this frame's dt is added, so the first frame after the delay
        // writes the start colour unchanged.
        const float share = m_elapsed / m_time;
        auto channel = [share](int32_t delta, uint8_t start) {
            // Example: delta -160, start 200 and share 0.25 give 200 - 40 = 160; the cast
            // truncates toward zero before masking to a byte.
            return static_cast<uint8_t>(static_cast<int32_t>(delta * share + start) & 0xFF);
        };
        VS_COLOR color;
        color.r = channel(m_deltaRed, m_start.r);
        color.g = channel(m_deltaGreen, m_start.g);
        color.b = channel(m_deltaBlue, m_start.b);
        color.a = channel(m_deltaAlpha, m_start.a);
        SetAll(color.ToARGB());
        m_elapsed += dt;
        m_remaining -= dt;
        return 0;
    }
    // The last interpolated frame had a share below 1, so Finish writes the exact goal.
    Finish();
    return MSG_RESULT_FINISHED;
}

VC_BOT_COLOR* NewBotColor(VCVertexArray* target, float time, uint32_t goalArgb, float delay) {
    return new (std::nothrow) VC_BOT_COLOR(target, time, goalArgb, delay);
}

}  // namespace VNT
