#pragma once

#include "core/Callback.h"
#include "core/ValueTypes.h"
#include "gui/animation/BotTimed.h"

namespace VNT {

// Moves a transform's position in a straight line over a time, after an optional delay.
class VC_BOT_MOVE : public VC_BOT_TIMED {
public:
    // time 0 means: 1 s when speed is 0, else the distance from the origin to the end / speed.
    VC_BOT_MOVE(VS_TRANSFORM3* target, float time, float speed, float x, float y, float z, float delay);

    float Time() const { return m_time; }
    const VS_VECTOR3f& Start() const { return m_start; }
    VS_TRANSFORM3* Target() const { return m_target; }

private:
    int32_t Tick(float dt) override;
    void Finish() override;

    VS_TRANSFORM3* m_target;
    VS_VECTOR3f m_start;
    VS_VECTOR3f m_end;
    float m_delay;
    float m_elapsed = 0.0f;
    float m_time;
    float m_invTime;
};

VC_BOT_MOVE* NewBotMove(VS_TRANSFORM3* target, float time, float speed, float x, float y, float z, float delay);

}  // namespace VNT
