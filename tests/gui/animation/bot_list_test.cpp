/*
 * Tests the animation object list, the timer and the queue by feeding them probe objects that log
 * each message, count their own destruction and can run a closure from inside Message. Each test
 * gives heap objects to a VCBotList or VCBotQueue, drives Tick, Draw or Send, and checks the
 * logged order, the destroy count and what remains held. Several tests change the list from inside
 * a handler (clearing it, deleting other entries, removing and destroying the caller) to pin down
 * how a pass behaves when it is re-entered. Timer tests set the global FrameDeltaSeconds first,
 * because elapsed time grows by it on each tick.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/FrameTimer.h"
#include "gui/animation/BotList.h"
#include "gui/animation/BotQueue.h"
#include "gui/animation/Timer.h"

namespace {

// Records every message it gets and answers what it is told; an optional action runs inside
// Message to exercise re-entrance.
class Probe : public VNT::VC_BASE {
public:
    // The priority is a base-class field, so it is set in the body. The deaths counter is optional
    // and lets a test see whether the list deleted the probe.
    Probe(std::string tag, std::vector<std::string>* log, float prio = 0.0f, int* deaths = nullptr)
        : m_tag(std::move(tag)), m_log(log), m_deaths(deaths) {
        priority = prio;
    }
    ~Probe() override {
        if (m_deaths) ++*m_deaths;
    }

    // Logs "tag:id", so a tick shows as ":1" and a draw as ":2" in the expectations. The action
    // runs after logging, so a handler that clears the list is still recorded. The returned answer
    // is what the list reacts to.
    int32_t Message(int32_t id, float, float, float, void*) override {
        if (m_log) m_log->push_back(m_tag + ":" + std::to_string(id));
        if (action) action();
        return answer;
    }

    // A value of 0 lets the list carry on. Tests set MSG_RESULT_FINISHED or MSG_RESULT_STOP here.
    int32_t answer = 0;
    std::function<void()> action;

private:
    std::string m_tag;
    std::vector<std::string>* m_log;
    int* m_deaths;
};

using Log = std::vector<std::string>;

// The first tick runs in insertion order (1, 5, 3). After that complete pass the list is sorted by
// descending priority, so the second tick runs 5, 3, 1.
TEST(BotListTest, TicksInPriorityOrderAfterOneInversion) {
    Log log;
    VCBotList list;
    list.Add(new Probe("p1", &log, 1.0f));
    list.Add(new Probe("p5", &log, 5.0f));
    list.Add(new Probe("p3", &log, 3.0f));

    list.Tick();
    EXPECT_EQ(log, (Log{"p1:1", "p5:1", "p3:1"}));
    EXPECT_EQ(list.InversionCount(), 0);  // counted once, then sorted and reset

    log.clear();
    list.Tick();
    EXPECT_EQ(log, (Log{"p5:1", "p3:1", "p1:1"}));
}

// After a answers FINISHED, the list deletes it (deaths becomes 1). The same pass still reaches b,
// which stays as the only entry.
TEST(BotListTest, FinishedObjectIsDeletedAndTheNextIsStillTicked) {
    Log log;
    int deaths = 0;
    VCBotList list;
    auto* a = new Probe("a", &log, 0.0f, &deaths);
    a->answer = VNT::MSG_RESULT_FINISHED;
    list.Add(a);
    list.Add(new Probe("b", &log, 0.0f, &deaths));

    list.Tick();
    EXPECT_EQ(log, (Log{"a:1", "b:1"}));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(list.Size(), 1u);
}

// b's STOP answer ends the pass before c is reached. Because the pass is incomplete, no sort
// happens: a, with the lowest priority, is still at index 0.
TEST(BotListTest, StopAnswerEndsThePassWithoutSorting) {
    Log log;
    VCBotList list;
    auto* a = new Probe("a", &log, 1.0f);
    list.Add(a);
    auto* b = new Probe("b", &log, 2.0f);
    b->answer = VNT::MSG_RESULT_STOP;
    list.Add(b);
    list.Add(new Probe("c", &log, 3.0f));

    list.Tick();
    EXPECT_EQ(log, (Log{"a:1", "b:1"}));
    EXPECT_EQ(list.InversionCount(), 1);  // kept for a later complete pass
    EXPECT_EQ(list.At(0), a);
}

// Draw visits entries from last added to first and skips drawGroup 0, so only back and then front
// get message 2. Tick ignores drawGroup.
TEST(BotListTest, DrawGoesBackToFrontAndSkipsDrawGroupZero) {
    Log log;
    VCBotList list;
    list.Add(new Probe("front", &log));
    auto* hidden = new Probe("animator", &log);
    hidden->drawGroup = 0;
    list.Add(hidden);
    list.Add(new Probe("back", &log));

    list.Draw();
    EXPECT_EQ(log, (Log{"back:2", "front:2"}));

    log.clear();
    list.Tick();  // group 0 is still ticked
    EXPECT_EQ(log.size(), 3u);
}

// Each case sets one filter mode and one tickGroup and checks whether Tick reaches the probe. For
// example, mode 2 reaches groups 0 and 1 but not 2, and mode 5 skips group 0 but reaches 1 and 7.
TEST(BotListTest, FilterModesTable) {
    struct Case {
        uint8_t mode;
        uint8_t group;
        bool ticked;
    };
    const Case cases[] = {
        {2, 0, true},  {2, 1, true}, {2, 2, false}, {3, 1, true},  {3, 2, false}, {4, 0, true},
        {5, 0, false}, {5, 1, true}, {5, 7, true},  {6, 1, false}, {6, 0, true},  {9, 0, true},
    };
    for (const Case& c : cases) {
        Log log;
        VCBotList list;
        list.SetFilterMode(c.mode);
        auto* p = new Probe("p", &log);
        p->tickGroup = c.group;
        list.Add(p);
        list.Tick();
        EXPECT_EQ(!log.empty(), c.ticked) << "mode " << int(c.mode) << " group " << int(c.group);
    }
}

// A name, lastName or idKey argument limits Send to entries whose field matches. An idKey with no
// match (43) messages nobody and returns 0. With no filter every entry is messaged and the last
// answer (9) is returned.
TEST(BotListTest, SendFiltersByNameLastNameAndKey) {
    Log log;
    VCBotList list;
    auto* move = new Probe("move", &log);
    move->name = "bot_move";
    move->answer = 7;
    auto* other = new Probe("other", &log);
    other->lastName = "tail";
    other->idKey = 42;
    other->answer = 9;
    list.Add(move);
    list.Add(other);

    EXPECT_EQ(list.Send(45, 0, 0, 0, nullptr, "bot_move"), 7);
    EXPECT_EQ(log, (Log{"move:45"}));

    log.clear();
    EXPECT_EQ(list.Send(45, 0, 0, 0, nullptr, nullptr, "tail"), 9);
    EXPECT_EQ(list.Send(45, 0, 0, 0, nullptr, nullptr, nullptr, 42), 9);
    EXPECT_EQ(list.Send(45, 0, 0, 0, nullptr, nullptr, nullptr, 43), 0);
    EXPECT_EQ(log, (Log{"other:45", "other:45"}));

    log.clear();
    EXPECT_EQ(list.Send(47), 9);  // no filter: everyone, last answer
    EXPECT_EQ(log, (Log{"move:47", "other:47"}));
}

// Add sets owner to the list and Remove clears it without deleting. A second Remove finds nothing
// and returns false. The list's destructor then leaves p alive, so the test frees it.
TEST(BotListTest, RemoveKeepsTheObjectAliveAndClearsItsOwner) {
    int deaths = 0;
    auto* p = new Probe("p", nullptr, 0.0f, &deaths);
    {
        VCBotList list;
        list.Add(p);
        EXPECT_EQ(p->owner, &list);
        EXPECT_TRUE(list.Remove(p));
        EXPECT_FALSE(list.Remove(p));
        EXPECT_EQ(p->owner, nullptr);
    }
    EXPECT_EQ(deaths, 0);
    delete p;
}

// Both probes still held when the list goes out of scope are deleted by its destructor.
TEST(BotListTest, DestroyedListDeletesWhatItStillHolds) {
    int deaths = 0;
    {
        VCBotList list;
        list.Add(new Probe("a", nullptr, 0.0f, &deaths));
        list.Add(new Probe("b", nullptr, 0.0f, &deaths));
    }
    EXPECT_EQ(deaths, 2);
}

// A closure that clears its own list while the list is ticking it (a window hiding itself).
TEST(BotListTest, HandlerClearingItsOwnListDuringTick) {
    Log log;
    int deaths = 0;
    VCBotList list;
    auto* a = new Probe("a", &log, 0.0f, &deaths);
    auto* b = new Probe("b", &log, 0.0f, &deaths);
    a->answer = VNT::MSG_RESULT_FINISHED;
    // a clears the list from inside its own tick and then answers FINISHED. deaths of 2 means a
    // and b were each destroyed once, and fresh is both ticked and kept.
    a->action = [&] {
        list.Clear();
        list.Add(new Probe("fresh", &log, 0.0f, &deaths));
    };
    list.Add(a);
    list.Add(b);

    list.Tick();
    // b was cleared before its turn; the object added after the clear runs in the same pass.
    EXPECT_EQ(log, (Log{"a:1", "fresh:1"}));
    EXPECT_EQ(deaths, 2);
    ASSERT_EQ(list.Size(), 1u);
}

// b deletes a, which has already been ticked. c deletes b, which has also been ticked, and adds d.
// The pass still visits each entry exactly once and reaches d, leaving c and d.
TEST(BotListTest, HandlerDeletingAnotherEntryDuringTick) {
    Log log;
    int deaths = 0;
    VCBotList list;
    auto* a = new Probe("a", &log, 0.0f, &deaths);
    auto* b = new Probe("b", &log, 0.0f, &deaths);
    auto* c = new Probe("c", &log, 0.0f, &deaths);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    // c deletes a (in front of it) and b; the pass must not skip or revisit anything.
    b->action = [&] { EXPECT_TRUE(list.Delete(a)); };
    c->action = [&] {
        list.Delete(b);
        list.Add(new Probe("d", &log, 0.0f, &deaths));
    };

    list.Tick();
    EXPECT_EQ(log, (Log{"a:1", "b:1", "c:1", "d:1"}));
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.Size(), 2u);
}

// a deletes itself through the list and then answers FINISHED. deaths stays at 1, so the finished
// answer does not trigger a second delete.
TEST(BotListTest, FinishingObjectRemovedByItsOwnHandlerIsNotDeletedTwice) {
    int deaths = 0;
    VCBotList list;
    auto* a = new Probe("a", nullptr, 0.0f, &deaths);
    a->answer = VNT::MSG_RESULT_FINISHED;
    a->action = [&] { list.Delete(a); };
    list.Add(a);
    list.Add(new Probe("b", nullptr, 0.0f, &deaths));
    list.Tick();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(list.Size(), 1u);
}

// Takes itself out of its list and destroys itself while being ticked.
class SelfDestroying : public VNT::VC_BASE {
public:
    // On MSG_TICK it unlinks itself from the list before freeing itself, so the list no longer
    // holds the pointer. Any other message is answered with 0.
    SelfDestroying(VCBotList& list, float prio) : m_list(list) { priority = prio; }
    int32_t Message(int32_t id, float, float, float, void*) override {
        if (id != VNT::MSG_TICK) return 0;
        m_list.Remove(this);
        delete this;
        return 0;
    }

private:
    VCBotList& m_list;
};

// The pass must not look at an object its own handler took out and destroyed.
TEST(BotListTest, ObjectTakenOutAndDestroyedByItsOwnHandler) {
    Log log;
    VCBotList list;
    // The first tick runs in insertion order, so the self-destroying object runs before b. The
    // list must then sort and count using only b.
    list.Add(new SelfDestroying(list, 5.0f));
    auto* b = new Probe("b", &log, 9.0f);
    list.Add(b);
    list.Tick();
    EXPECT_EQ(log, (Log{"b:1"}));
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.At(0), b);
}

// Draw runs back to front, so b clears first and both probes are deleted. Later, Send also
// survives c clearing the list, bringing the death count to 4.
TEST(BotListTest, HandlerClearingDuringDrawAndSend) {
    int deaths = 0;
    VCBotList list;
    auto* a = new Probe("a", nullptr, 0.0f, &deaths);
    auto* b = new Probe("b", nullptr, 0.0f, &deaths);
    b->action = [&] { list.Clear(); };
    list.Add(a);
    list.Add(b);
    list.Draw();  // b is drawn first and clears
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(list.Empty());

    auto* c = new Probe("c", nullptr, 0.0f, &deaths);
    c->action = [&] { list.Clear(); };
    list.Add(c);
    list.Add(new Probe("d", nullptr, 0.0f, &deaths));
    list.Send(49);
    EXPECT_EQ(deaths, 4);
}

// With 0.2 s per tick and a time of 0.5 s, elapsed goes 0.2, 0.4, 0.6. The callback fires with the
// owner pointer on the third tick, after which the timer stays inactive and answers 0.
TEST(TimerTest, FiresWhenElapsedReachesTheTime) {
    int fired = 0;
    auto fire = [](void* owner) { ++*static_cast<int*>(owner); };
    FrameDeltaSeconds = 0.2f;
    VCTimer timer(0.5f, &fired, fire);
    EXPECT_EQ(timer.Message(VNT::MSG_TICK), 0);
    EXPECT_EQ(timer.Message(VNT::MSG_TICK), 0);
    EXPECT_EQ(timer.Message(VNT::MSG_TICK), VNT::MSG_RESULT_FINISHED);  // 0.6 >= 0.5
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_EQ(timer.Message(VNT::MSG_TICK), 0);  // inactive for ever
    EXPECT_EQ(fired, 1);
}

// seen starts non-null, so finding null proves the callback ran and received the null owner.
// MSG_FINISH answers 0 and makes the next tick finish even though no time passes.
TEST(TimerTest, FinishMessageFiresOnTheNextTickAndNullOwnerPassesThrough) {
    static void* seen = reinterpret_cast<void*>(1);
    FrameDeltaSeconds = 0.0f;
    VCTimer timer(10.0f, nullptr, [](void* owner) { seen = owner; });
    EXPECT_EQ(timer.Message(VNT::MSG_FINISH), 0);
    EXPECT_EQ(timer.Message(VNT::MSG_TICK), VNT::MSG_RESULT_FINISHED);
    EXPECT_EQ(seen, nullptr);

    // A zero time with no callback still finishes on the first tick.
    VCTimer silent(0.0f, nullptr, nullptr);
    EXPECT_EQ(silent.Message(VNT::MSG_TICK), VNT::MSG_RESULT_FINISHED);
}

// An empty queue's Tick returns false. The queue ticks only its front: both zero timers finish in
// one Tick, and the third gets 0.1 s (less than 0.15). The next Tick brings it to 0.2 s and
// empties the queue.
TEST(BotQueueTest, RunsObjectsOneAfterAnother) {
    int fired = 0;
    auto fire = [](void* owner) { ++*static_cast<int*>(owner); };
    FrameDeltaSeconds = 0.1f;
    VCBotQueue queue;
    EXPECT_FALSE(queue.Tick());
    queue.Add(new VCTimer(0.0f, &fired, fire));
    queue.Add(new VCTimer(0.0f, &fired, fire));
    queue.Add(new VCTimer(0.15f, &fired, fire));
    EXPECT_TRUE(queue.Tick());  // both zero timers run in one tick, the third starts
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_TRUE(queue.Tick());
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(queue.Empty());
}

// The front object clears the queue and answers FINISHED. Tick still reports work done, and each
// probe is deleted once.
TEST(BotQueueTest, FrontClearingTheQueueDuringTick) {
    int deaths = 0;
    VCBotQueue queue;
    auto* a = new Probe("a", nullptr, 0.0f, &deaths);
    a->answer = VNT::MSG_RESULT_FINISHED;
    a->action = [&] { queue.Clear(); };
    queue.Add(a);
    queue.Add(new Probe("b", nullptr, 0.0f, &deaths));
    EXPECT_TRUE(queue.Tick());
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
