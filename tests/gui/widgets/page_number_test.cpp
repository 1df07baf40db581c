/*
 * Tests the page indicator and the page-number widget built on it. The indicator keeps a current
 * page and a count, and draws one dot per page around its anchor. The page-number widget reads its
 * id, dot texture and two buttons from PAGE_NUMBER markup, whatever the button elements are named,
 * and parents the buttons to its own transform. It disables a button when that button would leave
 * the page range, and calls its page-change callback on each page change.
 */
#include <gtest/gtest.h>

#include "gui/widget_fixture.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/PageIndicator.h"
#include "gui/widgets/PageNumber.h"
#include "render/Sprite.h"
#include "render/TexturedQuad.h"

namespace {

using VNT::VC_GUI_BUTTON5;
using widgettest::WidgetEnvironment;
using widgettest::Xml;

TEST(PageIndicatorTest, CurrentPageHasNoUpperBoundButNeverGoesNegative) {
    VCPageIndicator dots;
    dots.SetCount(3);
    // Negative values are ignored, so -1 leaves 1, while 7 is accepted with only three dots.
    const struct { int set, expect; } cases[] = {{1, 1}, {-1, 1}, {7, 7}, {0, 0}};
    for (const auto& c : cases) {
        dots.SetCurrent(c.set);
        EXPECT_EQ(dots.GetCurrent(), c.expect) << c.set;
    }
    // Prev stops at 0; Next then goes to 1.
    dots.Prev();
    EXPECT_EQ(dots.GetCurrent(), 0);
    dots.Next();
    EXPECT_EQ(dots.GetCurrent(), 1);
}

TEST(PageIndicatorTest, DotsAroundTheAnchorCurrentInFrameZero) {
    WidgetEnvironment env("page_dots");
    VS_TRANSFORM3 parent;
    parent.SetPosition(100, 0, 0);
    VCPageIndicator dots("dots.tga");
    dots.SetParentTransform(&parent);
    dots.SetPosition(0, 50);
    dots.Restore();
    // The 10-pixel width matches the 10-pixel steps between dot left edges below.
    EXPECT_FLOAT_EQ(dots.GetSprite()->GetWidth(), 10.0f);
    // The first dot's left edge is the anchor x of 100 less count / 2 dots, by integer division:
    // 90 for two or three dots, 80 for four. The current dot uses frame 0 and the rest frame 1. A
    // current page past the count marks none, and a single page draws no dots.
    const struct {
        int count, current;
        std::vector<int> frames;
        std::vector<float> lefts;
    } cases[] = {
        {1, 0, {}, {}},
        {2, 1, {1, 0}, {90, 100}},
        {3, 2, {1, 1, 0}, {90, 100, 110}},
        {4, 0, {0, 1, 1, 1}, {80, 90, 100, 110}},
        {3, 7, {1, 1, 1}, {90, 100, 110}},
    };
    for (const auto& c : cases) {
        dots.SetCount(c.count);
        dots.SetCurrent(c.current);
        std::vector<int> frames;
        std::vector<float> lefts;
        // The device receives world positions; each dot hangs on the middle of its left edge.
        for (const auto& d : env.Draws([&] { dots.Draw(); })) {
            for (size_t v = 0; v < d.vertices.size(); v += 4) {
                // Each quad's first vertex gives its frame: u * 2, rounded, is 0 or 1.
                frames.push_back(int(d.vertices[v].u * 2.0f + 0.5f));
                lefts.push_back(d.vertices[v].x);
                EXPECT_FLOAT_EQ(d.vertices[v].y, 45.0f);
            }
        }
        EXPECT_EQ(frames, c.frames) << c.count;
        EXPECT_EQ(lefts, c.lefts) << c.count;
    }
}

class PageNumberTest : public ::testing::Test {
protected:
    // The widget sits at (500, 400) with buttons offset 100 either side, so the previous button is
    // at x 400 and the next at x 600.
    PageNumberTest()
        : env("page_number"),
          xml(R"(<PAGE_NUMBER ID="30" FILE="dots.tga">
                   <BUTTONS>
                     <PREV ID="31" TEXTURE="button.tga"><TRANSFORM>-100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></PREV>
                     <NEXT ID="32" TEXTURE="button.tga"><TRANSFORM>100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></NEXT>
                   </BUTTONS>
                 </PAGE_NUMBER>)"),
          widget(xml.Root()) {
        widget.SetPosition(500, 400, 0);
        // The lambda gets &calls back as its void* argument and counts page changes.
        widget.SetPageChangeCallback(&calls, [](void* n) { ++*static_cast<int*>(n); });
        widget.RestoreTree();
    }
    VC_GUI_BUTTON5* Prev() { return widget.GetPreviousButton(); }
    VC_GUI_BUTTON5* Next() { return widget.GetNextButton(); }
    bool PrevDisabled() { return Prev()->GetState() == VC_GUI_BUTTON5::STATE_DISABLED; }
    bool NextDisabled() { return Next()->GetState() == VC_GUI_BUTTON5::STATE_DISABLED; }
    // Hover, press and release at a point, through the widget's own handlers.
    VS_GUI_EVENT* ClickAt(int x, int y) {
        env.Mouse(x, y);
        widget.DispatchPointerMove();
        env.Press();
        widget.DispatchKeyDown();
        env.Release();
        return widget.DispatchKeyUp();
    }
    VS_GUI_EVENT* ClickNext() { return ClickAt(600, 400); }
    VS_GUI_EVENT* ClickPrev() { return ClickAt(400, 400); }

    WidgetEnvironment env;
    Xml xml;
    VCGUI_PageNumber widget;
    int calls = 0;
};

TEST_F(PageNumberTest, ButtonsFromTheElement) {
    ASSERT_TRUE(widget.HasButtons());
    EXPECT_EQ(widget.GetId(), 30);
    EXPECT_EQ(Prev()->GetId(), 31);
    EXPECT_EQ(Next()->GetId(), 32);
    EXPECT_EQ(Prev()->GetTransform()->parent, widget.GetTransform());
    EXPECT_FLOAT_EQ(Next()->GetTransform()->position.x, 100.0f);
    EXPECT_TRUE(widget.GetDrawDots());
    EXPECT_TRUE(widget.GetChildren().empty());
}

TEST_F(PageNumberTest, WalksThreePagesAndStopsAtTheEnds) {
    widget.SetPageCount(3);
    widget.SetCurrentPage(0);
    EXPECT_TRUE(PrevDisabled());
    EXPECT_FALSE(NextDisabled());
    // On page 0 the previous button is disabled, so nothing takes the click and null comes back.
    EXPECT_EQ(ClickPrev(), nullptr);

    // A working click returns the widget's own event, left as kind NONE, not the button's.
    VS_GUI_EVENT* e = ClickNext();
    ASSERT_EQ(e, &widget.GetEvent());
    EXPECT_EQ(e->kind, GUI_EVENT_NONE);
    EXPECT_EQ(widget.GetCurrentPage(), 1);
    EXPECT_FALSE(PrevDisabled());
    ClickNext();
    EXPECT_EQ(widget.GetCurrentPage(), 2);
    EXPECT_TRUE(NextDisabled());
    // Two page moves so far; the refused click below adds none.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ClickNext(), nullptr);  // the disabled button takes no press
    EXPECT_EQ(widget.GetCurrentPage(), 2);

    ClickPrev();
    EXPECT_EQ(widget.GetCurrentPage(), 1);
    EXPECT_EQ(calls, 3);
}

TEST_F(PageNumberTest, OnePageAndNoPages) {
    widget.SetPageCount(1);
    EXPECT_TRUE(PrevDisabled());
    EXPECT_TRUE(NextDisabled());
    // Only the two buttons are drawn: no dots for a single page.
    size_t quads = 0;
    // Four vertices per quad.
    for (const auto& d : env.Draws([&] { widget.Draw(); })) quads += d.vertices.size() / 4;
    EXPECT_EQ(quads, 2u);

    widget.SetPageCount(0);
    EXPECT_FALSE(NextDisabled());
}

TEST_F(PageNumberTest, UpdateButtonsRechecksHover) {
    widget.SetPageCount(3);
    // The pointer moves without a dispatched move. So the HOVER state after SetCurrentPage shows
    // that enabling the button reads the pointer again.
    env.Mouse(400, 400);  // over the previous button while it shows disabled
    widget.SetCurrentPage(1);
    EXPECT_EQ(Prev()->GetState(), VC_GUI_BUTTON5::STATE_HOVER);
}

TEST(PageNumberEarlyTest, PagesSetBeforeRestoreShowAfterIt) {
    WidgetEnvironment env("page_number_early");
    Xml xml(
        R"(<PAGE_NUMBER ID="1"><FILE>dots.tga</FILE><BUTTONS><A ID="2" TEXTURE="button.tga"/><B ID="3" TEXTURE="button.tga"/></BUTTONS></PAGE_NUMBER>)");
    VCGUI_PageNumber widget(xml.Root());
    // The page count and page are held until RestoreTree builds the buttons: page 1 of 2 then
    // disables next.
    widget.SetPageCount(2);
    widget.SetCurrentPage(1);
    widget.RestoreTree();
    EXPECT_EQ(widget.GetNextButton()->GetState(), VC_GUI_BUTTON5::STATE_DISABLED);
    // u * 5, rounded, is 4, so the disabled quad shows the fifth of five frames across its
    // texture.
    EXPECT_EQ(int(widget.GetNextButton()->GetQuad()->storage[0].u * 5.0f + 0.5f), 4);
    // FILE is read as a child element as well as an attribute.
    EXPECT_EQ(widget.GetIndicator().GetSprite()->GetFileName(), "dots.tga");
}

TEST(PageNumberEarlyTest, WithoutTwoButtonsItIsNotUsable) {
    // Only one button is given.
    Xml one(R"(<PAGE_NUMBER ID="1"><BUTTONS><A ID="2" TEXTURE="button.tga"/></BUTTONS></PAGE_NUMBER>)");
    VCGUI_PageNumber widget(one.Root());
    EXPECT_FALSE(widget.HasButtons());
    // Without a button pair, page counts are still accepted, key-up dispatch yields null, and
    // restore still runs.
    widget.SetPageCount(3);
    EXPECT_EQ(widget.DispatchKeyUp(), nullptr);
    widget.RestoreTree();
}

}  // namespace
