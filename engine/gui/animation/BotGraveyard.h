#pragma once

#include <vector>

#include "gui/animation/Base.h"

// Deferred deletion for the bot containers: objects that leave a container while it is ticking
// or drawing are deleted once its outermost pass is over, so a pass never runs into freed
// objects. Whatever is still buried is deleted with the graveyard.
class VCBotGraveyard {
public:
    VCBotGraveyard() = default;
    ~VCBotGraveyard() {
        DeleteBuried([](VNT::VC_BASE*) {});
    }
    VCBotGraveyard(const VCBotGraveyard&) = delete;
    VCBotGraveyard& operator=(const VCBotGraveyard&) = delete;

    void EnterPass() { ++m_depth; }
    void LeavePass() { --m_depth; }
    bool InPass() const { return m_depth > 0; }
    // Passes running, the outermost included.
    int Depth() const { return m_depth; }

    // Deletes the object now, or after the outermost pass when one is running.
    void Dispose(VNT::VC_BASE* object) {
        if (InPass())
            m_buried.push_back(object);
        else
            delete object;
    }

    // Outside a pass, deletes the buried objects, handing each to forget first. Destructors may
    // bury more; those go too.
    template <class Forget>
    void Drain(Forget forget) {
        if (!InPass()) DeleteBuried(forget);
    }

private:
    template <class Forget>
    void DeleteBuried(Forget forget) {
        while (!m_buried.empty()) {
            std::vector<VNT::VC_BASE*> doomed;
            doomed.swap(m_buried);
            for (VNT::VC_BASE* object : doomed) {
                forget(object);
                delete object;
            }
        }
    }

    std::vector<VNT::VC_BASE*> m_buried;
    int m_depth = 0;
};
