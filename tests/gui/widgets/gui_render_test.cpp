// One widget tree drawn through the real OpenGL device (headless) and read back.
#include <gtest/gtest.h>

#include "core/Application.h"
#include "gui/widget_fixture.h"
#include "gui/widgets/GuiRoot.h"
#include "platform/GlDevice.h"

namespace {

using widgettest::FrameColour;
using widgettest::Xml;

// Colour channels as read back, 0 to 255 each.
struct Rgb {
    int r, g, b;
};

class GuiRenderTest : public ::testing::Test {
protected:
    // A fresh scratch folder gets a 40 by 40 texture filled with 0xffff0000, which FromArgb reads
    // as red, plus a button strip and a font.
    void SetUp() override {
        folder = widgettest::WidgetEnvironment::ScratchFolder("render");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        widgettest::WriteTga(folder / "red.tga", 40, 40, [](int, int) { return 0xffff0000u; });
        widgettest::WriteStrip(folder / "button.tga", 5, 40, 40);
        widgettest::WriteFont(folder / "font.xml", folder / "font.tga");

        // Hidden 1024 by 768 context; SetUp stops the test when none can be made.
        auto gl = VNT::VCGlDevice::CreateHidden(1024, 768);
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        gl_ = gl.get();
        ASSERT_EQ(device.Init(std::move(gl), 0.1f, 0.0f), 1);
        device.SetClearColor(0xff000000u);
        widgettest::ServeFolder(repository, device, folder);
        // The global repository is swapped for one serving the folder and put back in TearDown.
        previous = AppRepository;
        AppRepository = &repository;
    }
    void TearDown() override {
        AppRepository = previous;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Flushes pending drawing before reading one pixel, so the value includes everything drawn so
    // far.
    Rgb At(int x, int y) {
        device.Flush();
        const auto p = gl_->ReadPixels(x, y, 1, 1);
        return {p[0], p[1], p[2]};
    }
    // Splits an ARGB word: 0xffff0000 gives 255, 0, 0.
    static Rgb FromArgb(uint32_t c) { return {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)}; }

    std::filesystem::path folder;
    VCRenderDevice device;
    VNT::VCGlDevice* gl_ = nullptr;
    VCResourceRepository repository;
    VCResourceRepository* previous = nullptr;
};

TEST_F(GuiRenderTest, TreeDrawsByLayersAtItsPlaces) {
    Xml xml(R"(<GUI>
        <IMAGE ID="1" TEXTURE="red.tga" HOT_SPOT="HS_UL"><ANIMATION/>
          <CONTEXT><WLABEL ID="2" FONT="font.xml" FONT_TEXTURE="font.tga" TEXT="1" HOT_SPOT="0"><POSITION>10 10</POSITION></WLABEL></CONTEXT>
        </IMAGE>
        <BUTTON5 ID="3" TEXTURE="button.tga"><POSITION>200 20</POSITION></BUTTON5>
        <BUTTON5 ID="4" TEXTURE="button.tga" ENABLE="0"><POSITION>300 20</POSITION></BUTTON5>
        <BUTTON5 ID="5" TEXTURE="button.tga" VISIBLE="0"><POSITION>400 20</POSITION></BUTTON5>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    // The root sits at (100,100), so every child position below is offset by it.
    root.GetRoot()->GetTransform()->SetPosition(100, 100, 0);
    root.Restore();
    ASSERT_EQ(device.BeginFrame(), 1);
    root.Draw();

    // The image's upper-left hot spot covers 100 to 140, so 139,139 is still red; button 3 at
    // 200,20 plus the offset is centred at 300,120 and, 40 wide, covers 281,101; the hidden button
    // at 500,120 leaves the black clear colour.
    const struct {
        int x, y;
        Rgb colour;
        const char* what;
    } cases[] = {
        {105, 105, {255, 0, 0}, "image"},
        {139, 139, {255, 0, 0}, "image corner"},
        {113, 115, {255, 255, 255}, "label over its image"},
        {300, 120, FromArgb(FrameColour(0)), "button, frame 0"},
        {281, 101, FromArgb(FrameColour(0)), "button edge"},
        {400, 120, FromArgb(FrameColour(4)), "disabled button, frame 4"},
        {500, 120, {0, 0, 0}, "hidden button"},
        {95, 95, {0, 0, 0}, "outside"},
    };
    for (const auto& c : cases) {
        const Rgb got = At(c.x, c.y);
        // A tolerance of 2 per channel allows for rounding in the read-back.
        EXPECT_NEAR(got.r, c.colour.r, 2) << c.what;
        EXPECT_NEAR(got.g, c.colour.g, 2) << c.what;
        EXPECT_NEAR(got.b, c.colour.b, 2) << c.what;
    }
    device.EndFrame();
}

}  // namespace
