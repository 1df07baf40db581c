/*
 * Exercises the slide effect that pages a content transform sideways: timed slides to a page at a
 * fixed speed, instant jumps, swipes resolved on release, presses inside the slide rectangle and
 * moving the base position. The fixture puts its own frame timer into the global AppFrameTimer and
 * sets FrameDeltaSeconds to 1/60 s, restoring both in its destructor, so each tick advances the
 * effect by the same amount. A Recorder delegate collects slide starts and page announcements.
 * Helpers set the mouse position and the timer's tick before each message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "gui/widgets/SlideEffect.h"

namespace {

// Counts the OnSlideBegin calls and keeps every announced page in order, so tests can check both
// that a drag began and which pages were reported.
class Recorder : public VCSlideEffectDelegate {
public:
    void OnSlideBegin() override { ++begun; }
    void OnPageChanged(int32_t page) override { pages.push_back(page); }
    int begun = 0;
    std::vector<int32_t> pages;
};

// Default settings: 1500 pixels per second, pages 1024 apart, the slide rectangle
// (412, 284)-(612, 484) with edge zones 50 pixels wide on each side.
class SlideEffectTest : public ::testing::Test {
protected:
    SlideEffectTest() {
        // The previous global timer is saved so the destructor can put it back; later tests would
        // otherwise read a timer owned by a destroyed fixture.
        previousTimer = AppFrameTimer;
        AppFrameTimer = &timer;
        effect.SetDelegate(&recorder);
        effect.SetContentTransform(&content);
        effect.SetPageCount(3);
        FrameDeltaSeconds = 1.0f / 60.0f;
    }
    ~SlideEffectTest() override {
        AppFrameTimer = previousTimer;
        FrameDeltaSeconds = 0.0f;
    }

    // Sets the pointer and the timer's last tick together, so the next message is seen at a chosen
    // place and millisecond time.
    void At(int x, int y, uint32_t ms) {
        input.mousePosition = VS_POINTi(x, y);
        timer.lastTickMs = ms;
    }
    // Press at x, drag to x + dx, release `ms` later; the release's answer.
    int32_t Swipe(int x, int dx, uint32_t ms) {
        // The press and the halfway move share time 1000 and only the final move is `ms` later, so
        // each swipe covers dx pixels in ms milliseconds: -150 in 300 ms counts as a flick, -150
        // in 1000 ms does not.
        At(x, 384, 1000);
        effect.Message(VNT::MSG_PRESS);
        At(x + dx / 2, 384, 1000);
        effect.Message(VNT::MSG_POINTER_MOVE);
        At(x + dx, 384, 1000 + ms);
        effect.Message(VNT::MSG_POINTER_MOVE);
        return effect.Message(VNT::MSG_RELEASE);
    }
    int TicksUntilSettled() {
        int n = 0;
        // Ticks until the effect stops sliding, capped at 1000 ticks so that a slide that never
        // settles ends the loop instead of hanging the test; returns the number of ticks.
        while (effect.IsSliding() && n < 1000) {
            effect.Message(VNT::MSG_TICK);
            ++n;
        }
        return n;
    }

    VCInput input;
    VCFrameTimer timer;
    VCFrameTimer* previousTimer = nullptr;
    VS_TRANSFORM3 content;
    Recorder recorder;
    VCSlideEffect effect;
};

TEST_F(SlideEffectTest, SlideTakesDistanceOverSpeedAndAnnouncesPageAtEnd) {
    ASSERT_TRUE(effect.SlideToPage(1));
    // 1024 / 1500 = 0.683 s: 40 frames are not enough, the 41st arrives.
    for (int i = 0; i < 40; ++i) effect.Message(VNT::MSG_TICK);
    EXPECT_TRUE(recorder.pages.empty());
    // After 40 ticks the content is still short of -1024 but within 24 pixels of it, and no page
    // has been announced yet.
    EXPECT_GT(content.position.x, -1024.0f);
    EXPECT_LT(content.position.x, -1000.0f);
    effect.Message(VNT::MSG_TICK);
    EXPECT_EQ(recorder.pages, std::vector<int32_t>{1});
    EXPECT_EQ(effect.GetCurrentPage(), 1);
    // The final tick lands exactly on -1024, one page spacing, with no overshoot.
    EXPECT_EQ(content.position.x, -1024.0f);
}

TEST_F(SlideEffectTest, PageRangeAndJumps) {
    // With three pages only 0..2 are valid; out-of-range requests return false and start no slide.
    EXPECT_FALSE(effect.SlideToPage(3));
    EXPECT_FALSE(effect.SlideToPage(-1));
    EXPECT_FALSE(effect.IsSliding());
    ASSERT_TRUE(effect.JumpToPage(2));
    // The jump takes effect on the next tick, which announces page 2 and puts the content at -2 *
    // 1024.
    effect.Message(VNT::MSG_TICK);
    EXPECT_EQ(recorder.pages, std::vector<int32_t>{2});
    EXPECT_EQ(content.position.x, -2048.0f);
}

TEST_F(SlideEffectTest, ReleaseFlicksSnapsBackOrUsesEdgeZones) {
    // Each case gives the start page, the press x, the drag dx, the time from press to release,
    // the release's answer and the page the content settles on. With the rectangle from 412 to 612
    // and 50-pixel zones, a slow release at 450 is in the left zone (412..462) and turns forward,
    // while 500 is mid rectangle and snaps back. A 300 ms drag of 150 pixels flicks a page, 90
    // pixels does not, and 3 pixels or fewer answers 0.
    const struct {
        const char* name;
        int startPage;
        int x, dx;
        uint32_t ms;
        int32_t answer;
        int32_t page;
    } cases[] = {
        {"quick flick left", 0, 560, -150, 300, VNT::MSG_RESULT_STOP, 1},
        {"quick flick right", 1, 460, 150, 300, VNT::MSG_RESULT_STOP, 0},
        {"slow, released mid rectangle", 0, 600, -100, 1000, VNT::MSG_RESULT_STOP, 0},
        {"slow, released in left zone", 0, 600, -150, 1000, VNT::MSG_RESULT_STOP, 1},
        {"slow, released in right zone", 1, 420, 150, 1000, VNT::MSG_RESULT_STOP, 0},
        {"flick past the last page", 2, 560, -150, 300, VNT::MSG_RESULT_STOP, 2},
        {"flick before the first page", 0, 460, 150, 300, VNT::MSG_RESULT_STOP, 0},
        {"too short to turn", 0, 560, -90, 300, VNT::MSG_RESULT_STOP, 0},
        {"four pixels is a swipe", 0, 560, -4, 300, VNT::MSG_RESULT_STOP, 0},
        {"three pixels is a click", 0, 560, -3, 300, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Jumping and settling before the pages are cleared keeps the start page's own
        // announcement out of each case.
        ASSERT_TRUE(effect.JumpToPage(c.startPage));
        TicksUntilSettled();
        recorder.pages.clear();
        EXPECT_EQ(Swipe(c.x, c.dx, c.ms), c.answer);
        TicksUntilSettled();
        EXPECT_EQ(effect.GetCurrentPage(), c.page);
        // In every case the settled content sits at -1024 times the resulting page.
        EXPECT_EQ(content.position.x, -1024.0f * float(c.page));
    }
}

TEST_F(SlideEffectTest, PressStartsDragOnlyInsideRectangleWhenSwipingAllowed) {
    // Turn type 0 allows dragging and turn type 2 does not. A press counts only strictly inside
    // the rectangle, so x 412 on the left edge and y 500 below 484 start no drag. A disabled
    // effect never drags, and a drag that starts also reports one OnSlideBegin.
    const struct {
        const char* name;
        int32_t turnType;
        bool enabled;
        int x, y;
        bool drags;
    } cases[] = {
        {"inside", 0, true, 500, 300, true},     {"on the edge", 0, true, 412, 300, false},
        {"below", 0, true, 500, 500, false},     {"momental", 2, true, 500, 300, false},
        {"disabled", 0, false, 500, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        effect.SetTurnType(c.turnType);
        effect.SetEnabled(c.enabled);
        recorder.begun = 0;
        At(c.x, c.y, 0);
        effect.Message(VNT::MSG_PRESS);
        EXPECT_EQ(effect.IsDragging(), c.drags);
        EXPECT_EQ(recorder.begun, c.drags ? 1 : 0);
        // Releasing and settling after each press returns the effect to rest so the next case
        // starts clean.
        effect.Message(VNT::MSG_RELEASE);
        TicksUntilSettled();
    }
    effect.SetTurnType(0);
    effect.SetEnabled(true);
    effect.SetSlideRect(VS_POINTf(0, 0), VS_POINTf(0, 0));
    At(0, 0, 0);
    effect.Message(VNT::MSG_PRESS);
    EXPECT_FALSE(effect.IsDragging()) << "an empty rectangle disables swiping";
}

TEST_F(SlideEffectTest, PressDuringSlideStopsItWhereItIs) {
    ASSERT_TRUE(effect.SlideToPage(1));
    // Twenty ticks leave the slide partway. The press must freeze the content there, keep page 0
    // current and announce nothing, even after another tick.
    for (int i = 0; i < 20; ++i) effect.Message(VNT::MSG_TICK);
    const float x = content.position.x;
    At(500, 300, 0);
    effect.Message(VNT::MSG_PRESS);
    EXPECT_FALSE(effect.IsSliding());
    effect.Message(VNT::MSG_TICK);
    EXPECT_EQ(content.position.x, x);
    EXPECT_EQ(effect.GetCurrentPage(), 0);
    EXPECT_TRUE(recorder.pages.empty());
}

TEST_F(SlideEffectTest, BasePositionKeepsPagesWhileAway) {
    ASSERT_TRUE(effect.JumpToPage(1));
    effect.Message(VNT::MSG_TICK);
    // Changing the page count while on page 1 must leave page 0 at x 0.
    effect.SetPageCount(4);
    EXPECT_EQ(effect.GetPageTransforms()[0].position.x, 0.0f) << "recounting on page 1 keeps page 0 in place";
    // The base offset adds to the page offset: on page 1 x becomes 100 - 1024 and y becomes 50,
    // and sliding back to page 0 ends at x 100.
    effect.SetBasePosition(100, 50);
    EXPECT_EQ(content.position.x, 100.0f - 1024.0f);
    EXPECT_EQ(content.position.y, 50.0f);
    ASSERT_TRUE(effect.SlideToPage(0));
    TicksUntilSettled();
    EXPECT_EQ(content.position.x, 100.0f);
}

}  // namespace
