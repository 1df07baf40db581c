#pragma once

#include "core/Callback.h"
#include "core/ValueTypes.h"
#include "gui/animation/BotTimed.h"

namespace VNT {

// Tweens a whole transform (position, scale, rotation, pivot) to a goal.
class VC_BOT_TRANSFORM : public VC_BOT_TIMED {
public:
    // The goal is the given transform composed with its parents now.
    VC_BOT_TRANSFORM(VS_TRANSFORM3* target, const VS_TRANSFORM3& goal, float duration, float delay);

    void SetFinishCallback(const VCCallback& closure) { m_closure = closure; }
    // Fired at once when the animator has already started (no delay left).
    void SetStartCallback(const VCCallback& closure);
    void Finish() override;

    const VS_TRANSFORM3& Goal() const { return m_goal; }

private:
    int32_t Tick(float dt) override;
    void TakeStart();

    VS_TRANSFORM3* m_target;
    VS_TRANSFORM3 m_start;
    VS_TRANSFORM3 m_goal;
    float m_delay;
    float m_elapsed = 0.0f;
    float m_duration;
    VCCallback m_startClosure;
};

VC_BOT_TRANSFORM* NewBotTransform(VS_TRANSFORM3* target, const VS_TRANSFORM3& goal, float duration, float delay);

}  // namespace VNT
