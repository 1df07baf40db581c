#pragma once
// Integer events between game objects. A listener keeps one typed closure per event id; the
// dispatcher delivers plain events (at once or queued to the next flush) and typed events
// (always at once) to its listeners in registration order.

#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <vector>

#include "core/Closure.h"

class VCEventDispatcher;
class VCTutorialStep;
class gcCard;
namespace VNT {
class gPlist;
class G_TROPHY;
}  // namespace VNT

namespace VNT {

// Base of every object that hears events. Destroying a listener removes it from every
// dispatcher it is registered with. Not copyable: its closures point at the object itself.
class gListener {
public:
    gListener() = default;
    gListener(const gListener&) = delete;
    gListener& operator=(const gListener&) = delete;
    ~gListener();

    // Inserts a handler for id unless one exists already (the first one stays). Returns whether
    // it was inserted.
    template <class... Args>
    bool AddHandler(int32_t id, Closure<void (*)(Args...)> closure) {
        if (FindHandler(id)) return false;
        m_handlers.emplace(id, boost::any(closure));
        return true;
    }

    // Shorthand: AddHandler(id, closure calling self->*Method).
    template <auto Method, class T>
    bool Listen(int32_t id, T* self) {
        return AddHandler(id, ClosureFor<Method>(self, Method));
    }

    // The handler entry for id, or null.
    const boost::any* FindHandler(int32_t id) const;

    // Calls the handler for id when it is a Closure<void(*)(void)> with a function.
    void Dispatch(int32_t id) const;

    // Calls the handler for id when it has exactly this signature and a function; returns
    // whether it was called.
    template <class... Args>
    bool DispatchTyped(int32_t id, Args... args) const {
        const boost::any* entry = FindHandler(id);
        if (!entry) return false;
        const auto* closure = boost::any_cast<Closure<void (*)(Args...)>>(entry);
        if (!closure || !closure->function) return false;
        closure->function(closure->context, args...);
        return true;
    }

private:
    friend class ::VCEventDispatcher;

    template <auto Method, class T, class C, class... Args>
    static Closure<void (*)(Args...)> ClosureFor(T* self, void (C::*)(Args...)) {
        return Closure<void (*)(Args...)>::template Bind<Method>(self);
    }
    template <auto Method, class T, class C, class... Args>
    static Closure<void (*)(Args...)> ClosureFor(T* self, void (C::*)(Args...) const) {
        return Closure<void (*)(Args...)>::template Bind<Method>(self);
    }
    template <auto Method, class T, class C, class... Args>
    static Closure<void (*)(Args...)> ClosureFor(T* self, void (C::*)(Args...) noexcept) {
        return Closure<void (*)(Args...)>::template Bind<Method>(self);
    }

    std::map<int32_t, boost::any> m_handlers;
    std::vector<VCEventDispatcher*> m_dispatchers;  // where this listener is registered
};

}  // namespace VNT

class VCEventDispatcher {
public:
    VCEventDispatcher() = default;
    VCEventDispatcher(const VCEventDispatcher&) = delete;
    VCEventDispatcher& operator=(const VCEventDispatcher&) = delete;
    // Does not own the listeners; detaches from them.
    ~VCEventDispatcher();

    // Registers once. During a delivery pass the listener waits until the outermost pass ends,
    // so it does not hear the event being delivered.
    void AddListener(VNT::gListener* listener);
    // Unregisters; a listener removed during a pass hears nothing more from that pass.
    void RemoveListener(VNT::gListener* listener);
    bool HasListener(const VNT::gListener* listener) const;

    // Queued: appended to the queue for FlushQueue. Otherwise delivered at once.
    void Post(int32_t id, bool queued);
    // Delivers the queued ids in posting order, each to every listener before the next; ids
    // queued during the flush are delivered in the same flush.
    void FlushQueue();
    size_t QueuedCount() const { return m_queue.size(); }

    // Typed events; the queued flag is ignored, delivery is always at once.
    void FirePlistChange(int32_t id, bool queued, const char* key, const VNT::gPlist* dict);
    void FireTutorialStep(int32_t id, bool queued, VCTutorialStep* step);
    void FireIntVector(int32_t id, bool queued, std::vector<int>* values);
    void FireCard(int32_t id, bool queued, gcCard* card);
    void FireCardPair(int32_t id, bool queued, gcCard* first, gcCard* second);
    void FireUnsigned(int32_t id, bool queued, unsigned int amount);
    void FireTrophy(int32_t id, bool queued, VNT::G_TROPHY* trophy);

    // Any other signature: delivered to handlers that are Closure<void(*)(Args...)>.
    template <class... Args>
    void Fire(int32_t id, Args... args) {
        PassGuard guard(*this);
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            if (VNT::gListener* l = m_listeners[i]) l->DispatchTyped<Args...>(id, args...);
        }
    }

private:
    friend class VNT::gListener;

    // Marks a delivery pass; the outermost one applies the pending registrations at its end.
    class PassGuard {
    public:
        explicit PassGuard(VCEventDispatcher& d) : m_d(d) { ++m_d.m_depth; }
        ~PassGuard() { m_d.EndPass(); }
        PassGuard(const PassGuard&) = delete;
        PassGuard& operator=(const PassGuard&) = delete;

    private:
        VCEventDispatcher& m_d;
    };

    void EndPass();
    void DeliverPlain(int32_t id);
    void Forget(VNT::gListener* listener);  // the listener is being destroyed

    std::vector<int32_t> m_queue;
    std::vector<VNT::gListener*> m_listeners;    // registration order; null = removed in a pass
    std::vector<VNT::gListener*> m_pendingAdds;  // registered during a pass
    int m_depth = 0;                             // nesting of delivery passes
    bool m_flushing = false;
    bool m_hasHoles = false;
};
