/*
 * Tests the five-frame button against a root object. The fixture builds button 7 at (200, 100)
 * from a five-frame strip of 20x20 frames, hooks its enter, leave, press and click callbacks to
 * Record, and restores the tree so the quad and texture exist. Move, Down and Up set the fake
 * input through the shared environment and then dispatch from the root; each answers the kind of
 * the reported event, or -1 when nothing is reported. Record logs "id:state", so the log shows
 * both the order of the callbacks and the state each one fired in. Further tests cover disabling,
 * timed hover rechecks, building before restore or under the pointer, and capture across siblings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Callback.h"
#include "gui/widget_fixture.h"
#include "gui/widgets/Button.h"
#include "render/TexturedQuad.h"

namespace {

using VNT::VC_GUI_BUTTON5;
using widgettest::WidgetEnvironment;

// Set by the fixture constructor to its log and cleared in its destructor.
std::vector<std::string>* gLog = nullptr;

// The callback argument is the button itself, and the logged state is the one the button has just
// switched to, for example 1 (hover) on enter.
int32_t Record(void* argument) {
    auto* b = static_cast<VC_GUI_BUTTON5*>(argument);
    gLog->push_back(std::to_string(b->GetId()) + ":" + std::to_string(b->GetState()));
    return 0;
}

// The left edge of the shown frame, as a frame number.
int Frame(const VC_GUI_BUTTON5& b) { return int(b.GetQuad()->storage[0].u * 5.0f + 0.5f); }

class ButtonTest : public ::testing::Test {
protected:
    // The environment member is constructed before this body runs, so the folder, device and
    // AppRepository exist when the button restores its texture.
    ButtonTest() : env("button") {
        gLog = &log;
        button = new VC_GUI_BUTTON5(7, "button.tga");
        button->SetPosition(200, 100, 0);
        button->SetEnterCallback(VCCallback::Create(&Record, "enter"));
        button->SetLeaveCallback(VCCallback::Create(&Record, "leave"));
        button->SetPressCallback(VCCallback::Create(&Record, "press"));
        button->SetClickCallback(VCCallback::Create(&Record, "click"));
        root.AddChild(button);
        // RestoreTree builds the quad from button.tga and takes one repository use.
        root.RestoreTree();
    }
    ~ButtonTest() override { gLog = nullptr; }

    // -1 stands for no event reported.
    int32_t Kind(VS_GUI_EVENT* e) { return e ? e->kind : -1; }
    int32_t Move(int x, int y) {
        env.Mouse(x, y);
        return Kind(root.DispatchPointerMove());
    }
    int32_t Down() {
        env.Press();
        return Kind(root.DispatchKeyDown());
    }
    int32_t Up() {
        env.Release();
        return Kind(root.DispatchKeyUp());
    }

    WidgetEnvironment env;
    std::vector<std::string> log;
    VNT::VC_GUI_OBJECT root{0};
    VC_GUI_BUTTON5* button;
};

TEST_F(ButtonTest, RestoreBuildsOneFrameCentredOnThePosition) {
    ASSERT_NE(button->GetQuad(), nullptr);
    // One frame of the five-frame, 100-pixel-wide strip is 20 x 20.
    EXPECT_FLOAT_EQ(button->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(button->GetHeight(), 20.0f);
    EXPECT_EQ(Frame(*button), 0);
    EXPECT_EQ(env.Uses("button.tga"), 1);
    // Inside is strict: the frame spans (190, 210) x (90, 110).
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{200, 100, true}, {191, 91, true}, {209, 109, true}, {190, 100, false}, {210, 100, false}};
    for (const auto& c : cases) {
        env.Mouse(c.x, c.y);
        EXPECT_EQ(button->IsPointerInside(), c.inside) << c.x << "," << c.y;
    }
    // Releasing the tree gives the texture use back and restoring takes it again, so the count
    // goes 1, 0, 1.
    button->ReleaseTree();
    EXPECT_EQ(env.Uses("button.tga"), 0);
    button->RestoreTree();
    EXPECT_EQ(env.Uses("button.tga"), 1);
}

TEST_F(ButtonTest, EnterPressClickSequence) {
    // The first move onto the button enters and captures it and shows the hover frame, 1.
    EXPECT_EQ(Move(200, 100), GUI_EVENT_ENTER);
    EXPECT_TRUE(button->IsCaptured());
    EXPECT_EQ(Frame(*button), 1);
    EXPECT_EQ(Move(201, 101), -1);  // already hovering
    EXPECT_EQ(Down(), GUI_EVENT_PRESS);
    EXPECT_EQ(Frame(*button), 2);
    // Releasing while still inside clicks and falls back to hover.
    EXPECT_EQ(Up(), GUI_EVENT_CLICK);
    EXPECT_EQ(button->GetState(), VC_GUI_BUTTON5::STATE_HOVER);
    EXPECT_EQ(Move(300, 300), GUI_EVENT_LEAVE);
    EXPECT_FALSE(button->IsCaptured());
    // The states logged are 1 (hover) on enter, 2 (pressed), 1 after the click, and 0 (normal) on
    // leave.
    EXPECT_EQ(log, (std::vector<std::string>{"7:1", "7:2", "7:1", "7:0"}));
}

TEST_F(ButtonTest, PressDraggedOffGivesNoClick) {
    Move(200, 100);
    EXPECT_EQ(Down(), GUI_EVENT_PRESS);
    // Leaving while pressed reports the leave and drops straight to normal, so the later release
    // finds nothing pressed and no click is logged.
    EXPECT_EQ(Move(250, 100), GUI_EVENT_LEAVE);
    EXPECT_EQ(button->GetState(), VC_GUI_BUTTON5::STATE_NORMAL);
    EXPECT_EQ(Up(), -1);
    EXPECT_EQ(log, (std::vector<std::string>{"7:1", "7:2", "7:0"}));
}

TEST_F(ButtonTest, OnlyTheLeftButtonPressesAndOnlyWhileHovered) {
    EXPECT_EQ(Down(), -1);  // pointer elsewhere, not captured
    Move(200, 100);
    // Key 2 is not the left button, so it presses nothing.
    env.Press(2);
    EXPECT_EQ(Kind(root.DispatchKeyDown()), -1);
    env.Key(1, VCInput::kPressed + 1);  // held, not pressed this frame
    EXPECT_EQ(Kind(root.DispatchKeyDown()), -1);
    EXPECT_EQ(Up(), -1);  // nothing pressed
    EXPECT_EQ(button->GetState(), VC_GUI_BUTTON5::STATE_HOVER);
}

TEST_F(ButtonTest, DisabledStates) {
    // Shown as disabled only: events still arrive, but nothing hovers or presses.
    button->Disable();
    // Frame 4, the last of the strip, is the disabled frame.
    EXPECT_EQ(Frame(*button), 4);
    EXPECT_EQ(Move(200, 100), -1);
    EXPECT_EQ(Down(), -1);
    EXPECT_EQ(button->GetState(), VC_GUI_BUTTON5::STATE_DISABLED);
    button->Enable();
    EXPECT_EQ(Frame(*button), 0);
    EXPECT_TRUE(button->IsEnabled());

    // Disabled through the tree: the flag goes down and the frame follows.
    root.SetEnabled(false);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(Frame(*button), 4);
    EXPECT_EQ(Move(200, 100), -1);
    root.SetEnabled(true);
    EXPECT_EQ(Frame(*button), 0);
    // Once the root enables it again, the same move enters, so the rejected moves left no hover
    // behind.
    EXPECT_EQ(Move(200, 100), GUI_EVENT_ENTER);
}

TEST_F(ButtonTest, UpdateRechecksHoverEveryTenthOfASecond) {
    env.Mouse(200, 100);
    // At 0.06 s per update, the first dispatch totals 0.06 s, under the 0.1 s period, so nothing
    // changes. The second reaches 0.12 s and rechecks the hover.
    FrameDeltaSeconds = 0.06f;
    EXPECT_EQ(root.DispatchUpdate(), nullptr);
    EXPECT_EQ(button->GetState(), VC_GUI_BUTTON5::STATE_NORMAL);
    EXPECT_EQ(root.DispatchUpdate(), nullptr);  // reports nothing, but the hover shows
    EXPECT_EQ(button->GetState(), VC_GUI_BUTTON5::STATE_HOVER);
    // The recheck fires the enter callback even though DispatchUpdate answers nullptr.
    EXPECT_EQ(log, (std::vector<std::string>{"7:1"}));
}

// A refresh that enables the button again puts it back to normal under a pointer that rests on
// it; the next press still takes, with the enter first.
TEST_F(ButtonTest, StillPointerPressesAButtonReEnabledUnderIt) {
    EXPECT_EQ(Move(200, 100), GUI_EVENT_ENTER);
    EXPECT_EQ(Down(), GUI_EVENT_PRESS);
    EXPECT_EQ(Up(), GUI_EVENT_CLICK);
    // SetEnabled(true) on an already enabled button resets it to normal, even with the pointer on
    // it.
    button->SetEnabled(true);
    ASSERT_EQ(button->GetState(), VC_GUI_BUTTON5::STATE_NORMAL);
    // No move is dispatched in between, yet the press lands, and the log shows a fresh enter (7:1)
    // before it.
    EXPECT_EQ(Down(), GUI_EVENT_PRESS);
    EXPECT_EQ(Frame(*button), 2);
    EXPECT_EQ(Up(), GUI_EVENT_CLICK);
    EXPECT_EQ(log, (std::vector<std::string>{"7:1", "7:2", "7:1", "7:1", "7:2", "7:1"}));
    // Away from it the press finds nothing; shown disabled, it takes none.
    button->SetEnabled(true);
    env.Mouse(300, 300);
    EXPECT_EQ(Down(), -1);
    env.Mouse(200, 100);
    button->Disable();
    EXPECT_EQ(Down(), -1);
    EXPECT_EQ(button->GetState(), VC_GUI_BUTTON5::STATE_DISABLED);
}

// A button built where the pointer already rests takes the first press.
TEST(ButtonBuiltUnderPointerTest, FirstPressTakes) {
    WidgetEnvironment env("button_under_pointer");
    VNT::VC_GUI_OBJECT root(0);
    auto* button = new VC_GUI_BUTTON5(4, "button.tga");
    button->SetPosition(200, 100, 0);
    root.AddChild(button);
    // The pointer rests on the button before RestoreTree, and no move is ever dispatched.
    env.Mouse(200, 100);
    root.RestoreTree();
    env.Press();
    // The key-down alone both captures and presses.
    VS_GUI_EVENT* e = root.DispatchKeyDown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, GUI_EVENT_PRESS);
    EXPECT_TRUE(button->IsCaptured());
    env.Release();
    e = root.DispatchKeyUp();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, GUI_EVENT_CLICK);
}

TEST(ButtonBeforeRestoreTest, StateSetEarlyShowsOnceBuilt) {
    WidgetEnvironment env("button_early");
    VC_GUI_BUTTON5 button(3, "button.tga");
    // These settings are made before any quad exists, and the checks after RestoreTree show that
    // both the disabled flag and the half alpha are applied.
    button.SetEnabled(false);
    button.SetAlphaTree(0.5f);
    env.Mouse(0, 0);
    // Before restore, move and key-down report nothing and the pointer is never inside.
    EXPECT_EQ(button.DispatchPointerMove(), nullptr);
    EXPECT_EQ(button.OnKeyDown(), nullptr);
    EXPECT_FALSE(button.IsPointerInside());
    button.RestoreTree();
    ASSERT_NE(button.GetQuad(), nullptr);
    EXPECT_EQ(Frame(button), 4);
    // An alpha of 0.5 of 255 rounds to 128 in the top byte of the vertex colour.
    EXPECT_EQ(button.GetQuad()->storage[0].color >> 24, 128u);
}

TEST(ButtonSiblingsTest, PressingOneDropsTheOthersCapture) {
    WidgetEnvironment env("button_siblings");
    VNT::VC_GUI_OBJECT root(0);
    auto* first = new VC_GUI_BUTTON5(1, "button.tga");
    auto* panel = new VNT::VC_GUI_OBJECT(5);
    auto* second = new VC_GUI_BUTTON5(2, "button.tga");
    first->SetPosition(100, 100, 0);
    second->SetPosition(300, 100, 0);
    root.AddChild(first);
    root.AddChild(panel);
    panel->AddChild(second);
    root.RestoreTree();

    env.Mouse(100, 100);
    // The first button is at (100, 100), and the second is at (300, 100) under an intermediate
    // object with id 5.
    root.DispatchPointerMove();
    ASSERT_TRUE(first->IsCaptured());
    // The first reporter wins: the leave of the first button ends the walk, the next move
    // reaches the second button through the panel.
    env.Mouse(300, 100);
    EXPECT_EQ(root.DispatchPointerMove()->kind, GUI_EVENT_LEAVE);
    EXPECT_EQ(second->GetState(), VC_GUI_BUTTON5::STATE_NORMAL);
    EXPECT_EQ(root.DispatchPointerMove()->kind, GUI_EVENT_ENTER);
    EXPECT_TRUE(second->IsCaptured());
    // Its press clears the capture of the first subtree.
    first->SetCaptured(true);
    env.Press();
    VS_GUI_EVENT* e = root.DispatchKeyDown();
    ASSERT_NE(e, nullptr);
    // The event carries the id 2 of the button that was pressed.
    EXPECT_EQ(e->id, 2);
    EXPECT_EQ(e->kind, GUI_EVENT_PRESS);
    EXPECT_FALSE(first->IsCaptured());
    // The press leaves the capture set along the chain from root through the panel.
    EXPECT_TRUE(panel->IsCaptured());
    EXPECT_TRUE(root.IsCaptured());
}

}  // namespace
