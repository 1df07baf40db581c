/*
 * Dispatches bot messages: a tick passes the frame delta to the subclass's Tick and returns its
 * answer, and finish calls its Finish.
 */
#include "gui/animation/BotTimed.h"

#include "core/FrameTimer.h"

namespace VNT {

int32_t VC_BOT_TIMED::Message(int32_t id, float, float, float, void* data) {
    switch (id) {
        case MSG_TICK:
            return Tick(FrameDeltaSeconds);
        case MSG_SET_FINISH_CALLBACK:
            // A null pointer keeps the current closure.
            if (data) m_closure = *static_cast<const VCCallback*>(data);
            return 0;
        case MSG_FINISH:
            Finish();
            return 0;
        default:
            return 0;
    }
}

}  // namespace VNT
