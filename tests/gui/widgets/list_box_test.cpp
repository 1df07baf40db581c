/*
 * Tests the list box widget built from LISTBOX markup by the widget factory. The fixture places
 * each list at (300, 200) on a root and restores it. Clicks are driven through the root's
 * pointer-move and key-down handlers, and arrow keys through its key-up handler. The cases check
 * which row a click or arrow selects, which rows are drawn, lookup by text, the row limit, the
 * guards on row counts and heights, and the colours and textures read from the markup.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/input_widget_fixture.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/PanelAndInputBuilders.h"
#include "render/TexturedQuad.h"

namespace {

using VNT::VC_GUI_LISTBOX;
using widgettest::Xml;

// Key values that Arrow releases to move the selection up and down.
constexpr uint32_t kUp = 38;
constexpr uint32_t kDown = 40;

// A 100 x 60 list at (300, 200): rows of 20 pixels from y 170 with three visible.
class ListBoxTest : public ::testing::Test {
protected:
    ListBoxTest() : env("listbox") { RegisterPanelAndInputWidgets(); }

    // Joins the fixed textures and font with the caller's extra attributes and item elements, then
    // creates the widget through the factory, adds it to the root, moves it and restores the root.
    // The parsed document stays in the fixture until the next Load replaces it. On a null widget
    // the failure is recorded and null is returned.
    VC_GUI_LISTBOX* Load(const std::string& extra, const std::string& items) {
        const std::string text = R"(<LISTBOX ID="6" LIST_TEXTURE="list_sel.tga" PANEL_TEXTURE="list_panel.tga"
            SLIDER12_TEXTURE="none.tga" FONT="letters.xml" FONT_TEXTURE="letters.tga" )" +
                                 extra + "><ITEMS>" + items + "</ITEMS></LISTBOX>";
        xml = std::make_unique<Xml>(text.c_str());
        auto* list = static_cast<VC_GUI_LISTBOX*>(CreateWidgetFromXml(xml->Root()));
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        root.Add(list);
        list->SetPosition(300, 200, 0);
        root.Restore();
        return list;
    }
    // The pointer move comes first so the root knows which widget is under the pointer before the
    // press. The key-down event is returned, or null when nothing takes the press.
    VS_GUI_EVENT* Click(int x, int y) {
        env.Mouse(x, y);
        root.OnPointerMove();
        env.Press();
        return root.OnKeyDown();
    }
    // Arrows act on release, so only the key-up handler is driven.
    void Arrow(uint32_t key) {
        env.Release(key);
        root.OnKeyUp();
    }
    int DrawnVertices(VC_GUI_LISTBOX* list) {
        int n = 0;
        for (const auto& d : env.Draws([&] { list->Draw(); })) n += int(d.vertices.size());
        return n;
    }

    inputwidgets::Environment env;
    VCGuiRoot root;
    std::unique_ptr<Xml> xml;
};

// Rows are 20 pixels from y 170, so y 171 falls in row 0, y 195 in row 1 and y 229 in row 2. With
// two items, y 225 lies in row 2 and is clamped to the last row, 1. An empty list keeps -1.
TEST_F(ListBoxTest, ClickSelectsRowUnderPointerOrLastRow) {
    const struct {
        const char* items;
        int y;
        int32_t selection;
    } cases[] = {
        {"<i>a</i><i>b</i><i>c</i>", 171, 0},
        {"<i>a</i><i>b</i><i>c</i>", 195, 1},
        {"<i>a</i><i>b</i><i>c</i>", 229, 2},
        {"<i>a</i><i>b</i>", 225, 1},
        {"", 200, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        VC_GUI_LISTBOX* list = Load("", c.items);
        ASSERT_NE(list, nullptr);
        VS_GUI_EVENT* e = Click(300, c.y);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, GUI_EVENT_PRESS);
        EXPECT_EQ(list->GetSelection(), c.selection);
        // The test owns the list, and clearing the root's children keeps the root from holding the
        // deleted pointer into the next case.
        delete list;
        root.ClearChildren();
    }
}

// The list spans y 170 to 230, so y 240 misses it: no event comes back and the earlier selection
// stays.
TEST_F(ListBoxTest, ClickOutsideOrWithoutHoverSelectsNothing) {
    VC_GUI_LISTBOX* list = Load("", "<i>a</i><i>b</i>");
    list->SetSelection(1);
    EXPECT_EQ(Click(300, 240), nullptr);
    EXPECT_EQ(list->GetSelection(), 1);
}

TEST_F(ListBoxTest, ArrowsMoveSelectionWithinRowsWhileHovered) {
    VC_GUI_LISTBOX* list = Load("", "<i>a</i><i>b</i><i>c</i><i>d</i><i>e</i>");
    env.Mouse(300, 200);
    root.OnPointerMove();
    // Six downs on five items stop at index 4, the last row, although only three rows show.
    for (int i = 0; i < 6; ++i) Arrow(kDown);
    EXPECT_EQ(list->GetSelection(), 4) << "past the visible rows, not past the last";
    Arrow(kUp);
    EXPECT_EQ(list->GetSelection(), 3);

    env.Mouse(0, 0);
    root.OnPointerMove();
    Arrow(kUp);
    EXPECT_EQ(list->GetSelection(), 3) << "not hovered";

    env.Mouse(300, 200);
    root.OnPointerMove();
    // After Clear the selection is -1. An up arrow still moves it to 0, but with no items
    // GetSelected stays null.
    list->Clear();
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(list->GetSelected(), nullptr);
    Arrow(kUp);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(list->GetSelected(), nullptr);
}

TEST_F(ListBoxTest, DrawsOnlyVisibleRows) {
    VC_GUI_LISTBOX* list = Load("", "<i>ab</i><i>ab</i><i>ab</i><i>ab</i><i>ab</i>");
    // Panel, selection bar and three rows of two letters.
    EXPECT_EQ(DrawnVertices(list), 4 + 4 + 3 * 2 * 4);
    // Row 4 lies below the three visible rows, so the bar's four vertices drop out: 4 + 24 = 28.
    list->SetSelection(4);
    EXPECT_EQ(DrawnVertices(list), 4 + 3 * 2 * 4) << "a selected row below the visible ones shows no bar";
}

TEST_F(ListBoxTest, SelectByTextPicksLastEqualRow) {
    VC_GUI_LISTBOX* list = Load("", "<i>ann</i><i>bob</i><i>ann</i>");
    // When rows share the text the last one wins, here index 2. Unknown text leaves the selection
    // as it was.
    list->SelectByText(u"ann");
    EXPECT_EQ(list->GetSelection(), 2);
    list->SelectByText(u"nobody");
    EXPECT_EQ(list->GetSelection(), 2);
    ASSERT_NE(list->GetSelected(), nullptr);
    EXPECT_EQ(*list->GetSelected(), u"ann");
    EXPECT_EQ(list->GetItem(1), u"bob");
    EXPECT_EQ(list->GetItem(3), u"");
    EXPECT_EQ(list->GetItem(-1), u"");
}

TEST_F(ListBoxTest, MaxRowAppliesAfterLoadedItems) {
    // MAX_ROW limits only rows added later. All three loaded items stay and a fourth add is
    // refused; after Clear, two of three adds are kept.
    VC_GUI_LISTBOX* list = Load(R"(MAX_ROW="2")", "<i>a</i><i>b</i><i>c</i>");
    EXPECT_EQ(list->GetRowCount(), 3);
    list->AddItem("d");
    EXPECT_EQ(list->GetRowCount(), 3);
    list->Clear();
    list->AddItem("x");
    list->AddItemW(u"y");
    list->AddItem("z");
    EXPECT_EQ(list->GetRowCount(), 2);
}

TEST_F(ListBoxTest, RowCountsAndHeightsAreGuarded) {
    // The panel is 60 high. VISIBLE_COUNT gives 60 / count (2 gives 30, and 100 gives 0 by integer
    // division), and 0 is raised to 1. With a row texture, rows are 15 high whatever DRAW_COUNT
    // says. An empty ROW_TEXTURE loads nothing and falls back to 60 / 2.
    const struct {
        const char* extra;
        int32_t visible;
        int32_t rowHeight;
        int rowTextureUses;
    } cases[] = {
        {R"(VISIBLE_COUNT="2")", 2, 30, 0},
        {R"(VISIBLE_COUNT="0")", 1, 60, 0},
        {R"(ROW_TEXTURE="row.tga" DRAW_COUNT="2")", 2, 15, 1},
        {R"(ROW_TEXTURE="row.tga" DRAW_COUNT="0")", 1, 15, 1},
        {R"(ROW_TEXTURE="" DRAW_COUNT="2")", 2, 60 / 2, 0},
        {R"(VISIBLE_COUNT="100")", 100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        VC_GUI_LISTBOX* list = Load(c.extra, "<i>a</i><i>b</i>");
        EXPECT_EQ(list->GetVisibleCount(), c.visible);
        EXPECT_EQ(list->GetRowHeight(), c.rowHeight);
        EXPECT_EQ(env.Uses("row.tga"), c.rowTextureUses);
        EXPECT_EQ(list->GetRowSprite() != nullptr, c.rowTextureUses > 0);
        // A click anywhere on the panel picks a row without dividing by zero.
        ASSERT_NE(Click(300, 225), nullptr);
        EXPECT_GE(list->GetSelection(), 0);
        EXPECT_LE(list->GetSelection(), 1);
        // Releasing the root gives the list's textures back, so row.tga's use count starts at zero
        // in the next case.
        root.Release();
        delete list;
        root.ClearChildren();
    }
}

TEST_F(ListBoxTest, ColoursAndMarginsFromXml) {
    VC_GUI_LISTBOX* list =
        Load(R"(FONT_COLOR="255 1 2 3" FONT_SELECTED_COLOR="255 9 8 7" LEFT_MARGIN="5" SLIDER_DISTANCE="4")", "");
    // Each colour's four numbers fill the bytes from high to low: "255 1 2 3" becomes 0xff010203.
    EXPECT_EQ(list->GetFontColor(), 0xff010203u);
    EXPECT_EQ(list->GetSelectedColor(), 0xff090807u);
    EXPECT_EQ(list->GetType(), VC_GUI_LISTBOX::kType);
    EXPECT_EQ(list->GetPanel()->GetId(), 1);
    EXPECT_FALSE(list->GetPanel()->IsMovable());
    EXPECT_EQ(env.Uses("list_panel.tga"), 1);
    // Release drops both the panel and selection textures to zero uses.
    root.Release();
    EXPECT_EQ(env.Uses("list_panel.tga"), 0);
    EXPECT_EQ(env.Uses("list_sel.tga"), 0);
}

}  // namespace
