#pragma once

#include <deque>

#include "gui/animation/Base.h"
#include "gui/animation/BotGraveyard.h"

// Owning queue of timed objects run one after another: only the front one is ticked.
class VCBotQueue {
public:
    VCBotQueue() = default;
    ~VCBotQueue();
    VCBotQueue(const VCBotQueue&) = delete;
    VCBotQueue& operator=(const VCBotQueue&) = delete;

    void Add(VNT::VC_BASE* object);
    void Clear();
    // False when empty. Ticks the front; a finished front is deleted and the next one ticked.
    bool Tick();

    bool Empty() const { return m_objects.empty(); }
    size_t Size() const { return m_objects.size(); }

private:
    std::deque<VNT::VC_BASE*> m_objects;
    VCBotGraveyard m_graveyard;
};
