#pragma once

#include "core/Callback.h"
#include "gui/animation/Base.h"

namespace VNT {

// A bot that runs once: ticked with the frame delta until it answers MSG_RESULT_FINISHED, it
// takes its finish closure from MSG_SET_FINISH_CALLBACK and jumps to its end on MSG_FINISH.
class VC_BOT_TIMED : public VC_BASE {
public:
    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;

protected:
    virtual int32_t Tick(float dt) = 0;
    virtual void Finish() = 0;

    VCCallback m_closure;  // fired when the bot ends
};

}  // namespace VNT
