/*
 * Keeps listeners and dispatchers pointing at each other. A dispatcher lists its listeners and a
 * listener lists the dispatchers it belongs to; adding, removing or destroying either side updates
 * the other, so no stale pointer is left behind. Delivery walks the listener vector by index while
 * m_depth counts the open passes. Changes that handlers make during a pass are deferred: removals
 * leave null holes and additions wait in m_pendingAdds until the outermost pass ends in EndPass.
 * Post delivers an id at once or queues it for FlushQueue; the typed Fire methods forward their
 * arguments to Fire and drop their bool.
 */
#include "core/EventDispatcher.h"

#include <algorithm>

namespace VNT {

gListener::~gListener() {
    // Forget edits m_dispatchers, so walk a copy.
    const std::vector<VCEventDispatcher*> dispatchers = m_dispatchers;
    for (VCEventDispatcher* d : dispatchers) d->Forget(this);
}

const boost::any* gListener::FindHandler(int32_t id) const {
    const auto it = m_handlers.find(id);
    // Null when the listener registered no handler for this id.
    return it == m_handlers.end() ? nullptr : &it->second;
}

void gListener::Dispatch(int32_t id) const { DispatchTyped<>(id); }

}  // namespace VNT

VCEventDispatcher::~VCEventDispatcher() {
    // Only the listeners' back-pointers need removing; otherwise a listener destroyed later would
    // call Forget on this dead dispatcher.
    auto detach = [this](VNT::gListener* l) {
        if (!l) return;
        auto& ds = l->m_dispatchers;
        const auto it = std::find(ds.begin(), ds.end(), this);
        if (it != ds.end()) ds.erase(it);
    };
    for (VNT::gListener* l : m_listeners) detach(l);
    for (VNT::gListener* l : m_pendingAdds) detach(l);
}

bool VCEventDispatcher::HasListener(const VNT::gListener* listener) const {
    // A listener waiting in m_pendingAdds counts as present, so a second add during the same pass
    // is ignored.
    return listener && (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end() ||
                        std::find(m_pendingAdds.begin(), m_pendingAdds.end(), listener) != m_pendingAdds.end());
}

void VCEventDispatcher::AddListener(VNT::gListener* listener) {
    if (!listener || HasListener(listener)) return;
    // The index walk rereads the size, so appending to m_listeners mid-pass would let it reach the
    // newcomer in that same pass.
    if (m_depth > 0)
        m_pendingAdds.push_back(listener);
    else
        m_listeners.push_back(listener);
    listener->m_dispatchers.push_back(this);
}

void VCEventDispatcher::RemoveListener(VNT::gListener* listener) {
    if (!listener) return;
    bool found = false;
    const auto pending = std::find(m_pendingAdds.begin(), m_pendingAdds.end(), listener);
    if (pending != m_pendingAdds.end()) {
        m_pendingAdds.erase(pending);
        found = true;
    }
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) {
        found = true;
        if (m_depth > 0) {
            // A pass walks the vector by index: leave a hole, closed when the pass ends.
            *it = nullptr;
            m_hasHoles = true;
        } else {
            m_listeners.erase(it);
        }
    }
    // The back-pointer goes only when this dispatcher actually held the listener.
    if (found) {
        auto& ds = listener->m_dispatchers;
        const auto d = std::find(ds.begin(), ds.end(), this);
        if (d != ds.end()) ds.erase(d);
    }
}

void VCEventDispatcher::Forget(VNT::gListener* listener) { RemoveListener(listener); }

void VCEventDispatcher::EndPass() {
    // Only the outermost pass tidies up. With a depth of 2 this call returns at 1, and the lists
    // change only at 0, when no walk is running.
    if (--m_depth > 0) return;
    if (m_hasHoles) {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr), m_listeners.end());
        m_hasHoles = false;
    }
    if (!m_pendingAdds.empty()) {
        // Holes are closed first, then newcomers are appended in the order they were added.
        m_listeners.insert(m_listeners.end(), m_pendingAdds.begin(), m_pendingAdds.end());
        m_pendingAdds.clear();
    }
}

void VCEventDispatcher::DeliverPlain(int32_t id) {
    // The count is read again for every index; additions wait in the pending list.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        if (VNT::gListener* l = m_listeners[i]) l->Dispatch(id);
    }
}

void VCEventDispatcher::Post(int32_t id, bool queued) {
    if (queued) {
        m_queue.push_back(id);
        return;
    }
    PassGuard guard(*this);
    DeliverPlain(id);
}

void VCEventDispatcher::FlushQueue() {
    // A flush started from a handler of a running flush leaves the work to the outer one, which
    // reaches every id queued meanwhile.
    if (m_queue.empty() || m_flushing) return;
    m_flushing = true;
    // Clearing and resetting in a destructor also happens when a handler throws, so the flag
    // cannot stay set.
    struct FlushEnd {
        VCEventDispatcher& d;
        ~FlushEnd() {
            d.m_queue.clear();
            d.m_flushing = false;
        }
    } flushEnd{*this};
    PassGuard guard(*this);
    // Ids that handlers queue during the flush are appended and reached by this loop, because the
    // size is reread each turn.
    for (size_t q = 0; q < m_queue.size(); ++q) DeliverPlain(m_queue[q]);
}

void VCEventDispatcher::FirePlistChange(int32_t id, bool, const char* key, const VNT::gPlist* dict) {
    Fire<const char*, const VNT::gPlist*>(id, key, dict);
}

void VCEventDispatcher::FireTutorialStep(int32_t id, bool, VCTutorialStep* step) { Fire<VCTutorialStep*>(id, step); }

void VCEventDispatcher::FireIntVector(int32_t id, bool, std::vector<int>* values) {
    Fire<std::vector<int>*>(id, values);
}

void VCEventDispatcher::FireCard(int32_t id, bool, gcCard* card) { Fire<gcCard*>(id, card); }

void VCEventDispatcher::FireCardPair(int32_t id, bool, gcCard* first, gcCard* second) {
    Fire<gcCard*, gcCard*>(id, first, second);
}

void VCEventDispatcher::FireUnsigned(int32_t id, bool, unsigned int amount) { Fire<unsigned int>(id, amount); }

void VCEventDispatcher::FireTrophy(int32_t id, bool, VNT::G_TROPHY* trophy) { Fire<VNT::G_TROPHY*>(id, trophy); }
