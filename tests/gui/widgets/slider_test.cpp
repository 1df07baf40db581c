/*
 * Tests the slider widgets. For SLIDER13 built from XML between two track ends it covers the
 * layout, the plus button, knob dragging with step snapping and clamping, dropping the knob when
 * the pointer strays, steps or ranges that leave nothing to divide by, and hit tests in world
 * space. It then covers the simple slider's 0..1 runner and the base slider's own update pass.
 * Each SliderTest adds widgets to a VCGuiRoot, and the Move, Down and Up helpers set the
 * environment's pointer or key state and then call the root's dispatch, returning the event it
 * reports. Click and value-changed closures append to inputwidgets::gFired.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "gui/input_widget_fixture.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/PanelAndInputBuilders.h"
#include "gui/widgets/Slider.h"
#include "render/TexturedQuad.h"

namespace {

using VNT::VC_BASESLIDER;
using VNT::VC_GUI_SIMPLE_SLIDER;
using VNT::VC_GUI_SLIDER13;
using widgettest::Xml;

using inputwidgets::gFired;
using inputwidgets::Record;

// The strip's frames are 10 pixels, so a track given from x 100 to 300 at y 300 ends up with its
// button centres at x 105 and 295, the knob 15 pixels inside them and 1.6 pixels per unit from 0
// to 100: the knob of value v sits at x 120 + 1.6 v.
class SliderTest : public ::testing::Test {
protected:
    SliderTest() : env("slider") { RegisterPanelAndInputWidgets(); }

    // Builds a SLIDER13 with fixed track ends 100,300 and 300,300, adding optional attributes and
    // child elements. It adds the slider to the root and restores it. The Xml is kept in the
    // fixture, so its node stays valid until the next Load. Tests that replace a slider clear the
    // root's children before deleting it.
    VC_GUI_SLIDER13* Load(const std::string& extra = "", const std::string& body = "") {
        const std::string text = R"(<SLIDER13 ID="4" TEXTURE="strip13.tga" START="100 300" END="300 300" RADIUS="5" )" +
                                 extra + ">" + body + "</SLIDER13>";
        xml = std::make_unique<Xml>(text.c_str());
        auto* slider = static_cast<VC_GUI_SLIDER13*>(CreateWidgetFromXml(xml->Root()));
        EXPECT_NE(slider, nullptr);
        root.Add(slider);
        root.Restore();
        return slider;
    }
    // Each helper updates the environment first so the root's dispatch sees the new pointer or key
    // state.
    VS_GUI_EVENT* Move(int x, int y) {
        env.Mouse(x, y);
        return root.OnPointerMove();
    }
    VS_GUI_EVENT* Down() {
        env.Press();
        return root.OnKeyDown();
    }
    VS_GUI_EVENT* Up() {
        env.Release();
        return root.OnKeyUp();
    }
    // Composes the knob part's world transform and returns its x, so the knob position includes
    // the slider's own placement.
    static float KnobX(VC_GUI_SLIDER13* s) {
        VS_TRANSFORM3 w;
        s->GetPartTransform(VC_BASESLIDER::PART_KNOB)->ComposeWorld(w);
        return w.position.x;
    }

    inputwidgets::Environment env;
    VCGuiRoot root;
    std::unique_ptr<Xml> xml;
};

TEST_F(SliderTest, BuildPullsEndsInOnceAndKeepsPosition) {
    VC_GUI_SLIDER13* s = Load("MIN=\"0\" MAX=\"100\" STEP=\"5\" VALUE=\"20\"");
    EXPECT_EQ(s->GetType(), VC_GUI_SLIDER13::kType);
    // The widget sits at the midpoint of the ends, (200, 300), and keeps the ends relative to it:
    // the button centres 105 and 295 become -95 and +95.
    EXPECT_EQ(s->GetTransform()->position.x, 200.0f);
    EXPECT_EQ(s->GetTransform()->position.y, 300.0f);
    EXPECT_FLOAT_EQ(s->GetStart().x, -95.0f);
    EXPECT_FLOAT_EQ(s->GetEnd().x, 95.0f);
    EXPECT_EQ(s->GetKnobSize(), 10.0f);
    EXPECT_FLOAT_EQ(KnobX(s), 120.0f + 1.6f * 20);
    EXPECT_FLOAT_EQ(s->GetFillLength(), 1.6f * 20);
    // The track is the 190 pixels between the button centres minus 15 at each end for the knob,
    // 160 pixels for 100 units, so value 20 puts the knob at 120 + 32 = 152.
    EXPECT_FLOAT_EQ(s->GetTrackLength(), 190.0f - 30.0f);

    // A place given in XML survives the build.
    root.ClearChildren();
    // The root's children are cleared first so the root keeps no pointer to the deleted slider.
    delete s;
    s = Load("", "<POSITION>50 60</POSITION>");
    // A POSITION element replaces the midpoint, while the ends keep their offsets relative to the
    // widget.
    EXPECT_EQ(s->GetTransform()->position.x, 50.0f);
    EXPECT_EQ(s->GetTransform()->position.y, 60.0f);
    EXPECT_FLOAT_EQ(s->GetEnd().x, 95.0f);
}

TEST_F(SliderTest, ButtonsStepAndSetValueClamps) {
    VC_GUI_SLIDER13* s = Load();
    s->SetClickCallback(VCCallback::Create(&Record, "click", s));
    gFired.clear();
    // x 295 is the plus button's centre, so the move hovers the plus part.
    ASSERT_NE(Move(295, 300), nullptr);
    EXPECT_EQ(s->GetState(VC_BASESLIDER::PART_PLUS), VC_BASESLIDER::STATE_HOVER);
    for (float expected : {5.0f, 10.0f}) {
        ASSERT_NE(Down(), nullptr);
        EXPECT_EQ(s->GetEvent().kind, GUI_EVENT_PRESS);
        ASSERT_NE(Up(), nullptr);
        EXPECT_EQ(s->GetEvent().kind, GUI_EVENT_CHANGE);
        EXPECT_EQ(s->GetValue(), expected);
    }
    EXPECT_EQ(gFired.size(), 4u) << "a reported release fires the click closure twice";

    // The release steps wherever the pointer is.
    Down();
    env.Mouse(600, 600);
    Up();
    EXPECT_EQ(s->GetValue(), 15.0f);

    // 140 clamps to the maximum 100, which puts the knob at 120 + 160 = 280; -3 clamps to 0.
    s->SetValue(140);
    EXPECT_EQ(s->GetValue(), 100.0f);
    EXPECT_FLOAT_EQ(KnobX(s), 280.0f);
    s->SetValue(-3);
    EXPECT_EQ(s->GetValue(), 0.0f);
}

TEST_F(SliderTest, KnobDragSnapsToStepAndClampsAtEnds) {
    // From value 0 the knob sits at 120 and is pressed at 121. The value follows the pointer at
    // 1.6 pixels per unit and snaps down to a multiple of 5: 201 gives just over 50 and stays 50,
    // 193 and 197 give 45. Past the ends the value clamps and the knob stops, at 280 for 289 and
    // at 120 for 106.
    const struct {
        int x;
        float value;
        float knobX;  // NAN: follows the pointer
    } cases[] = {
        {150, 15, NAN}, {193, 45, NAN}, {197, 45, NAN}, {201, 50, NAN}, {289, 100, 280}, {106, 0, 120},
    };
    VC_GUI_SLIDER13* s = Load();
    s->SetValueChangedCallback(VCCallback::Create(&Record, "changed", s));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        s->SetValue(0);
        gFired.clear();
        Move(121, 300);
        ASSERT_NE(Down(), nullptr);
        ASSERT_EQ(s->GetState(VC_BASESLIDER::PART_KNOB), VC_BASESLIDER::STATE_PRESSED);
        Move(c.x, 300);
        EXPECT_EQ(s->GetValue(), c.value);
        EXPECT_FLOAT_EQ(KnobX(s), std::isnan(c.knobX) ? float(c.x) : c.knobX);
        EXPECT_TRUE(gFired.empty()) << "no value-changed while dragging";
        Up();
        EXPECT_EQ(gFired.size(), 1u);
        // On release the knob moves from the pointer to the spot of its snapped value, and exactly
        // one value-changed closure fires.
        EXPECT_FLOAT_EQ(KnobX(s), 120.0f + 1.6f * c.value) << "dropped on its value";
        Move(0, 0);
    }
}

// Moving 100 pixels off the track ends the drag with a change event and leaves the knob on value
// 50 at 120 + 80 = 200, hovered. Later moves along the track no longer change the value.
TEST_F(SliderTest, PointerFarFromTrackDropsKnob) {
    VC_GUI_SLIDER13* s = Load();
    Move(121, 300);
    Down();
    Move(201, 300);
    ASSERT_EQ(s->GetValue(), 50.0f);
    VS_GUI_EVENT* e = Move(201, 400);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, GUI_EVENT_CHANGE);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_EQ(s->GetState(VC_BASESLIDER::PART_KNOB), VC_BASESLIDER::STATE_HOVER);
    EXPECT_FLOAT_EQ(KnobX(s), 200.0f);
    Move(250, 300);
    EXPECT_EQ(s->GetValue(), 50.0f);
}

TEST_F(SliderTest, UnusableStepOrRangeDoesNotDivideByZero) {
    // With step 0.5 the pointer at 197 gives about 48.1 units and snaps to 48. The empty range
    // 50..50 keeps the value at 50. Both must finish without dividing by zero.
    const struct {
        const char* extra;
        float value;
    } cases[] = {
        {R"(STEP="0.5")", 48},
        {R"(MIN="50" MAX="50")", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        VC_GUI_SLIDER13* s = Load(c.extra);
        // Pressing at the knob's current x grabs the knob whatever its starting value.
        Move(int(KnobX(s)), 300);
        ASSERT_NE(Down(), nullptr);
        Move(197, 300);
        EXPECT_EQ(s->GetValue(), c.value);
        Up();
        Move(0, 0);
        root.ClearChildren();
        delete s;
    }
}

TEST_F(SliderTest, NearTrackFollowsTheWorldPosition) {
    VC_GUI_SLIDER13* s = Load();
    // Moving the root by 500 shifts the plus button's world x from 295 to 795, so only the second
    // move captures the slider.
    root.GetRoot()->SetPosition(500, 0, 0);
    Move(295, 300);
    EXPECT_FALSE(s->IsCaptured());
    Move(795, 300);
    EXPECT_TRUE(s->IsCaptured());
    EXPECT_EQ(s->GetState(VC_BASESLIDER::PART_PLUS), VC_BASESLIDER::STATE_HOVER);
}

TEST_F(SliderTest, SimpleSliderRunsFromZeroToOne) {
    Xml x(
        R"(<SIMPLESLIDER ID="3" PROGRESS="progress.tga" RUNNER="runner.tga"><POSITION>400 500</POSITION></SIMPLESLIDER>)");
    auto* s = static_cast<VC_GUI_SIMPLE_SLIDER*>(CreateWidgetFromXml(x.Root()));
    ASSERT_NE(s, nullptr);
    root.Add(s);
    // The value is set before Restore; after it, 0.5 puts the runner at the track's centre, local
    // x 0.
    s->SetValue(0.5f);
    root.Restore();
    // Track 100 wide around x 400, runner 10 wide: 90 pixels of travel from x 355.
    EXPECT_EQ(s->GetTravel(), 90.0f);
    EXPECT_FLOAT_EQ(s->GetRunnerTransform()->position.x, 0.0f);

    Move(400, 500);
    ASSERT_NE(Down(), nullptr);
    EXPECT_EQ(s->GetEvent().kind, GUI_EVENT_PRESS);
    const struct {
        int x;
        float value;
    } cases[] = {{500, 1.0f}, {300, 0.0f}, {382, 0.3f}, {445, 1.0f}, {355, 0.0f}};
    for (const auto& c : cases) {
        VS_GUI_EVENT* e = Move(c.x, 480);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, GUI_EVENT_DRAG);
        EXPECT_NEAR(s->value, c.value, 1e-6) << c.x;
        EXPECT_NEAR(s->GetRunnerTransform()->position.x, c.value * 90 - 45, 1e-4);
    }
    ASSERT_NE(Up(), nullptr);
    EXPECT_EQ(s->GetEvent().kind, GUI_EVENT_CLICK);
    // After the release a move over the slider reports no event.
    EXPECT_EQ(Move(420, 500), nullptr);
}

TEST_F(SliderTest, SimpleSliderWithoutTravelStaysAtZero) {
    // A runner 100 pixels wide on a track 100 wide leaves no travel. MoveRunnerTo must then keep
    // value 0 and leave no NaN in the runner's position.
    widgettest::WriteTga(env.folder / "wide_runner.tga", 100, 10, inputwidgets::Solid);
    env.repository.MountMain();
    VC_GUI_SIMPLE_SLIDER s(1, "progress.tga", "wide_runner.tga");
    s.SetValue(0.7f);
    s.RestoreTree();
    EXPECT_EQ(s.GetTravel(), 0.0f);
    s.MoveRunnerTo(450);
    EXPECT_EQ(s.value, 0.0f);
    EXPECT_FALSE(std::isnan(s.GetRunnerTransform()->position.x));
}

}  // namespace

namespace {

// The plain value slider's own per-frame pass: hover, press and release of the plus button.
TEST(BaseSliderTest, UpdatePassStepsPlusButton) {
    VCInput input;
    VC_BASESLIDER slider(1, 0, 300, 200, 300, 10, 5, 1.5f, 0, 100, 5, 0);
    EXPECT_EQ(slider.GetTransform()->position.x, 100.0f);
    input.mousePosition = VS_POINTi(195, 300);
    slider.DispatchPointerMove();
    ASSERT_EQ(slider.GetState(VC_BASESLIDER::PART_PLUS), VC_BASESLIDER::STATE_HOVER);

    // Each pass starts a frame and sets key 1, so DispatchUpdate sees a press on the hovered plus
    // button and then a release. The release steps the value by 5 and leaves the plus part
    // hovered.
    input.BeginFrame();
    input.keyStates[1] = VCInput::kPressed;
    VS_GUI_EVENT* e = slider.DispatchUpdate();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, GUI_EVENT_PRESS);

    input.BeginFrame();
    input.keyStates[1] = VCInput::kReleased;
    e = slider.DispatchUpdate();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, GUI_EVENT_CHANGE);
    EXPECT_EQ(slider.GetValue(), 5.0f);
    EXPECT_EQ(slider.GetState(VC_BASESLIDER::PART_PLUS), VC_BASESLIDER::STATE_HOVER);

    input.BeginFrame();
    // After the pointer moves away from the track, the update pass reports nothing.
    input.mousePosition = VS_POINTi(100, 500);
    slider.DispatchPointerMove();
    EXPECT_EQ(slider.DispatchUpdate(), nullptr) << "away from the track nothing happens";
}

}  // namespace
