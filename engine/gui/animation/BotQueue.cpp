#include "gui/animation/BotQueue.h"

#include <algorithm>

VCBotQueue::~VCBotQueue() {
    for (VNT::VC_BASE* object : m_objects) delete object;
    for (VNT::VC_BASE* object : m_graveyard) delete object;
}

void VCBotQueue::Add(VNT::VC_BASE* object) {
    if (!object) return;
    object->owner = this;
    m_objects.push_back(object);
}

void VCBotQueue::Dispose(VNT::VC_BASE* object) {
    if (m_depth > 0)
        m_graveyard.push_back(object);
    else
        delete object;
}

void VCBotQueue::Clear() {
    std::deque<VNT::VC_BASE*> objects;
    objects.swap(m_objects);
    for (VNT::VC_BASE* object : objects) Dispose(object);
}

bool VCBotQueue::Tick() {
    if (m_objects.empty()) return false;
    ++m_depth;
    while (!m_objects.empty()) {
        VNT::VC_BASE* front = m_objects.front();
        if (front->Message(VNT::MSG_TICK) != VNT::MSG_RESULT_FINISHED) break;
        auto it = std::find(m_objects.begin(), m_objects.end(), front);
        if (it != m_objects.end()) {
            m_objects.erase(it);
            Dispose(front);
        }
    }
    --m_depth;
    if (m_depth == 0) {
        while (!m_graveyard.empty()) {
            std::vector<VNT::VC_BASE*> doomed;
            doomed.swap(m_graveyard);
            for (VNT::VC_BASE* object : doomed) delete object;
        }
    }
    return true;
}
