/*
 * Exercises VCEventDispatcher with listeners built on VNT::gListener. Probe registers one handler
 * per id through Listen and logs "name:id" to a shared log. Its hook lets a test act from inside a
 * handler: post, flush, add, remove or destroy listeners during a pass. The tests check delivery
 * order and single registration, queued events waiting for FlushQueue, and how nested passes treat
 * changes. They also cover a listener outliving its dispatcher and typed Fire calls reaching only
 * handlers with a matching signature.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"

namespace {

using Log = std::vector<std::string>;

// A listener with one handler per id, each recording the id.
class Probe : public VNT::gListener {
public:
    Probe(std::string name, Log& log) : name(std::move(name)), log(log) {}

    template <int Id>
    void Hear() {
        // The handler is a template argument, so each On<Id> instantiation is a separate function
        // that knows its id without stored state.
        Listen<&Probe::On<Id>>(Id, this);
    }
    template <int Id>
    void On() {
        log.push_back(name + ":" + std::to_string(Id));
        // The hook runs after the log line, so any posting, flushing or removal it does appears
        // after the handler's own entry.
        if (hook) hook(Id);
    }

    std::string name;
    Log& log;
    std::function<void(int)> hook;
};

class DispatcherTest : public ::testing::Test {
protected:
    // Probes listen to 1, 2 and 3 but are not yet added to the dispatcher; each test adds them in
    // the order it checks.
    std::unique_ptr<Probe> MakeProbe(const std::string& name) {
        auto p = std::make_unique<Probe>(name, log);
        p->Hear<1>();
        p->Hear<2>();
        p->Hear<3>();
        return p;
    }
    Log log;
    VCEventDispatcher dispatcher;
};

TEST_F(DispatcherTest, DeliversInRegistrationOrderAndRegistersOnce) {
    auto a = MakeProbe("a");
    auto b = MakeProbe("b");
    dispatcher.AddListener(b.get());
    dispatcher.AddListener(a.get());
    // Adding b again is ignored: b hears the event once, in the place of its first addition.
    dispatcher.AddListener(b.get());
    dispatcher.Post(1, false);
    EXPECT_EQ(log, (Log{"b:1", "a:1"}));

    log.clear();
    dispatcher.Post(9, false);  // nobody handles 9
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, QueuedEventsWaitForFlushAndKeepPostingOrder) {
    auto a = MakeProbe("a");
    auto b = MakeProbe("b");
    dispatcher.AddListener(a.get());
    dispatcher.AddListener(b.get());
    dispatcher.Post(2, true);
    // Queued ids go out in posting order, 2 before 1, each to a and then to b.
    dispatcher.Post(1, true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher.QueuedCount(), 2u);

    // An id queued during the flush is delivered in the same flush, after the others.
    a->hook = [&](int id) {
        if (id == 2) dispatcher.Post(3, true);
    };
    dispatcher.FlushQueue();
    EXPECT_EQ(log, (Log{"a:2", "b:2", "a:1", "b:1", "a:3", "b:3"}));
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);

    log.clear();
    dispatcher.FlushQueue();
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, FlushFromAHandlerDeliversNothingTwice) {
    auto a = MakeProbe("a");
    dispatcher.AddListener(a.get());
    a->hook = [&](int id) {
        // The flush nested in the handler of 1 finds 2 still queued; the log shows 2 delivered
        // only once across both flushes.
        if (id == 1) dispatcher.FlushQueue();
    };
    dispatcher.Post(1, true);
    dispatcher.Post(2, true);
    dispatcher.FlushQueue();
    EXPECT_EQ(log, (Log{"a:1", "a:2"}));
}

TEST_F(DispatcherTest, ListenerAddedDuringPassHearsOnlyLaterEvents) {
    auto a = MakeProbe("a");
    auto late = MakeProbe("late");
    dispatcher.AddListener(a.get());
    a->hook = [&](int id) {
        if (id == 1) {
            dispatcher.AddListener(late.get());
            dispatcher.AddListener(late.get());  // twice in one pass: once
        }
    };
    dispatcher.Post(1, false);
    EXPECT_EQ(log, (Log{"a:1"}));
    a->hook = nullptr;
    dispatcher.Post(2, false);
    EXPECT_EQ(log, (Log{"a:1", "a:2", "late:2"}));
}

TEST_F(DispatcherTest, NestedPassDefersAdditionsUntilOutermostEnds) {
    auto a = MakeProbe("a");
    auto b = MakeProbe("b");
    auto late = MakeProbe("late");
    dispatcher.AddListener(a.get());
    dispatcher.AddListener(b.get());
    a->hook = [&](int id) {
        // Trace: the outer pass gives a:1, and the hook posts 2 at once. That gives a:2 (which
        // adds late) and b:2, and only then does the outer pass reach b:1, without late.
        if (id == 1) dispatcher.Post(2, false);  // runs to its end inside the outer pass
        if (id == 2) dispatcher.AddListener(late.get());
    };
    dispatcher.Post(1, false);
    // The inner pass ends first; "late" must not join the outer pass still delivering 1.
    EXPECT_EQ(log, (Log{"a:1", "a:2", "b:2", "b:1"}));
    EXPECT_TRUE(dispatcher.HasListener(late.get()));
}

TEST_F(DispatcherTest, RemovedAndDestroyedListenersHearNothing) {
    auto a = MakeProbe("a");
    auto b = MakeProbe("b");
    auto c = MakeProbe("c");
    dispatcher.AddListener(a.get());
    dispatcher.AddListener(b.get());
    dispatcher.AddListener(c.get());

    // Removing a later listener from a handler keeps it out of the running pass.
    a->hook = [&](int id) {
        // b comes after a in this pass, so removing it here keeps it from hearing 1, while c still
        // does.
        if (id == 1) dispatcher.RemoveListener(b.get());
    };
    dispatcher.Post(1, false);
    EXPECT_EQ(log, (Log{"a:1", "c:1"}));
    EXPECT_FALSE(dispatcher.HasListener(b.get()));

    // A listener destroyed inside a pass, by another handler, is skipped.
    log.clear();
    // c.reset() destroys the probe mid-pass; the expected log has no c:2, so the destroyed
    // listener is not called.
    a->hook = [&](int) { c.reset(); };
    dispatcher.Post(2, false);
    EXPECT_EQ(log, (Log{"a:2"}));

    // A listener that destroys itself from its own handler.
    log.clear();
    a->hook = [&](int) { a.reset(); };
    // b was removed earlier; re-adding it puts it after a, the only other listener left.
    dispatcher.AddListener(b.get());
    dispatcher.Post(3, false);
    EXPECT_EQ(log, (Log{"a:3", "b:3"}));
    log.clear();
    dispatcher.Post(3, false);
    EXPECT_EQ(log, (Log{"b:3"}));
}

TEST(Dispatcher, ListenerMayOutliveDispatcher) {
    Log log;
    Probe p("p", log);
    p.Hear<1>();
    {
        // d goes out of scope with p still registered, so p's later destruction happens with no
        // dispatcher.
        VCEventDispatcher d;
        d.AddListener(&p);
        d.Post(1, false);
    }
    // p's destructor must not reach the dispatcher that is gone; a new one works normally.
    VCEventDispatcher d2;
    d2.AddListener(&p);
    d2.Post(1, false);
    EXPECT_EQ(log, (Log{"p:1", "p:1"}));
}

TEST(Listener, FirstHandlerForAnIdStays) {
    Log log;
    Probe p("p", log);
    // Listen returns true for the first handler on id 5 and false for the second, which is not
    // installed.
    EXPECT_TRUE(p.Listen<&Probe::On<1>>(5, &p));
    EXPECT_FALSE(p.Listen<&Probe::On<2>>(5, &p));
    EXPECT_NE(p.FindHandler(5), nullptr);
    EXPECT_EQ(p.FindHandler(6), nullptr);
    // Dispatch on the listener itself, without a dispatcher, runs the handler stored for the id.
    p.Dispatch(5);
    EXPECT_EQ(log, (Log{"p:1"}));
}

struct TypedProbe : VNT::gListener {
    std::vector<std::string> log;
    void OnCard(gcCard* c) { log.push_back("card " + std::to_string(reinterpret_cast<uintptr_t>(c))); }
    void OnPair(gcCard* a, gcCard* b) {
        log.push_back("pair " + std::to_string(reinterpret_cast<uintptr_t>(a)) + " " +
                      std::to_string(reinterpret_cast<uintptr_t>(b)));
    }
    void OnAmount(unsigned amount) { log.push_back("amount " + std::to_string(amount)); }
    // Listen accepts noexcept member functions like the others.
    void OnValues(std::vector<int>* v) noexcept { log.push_back("values " + std::to_string(v->size())); }
    void OnKey(const char* key, const VNT::gPlist*) { log.push_back(std::string("key ") + key); }
};

TEST(DispatcherTyped, DeliversAtOnceThroughMatchingSignatureOnly) {
    VCEventDispatcher d;
    TypedProbe p;
    p.Listen<&TypedProbe::OnCard>(22, &p);
    p.Listen<&TypedProbe::OnPair>(28, &p);
    p.Listen<&TypedProbe::OnAmount>(21, &p);
    p.Listen<&TypedProbe::OnValues>(23, &p);
    p.Listen<&TypedProbe::OnKey>(18, &p);
    p.AddHandler(24, Closure<void (*)(gcCard*)>());  // no function: ignored
    d.AddListener(&p);

    // Fake addresses, never dereferenced and only printed as numbers: 16 and 32.
    auto* c1 = reinterpret_cast<gcCard*>(uintptr_t(16));
    auto* c2 = reinterpret_cast<gcCard*>(uintptr_t(32));
    std::vector<int> values{1, 2, 3};
    // Typed Fire calls deliver at once whatever the queued flag says, which is why QueuedCount
    // stays 0.
    d.FireCard(22, true, c1);  // queued flag ignored
    d.FireCardPair(28, true, c1, c2);
    d.FireUnsigned(21, false, 250);
    d.FireIntVector(23, true, &values);
    d.FirePlistChange(18, true, "player_money", nullptr);
    d.FireCard(24, false, c1);
    d.FireCard(28, false, c1);  // 28 holds a pair handler: not called
    d.Post(22, false);          // 22 holds a card handler: not a plain event
    EXPECT_EQ(p.log, (std::vector<std::string>{"card 16", "pair 16 32", "amount 250", "values 3", "key player_money"}));
    EXPECT_EQ(d.QueuedCount(), 0u);
}

}  // namespace
