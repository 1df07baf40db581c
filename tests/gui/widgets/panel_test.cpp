/*
 * Tests the plain panel and the nine-slice panel. A plain panel is a textured quad with a hit
 * area, sized from its texture at the first restore and centred on its position. When pressed and
 * moved, a movable panel follows the pointer and fires its drag callback, and a release over it
 * gives a click. The nine-slice panel lays out corner, edge and centre pieces around its origin,
 * each with its own texture address mode. The last test renders one on a real OpenGL device to
 * check that the centre texture repeats.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Callback.h"
#include "gui/input_widget_fixture.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/HitArea.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/Panel9.h"
#include "gui/widgets/PanelAndInputBuilders.h"
#include "platform/GlDevice.h"
#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"

namespace {

using VNT::VC_GUI_PANEL;
using VNT::VC_GUI_PANEL9;
using widgettest::Xml;

using inputwidgets::gFired;
using inputwidgets::Record;

class PanelTest : public ::testing::Test {
protected:
    PanelTest() : env("panel") { RegisterPanelAndInputWidgets(); }

    // Pointer move, press or release through the root, as a window feeds it.
    VS_GUI_EVENT* Move(int x, int y) {
        env.Mouse(x, y);
        return root->DispatchPointerMove();
    }
    VS_GUI_EVENT* Down() {
        env.Press();
        return root->DispatchKeyDown();
    }
    VS_GUI_EVENT* Up() {
        env.Release();
        return root->DispatchKeyUp();
    }

    inputwidgets::Environment env;
    std::unique_ptr<VNT::VC_GUI_OBJECT> root = std::make_unique<VNT::VC_GUI_OBJECT>(0);
};

TEST_F(PanelTest, TakesTextureSizeAtFirstRestoreThenFollowsSetSize) {
    Xml xml(R"(<PANEL ID="3" TEXTURE="panel.tga"><SIZE>200 100</SIZE></PANEL>)");
    auto* panel = static_cast<VC_GUI_PANEL*>(CreateWidgetFromXml(xml.Root()));
    ASSERT_NE(panel, nullptr);
    root->AddChild(panel);
    root->RestoreTree();
    // The SIZE element is not used at the first restore: the panel takes the 60 × 20 size of its
    // texture.
    EXPECT_EQ(panel->GetWidth(), 60.0f);
    EXPECT_EQ(panel->GetQuad()->GetHeight(), 20.0f);
    EXPECT_EQ(env.Uses("panel.tga"), 1);

    panel->SetSize(80, 40);
    EXPECT_EQ(panel->GetQuad()->GetWidth(), 80.0f);
    // The quad and hit area resize together, and the pivot moves to half the new 80 width.
    EXPECT_EQ(panel->GetHitArea()->GetHeight(), 40.0f);
    // Still centred on its position.
    EXPECT_EQ(panel->GetTransform()->pivot.x, 40.0f);

    root->ReleaseTree();
    EXPECT_EQ(env.Uses("panel.tga"), 0);
}

TEST_F(PanelTest, DragFollowsPointerOnlyWhenMovable) {
    for (bool movable : {true, false}) {
        SCOPED_TRACE(movable ? "movable" : "fixed");
        // Replacing the root takes the previous pass's panel out of dispatch.
        root = std::make_unique<VNT::VC_GUI_OBJECT>(0);
        auto* panel = new VC_GUI_PANEL(4, "panel.tga");
        panel->SetMovable(movable);
        gFired.clear();
        panel->SetDragCallback(VCCallback::Create(&Record, "drag"));
        root->AddChild(panel);
        root->RestoreTree();
        panel->SetPosition(100, 100, 0);

        ASSERT_NE(Move(105, 102), nullptr);
        EXPECT_EQ(panel->GetEvent().kind, GUI_EVENT_ENTER);
        ASSERT_NE(Down(), nullptr);
        EXPECT_EQ(panel->GetEvent().kind, GUI_EVENT_PRESS);
        // A press sets the dragging state even on a fixed panel; only the movement and callbacks
        // differ.
        EXPECT_TRUE(panel->IsDragging());

        for (int step = 1; step <= 3; ++step) {
            VS_GUI_EVENT* e = Move(105 + 10 * step, 102);
            if (movable) {
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e->kind, GUI_EVENT_DRAG);
            }
        }
        // Three 10-pixel steps move a movable panel from 100 to 130. Each step fires the drag
        // callback with the panel, three in all, while the fixed panel fires none.
        EXPECT_EQ(panel->GetTransform()->position.x, movable ? 130.0f : 100.0f);
        EXPECT_EQ(panel->GetTransform()->position.y, 100.0f);
        EXPECT_EQ(gFired, std::vector<void*>(movable ? 3 : 0, panel));

        // Back over the panel (the fixed one is 60 wide around x 100), then release.
        Move(110, 102);
        VS_GUI_EVENT* e = Up();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, GUI_EVENT_CLICK);
        EXPECT_FALSE(panel->IsDragging());
        root->ReleaseTree();
    }
}

TEST_F(PanelTest, ReleaseAfterFastMoveOffPanelEndsDragWithoutClick) {
    auto* panel = new VC_GUI_PANEL(4, "panel.tga");
    gFired.clear();
    panel->SetClickCallback(VCCallback::Create(&Record, "click"));
    root->AddChild(panel);
    root->RestoreTree();
    panel->SetPosition(100, 100, 0);
    Move(100, 100);
    Down();
    // One big jump: the hover test sees the pointer outside before the panel follows it.
    Move(400, 300);
    EXPECT_FALSE(panel->IsHovered());
    // The panel still moved by the pointer's full 300-pixel jump, from 100 to 400.
    EXPECT_EQ(panel->GetTransform()->position.x, 400.0f);

    // A release off the panel gives no event and no click callback, yet it ends the drag.
    EXPECT_EQ(Up(), nullptr);
    EXPECT_TRUE(gFired.empty());
    EXPECT_FALSE(panel->IsDragging());
    Move(500, 500);
    EXPECT_EQ(panel->GetTransform()->position.x, 400.0f) << "the panel must not stay stuck to the pointer";
}

TEST_F(PanelTest, NineSliceLayoutCentresPiecesAroundOrigin) {
    Xml xml(R"(<PANEL9 ID="9" TX_1_1="piece.tga" TX_1_2="piece.tga" TX_1_3="piece.tga" TX_2_1="piece.tga"
                TX_2_2="piece.tga" TX_2_3="piece.tga" TX_3_1="piece.tga" TX_3_2="piece.tga" TX_3_3="piece.tga">
                <SIZE>100 60</SIZE></PANEL9>)");
    auto* panel = static_cast<VC_GUI_PANEL9*>(CreateWidgetFromXml(xml.Root()));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsMovable());
    root->AddChild(panel);
    root->RestoreTree();
    panel->SetPosition(0, 0, 0);
    EXPECT_EQ(env.Uses("piece.tga"), 9);

    // Centre of each piece in the widget's frame.
    const auto centre = [&](int i) {
        // A piece's centre is its position less its pivot plus half its size, in the widget's
        // frame.
        VCTexturedQuad* q = panel->GetPiece(i);
        return VS_POINTf(q->transform->position.x - q->transform->pivot.x + q->GetWidth() / 2,
                         q->transform->position.y - q->transform->pivot.y + q->GetHeight() / 2);
    };
    // In the 100 × 60 box with 10-pixel corners, the edges stretch to 80 between the corners and
    // the centre takes 80 × 40. Corner centres therefore sit 5 inside each side: ±45 across and
    // ±25 down.
    const struct {
        int piece;
        float x, y, w, h;
    } cases[] = {
        {0, -45, -25, 10, 10}, {1, 0, -25, 80, 10},  {2, 45, -25, 10, 10}, {3, -45, 0, 10, 40}, {4, 0, 0, 80, 40},
        {5, 45, 0, 10, 40},    {6, -45, 25, 10, 10}, {7, 0, 25, 80, 10},   {8, 45, 25, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_FLOAT_EQ(centre(c.piece).x, c.x);
        EXPECT_FLOAT_EQ(centre(c.piece).y, c.y);
        EXPECT_EQ(panel->GetPiece(c.piece)->GetWidth(), c.w);
        EXPECT_EQ(panel->GetPiece(c.piece)->GetHeight(), c.h);
    }
    // Corners clamp, top and bottom repeat across, sides down, the centre both ways.
    const uint32_t address[9] = {0, 1, 0, 2, 3, 2, 0, 1, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ((panel->GetPiece(i)->state & RS::kAddressMask) >> RS::kAddressShift, address[i]) << i;

    // The hit area covers the whole box around the position.
    panel->SetPosition(300, 200, 0);
    // At (300, 200) the box runs from 250 to 350 across and from 170 to 230 down.
    EXPECT_TRUE(panel->GetHitArea()->Contains(251, 171));
    EXPECT_TRUE(panel->GetHitArea()->Contains(349, 229));
    EXPECT_FALSE(panel->GetHitArea()->Contains(351, 200));

    // A size smaller than two corners is raised to 20 × 20, leaving the centre 0 wide.
    panel->SetSize(5, 5);
    EXPECT_EQ(panel->GetWidth(), 20.0f);
    EXPECT_EQ(panel->GetHeight(), 20.0f);
    EXPECT_EQ(panel->GetPiece(4)->GetWidth(), 0.0f);
}

TEST_F(PanelTest, NineSliceKeepsSizeGivenBeforeBuildAndDragsWhenMovable) {
    std::array<std::string, 9> names;
    names.fill("piece.tga");
    auto* panel = new VC_GUI_PANEL9(2, names);
    // A size set before the first restore survives it, so the centre is 40 less two 10-pixel
    // corners: 20 high.
    panel->SetSize(50, 40);
    panel->SetMovable(true);
    root->AddChild(panel);
    root->RestoreTree();
    EXPECT_EQ(panel->GetWidth(), 50.0f);
    EXPECT_EQ(panel->GetPiece(4)->GetHeight(), 20.0f);
    panel->SetPosition(100, 100, 0);
    Move(100, 100);
    Down();
    ASSERT_NE(Move(120, 110), nullptr);
    EXPECT_EQ(panel->GetEvent().kind, GUI_EVENT_DRAG);
    // The pointer moved 20 right from the press, so the panel moves from 100 to 120.
    EXPECT_EQ(panel->GetTransform()->position.x, 120.0f);
}

// The nine-slice centre on the real OpenGL device: an 8 x 8 checker repeats across an 80 x 40
// centre instead of stretching.
TEST(Panel9RenderTest, CentreRepeatsItsTexture) {
    const auto folder = widgettest::WidgetEnvironment::ScratchFolder("panel9-render");
    // Clears the scratch folder first so the repository finds only the files written here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    widgettest::WriteTga(folder / "edge.tga", 10, 10, [](int, int) { return 0xff00ff00u; });
    // Cells are 4 pixels: the colour flips each time x / 4 + y / 4 changes parity.
    widgettest::WriteTga(folder / "checker.tga", 8, 8,
                         [](int x, int y) { return (x / 4 + y / 4) % 2 ? 0xff0000ffu : 0xffff0000u; });

    auto gl = VNT::VCGlDevice::CreateHidden(1024, 768);
    ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
    // The device takes ownership of the GL object, so a raw pointer is kept for reading pixels
    // back.
    VNT::VCGlDevice* glp = gl.get();
    VCRenderDevice device;
    ASSERT_EQ(device.Init(std::move(gl), 0.1f, 0.0f), 1);
    device.SetClearColor(0xff000000u);
    VCResourceRepository repository;
    repository.SetTextureFactory(device.GetTextureFactory());
    repository.SetDataFolder(folder.string());
    repository.MountMain();
    // The global repository is swapped for one reading the scratch folder and restored after the
    // block.
    VCResourceRepository* previous = AppRepository;
    AppRepository = &repository;
    {
        // The panel lives in this block so it is destroyed before the repository is restored and
        // the folder removed.
        std::array<std::string, 9> names;
        names.fill("edge.tga");
        names[4] = "checker.tga";
        VC_GUI_PANEL9 panel(1, names);
        panel.SetSize(100, 60);
        panel.RestoreTree();
        // Uploads the textures queued by the restore before the frame draws them.
        device.ProcessPendingTextures();
        panel.SetPosition(200, 200, 0);
        ASSERT_EQ(device.BeginFrame(), 1);
        panel.Draw();
        device.Flush();
        const auto at = [&](int x, int y) {
            const auto p = glp->ReadPixels(x, y, 1, 1);
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // The centre spans x 160..240 and y 180..220; the checker's cells are 4 pixels, so a
        // stretched texture would show 40-pixel cells instead.
        const std::array<int, 3> red{255, 0, 0}, blue{0, 0, 255};
        // From (161, 181), every 4 pixels across or down flips the colour. 165 is 1 cell on, 169
        // is 2, 209 is 12, 213 is 13; 185 is 1 cell down; (237, 217) is 19 + 9 cells on; (161,
        // 217) is 9. The pixels at 155 and 245 lie in the 10-wide side pieces, which are green.
        const struct {
            int x, y;
            std::array<int, 3> rgb;
        } cases[] = {
            {161, 181, red},  {165, 181, blue}, {169, 181, red},  {209, 181, red},         {213, 181, blue},
            {161, 185, blue}, {237, 217, red},  {161, 217, blue}, {155, 200, {0, 255, 0}}, {245, 215, {0, 255, 0}},
        };
        for (const auto& c : cases) {
            const auto got = at(c.x, c.y);
            // Allows a difference of 2 per channel.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], c.rgb[size_t(k)], 2) << c.x << "," << c.y;
        }
        device.EndFrame();
        panel.ReleaseTree();
    }
    AppRepository = previous;
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing.
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
