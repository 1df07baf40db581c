#pragma once

#include "core/Callback.h"
#include "core/ValueTypes.h"
#include "gui/animation/BotTimed.h"

struct VCVertexArray;

namespace VNT {

// Fades every vertex colour of a mesh to a goal colour, channel by channel.
class VC_BOT_COLOR : public VC_BOT_TIMED {
public:
    VC_BOT_COLOR(VCVertexArray* target, float time, uint32_t goalArgb, float delay);

    // Takes the start colour from vertex 0 of the target.
    void Begin();
    const VCVertexArray* GetTarget() const { return m_target; }

private:
    int32_t Tick(float dt) override;
    // The goal colour set and the closure fired.
    void Finish() override;
    void SetAll(uint32_t argb);

    VCVertexArray* m_target;
    VS_COLOR m_goal;
    int32_t m_deltaRed = 0;
    int32_t m_deltaGreen = 0;
    int32_t m_deltaBlue = 0;
    int32_t m_deltaAlpha = 0;
    VS_COLOR m_start;
    float m_elapsed = 0.0f;
    float m_time;
    float m_remaining;
    float m_delay;
};

VC_BOT_COLOR* NewBotColor(VCVertexArray* target, float time, uint32_t goalArgb, float delay);

}  // namespace VNT
