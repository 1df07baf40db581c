/*
 * Tests the direct animators, built by the New* helpers or constructed directly, which write
 * straight into a transform, vertex colours, an output value or a float. Each one carries list
 * settings that make it tick first and never draw, and takes a VCCallback closure through
 * MSG_SET_FINISH_CALLBACK or a setter. The expectations show the first tick after any delay
 * writing the start value, taken from the target only when the delay ends. MSG_FINISH applies the
 * goal immediately, and the next tick answers finished. Zero durations finish on the first tick
 * without producing non-finite values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Callback.h"
#include "core/FrameTimer.h"
#include "gui/animation/BotColor.h"
#include "gui/animation/BotList.h"
#include "gui/animation/BotMove.h"
#include "gui/animation/BotSleep.h"
#include "gui/animation/BotSwing.h"
#include "gui/animation/BotTransform.h"
#include "render/Mesh.h"

namespace {

using namespace VNT;

// Returns 0 to fit the closure's function type, and counts how many times it is called.
int Count(void* counter) {
    ++*static_cast<int*>(counter);
    return 0;
}

// Pairs the counter, as user data, with Count so a test can count how often a closure fires.
VCCallback CounterClosure(int* counter) {
    VCCallback c;
    c.userData = counter;
    c.function = &Count;
    return c;
}

// Ticks an animator until it finishes; returns the number of ticks it took (capped).
int TicksToFinish(VC_BASE& bot, float dt, int cap = 10000) {
    // Every tick uses the same dt. A result of 1 means the first tick finished, and -1 means the
    // cap was reached first.
    FrameDeltaSeconds = dt;
    for (int i = 1; i <= cap; ++i)
        if (bot.Message(MSG_TICK) == MSG_RESULT_FINISHED) return i;
    return -1;
}

// Each animator has its own name, a priority of 3.4e38 so a list sorts it ahead of ordinary
// objects, drawGroup 0 so it is never drawn, and tickGroup 1.
TEST(DirectAnimatorTest, EveryAnimatorIsATopPriorityUndrawnNamedObject) {
    VS_TRANSFORM3 t;
    float f = 0.0f;
    int out = 0;
    VS_TRANSFORM3_AUTO autoTarget;
    VCVertexArray array;
    std::vector<std::unique_ptr<VC_BASE>> bots;
    bots.emplace_back(NewBotMove(&t, 1, 0, 1, 1, 0, 0));
    bots.emplace_back(NewBotColor(&array, 1, 0xFFFFFFFF, 0));
    bots.emplace_back(NewBotSleep(&out, nullptr, 1, 1));
    bots.emplace_back(NewTransformSleepBot(&autoTarget, nullptr, 1, autoTarget));
    bots.emplace_back(NewBotTransform(&t, t, 1, 0));
    bots.emplace_back(new VC_BOT_SWING(&f, 1, 1, 1));
    const char* names[] = {"bot_move", "bot_color", "bot_sleep", "bot_sleep_template", "bot_transform", "bot_swing"};
    for (size_t i = 0; i < bots.size(); ++i) {
        EXPECT_EQ(bots[i]->name, names[i]);
        EXPECT_FLOAT_EQ(bots[i]->priority, 3.4e38f);
        EXPECT_EQ(bots[i]->drawGroup, 0);
        EXPECT_EQ(bots[i]->tickGroup, 1);
    }
}

// A given time wins. With neither time nor speed the time is 1 s. With only a speed, the time is
// the distance of (x,y) from the origin divided by the speed: sqrt(300² + 400²) = 500, and 500 /
// 100 = 5 s, even though the transform sits at (1000,1000).
TEST(DirectAnimatorTest, MoveTimeFromTimeSpeedOrDefault) {
    struct Case {
        float time, speed, x, y;
        float expected;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 300, 400, 2.0f},    // given time wins
        {2.0f, 100.0f, 300, 400, 2.0f},  // even with a speed
        {0.0f, 0.0f, 300, 400, 1.0f},    // default 1 s
        {0.0f, 100.0f, 300, 400, 5.0f},  // 500 units from the origin at 100/s
    };
    for (const Case& c : cases) {
        VS_TRANSFORM3 t;
        t.SetPosition(1000, 1000, 0);  // the distance is still measured from the origin
        VC_BOT_MOVE move(&t, c.time, c.speed, c.x, c.y, 0, 0);
        EXPECT_FLOAT_EQ(move.Time(), c.expected);
    }
}

// The first tick writes the start (10,20). The second covers 0.25 of 1 s: x = 10 + 100 * 0.25 =
// 35. MSG_FINISH jumps to the goal and fires the closure, and the next tick writes nothing but
// fires it again.
TEST(DirectAnimatorTest, MoveWritesStartFirstAndEndAfterTimeThenFiresTwiceAfterFinish) {
    VS_TRANSFORM3 t;
    t.SetPosition(10, 20, 0);
    int fired = 0;
    VC_BOT_MOVE move(&t, 1.0f, 0, 110, 220, 0, 0);
    VCCallback closure = CounterClosure(&fired);
    move.Message(MSG_SET_FINISH_CALLBACK, 0, 0, 0, &closure);

    FrameDeltaSeconds = 0.25f;
    EXPECT_EQ(move.Message(MSG_TICK), 0);
    EXPECT_FLOAT_EQ(t.position.x, 10);  // first tick writes the start
    EXPECT_EQ(move.Message(MSG_TICK), 0);
    EXPECT_FLOAT_EQ(t.position.x, 35);
    EXPECT_FLOAT_EQ(t.position.y, 70);

    EXPECT_EQ(move.Message(MSG_FINISH), 0);
    EXPECT_FLOAT_EQ(t.position.x, 110);
    EXPECT_EQ(fired, 1);
    t.position.x = -5;  // the target is dropped: no more writes
    EXPECT_EQ(move.Message(MSG_TICK), MSG_RESULT_FINISHED);
    EXPECT_FLOAT_EQ(t.position.x, -5);
    EXPECT_EQ(fired, 2);
}

// The 0.3 s delay ends on the second 0.2 s tick, when the start is read from the target (50)
// rather than from the constructor-time position. The next tick writes 50, then 0.2 of 1 s toward
// 100 gives 60.
TEST(DirectAnimatorTest, MoveTakesItsStartWhenTheDelayEnds) {
    VS_TRANSFORM3 t;
    VC_BOT_MOVE move(&t, 1.0f, 0, 100, 0, 0, 0.3f);
    t.SetPosition(50, 0, 0);  // moved after construction
    FrameDeltaSeconds = 0.2f;
    move.Message(MSG_TICK);
    move.Message(MSG_TICK);  // delay over: start taken now
    EXPECT_FLOAT_EQ(move.Start().x, 50);
    move.Message(MSG_TICK);
    EXPECT_FLOAT_EQ(t.position.x, 50);
    move.Message(MSG_TICK);
    EXPECT_FLOAT_EQ(t.position.x, 60);
}

// A speed with zero distance, an instant transform and an instant colour each finish on their
// first tick at dt 0.
TEST(DirectAnimatorTest, ZeroDurationsFinishWithoutDividingByZero) {
    VS_TRANSFORM3 t;
    VC_BOT_MOVE still(&t, 0.0f, 50.0f, 0, 0, 0, 0);  // distance 0 at a speed: no time at all
    EXPECT_EQ(TicksToFinish(still, 0.0f), 1);
    EXPECT_TRUE(std::isfinite(t.position.x));

    VS_TRANSFORM3 goal;
    goal.SetPosition(7, 8, 0);
    VC_BOT_TRANSFORM instant(&t, goal, 0.0f, 0.0f);
    EXPECT_EQ(TicksToFinish(instant, 0.0f), 1);
    EXPECT_FLOAT_EQ(t.position.x, 7);

    VCVertexArray array;
    VS_VERTEX v[4];
    array.SetVertices(v, 4);
    VC_BOT_COLOR color(&array, 0.0f, 0x80102030, 0.0f);
    EXPECT_EQ(TicksToFinish(color, 0.0f), 1);
    EXPECT_EQ(v[3].color, 0x80102030u);
}

// Each channel runs from 0 to 255 over 1 s. After the start tick, 0.3 s gives 76.5, truncated to
// 0x4C. Then 153 is 0x99, and 229.5 is truncated to 0xE5. The fifth tick finishes and writes the
// exact goal to all four vertices.
TEST(DirectAnimatorTest, ColorChannelsAreTruncatedAndGoalIsExactAtTheEnd) {
    VS_VERTEX v[4];
    for (VS_VERTEX& x : v) x.color = 0xFF000000;
    VCVertexArray array;
    array.SetVertices(v, 4);
    int fired = 0;
    VC_BOT_COLOR bot(&array, 1.0f, 0xFFFFFFFF, 0.0f);
    VCCallback closure = CounterClosure(&fired);
    bot.Message(MSG_SET_FINISH_CALLBACK, 0, 0, 0, &closure);

    FrameDeltaSeconds = 0.3f;
    const uint32_t expected[] = {0xFF000000, 0xFF4C4C4C, 0xFF999999, 0xFFE5E5E5};  // 255 * 0.3k
    for (uint32_t e : expected) {
        EXPECT_EQ(bot.Message(MSG_TICK), 0);
        EXPECT_EQ(v[0].color, e);
        EXPECT_EQ(v[2].color, e);
    }
    EXPECT_EQ(bot.Message(MSG_TICK), MSG_RESULT_FINISHED);
    EXPECT_EQ(v[1].color, 0xFFFFFFFFu);
    EXPECT_EQ(fired, 1);
}

// The 0.1 s delay ends on the first 0.5 s tick, so the start is the changed colour 0x80. Half of 1
// s gives 0x80 + 127 * 0.5 = 191.5, truncated to 0xBF.
TEST(DirectAnimatorTest, ColorWithDelayBeginsFromTheColourAtTheEndOfTheDelay) {
    VS_VERTEX v[4];
    VCVertexArray array;
    array.SetVertices(v, 4);
    array.SetColor(0xFF000000);
    VC_BOT_COLOR bot(&array, 1.0f, 0xFF0000FF, 0.1f);
    array.SetColor(0xFF000080);  // changed during the delay
    FrameDeltaSeconds = 0.5f;
    bot.Message(MSG_TICK);  // delay over, Begin
    bot.Message(MSG_TICK);  // elapsed 0: start colour
    EXPECT_EQ(v[0].color, 0xFF000080u);
    bot.Message(MSG_TICK);  // half way from 0x80 to 0xFF
    EXPECT_EQ(v[0].color & 0xFF, 0xBFu);
}

// Over 0.25 s at 0.1 s per tick, elapsed reaches 0.3 on the third tick, which writes 42 and fires
// the closure. MSG_FINISH writes and fires at once, and the next tick fires a third time. With no
// output and no closure, a zero time still finishes.
TEST(DirectAnimatorTest, SleepWritesItsValueOnTheThirdTenthOfASecond) {
    int out = 0;
    int fired = 0;
    VCCallback closure = CounterClosure(&fired);
    VC_BOT_SLEEP sleep(&out, &closure, 0.25f, 42);
    EXPECT_EQ(TicksToFinish(sleep, 0.1f), 3);
    EXPECT_EQ(out, 42);
    EXPECT_EQ(fired, 1);

    VC_BOT_SLEEP early(&out, &closure, 5.0f, 7);
    EXPECT_EQ(early.Message(MSG_FINISH), 0);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(TicksToFinish(early, 0.0f), 1);  // leaves at its next tick, firing again
    EXPECT_EQ(fired, 3);

    VC_BOT_SLEEP noOutput(nullptr, nullptr, 0.0f, 1);
    EXPECT_EQ(TicksToFinish(noOutput, 0.0f), 1);
}

TEST(DirectAnimatorTest, TransformSleepCopiesTheWholeValue) {
    VS_TRANSFORM3_AUTO target;
    VS_TRANSFORM3_AUTO value;
    value.SetAuto(0.5f, 0.5f);
    value.rotation.z = 1.0f;
    std::unique_ptr<VT_BOT_SLEEP<VS_TRANSFORM3_AUTO>> bot(NewTransformSleepBot(&target, nullptr, 0.15f, value));
    value.SetAuto(0, 0);                     // the bot holds its own copy
    EXPECT_EQ(bot->Message(MSG_FINISH), 0);  // not handled
    // Over 0.15 s at 0.1 s per tick, it finishes on the second tick. It writes the stored copy,
    // including the auto, position and rotation fields, not the since-changed value.
    EXPECT_EQ(TicksToFinish(*bot, 0.1f), 2);
    EXPECT_FLOAT_EQ(target.autoX, 0.5f);
    EXPECT_FLOAT_EQ(target.position.x, 512.0f);
    EXPECT_FLOAT_EQ(target.rotation.z, 1.0f);
}

// The constructor composes the goal with its parent, so goal x is 110. Without a delay, the start
// closure fires as soon as it is set. At half of 1 s, position x is 55, and scale and pivot are
// midway at 2. MSG_FINISH applies the goal, and the next tick finishes, firing once.
TEST(DirectAnimatorTest, TransformTweensEveryPartAndFiresClosuresOnce) {
    VS_TRANSFORM3 parent;
    parent.SetPosition(100, 100, 0);
    VS_TRANSFORM3 goal;
    goal.parent = &parent;
    goal.SetPosition(10, 0, 0);
    goal.SetScale(3, 3, 1);
    goal.SetPivot(4, 4, 0);
    VS_TRANSFORM3 target;

    int started = 0, finished = 0;
    VC_BOT_TRANSFORM bot(&target, goal, 1.0f, 0.0f);
    bot.SetStartCallback(CounterClosure(&started));  // no delay: fires at once
    EXPECT_EQ(started, 1);
    bot.SetFinishCallback(CounterClosure(&finished));
    EXPECT_FLOAT_EQ(bot.Goal().position.x, 110);  // composed with the parent at construction

    FrameDeltaSeconds = 0.5f;
    EXPECT_EQ(bot.Message(MSG_TICK), 0);
    EXPECT_FLOAT_EQ(target.position.x, 55);
    EXPECT_FLOAT_EQ(target.scale.x, 2);
    EXPECT_FLOAT_EQ(target.pivot.y, 2);
    EXPECT_EQ(bot.Message(MSG_FINISH), 0);
    EXPECT_FLOAT_EQ(target.position.y, 100);
    EXPECT_EQ(bot.Message(MSG_TICK), MSG_RESULT_FINISHED);
    EXPECT_EQ(finished, 1);
}

// The 0.2 s delay ends on the first tick, which fires the start closure and takes the start from
// the target (-10). The next 0.2 s of 1 s gives -10 + 20 * 0.2 = -6.
TEST(DirectAnimatorTest, TransformWithDelayFiresStartWhenTheDelayEnds) {
    VS_TRANSFORM3 target;
    VS_TRANSFORM3 goal;
    goal.SetPosition(10, 0, 0);
    int started = 0;
    VC_BOT_TRANSFORM bot(&target, goal, 1.0f, 0.2f);
    bot.SetStartCallback(CounterClosure(&started));
    EXPECT_EQ(started, 0);
    target.SetPosition(-10, 0, 0);
    FrameDeltaSeconds = 0.2f;
    bot.Message(MSG_TICK);
    EXPECT_EQ(started, 1);
    bot.Message(MSG_TICK);
    EXPECT_FLOAT_EQ(target.position.x, -6);  // from the start taken at the end of the delay
}

// With no damping, the value is base + amplitude * sin(t / period), so 500 ticks of 0.001 s give 5
// + 2 sin(1). MSG_FINISH restores the base. A damped swing ends on its third 0.125 s tick at rest,
// and a zero period ends on the first tick, leaving the value untouched.
TEST(DirectAnimatorTest, SwingFollowsSineAndEndsAtRest) {
    float value = 5.0f;
    VC_BOT_SWING swing(&value, 2.0f, 0.5f, 0.0f);  // no damping: amplitude * sin(t / period)
    FrameDeltaSeconds = 0.001f;
    for (int i = 0; i < 500; ++i) swing.Message(MSG_TICK);
    EXPECT_NEAR(value, 5.0f + 2.0f * std::sin(0.5f / 0.5f), 0.01f);
    EXPECT_EQ(swing.Message(MSG_FINISH), 0);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(swing.Message(MSG_TICK), MSG_RESULT_FINISHED);

    float damped = 1.0f;
    VC_BOT_SWING fading(&damped, 1.0f, 1.0f, 4.0f);  // rate 1 used up in 0.25 s
    EXPECT_EQ(TicksToFinish(fading, 0.125f), 3);
    EXPECT_FLOAT_EQ(damped, 1.0f);

    float flat = 3.0f;
    VC_BOT_SWING noPeriod(&flat, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(TicksToFinish(noPeriod, 0.1f), 1);
    EXPECT_FLOAT_EQ(flat, 3.0f);
}

// Draw skips the animator because its drawGroup is 0. Three 0.1 s ticks carry the move through its
// start, to (1,1), and to finished, after which the list has deleted it.
TEST(DirectAnimatorTest, AnimatorsInAListAreTickedButNeverDrawn) {
    VS_TRANSFORM3 t;
    VCBotList list;
    list.Add(NewBotMove(&t, 0.1f, 0, 1, 1, 0, 0));
    list.Draw();  // nothing to draw; must not reach the animators
    FrameDeltaSeconds = 0.1f;
    for (int i = 0; i < 3; ++i) list.Tick();
    EXPECT_TRUE(list.Empty());
    EXPECT_FLOAT_EQ(t.position.x, 1);
}

}  // namespace
