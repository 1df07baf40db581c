/*
 * Tests the paged grid, which lays out items from PAGES markup in cols × rows cells per page, with
 * pages a fixed offset apart. Page turns use a slide effect that advances only on tick messages.
 * Each item is created through a listener, which may skip an element, and clicks, slide starts and
 * page changes are reported back to it. A linked page-number widget takes the grid's page count
 * and current page, and its clicks ask the grid to slide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameTimer.h"
#include "gui/input_widget_fixture.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/Pages.h"

namespace {

using widgettest::Xml;

class Listener : public VIPagesDelegate {
public:
    VCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override {
        // Returning null for skip="1" drops that element. The index passed in is recorded to show
        // the grid's numbering.
        if (std::string_view(element.attribute("skip").value()) == "1") return nullptr;
        indices.push_back(index);
        return new VCPagesItem(element, index, nullptr);
    }
    void OnItemClicked(VCPagesItem* item) override { clicked.push_back(item->GetIndex()); }
    void OnSlideBegin() override { ++slides; }
    void OnPageChanged(int32_t page) override { pages.push_back(page); }

    std::vector<int32_t> indices;
    std::vector<int32_t> clicked;
    std::vector<int32_t> pages;
    int slides = 0;
};

// An item that counts its activations.
class CountingItem : public VCPagesItem {
public:
    using VCPagesItem::VCPagesItem;
    // Counts first, then forwards to the base so the item still restores.
    void OnActivate() override {
        ++activations;
        VCPagesItem::OnActivate();
    }
    int activations = 0;
};

// Each item is 100 × 50 with an empty GUI element; extra is pasted into the opening tag.
std::string Items(int count, const char* extra = "") {
    std::string out;
    for (int i = 0; i < count; ++i) out += std::string("<item size=\"100 50\" ") + extra + "><GUI/></item>";
    return out;
}

// Cells of 100 x 50, 3 x 2 per page, pages 1000 apart, page 0 centred on (512, 384): item 0 sits
// at (412, 359) and swipes start anywhere on the screen.
class PagesTest : public ::testing::Test {
protected:
    // The slide effect reads the global frame timer and frame delta. The fixture points them at
    // its own timer and a 1/60 s step, and clears them in the destructor.
    PagesTest() : env("pages") {
        AppFrameTimer = &timer;
        FrameDeltaSeconds = 1.0f / 60.0f;
        pages.SetListener(&listener);
    }
    ~PagesTest() override {
        AppFrameTimer = nullptr;
        FrameDeltaSeconds = 0.0f;
    }

    // Swipes are enabled and the grid is activated so that its items are restored before any input
    // arrives.
    void Load(int count, const std::string& attributes = "", const std::string& extraItems = "") {
        const std::string text = R"(<PAGES cols="3" rows="2" turn_type="SLIDE_HORIZONTAL" turn_offset="1000 0"
            pos="512 384" slide_rect="0 0 1024 768" )" +
                                 attributes + ">" + Items(count) + extraItems + "</PAGES>";
        xml = std::make_unique<Xml>(text.c_str());
        pages.LoadXml(xml->Root(), nullptr);
        pages.SetSwipeEnabled(true);
        pages.Message(VNT::MSG_ACTIVATE);
    }
    // Composes item i's slot transform through its parents to get the on-screen position.
    VS_POINTf ItemWorld(size_t i) {
        VS_TRANSFORM3 w;
        pages.ItemSlotAt(i)->GetTransform()->ComposeWorld(w);
        return w.GetPosition2D();
    }
    // The key value travels in the message's pointer argument.
    int32_t Key(int32_t message, uint32_t key) {
        return pages.Message(message, 0, 0, 0, reinterpret_cast<void*>(uintptr_t(key)));
    }
    // Presses at (x, y), optionally drags to dragTo on the same row, and returns the release
    // message's answer: 1 when the release clicked an item, 0 otherwise.
    int32_t ClickAt(int x, int y, uint32_t key = 1, int dragTo = -1) {
        env.Mouse(x, y);
        Key(VNT::MSG_PRESS, key);
        if (dragTo >= 0) {
            env.Mouse(dragTo, y);
            pages.Message(VNT::MSG_POINTER_MOVE);
        }
        return Key(VNT::MSG_RELEASE, key);
    }
    // 200 ticks at 1/60 s, about 3.3 s of frames, let any slide run to its end.
    void Settle() {
        for (int i = 0; i < 200; ++i) pages.Message(VNT::MSG_TICK);
    }

    inputwidgets::Environment env;
    VCFrameTimer timer;
    Listener listener;
    VCPages pages;
    std::unique_ptr<Xml> xml;
};

// Seven items at six per page make two pages of 300 × 100 content. Centred on (512, 384), the
// content starts at (362, 334), so item 0 is at 362 + 50 and 334 + 25. Columns step 100, rows step
// 50, and item 6 starts page 1, 1000 to the right.
TEST_F(PagesTest, SevenItemsInThreeByTwoMakeTwoPages) {
    Load(7);
    EXPECT_EQ(pages.GetPageCount(), 2);
    EXPECT_EQ(pages.GetItemsPerPage(), 6);
    EXPECT_EQ(pages.GetContentWidth(), 300);
    EXPECT_EQ(pages.GetContentHeight(), 100);
    const struct {
        size_t item;
        float x, y;
    } cases[] = {
        {0, 412, 359}, {2, 612, 359}, {3, 412, 409}, {5, 612, 409}, {6, 412 + 1000, 359},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_FLOAT_EQ(ItemWorld(c.item).x, c.x);
        EXPECT_FLOAT_EQ(ItemWorld(c.item).y, c.y);
    }
}

TEST_F(PagesTest, ReleasesOverItemsClickThem) {
    Load(7);
    // Left and right buttons both click, the keyboard key does not. A pointer that moved 3 pixels
    // still clicks, while 4 pixels turns the release into a swipe.
    const struct {
        const char* name;
        uint32_t key;
        int dragTo;
        int32_t result;
        std::vector<int32_t> clicked;
    } cases[] = {
        {"left button", 1, -1, 1, {0}},       {"right button", 2, -1, 1, {0}},     {"keyboard key", 13, -1, 0, {}},
        {"three-pixel drag", 1, 409, 1, {0}}, {"four-pixel swipe", 1, 408, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener.clicked.clear();
        EXPECT_EQ(ClickAt(412, 359, c.key, c.dragTo), c.result);
        EXPECT_EQ(listener.clicked, c.clicked);
        // Lets a swipe's slide finish before the next case.
        Settle();
    }
    // Between the cells of the first row and the second nothing is hit but the edges count.
    listener.clicked.clear();
    // (462, 384) is the right edge of item 0 (412 + 50) and the bottom of its row (359 + 25), so
    // edges count as hits. x 300 lies left of the content's start at 362.
    EXPECT_EQ(ClickAt(462, 384), 1);
    EXPECT_EQ(listener.clicked, std::vector<int32_t>{0});
    EXPECT_EQ(ClickAt(300, 384), 0);
}

TEST_F(PagesTest, PageTurnsThroughSlideEffect) {
    Load(7);
    EXPECT_FALSE(pages.HasPrevPage());
    EXPECT_FALSE(pages.PrevPage());
    EXPECT_TRUE(pages.HasNextPage());
    // NextPage succeeds at once but only starts the slide.
    ASSERT_TRUE(pages.NextPage());
    EXPECT_EQ(pages.GetCurrentPage(), 0) << "the page moves only when the slide finishes";
    Settle();
    EXPECT_EQ(pages.GetCurrentPage(), 1);
    // The listener hears the change once the slide ends.
    EXPECT_EQ(listener.pages, std::vector<int32_t>{1});
    EXPECT_FALSE(pages.NextPage());
    // Item 6 is now where item 0 was, and it is the one a release reaches.
    EXPECT_FLOAT_EQ(ItemWorld(6).x, 412);
    EXPECT_EQ(ClickAt(412, 359), 1);
    EXPECT_EQ(listener.clicked, std::vector<int32_t>{6});
}

TEST_F(PagesTest, ListenerSkipsKeepIndicesDense) {
    // The skipped element takes no index, so the item after it gets 2 and three items exist.
    Load(2, "", R"(<item skip="1"/>)" + Items(1));
    EXPECT_EQ(listener.indices, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(pages.GetItems().size(), 3u);
}

TEST_F(PagesTest, ColumnsWithoutRowsGiveNoPagesAndHideWidget) {
    Xml number(
        R"(<PAGE_NUMBER ID="1" FILE="dots.tga"><BUTTONS><A ID="2" TEXTURE="button.tga"/><B ID="3" TEXTURE="button.tga"/></BUTTONS></PAGE_NUMBER>)");
    VCGUI_PageNumber widget(number.Root());
    pages.SetPageNumberWidget(&widget);
    // cols without rows gives zero items per page. With no pages, the linked widget is hidden.
    xml = std::make_unique<Xml>(("<PAGES cols=\"3\">" + Items(4) + "</PAGES>").c_str());
    pages.LoadXml(xml->Root(), nullptr);
    EXPECT_EQ(pages.GetItemsPerPage(), 0);
    EXPECT_EQ(pages.GetPageCount(), 0);
    EXPECT_FALSE(widget.IsVisible());
}

TEST_F(PagesTest, PageNumberWidgetFollowsListAndStaysWhenPagingOff) {
    Xml number(
        R"(<PAGE_NUMBER ID="1" FILE="dots.tga"><BUTTONS><A ID="2" TEXTURE="button.tga"/><B ID="3" TEXTURE="button.tga"/></BUTTONS></PAGE_NUMBER>)");
    VCGUI_PageNumber widget(number.Root());
    pages.SetPageNumberWidget(&widget);
    Load(13);
    // 13 items at 6 per page need 3 pages.
    EXPECT_EQ(widget.GetPageCount(), 3);
    EXPECT_TRUE(widget.IsVisible());

    // The widget's next button moved it to page 1: the list slides there.
    widget.SetCurrentPage(1);
    // The static handler takes the grid as its argument and slides to the widget's current page.
    VCPages::OnPageNumberClicked(&pages);
    Settle();
    EXPECT_EQ(pages.GetCurrentPage(), 1);

    // With paging off the request is refused, and the widget is set back to the grid's page.
    pages.SetPagingEnabled(false);
    widget.SetCurrentPage(2);
    VCPages::OnPageNumberClicked(&pages);
    Settle();
    EXPECT_EQ(pages.GetCurrentPage(), 1);
    EXPECT_EQ(widget.GetCurrentPage(), 1) << "paging is off: the widget goes back to the list's page";
}

TEST_F(PagesTest, RecountAndMoveAwayFromFirstPageKeepPagesInPlace) {
    Load(7);
    ASSERT_TRUE(pages.NextPage());
    Settle();
    ASSERT_EQ(pages.GetCurrentPage(), 1);

    // Added with index 7 while the grid is active and resting on page 1.
    auto* late = new CountingItem(Xml(R"(<item size="100 50"><GUI/></item>)").Root(), 7, nullptr);
    ASSERT_TRUE(pages.AddItem(late));
    EXPECT_EQ(late->activations, 1) << "added while active: restored at once";
    // Item 7 follows item 6 on page 1, so it takes column 1 at 512.
    EXPECT_FLOAT_EQ(ItemWorld(7).x, 512) << "laid out in the second cell of page 1";
    EXPECT_FLOAT_EQ(ItemWorld(6).x, 412);
    EXPECT_EQ(pages.GetSlideEffect().GetPageTransforms()[0].position.x, 512.0f);

    // Moving the grid 88 to the right carries page 1's items: 412 + 88 = 500. After the slide
    // back, page 0's item 0 is at 500 too.
    pages.SetPosition(600, 384);
    EXPECT_FLOAT_EQ(ItemWorld(6).x, 500) << "still resting on page 1";
    ASSERT_TRUE(pages.PrevPage());
    Settle();
    EXPECT_FLOAT_EQ(ItemWorld(0).x, 500);
    // A null item is refused.
    EXPECT_FALSE(pages.AddItem(nullptr));
}

TEST_F(PagesTest, CurrentPageOnlyShowsOnePagesWidgets) {
    Load(7);
    // All seven items' widgets are children of the grid's GUI root. Current-page-only keeps page
    // 0's six.
    EXPECT_EQ(pages.GetGuiRoot().GetRoot()->GetChildren().size(), 7u);
    pages.SetCurrentPageOnly(true);
    EXPECT_EQ(pages.GetGuiRoot().GetRoot()->GetChildren().size(), 6u);
    ASSERT_TRUE(pages.NextPage());
    Settle();
    // Setting the flag again rebuilds for page 1, where item 6 is alone.
    EXPECT_EQ(pages.GetGuiRoot().GetRoot()->GetChildren().size(), 6u) << "a page change does not rebuild";
    pages.SetCurrentPageOnly(true);
    EXPECT_EQ(pages.GetGuiRoot().GetRoot()->GetChildren().size(), 1u);
}

TEST_F(PagesTest, ItemsReadSizePropertiesAndGui) {
    Xml item(R"(<item size="80 40"><property><p key="level" value="7"/></property>
                <GUI><IMAGE ID="5" TEXTURE="a.tga"/></GUI></item>)");
    // The item reads its own size, properties and GUI. The GUI root hangs off the item's
    // transform, and activate and deactivate load and free a.tga.
    VCPagesItem plain(item.Root(), 3, nullptr);
    EXPECT_EQ(plain.GetIndex(), 3);
    EXPECT_EQ(plain.Message(VNT::MSG_WIDTH), 80);
    EXPECT_EQ(plain.Message(VNT::MSG_HEIGHT), 40);
    EXPECT_EQ(plain.GetProperty("level").GetInt(), 7);
    ASSERT_NE(plain.GetGui(), nullptr);
    EXPECT_NE(plain.GetGui()->FindById(5), nullptr);
    EXPECT_EQ(plain.GetGui()->GetRoot()->GetTransform()->parent, plain.GetTransform());
    EXPECT_EQ(plain.Message(VNT::MSG_ACTIVATE), 1);
    EXPECT_EQ(env.Uses("a.tga"), 1);
    plain.Message(VNT::MSG_DEACTIVATE);
    EXPECT_EQ(env.Uses("a.tga"), 0);
}

}  // namespace
