/*
 * Tests the tweening bots that move a transform, fade a widget in or out, interpolate a value
 * handed to a callback, or follow a sprite animation, plus the creators that build them from a
 * property map. Each bot is stepped with Message(MSG_TICK), and the Tick helper sets
 * FrameDeltaSeconds first. The expectations show a shared life cycle: an optional delay, one tick
 * that starts without advancing, interpolation on later ticks, then the finish answer and finish
 * callback at the end value. MSG_FINISH makes the next tick jump to the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/FrameTimer.h"
#include "core/PropertyMap.h"
#include "gui/animation/Bot.h"
#include "gui/animation/BotList.h"
#include "gui/widgets/GuiObject.h"
#include "render/Animation.h"

namespace {

void CountFinish(void* counter) { ++*static_cast<int*>(counter); }

// Elapsed time comes from the global FrameDeltaSeconds, not from a parameter, so it must be set
// before each tick.
int32_t Tick(VNT::VC_BASE& bot, float dt) {
    FrameDeltaSeconds = dt;
    return bot.Message(VNT::MSG_TICK);
}

// A widget that remembers the alpha it was given.
class AlphaWidget : public VNT::VC_GUI_OBJECT {
public:
    // Every SetAlpha call is recorded, so a test can tell an instant hide (a single 0) from a
    // fade.
    AlphaWidget() : VC_GUI_OBJECT(1) {}
    void SetAlpha(float alpha) override { alphas.push_back(alpha); }
    std::vector<float> alphas;
};

TEST(BotTest, MoveWaitsOutItsDelayThenReachesTheEnd) {
    VS_TRANSFORM3 t;
    t.SetPosition(-1, -1, 7);
    int finished = 0;
    // Goes from (10,20) to (110,220) over 2 s after a 0.5 s delay. The constructor writes the
    // start x and y at once but leaves z alone.
    VCBot_Move move(&t, VS_VECTOR3f(10, 20, 0), VS_VECTOR3f(110, 220, 0), 2.0f, 0.5f);
    move.SetFinishCallback(&finished, &CountFinish);
    EXPECT_FLOAT_EQ(t.position.x, 10);  // on from at once
    EXPECT_FLOAT_EQ(t.position.z, 7);   // z is never touched

    for (int i = 0; i < 5; ++i) EXPECT_EQ(Tick(move, 0.1f), 0);  // the delay runs out on the 5th
    EXPECT_TRUE(move.HasStarted());
    EXPECT_FLOAT_EQ(t.position.x, 10);
    EXPECT_EQ(Tick(move, 0.5f), 0);
    // After 0.5 s of 2 s, a quarter of the way: x = 10 + 100 * 0.25 = 35 and y = 20 + 200 * 0.25 =
    // 70.
    EXPECT_FLOAT_EQ(t.position.x, 35);
    EXPECT_FLOAT_EQ(t.position.y, 70);
    EXPECT_EQ(Tick(move, 1.0f), 0);
    // Elapsed reaches 2.0 s, so the bot answers finished, places the exact end and calls the
    // finish callback once.
    EXPECT_EQ(Tick(move, 0.5f), VNT::MSG_RESULT_FINISHED);
    EXPECT_FLOAT_EQ(t.position.x, 110);
    EXPECT_EQ(finished, 1);
}

// With no delay the first tick only starts the move. The second tick covers 0.25 of 1 s, giving x
// = 25.
TEST(BotTest, NoDelayStartsInTheFirstFrameAndMovesInTheSecond) {
    VS_TRANSFORM3 t;
    VCBot_Move move(&t, VS_VECTOR3f(0, 0, 0), VS_VECTOR3f(100, 0, 0), 1.0f, 0.0f);
    EXPECT_EQ(Tick(move, 0.25f), 0);
    EXPECT_TRUE(move.HasStarted());
    EXPECT_FLOAT_EQ(t.position.x, 0);
    EXPECT_EQ(Tick(move, 0.25f), 0);
    EXPECT_FLOAT_EQ(t.position.x, 25);
}

// MSG_FINISH itself answers 0. The following tick, even with dt 0, answers finished at the end
// position.
TEST(BotTest, FinishMessageEndsAMoveOnItsNextTick) {
    VS_TRANSFORM3 t;
    VCBot_Move move(&t, VS_VECTOR3f(0, 0, 0), VS_VECTOR3f(100, 0, 0), 10.0f, 0.0f);
    Tick(move, 0.1f);
    EXPECT_EQ(move.Message(VNT::MSG_FINISH), 0);
    EXPECT_EQ(Tick(move, 0.0f), VNT::MSG_RESULT_FINISHED);
    EXPECT_FLOAT_EQ(t.position.x, 100);
}

TEST(BotTest, ZeroDurationMovePlacesTheEndOnTheFirstTick) {
    VS_TRANSFORM3 t;
    VCBot_Move move(&t, VS_VECTOR3f(0, 0, 0), VS_VECTOR3f(30, 40, 0), 0.0f, 0.0f);
    Tick(move, 0.0f);
    EXPECT_EQ(Tick(move, 0.0f), VNT::MSG_RESULT_FINISHED);  // dt = 0 still ends it
    EXPECT_FLOAT_EQ(t.position.x, 30);
    EXPECT_FLOAT_EQ(t.position.y, 40);
}

// At 0.125 s per tick, the start tick leaves x at 0, so index 7 is 7 * 12.5 = 87.5 and index 8
// reaches 100. The 0.5 s pause holds x at 100 through index 11, and the way back begins at index
// 12. The finish callback counts legs, and Destination flips with each one.
TEST(BotTest, MoveLoopGoesBackAndForthWithPauses) {
    VS_TRANSFORM3 t;
    int legs = 0;
    VCBot_MoveLoop loop(&t, VS_VECTOR3f(0, 0, 0), VS_VECTOR3f(100, 0, 0), 1.0f, 0.0f, 0.5f);
    loop.SetFinishCallback(&legs, &CountFinish);
    std::vector<float> xs;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(Tick(loop, 0.125f), 0);
        xs.push_back(t.position.x);
    }
    // Right in 1 s, a pause, left in 1 s, a pause, right again.
    EXPECT_FLOAT_EQ(xs[7], 87.5f);
    EXPECT_FLOAT_EQ(xs[8], 100.0f);
    EXPECT_FLOAT_EQ(xs[11], 100.0f);  // pausing at B
    EXPECT_FLOAT_EQ(xs[12], 87.5f);
    EXPECT_LT(xs[20], 100.0f);  // on the way back
    EXPECT_FLOAT_EQ(*std::min_element(xs.begin(), xs.end()), 0.0f);
    EXPECT_GE(legs, 2);
    EXPECT_FLOAT_EQ(loop.Destination().x, legs % 2 == 0 ? 100.0f : 0.0f);

    // After MSG_FINISH the loop ends on its next tick instead of starting another leg.
    loop.Message(VNT::MSG_FINISH);
    EXPECT_EQ(Tick(loop, 0.125f), VNT::MSG_RESULT_FINISHED);
}

// The constructor alone hides the widget at alpha 0. In the list, the first tick makes it visible,
// then alpha rises 0.25 per 0.125 s tick over the 0.5 s fade. The list drops the bot once it
// finishes at 1.
TEST(BotTest, GuiShowFadesInFromHidden) {
    AlphaWidget widget;
    VCBot_GuiShow show(&widget, 0.5f, 0.0f);
    EXPECT_FALSE(widget.IsVisible());
    EXPECT_FLOAT_EQ(widget.GetAlpha(), 0.0f);

    VCBotList list;  // owned by a list as a window would
    list.Add(new VCBot_GuiShow(&widget, 0.5f, 0.0f));
    FrameDeltaSeconds = 0.125f;
    list.Tick();
    EXPECT_TRUE(widget.IsVisible());
    std::vector<float> seen;
    for (int i = 0; i < 10 && !list.Empty(); ++i) {
        list.Tick();
        seen.push_back(widget.GetAlpha());
    }
    EXPECT_TRUE(list.Empty());
    ASSERT_GE(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 0.25f);
    EXPECT_FLOAT_EQ(seen[1], 0.5f);
    EXPECT_FLOAT_EQ(widget.GetAlpha(), 1.0f);
}

// A fade of 0 or less hides the widget on the first tick with a single SetAlpha(0). A 0.5 s fade
// at 0.125 s per tick takes a start tick plus four steps. A few more ticks let the list drop the
// bot.
TEST(BotTest, GuiHideTable) {
    struct Case {
        float fade;
        int ticksUntilHidden;
    };
    const Case cases[] = {{0.0f, 1}, {-1.0f, 1}, {0.5f, 5}};
    for (const Case& c : cases) {
        AlphaWidget widget;
        VCBotList list;
        list.Add(new VCBot_GuiHide(&widget, c.fade, 0.0f));
        FrameDeltaSeconds = 0.125f;
        int ticks = 0;
        while (widget.IsVisible() && ticks < 20) {
            list.Tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksUntilHidden) << c.fade;
        EXPECT_FLOAT_EQ(widget.GetAlpha(), 0.0f) << c.fade;
        if (c.fade <= 0.0f) {
            EXPECT_EQ(widget.alphas, (std::vector<float>{0.0f}));  // no tween
        }
        for (int i = 0; i < 3; ++i) list.Tick();
        EXPECT_TRUE(list.Empty());
    }
}

void Collect(void* out, float* value) { static_cast<std::vector<float>*>(out)->push_back(*value); }

TEST(BotTest, LerpTickDeliversStepsThenTheEndThroughFinish) {
    std::vector<float> values;
    const float from = 1.0f, to = 0.0f;
    int finished = 0;
    VCBot_LerpTick<float> tween(0.5f, &from, &to, &values, &Collect, 0.0f);
    tween.SetFinishCallback(&finished, &CountFinish);
    int32_t result = Tick(tween, 0.1f);  // starts
    for (int i = 0; i < 10 && result == 0; ++i) result = Tick(tween, 0.1f);
    EXPECT_EQ(result, VNT::MSG_RESULT_FINISHED);
    ASSERT_EQ(values.size(), 5u);
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(values[i], expected[i], 1e-5f);
    EXPECT_EQ(finished, 1);

    // 45 hands over the end value at once; the tween still ends on its own time.
    values.clear();
    // MSG_FINISH passes the end value to the value callback at once.
    VCBot_LerpTick<float> early(1.0f, &from, &to, &values, &Collect, 0.0f);
    early.Message(VNT::MSG_FINISH);
    EXPECT_EQ(values, (std::vector<float>{0.0f}));
}

void KeepColor(void* out, VNT::VS_COLORf* value) { *static_cast<VNT::VS_COLORf*>(out) = *value; }

// LerpColor clamps t to [0,1], so -0.5 gives r 0 and 1.5 gives r 1. Both ends have alpha 1, so
// alpha stays 1.
TEST(BotTest, ColorTweenAndLerpColorClamp) {
    const VNT::VS_COLORf black(0, 0, 0, 1), white(1, 1, 1, 1);
    struct Case {
        float t;
        float r;
    };
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.5f, 1.0f}};
    for (const Case& c : cases) {
        VNT::VS_COLORf out;
        LerpColor(out, black, white, c.t);
        EXPECT_FLOAT_EQ(out.r, c.r) << c.t;
        EXPECT_FLOAT_EQ(out.a, 1.0f) << c.t;
    }

    VNT::VS_COLORf seen;
    VCBot_LerpTick<VNT::VS_COLORf> tween(1.0f, &black, &white, &seen, &KeepColor, 0.0f);
    // Current starts zeroed rather than at the from colour. After the start tick and 0.5 s of 1 s,
    // g is 0.5.
    EXPECT_FLOAT_EQ(tween.Current().a, 0.0f);  // cleared at construction
    Tick(tween, 0.5f);
    Tick(tween, 0.5f);
    EXPECT_FLOAT_EQ(seen.g, 0.5f);
}

// A 3-frame, 10 fps animation that does not loop starts playing on the first tick. The bot answers
// 0 until the animation stops and then finishes. A bot with no animation finishes on its second
// tick.
TEST(BotTest, AnimationBotEndsWhenItsAnimationStops) {
    VNT::G_ANIMATION animation;
    animation.loop = false;  // reverese without loop: plays 0..n-1 once
    animation.SetFrameCount(3);
    animation.SetFps(10.0f);
    VCBot_Animation bot(&animation, 0.0f);
    EXPECT_EQ(Tick(bot, 0.2f), 0);
    EXPECT_TRUE(animation.IsPlaying());
    int ticks = 0;
    while (Tick(bot, 0.2f) == 0 && ticks < 50) ++ticks;
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_LT(ticks, 50);

    VCBot_Animation orphan(nullptr, 0.0f);
    Tick(orphan, 0.1f);
    EXPECT_EQ(Tick(orphan, 0.1f), VNT::MSG_RESULT_FINISHED);
}

// From (10,20) to (30,40) over 0.5 s: after the start tick and 0.25 s, y = 20 + 20 * 0.5 = 30.
// With every key missing, a hide bot is still built and hides at once. Each creator returns null
// for a null target.
TEST(BotTest, CreatorsReadWindowPropertiesAndSkipMissingTargets) {
    VCPropertyMap props;
    props.SetString("position_begin", "10 20 0");
    props.SetString("position_end", "30 40 0");
    props.SetString("time", "0.5");
    props.SetString("delay", "0");
    VS_TRANSFORM3 t;
    std::unique_ptr<VCBot> move(CreateBotMove(props, &t));
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(t.position.x, 10);
    Tick(*move, 0.25f);
    Tick(*move, 0.25f);
    EXPECT_FLOAT_EQ(t.position.y, 30);

    AlphaWidget widget;
    VNT::G_ANIMATION animation;
    std::unique_ptr<VCBot> loop(CreateBotMoveLoop(props, &t));
    std::unique_ptr<VCBot> anim(CreateBotAnimation(props, &animation));
    std::unique_ptr<VCBot> show(CreateBotGuiShow(props, &widget));
    std::unique_ptr<VCBot> hide(CreateBotGuiHide(VCPropertyMap(), &widget));  // every key missing
    EXPECT_NE(loop, nullptr);
    EXPECT_NE(anim, nullptr);
    EXPECT_NE(show, nullptr);
    ASSERT_NE(hide, nullptr);
    Tick(*hide, 0.0f);
    EXPECT_FALSE(widget.IsVisible());  // time 0: hidden at start

    EXPECT_EQ(CreateBotMove(props, nullptr), nullptr);
    EXPECT_EQ(CreateBotMoveLoop(props, nullptr), nullptr);
    EXPECT_EQ(CreateBotAnimation(props, nullptr), nullptr);
    EXPECT_EQ(CreateBotGuiShow(props, nullptr), nullptr);
    EXPECT_EQ(CreateBotGuiHide(props, nullptr), nullptr);
}

}  // namespace
