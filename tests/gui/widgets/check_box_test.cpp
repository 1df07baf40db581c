/*
 * Drives a check box and a sliding switch through a fixture-owned environment that feeds mouse and
 * key input, then checks the events, states, drawn frames and knob positions that follow. Each
 * CheckBoxTest helper sets the input on the environment first and then calls a Dispatch method on
 * the root, so the widget reads the input just placed. The switch tests dispatch on the switch
 * itself and step its slide with a fixed frame time.
 */
#include <gtest/gtest.h>

#include "gui/widget_fixture.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/HitArea.h"
#include "render/TexturedQuad.h"

namespace {

using VNT::VC_GUI_CHECKBOX5;
using VNT::VC_GUI_CHECKBOX_IOS;
using widgettest::WidgetEnvironment;

// Maps a missing event to -1, so the no-event case and a real event kind can both be checked with
// one EXPECT_EQ.
int32_t Kind(VS_GUI_EVENT* e) { return e ? e->kind : -1; }

class CheckBoxTest : public ::testing::Test {
protected:
    // The box is created with new and handed to root, which deletes its children when destroyed;
    // RestoreTree must run before any dispatch, because an unrestored widget answers with no
    // event, as CheckBoxEarlyTest shows.
    CheckBoxTest() : env("checkbox") {
        box = new VC_GUI_CHECKBOX5(4, "check.tga");
        box->SetPosition(100, 100, 0);
        root.AddChild(box);
        root.RestoreTree();
    }
    int32_t Move(int x, int y) {
        env.Mouse(x, y);
        return Kind(root.DispatchPointerMove());
    }
    // Any key code presses like the mouse button; 1 is only the default.
    int32_t Down(uint32_t key = 1) {
        env.Press(key);
        return Kind(root.DispatchKeyDown());
    }
    int32_t Up(uint32_t key = 1) {
        env.Release(key);
        return Kind(root.DispatchKeyUp());
    }
    // Frame numbers of the quads drawn, in order.
    std::vector<int> DrawnFrames() {
        std::vector<int> frames;
        // Each quad is four vertices; the u of its first vertex times five, rounded, gives the
        // frame index, so u = 0.6 gives 3.5, which truncates to frame 3.
        for (const auto& d : env.Draws([&] { box->Draw(); }))
            for (size_t v = 0; v < d.vertices.size(); v += 4) frames.push_back(int(d.vertices[v].u * 5.0f + 0.5f));
        return frames;
    }

    // Declared before root, so it is built first and destroyed last, outliving every widget that
    // reads its input.
    WidgetEnvironment env;
    VNT::VC_GUI_OBJECT root{0};
    VC_GUI_CHECKBOX5* box;
};

TEST_F(CheckBoxTest, TwoClicksToggleOnAndOff) {
    // The first move onto the box at (100,100) is the first hover and reports an enter.
    EXPECT_EQ(Move(100, 100), GUI_EVENT_ENTER);
    EXPECT_EQ(box->GetState(), VC_GUI_CHECKBOX5::STATE_HOVER);
    EXPECT_EQ(Down(), GUI_EVENT_PRESS);
    EXPECT_EQ(box->GetState(), VC_GUI_CHECKBOX5::STATE_PRESSED);
    EXPECT_EQ(Up(), GUI_EVENT_CLICK);
    EXPECT_TRUE(box->IsChecked());
    // Once checked, two quads are drawn: frame 0 and frame 3.
    EXPECT_EQ(DrawnFrames(), (std::vector<int>{0, 3}));

    // Over a checked box every move reports an enter.
    EXPECT_EQ(Move(101, 100), GUI_EVENT_ENTER);
    EXPECT_EQ(Move(102, 100), GUI_EVENT_ENTER);
    // After a move has reported over the checked box the first quad shows frame 1, and pressing
    // turns it to frame 2 while the frame 3 quad stays.
    EXPECT_EQ(DrawnFrames(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Down(), GUI_EVENT_PRESS);
    EXPECT_EQ(DrawnFrames(), (std::vector<int>{2, 3}));
    EXPECT_EQ(Up(), GUI_EVENT_CLICK);
    // The second click unchecks, leaving the hover state and a single frame 1 quad.
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(box->GetState(), VC_GUI_CHECKBOX5::STATE_HOVER);
    EXPECT_EQ(DrawnFrames(), (std::vector<int>{1}));
}

TEST_F(CheckBoxTest, AnyKeyPressesLikeTheMouse) {
    Move(100, 100);
    EXPECT_EQ(Down('A'), GUI_EVENT_PRESS);
    EXPECT_EQ(Up('A'), GUI_EVENT_CLICK);
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(CheckBoxTest, LeavingAndPendingPress) {
    EXPECT_EQ(Down(), -1);  // not hovered
    Move(100, 100);
    // Leaving without a press reports a leave, falls back to idle and keeps no capture.
    EXPECT_EQ(Move(200, 200), GUI_EVENT_LEAVE);
    EXPECT_EQ(box->GetState(), VC_GUI_CHECKBOX5::STATE_IDLE);
    EXPECT_FALSE(box->IsCaptured());

    // A press carried off the box stays pending and completes on release.
    Move(100, 100);
    Down();
    // With the press held, leaving reports nothing and the state stays pressed, so the release off
    // the box still counts as a click and checks it.
    EXPECT_EQ(Move(200, 200), -1);
    EXPECT_EQ(box->GetState(), VC_GUI_CHECKBOX5::STATE_PRESSED);
    EXPECT_EQ(Up(), GUI_EVENT_CLICK);
    EXPECT_TRUE(box->IsChecked());

    // Leaving a checked box drops the hover and the press quietly.
    Move(100, 100);
    Down();
    // On a checked box the same move off clears hover and press instead, so the release reports
    // nothing and the value stays checked.
    EXPECT_EQ(Move(200, 200), -1);
    EXPECT_FALSE(box->IsHoverWhileChecked());
    EXPECT_FALSE(box->IsPressed());
    EXPECT_EQ(Up(), -1);
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(CheckBoxTest, SetCheckedAndSize) {
    box->SetChecked(true, true);
    EXPECT_TRUE(box->IsChecked());
    box->SetChecked(false, true);
    EXPECT_EQ(box->GetState(), VC_GUI_CHECKBOX5::STATE_IDLE);
    box->SetSize(40, 30);
    EXPECT_FLOAT_EQ(box->GetWidth(), 40.0f);
    // These points fit a hit area centred on (100,100): half of 40 is 20, so x runs to 120, making
    // 119 inside and 121 outside; half of 30 is 15, so y 114 is inside.
    EXPECT_TRUE(box->GetHitArea()->Contains(119, 114));
    EXPECT_FALSE(box->GetHitArea()->Contains(121, 100));
}

TEST(CheckBoxEarlyTest, SizeGivenBeforeRestoreIsApplied) {
    WidgetEnvironment env("checkbox_early");
    // On the stack and not restored until below, so it has no quad yet and answers a pointer move
    // with no event; the size given meanwhile is kept and applied by RestoreTree to the widget and
    // its hit area.
    VC_GUI_CHECKBOX5 box(1, "check.tga");
    box.SetSize(40, 30);
    EXPECT_EQ(box.GetQuad(), nullptr);
    EXPECT_EQ(box.DispatchPointerMove(), nullptr);
    box.RestoreTree();
    ASSERT_NE(box.GetQuad(), nullptr);
    EXPECT_FLOAT_EQ(box.GetWidth(), 40.0f);
    EXPECT_FLOAT_EQ(box.GetHeight(), 30.0f);
    EXPECT_FLOAT_EQ(box.GetHitArea()->GetWidth(), 40.0f);
}

class SwitchTest : public ::testing::Test {
protected:
    // Only the position is set here; each test calls RestoreTree itself, and before that a click
    // reports nothing.
    SwitchTest() : env("switch") { sw.SetPosition(300, 200, 0); }
    int32_t Click(int x, int y) {
        env.Mouse(x, y);
        env.Press();
        return Kind(sw.DispatchKeyDown());
    }
    // Sets the global frame time to 0.05 s and dispatches one update per step; for 0.1 that is two
    // updates, at t = 0 and t = 0.05.
    void RunFor(float seconds) {
        FrameDeltaSeconds = 0.05f;
        for (float t = 0; t < seconds; t += 0.05f) sw.DispatchUpdate();
    }

    WidgetEnvironment env;
    // Held by value in the fixture, with id 9 and separate panel and knob textures.
    VC_GUI_CHECKBOX_IOS sw{9, "panel.tga", "knob.tga"};
};

TEST_F(SwitchTest, NewSwitchIsCheckedWithKnobOnTheLeft) {
    EXPECT_TRUE(sw.IsChecked());
    EXPECT_EQ(Click(300, 200), -1);  // nothing built yet
    sw.RestoreTree();
    EXPECT_TRUE(sw.IsChecked());
    // Panel 60 wide, knob 20: the knob travels 20 either side of the centre.
    EXPECT_EQ(sw.GetCheckedPosition(), VS_VECTOR3f(-20, 0, 0));
    EXPECT_EQ(sw.GetUncheckedPosition(), VS_VECTOR3f(20, 0, 0));
    // A new switch starts checked, so RestoreTree places the knob at the checked end, x = -20.
    EXPECT_EQ(sw.GetKnobTransform()->position, sw.GetCheckedPosition());
}

TEST_F(SwitchTest, ClickSlidesTheKnobAndIgnoresASecondClickMeanwhile) {
    sw.RestoreTree();
    // (500,500) lies off the switch at (300,200), so only the second click reports.
    EXPECT_EQ(Click(500, 500), -1);
    EXPECT_EQ(Click(320, 205), GUI_EVENT_CLICK);
    EXPECT_FALSE(sw.IsChecked());
    // The value flips at once; IsReady stays false until the knob finishes sliding.
    EXPECT_FALSE(sw.IsReady());
    RunFor(0.1f);
    // After two 0.05 s updates the knob is between the two ends.
    EXPECT_GT(sw.GetKnobTransform()->position.x, -20.0f);
    EXPECT_LT(sw.GetKnobTransform()->position.x, 20.0f);
    EXPECT_EQ(Click(300, 200), GUI_EVENT_CLICK);  // reported, but the value stays
    EXPECT_FALSE(sw.IsChecked());
    RunFor(0.5f);
    // Enough steps have run to reach the unchecked end; only then does a click change the value
    // again.
    EXPECT_TRUE(sw.IsReady());
    EXPECT_EQ(sw.GetKnobTransform()->position, sw.GetUncheckedPosition());
    EXPECT_EQ(Click(300, 200), GUI_EVENT_CLICK);
    EXPECT_TRUE(sw.IsChecked());
}

TEST_F(SwitchTest, ValueSetBeforeRestorePlacesTheKnob) {
    // Setting the value before RestoreTree makes the knob start at the unchecked end with no slide
    // pending.
    sw.SetChecked(false, false);
    sw.RestoreTree();
    EXPECT_FALSE(sw.IsChecked());
    EXPECT_TRUE(sw.IsReady());
    EXPECT_EQ(sw.GetKnobTransform()->position, sw.GetUncheckedPosition());
    // With true as the second argument the knob is read at the checked end with no update run.
    sw.SetChecked(true, true);
    EXPECT_EQ(sw.GetKnobTransform()->position, sw.GetCheckedPosition());
}

TEST_F(SwitchTest, HiddenSwitchDrawsNothing) {
    sw.RestoreTree();
    EXPECT_EQ(env.Draws([&] { sw.Draw(); }).size(), 2u);  // panel, then knob
    sw.SetVisible(false);
    // Once hidden, neither the panel nor the knob is drawn.
    EXPECT_TRUE(env.Draws([&] { sw.Draw(); }).empty());
}

}  // namespace
