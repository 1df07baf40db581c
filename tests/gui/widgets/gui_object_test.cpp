/*
 * Checks the widget tree base class: ownership and parenting on AddChild, recursive enable,
 * visibility, alpha, restore and release, search by id, and the rules of event dispatch. A logging
 * Widget subclass writes "id:handler" entries into a shared vector, so each test can assert both
 * the order in which handlers ran and which event won. Dispatch visits children in insertion order
 * before a widget's own handler, stops at the first reported event and marks the parent captured
 * while clearing capture on siblings. The last test pins that children are destroyed while the
 * parent transform still exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Input.h"
#include "gui/widgets/GuiObject.h"

namespace {

using VNT::VC_GUI_OBJECT;
using Log = std::vector<std::string>;

// A widget that reports a fixed kind from its own handlers and records what reaches it.
class Widget : public VC_GUI_OBJECT {
public:
    // reportKind is returned by every handler; GUI_EVENT_NONE makes them return null, so the
    // widget only logs and dispatch moves on.
    Widget(int32_t id, Log* log, int32_t reportKind = GUI_EVENT_NONE)
        : VC_GUI_OBJECT(id), m_report(reportKind), m_log(log) {}

    VS_GUI_EVENT* OnKeyDown() override { return Report("down"); }
    VS_GUI_EVENT* OnKeyUp() override { return Report("up"); }
    VS_GUI_EVENT* OnPointerMove() override { return Report("move"); }
    VS_GUI_EVENT* Update() override { return Report("update"); }

    // Logs and then calls the base, which recurses into children; the log order 0, 1, 2 below
    // shows the recursion reaches each child through this override.
    void SetEnabled(bool flag) override {
        Record("enabled" + std::to_string(flag));
        VC_GUI_OBJECT::SetEnabled(flag);
    }
    // Does not call the base, yet child->GetAlpha() still reads 0.5 below, so SetAlphaTree keeps
    // the value apart from this override.
    void SetAlpha(float alpha) override {
        // Nothing to apply to before the first Restore.
        Record(IsBuilt() ? "alpha" + std::to_string(int(alpha * 10)) : "stored");
    }
    // Restore and Release only log, so the tests see the tree's calling order without any real
    // resources.
    void Restore() override { Record("restore"); }
    void Release() override { Record("release"); }

    // Public so a test can silence a child between dispatches.
    int32_t m_report;

protected:
    void DrawWidget() override { Record("draw"); }

private:
    // Every handler returns the same inherited event object, filled with this widget's kind; no id
    // is set here, yet the tests find the reporting widget's id in it.
    VS_GUI_EVENT* Report(const char* what) {
        Record(what);
        m_event.kind = m_report;
        return m_report != GUI_EVENT_NONE ? &m_event : nullptr;
    }
    void Record(const std::string& what) {
        // A null log lets the capture tests build widgets that record nothing.
        if (m_log) m_log->push_back(std::to_string(GetId()) + ":" + what);
    }
    Log* m_log;
};

TEST(GuiObjectTest, AddChildParentsTransformAndOwner) {
    // Stack root; the child made with new is owned by it.
    VC_GUI_OBJECT root(0);
    int owner = 0;
    root.SetOwner(&owner);
    auto* child = new VC_GUI_OBJECT(5);
    root.AddChild(child);
    EXPECT_EQ(child->GetParent(), &root);
    EXPECT_EQ(child->GetTransform()->parent, root.GetTransform());
    // The owner set on the root reaches children added afterwards.
    EXPECT_EQ(child->GetOwner(), &owner);
    EXPECT_EQ(root.GetChildren().size(), 1u);
}

TEST(GuiObjectTest, DisabledSubtreeSeesNothing) {
    Log log;
    VC_GUI_OBJECT root(0);
    auto* panel = new Widget(1, &log);
    auto* button = new Widget(2, &log, GUI_EVENT_CLICK);
    root.AddChild(panel);
    panel->AddChild(button);
    // Disabling the panel also disables the button beneath it; the log is cleared afterwards
    // because SetEnabled itself logs.
    panel->SetEnabled(false);
    log.clear();

    // None of the four dispatches reaches a handler in the disabled subtree, so all return null
    // and nothing is logged.
    EXPECT_EQ(root.DispatchKeyDown(), nullptr);
    EXPECT_EQ(root.DispatchKeyUp(), nullptr);
    EXPECT_EQ(root.DispatchPointerMove(), nullptr);
    EXPECT_EQ(root.DispatchUpdate(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button->IsEnabled());
}

TEST(GuiObjectTest, SetEnabledRunsDownTheTreeThroughTheOverride) {
    Log log;
    Widget root(0, &log);
    auto* mid = new Widget(1, &log);
    auto* deep = new Widget(2, &log);
    root.AddChild(mid);
    mid->AddChild(deep);
    root.SetEnabled(false);
    EXPECT_EQ(log, (Log{"0:enabled0", "1:enabled0", "2:enabled0"}));
}

TEST(GuiObjectTest, ChildrenFirstInOrderAndFirstReporterWins) {
    Log log;
    // The root reports a click from its own handler, which must not run while a child reports.
    Widget root(0, &log, GUI_EVENT_CLICK);
    root.AddChild(new Widget(1, &log));
    root.AddChild(new Widget(2, &log, GUI_EVENT_ENTER));
    root.AddChild(new Widget(3, &log, GUI_EVENT_ENTER));
    VS_GUI_EVENT* event = root.DispatchPointerMove();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->id, 2);
    EXPECT_EQ(event->kind, GUI_EVENT_ENTER);
    // Widget 3 is never called: the walk stops at widget 2, the first child to report, and skips
    // the root's own handler.
    EXPECT_EQ(log, (Log{"1:move", "2:move"}));
    EXPECT_FALSE(root.IsCaptured());  // enter does not take capture

    log.clear();
    // With every child silenced, all three children run in order and then the root's own handler
    // reports with the root's id 0.
    static_cast<Widget*>(root.GetChildren()[1])->m_report = GUI_EVENT_NONE;
    static_cast<Widget*>(root.GetChildren()[2])->m_report = GUI_EVENT_NONE;
    event = root.DispatchKeyDown();  // nobody below reports: the widget's own handler
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->id, 0);
    EXPECT_EQ(log, (Log{"1:down", "2:down", "3:down", "0:down"}));
}

TEST(GuiObjectTest, PressOnSecondSiblingClearsCaptureOfTheFirstSubtree) {
    // Each of these kinds, reported by the second child, is expected to make the root captured.
    const int32_t captureKinds[] = {GUI_EVENT_RESERVED, GUI_EVENT_PRESS, GUI_EVENT_CLICK, GUI_EVENT_FOCUS};
    for (int32_t kind : captureKinds) {
        VC_GUI_OBJECT root(0);
        auto* first = new Widget(1, nullptr);
        auto* firstChild = new Widget(11, nullptr);
        first->AddChild(firstChild);
        auto* second = new Widget(2, nullptr, kind);
        auto* third = new Widget(3, nullptr);
        root.AddChild(first);
        root.AddChild(second);
        root.AddChild(third);
        // The first sibling and its child start captured, as does the third sibling, so the press
        // must clear capture both before and after the reporter.
        first->SetCapturedTree(true);
        third->SetCaptured(true);

        ASSERT_NE(root.DispatchKeyDown(), nullptr);
        EXPECT_TRUE(root.IsCaptured()) << kind;
        EXPECT_FALSE(first->IsCaptured()) << kind;
        EXPECT_FALSE(firstChild->IsCaptured()) << kind;
        EXPECT_FALSE(third->IsCaptured()) << kind;  // input walks clear the later siblings too
    }
}

TEST(GuiObjectTest, UpdateClearsOnlyTheSiblingsBeforeTheReporter) {
    // DispatchUpdate clears capture unlike the input walks: only siblings before the reporter lose
    // it.
    VC_GUI_OBJECT root(0);
    auto* before = new Widget(1, nullptr);
    auto* reporter = new Widget(2, nullptr, GUI_EVENT_PRESS);
    auto* after = new Widget(3, nullptr);
    root.AddChild(before);
    root.AddChild(reporter);
    root.AddChild(after);
    before->SetCaptured(true);
    after->SetCaptured(true);
    ASSERT_NE(root.DispatchUpdate(), nullptr);
    EXPECT_FALSE(before->IsCaptured());
    EXPECT_TRUE(after->IsCaptured());
    EXPECT_TRUE(root.IsCaptured());
}

TEST(GuiObjectTest, PointerMoveStoresTheMousePosition) {
    // The test expects both the child and the root to copy the mouse position set on this input
    // into their pointer.
    VCInput input;
    input.mousePosition = VS_POINTi(321, 123);
    VC_GUI_OBJECT root(0);
    auto* child = new VC_GUI_OBJECT(1);
    root.AddChild(child);
    root.DispatchPointerMove();
    EXPECT_FLOAT_EQ(child->GetPointer().x, 321.0f);
    EXPECT_FLOAT_EQ(root.GetPointer().y, 123.0f);
}

TEST(GuiObjectTest, InvisibleWidgetsStillTakeInputButAreNotDrawn) {
    Log log;
    Widget root(0, &log);
    auto* hidden = new Widget(1, &log, GUI_EVENT_CLICK);
    auto* hiddenChild = new Widget(2, &log);
    hidden->AddChild(hiddenChild);
    root.AddChild(hidden);
    root.AddChild(new Widget(3, &log));
    // Hiding the parent also hides its child.
    hidden->SetVisible(false);
    EXPECT_FALSE(hiddenChild->IsVisible());

    root.DrawTree();
    // DrawTree skips the whole hidden subtree, yet the key up below still returns the hidden
    // widget's click.
    EXPECT_EQ(log, (Log{"0:draw", "3:draw"}));
    log.clear();
    hiddenChild->Draw();  // a widget drawn on its own still respects its flag
    EXPECT_TRUE(log.empty());
    ASSERT_NE(root.DispatchKeyUp(), nullptr);
}

TEST(GuiObjectTest, FindByIdIsDepthFirstAndNeverComparesTheStart) {
    // Id 9 occurs twice: under a and directly under the root.
    VC_GUI_OBJECT root(7);
    auto* a = new VC_GUI_OBJECT(1);
    auto* aDeep = new VC_GUI_OBJECT(9);
    auto* b = new VC_GUI_OBJECT(9);
    a->AddChild(aDeep);
    root.AddChild(a);
    root.AddChild(b);
    // Depth first finds a's child before the later sibling b with the same id, and the root's own
    // id 7 is never matched.
    EXPECT_EQ(root.FindById(9), aDeep);
    EXPECT_EQ(root.FindById(7), nullptr);
    EXPECT_EQ(root.FindById(1), a);
    EXPECT_EQ(root.FindById(4), nullptr);
    EXPECT_EQ(a->FindById(9), aDeep);
}

TEST(GuiObjectTest, AlphaReachesChildrenBeforeTheParentAndWaitsForRestore) {
    Log log;
    Widget root(0, &log);
    auto* child = new Widget(1, &log);
    root.AddChild(child);

    root.SetAlphaTree(0.5f);  // nothing built yet: stored
    EXPECT_EQ(log, (Log{"1:stored", "0:stored"}));
    EXPECT_FLOAT_EQ(child->GetAlpha(), 0.5f);

    log.clear();
    root.RestoreTree();  // parents first; each applies what it stored
    // Each widget restores and then applies its stored 0.5 before the next widget is restored.
    EXPECT_EQ(log, (Log{"0:restore", "0:alpha5", "1:restore", "1:alpha5"}));

    log.clear();
    root.SetAlphaTree(0.3f);
    // Once built, SetAlphaTree still runs children first, now applying the value.
    EXPECT_EQ(log, (Log{"1:alpha3", "0:alpha3"}));

    log.clear();
    root.ReleaseTree();
    // Release runs parents first, the reverse of the alpha order.
    EXPECT_EQ(log, (Log{"0:release", "1:release"}));
}

// With no alpha set, RestoreTree must not call SetAlpha at all.
TEST(GuiObjectTest, RestoreLeavesAlphaAloneWhenNoneWasSet) {
    Log log;
    Widget root(0, &log);
    root.RestoreTree();
    EXPECT_EQ(log, (Log{"0:restore"}));
}

// A child reading its parent chain while it is destroyed: the parent's transform must still live.
class ChainReader : public VC_GUI_OBJECT {
public:
    using VC_GUI_OBJECT::VC_GUI_OBJECT;
    // Composing the world transform reads up the parent chain, so the root's transform must still
    // exist while its children are deleted.
    ~ChainReader() override {
        VS_TRANSFORM3 world;
        GetTransform()->ComposeWorld(world);
        // Parent at x 40 plus child at x 2 gives the 42 checked below, which only comes out if the
        // parent position was still readable.
        lastX = world.position.x;
    }
    // Static so the value outlives the object.
    static inline float lastX = 0.0f;
};

// Callback target with no effect; the test only checks ownership.
int32_t Nothing(void*) { return 0; }

TEST(GuiObjectTest, DestructionDeletesChildrenBeforeTheTransformAndOwnsClosures) {
    auto root = std::make_unique<VC_GUI_OBJECT>(0);
    root->SetPosition(40, 0, 0);
    auto* child = new ChainReader(1);
    child->SetPosition(2, 0, 0);
    root->AddChild(child);
    // Each callback created here is handed to the widget, which deletes it on destruction.
    root->SetEnterCallback(VCCallback::Create(&Nothing));
    root->SetLeaveCallback(VCCallback::Create(&Nothing));
    root->SetPressCallback(VCCallback::Create(&Nothing));
    root->SetClickCallback(VCCallback::Create(&Nothing));
    root->SetClickCallback(VCCallback::Create(&Nothing));  // the replaced one is deleted
    root.reset();  // leaks or a freed parent transform show under the sanitizers
    EXPECT_FLOAT_EQ(ChainReader::lastX, 42.0f);
}

}  // namespace
