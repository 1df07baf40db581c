// A real offscreen window that the window manager resized: the picture is fitted into the
// drawable with bars, and a click on the pixel where a widget is drawn must reach that widget.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include <SDL2/SDL.h>

#include "core/Input.h"
#include "core/PlatformWindow.h"
#include "gui/widget_fixture.h"
#include "gui/widgets/Button.h"
#include "platform/EventSource.h"
#include "platform/GlDevice.h"

namespace {

using VNT::VC_GUI_BUTTON5;

// One window size to run the click test at; what names the case.
struct SurfaceCase {
    const char* what;
    int width, height;
};

// Lets gtest print the case's name instead of the raw bytes of the struct.
void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.what; }

class RealWindowClick : public ::testing::TestWithParam<SurfaceCase> {
protected:
    void SetUp() override {
        folder = widgettest::WidgetEnvironment::ScratchFolder("letterbox-click");
        std::filesystem::remove_all(folder);
        // The scratch folder is emptied and recreated so that files left by an earlier run cannot
        // be served.
        std::filesystem::create_directories(folder);
        widgettest::WriteStrip(folder / "button.tga", 5, 20, 20);

        ASSERT_EQ(window.Create("Letterbox click"), 1);
        auto gl = VNT::VCGlDevice::Create(window.GetHandle());
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        // The raw pointer is kept before ownership moves into the device, because it is needed
        // later for Finish and ReadPixels.
        gl_ = gl.get();
        ASSERT_EQ(device.Init(std::move(gl), 0.1f, 0.0f), 1);
        device.SetClearColor(0xff000000u);
        widgettest::ServeFolder(repository, device, folder);
        previousRepository = AppRepository;
        // The global repository is saved and pointed at the scratch folder's repository; TearDown
        // puts the saved one back.
        AppRepository = &repository;

        button = new VC_GUI_BUTTON5(7, "button.tga");
        button->SetPosition(100, 650, 0);  // near the bottom, where a shortened window moves it most
        root.AddChild(button);
        // RestoreTree loads the button's texture through AppRepository, so it must come after the
        // repository is switched.
        root.RestoreTree();
    }
    void TearDown() override {
        // The tree is released before the previous repository comes back, so the resources go back
        // to the repository that gave them.
        root.ReleaseTree();
        AppRepository = previousRepository;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // One frame of events through the message pump, with the window seeing them too.
    void Pump(std::initializer_list<SDL_Event> events) {
        // BeginFrame starts a fresh frame of input before the queued events are pumped.
        input.BeginFrame();
        VCQueuedEventSource source;
        for (const SDL_Event& e : events) source.Push(e);
        VIEventSource* previous = SetEventSource(&source);
        VCInput::PumpMessages(&input, &window);
        // The previous event source is restored so that later code reads from it and not from the
        // local queue, which goes out of scope.
        SetEventSource(previous);
    }

    // The centre of the pixels drawn in the button's first frame colour; false when none are.
    bool FindDrawnButton(int surfaceWidth, int surfaceHeight, int& x, int& y) {
        // If no frame can begin there are no pixels to read, and the search reports nothing found.
        if (device.BeginFrame() != 1) return false;
        root.DrawTree();
        device.Flush();
        // Finish waits for drawing to complete before the pixels are read back.
        gl_->Finish();
        const std::vector<uint8_t> pixels = gl_->ReadPixels(0, 0, surfaceWidth, surfaceHeight);
        device.EndFrame();
        const uint32_t want = widgettest::FrameColour(0);
        // The bounding box starts inverted, so right stays at -1 when no pixel matches.
        int left = surfaceWidth, right = -1, top = surfaceHeight, bottom = -1;
        for (int py = 0; py < surfaceHeight; ++py) {
            for (int px = 0; px < surfaceWidth; ++px) {
                const uint8_t* p = &pixels[(size_t(py) * surfaceWidth + px) * 4];
                // Each channel may differ by up to 3. Byte 0 is compared with bits 16..23 of the
                // wanted colour, byte 1 with bits 8..15 and byte 2 with bits 0..7.
                if (std::abs(p[0] - int(want >> 16 & 0xff)) > 3 || std::abs(p[1] - int(want >> 8 & 0xff)) > 3 ||
                    std::abs(p[2] - int(want & 0xff)) > 3)
                    continue;
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
        }
        if (right < 0) return false;
        // The centre is the integer midpoint of the matching pixels' bounding box.
        x = (left + right) / 2;
        y = (top + bottom) / 2;
        return true;
    }

    // A null event maps to -1, so a missing event fails the comparison with a readable value.
    static int32_t Kind(VS_GUI_EVENT* e) { return e ? e->kind : -1; }

    std::filesystem::path folder;
    VCPlatformWindow window;
    VCRenderDevice device;
    VNT::VCGlDevice* gl_ = nullptr;
    VCResourceRepository repository;
    VCResourceRepository* previousRepository = nullptr;
    VCInput input;
    VNT::VC_GUI_OBJECT root{0};
    VC_GUI_BUTTON5* button = nullptr;
};

TEST_P(RealWindowClick, ClickOnTheDrawnWidgetReachesIt) {
    const SurfaceCase& c = GetParam();
    SDL_SetWindowSize(window.GetHandle(), c.width, c.height);
    // The empty pump lets the window process its resize events, after which the drawable must have
    // exactly the requested size.
    Pump({});  // the window system's resize events
    ASSERT_EQ(window.GetDrawableSize(), VS_POINTi(c.width, c.height));

    int x = 0, y = 0;
    ASSERT_TRUE(FindDrawnButton(c.width, c.height, x, y)) << "the button is drawn somewhere";

    // The pointer is moved to the pixel where the button was seen. Pointer-move dispatch must then
    // place the button under the pointer, and a failure shows the design coordinate the pixel
    // mapped to.
    Pump({VCQueuedEventSource::Motion(x, y)});
    root.DispatchPointerMove();
    EXPECT_TRUE(button->IsPointerInside()) << "pixel (" << x << ", " << y << ") reads as design ("
                                           << input.mousePosition.x << ", " << input.mousePosition.y << ")";
    // A press and a release on the same pixel must give PRESS and then CLICK.
    Pump({VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, x, y)});
    EXPECT_EQ(Kind(root.DispatchKeyDown()), GUI_EVENT_PRESS);
    Pump({VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, x, y)});
    EXPECT_EQ(Kind(root.DispatchKeyUp()), GUI_EVENT_CLICK);
}

// The design size plus three sizes that need bars. The lambda turns each case's what into the
// test-name suffix.
INSTANTIATE_TEST_SUITE_P(Surfaces, RealWindowClick,
                         ::testing::Values(SurfaceCase{"design_size", 1024, 768},
                                           SurfaceCase{"shortened_by_a_laptop_screen", 1024, 703},
                                           SurfaceCase{"narrowed_by_a_tiling_desktop", 700, 768},
                                           SurfaceCase{"halved", 512, 384}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
