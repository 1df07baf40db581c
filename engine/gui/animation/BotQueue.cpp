/*
 * Runs queued objects strictly in order. Tick sends MSG_TICK only to the front and, while the
 * front reports finished, disposes of it and ticks the next one in the same call. The graveyard
 * pass keeps objects deleted during this loop alive until it ends.
 */
#include "gui/animation/BotQueue.h"

#include <algorithm>

VCBotQueue::~VCBotQueue() {
    for (VNT::VC_BASE* object : m_objects) delete object;
}

void VCBotQueue::Add(VNT::VC_BASE* object) {
    if (!object) return;
    object->owner = this;
    m_objects.push_back(object);
}

void VCBotQueue::Clear() {
    std::deque<VNT::VC_BASE*> objects;
    objects.swap(m_objects);
    // Outside a Tick no pass is running, so these are deleted at once.
    for (VNT::VC_BASE* object : objects) m_graveyard.Dispose(object);
}

bool VCBotQueue::Tick() {
    if (m_objects.empty()) return false;
    m_graveyard.EnterPass();
    while (!m_objects.empty()) {
        VNT::VC_BASE* front = m_objects.front();
        if (front->Message(VNT::MSG_TICK) != VNT::MSG_RESULT_FINISHED) break;
        // The handler may have cleared or changed the queue, so the finished object is searched
        // for rather than popped.
        auto it = std::find(m_objects.begin(), m_objects.end(), front);
        if (it != m_objects.end()) {
            m_objects.erase(it);
            m_graveyard.Dispose(front);
        }
    }
    m_graveyard.LeavePass();
    m_graveyard.Drain([](VNT::VC_BASE*) {});
    return true;
}
