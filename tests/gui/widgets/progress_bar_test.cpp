/*
 * Checks the progress bar loaded from XML with ID 12 at position 50,60. It covers the bar's id and
 * type, how the fill's width and texture coordinates follow a clamped value, when the full
 * callback fires, and that value, size and drawing survive restore and release. The fixture builds
 * a fresh bar for each test, clears the shared counter and hooks CountFull before any test calls
 * RestoreTree.
 */
#include <gtest/gtest.h>

#include "core/Callback.h"
#include "gui/widget_fixture.h"
#include "gui/widgets/ProgressBar.h"

namespace {

using VNT::VC_GUI_PROGRESS_BAR;
using widgettest::WidgetEnvironment;
using widgettest::Xml;

int gFull = 0;
// Full callback for the bar: each call bumps the file-level gFull, so tests can count how often
// the bar reports reaching its maximum.
int32_t CountFull(void* bar) {
    EXPECT_NE(bar, nullptr);
    ++gFull;
    return 0;
}

class ProgressBarTest : public ::testing::Test {
protected:
    ProgressBarTest() : env("progress") {
        // gFull is global and outlives each fixture, so it is cleared before the callback is
        // hooked.
        gFull = 0;
        Xml xml(R"(<PROGRESS_BAR ID="12" TEXTURE="bar.tga"><POS>50 60</POS></PROGRESS_BAR>)");
        EXPECT_TRUE(bar.LoadXml(xml.Root()));
        bar.SetFullCallback(VCCallback::Create(&CountFull));
    }
    float FillLeftEdge() {
        // World x of the fill's first vertex: position - pivot + vertex.
        const VS_TRANSFORM3* t = bar.GetTransform();
        return t->position.x - t->pivot.x + bar.GetFill().storage[0].x;
    }

    WidgetEnvironment env;
    VC_GUI_PROGRESS_BAR bar;
};

TEST_F(ProgressBarTest, LoadNeedsAnId) {
    Xml xml(R"(<PROGRESS_BAR TEXTURE="bar.tga"/>)");
    VC_GUI_PROGRESS_BAR other;
    EXPECT_FALSE(other.LoadXml(xml.Root()));
    EXPECT_EQ(bar.GetId(), 12);
    EXPECT_EQ(bar.GetType(), VC_GUI_PROGRESS_BAR::kType);
}

TEST_F(ProgressBarTest, FillGrowsFromTheLeftEdge) {
    bar.RestoreTree();
    EXPECT_EQ(bar.GetSize(), VS_POINTf(100, 10));
    const struct {
        float set, value, width, uRight;
    } cases[] = {{50, 50, 50, 0.75f}, {150, 100, 100, 1.0f}, {-20, 0, 0, 0.5f}, {25, 25, 25, 0.625f}};
    for (const auto& c : cases) {
        bar.SetValue(c.set);
        EXPECT_FLOAT_EQ(bar.GetValue(), c.value) << c.set;
        EXPECT_FLOAT_EQ(bar.GetFill().GetWidth(), c.width) << c.set;
        VS_POINTf tl, br;
        bar.GetFill().GetTexel(tl, br);
        EXPECT_FLOAT_EQ(tl.x, 0.5f) << c.set;
        EXPECT_FLOAT_EQ(br.x, c.uRight) << c.set;
        EXPECT_FLOAT_EQ(FillLeftEdge(), 0.0f) << c.set;  // the bar spans 0..100 around 50
    }
    // The background shows the left half of the texture.
    VS_POINTf tl, br;
    bar.GetBackground().GetTexel(tl, br);
    EXPECT_FLOAT_EQ(tl.x, 0.0f);
    EXPECT_FLOAT_EQ(br.x, 0.5f);
}

TEST_F(ProgressBarTest, FullClosureFiresOncePerRise) {
    bar.RestoreTree();
    const struct {
        std::vector<float> values;
        int fired;
    } cases[] = {{{100, 100}, 1}, {{100, 40, 100}, 2}, {{99, 100, 120, 0, 100}, 2}};
    for (const auto& c : cases) {
        // Starting each case from 0 makes the first 100 count as a rise.
        bar.SetValue(0);
        gFull = 0;
        for (float v : c.values) bar.SetValue(v);
        EXPECT_EQ(gFull, c.fired) << c.values.size();
    }
}

TEST_F(ProgressBarTest, ValueSetBeforeRestoreShowsAfterIt) {
    bar.SetValue(30);
    EXPECT_FLOAT_EQ(bar.GetValue(), 30.0f);
    // A value stored before RestoreTree must show in the fill that RestoreTree builds.
    bar.RestoreTree();
    EXPECT_FLOAT_EQ(bar.GetFill().GetWidth(), 30.0f);
    EXPECT_FLOAT_EQ(FillLeftEdge(), 0.0f);
}

TEST_F(ProgressBarTest, SecondRestoreKeepsTheFirstSize) {
    bar.RestoreTree();
    bar.ReleaseTree();
    // After ReleaseTree no use of bar.tga is left, yet the second restore must still report the
    // 100x10 size.
    EXPECT_EQ(env.Uses("bar.tga"), 0);
    bar.RestoreTree();
    EXPECT_EQ(bar.GetSize(), VS_POINTf(100, 10));
    EXPECT_FLOAT_EQ(bar.GetBackground().GetWidth(), 100.0f);
}

TEST_F(ProgressBarTest, DrawsOnlyWhileVisible) {
    bar.RestoreTree();
    bar.SetValue(50);
    // Draws records the draw calls made inside the lambda.
    EXPECT_FALSE(env.Draws([&] { bar.Draw(); }).empty());
    bar.SetVisible(false);
    EXPECT_TRUE(env.Draws([&] { bar.Draw(); }).empty());
}

}  // namespace
