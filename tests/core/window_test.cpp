/*
 * Tests the platform window in three ways: letterbox numbers for a 1024x768 picture on several
 * desktops, the hooks fired by single SDL events fed to HandleEvent, and a real window opened,
 * drawn and closed by VCApplication. Hooks such as HookCloseRequested are process-wide globals, so
 * each test creates its callbacks, counts calls in file-level counters and destroys the callbacks
 * before it ends.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <string>
#include <thread>

#include <SDL2/SDL.h>

#include "core/Application.h"
#include "core/Callback.h"
#include "core/PlatformWindow.h"
#include "platform/EventSource.h"

namespace {

struct LetterboxCase {
    int screenWidth, screenHeight;
    float scale, offsetX, offsetY;
};

// Names each parameter by its desktop size in gtest's output.
void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.screenWidth << "x" << c.screenHeight; }

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, FullscreenScaleAndOffsets) {
    const LetterboxCase& c = GetParam();
    // The expected values fit the smaller of the width and height ratios with the spare room split
    // evenly: on 1920x1080, 1080 / 768 = 1.40625 beats 1920 / 1024 = 1.875, the picture is 1440
    // wide, and (1920 - 1440) / 2 = 240 sits on each side.
    VS_LETTERBOX box = ComputeLetterbox(1024, 768, c.screenWidth, c.screenHeight);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);

    // The window computes the same from the cached desktop size, in fullscreen only.
    VCPlatformWindow window;
    // The window takes the desktop size from these globals, so they must be set before SetMode.
    ScreenWidth = c.screenWidth;
    ScreenHeight = c.screenHeight;
    window.SetMode(1024, 768, true, true);
    EXPECT_FLOAT_EQ(window.GetLetterboxScale(), c.scale);
    EXPECT_FLOAT_EQ(window.GetLetterboxOffsetX(), c.offsetX);
    EXPECT_FLOAT_EQ(window.GetLetterboxOffsetY(), c.offsetY);
    // In windowed mode the letterbox is the identity, scale 1 and no offsets, whatever the
    // desktop.
    window.SetMode(1024, 768, false, true);
    EXPECT_FLOAT_EQ(window.GetLetterboxScale(), 1.0f);
    EXPECT_FLOAT_EQ(window.GetLetterboxOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(window.GetLetterboxOffsetY(), 0.0f);
}

// On 1280x1024, 1280 / 1024 = 1.25 is the smaller ratio, so the 960-high picture leaves (1024 -
// 960) / 2 = 32 above and below.
INSTANTIATE_TEST_SUITE_P(Desktops, Letterbox,
                         ::testing::Values(LetterboxCase{1280, 1024, 1.25f, 0.0f, 32.0f},
                                           LetterboxCase{1024, 768, 1.0f, 0.0f, 0.0f},
                                           LetterboxCase{1920, 1080, 1.40625f, 240.0f, 0.0f},
                                           LetterboxCase{800, 600, 0.78125f, 0.0f, 0.0f}));

int gClose = 0, gGained = 0, gLost = 0;
int32_t CountClose(void*) {
    ++gClose;
    return 1;
}
int32_t CountGained(void*) {
    ++gGained;
    return 1;
}
int32_t CountLost(void*) {
    ++gLost;
    return 1;
}

struct WindowEventCase {
    const char* what;
    SDL_Event event;
    int close, gained, lost;
};

void PrintTo(const WindowEventCase& c, std::ostream* os) { *os << c.what; }

class WindowProcedure : public ::testing::TestWithParam<WindowEventCase> {};

TEST_P(WindowProcedure, FiresHooks) {
    const WindowEventCase& c = GetParam();
    gClose = gGained = gLost = 0;
    // Hooks are installed before the event and destroyed after it, so every case counts from zero.
    HookCloseRequested = VCCallback::Create(&CountClose);
    HookFocusGained = VCCallback::Create(&CountGained);
    HookFocusLost = VCCallback::Create(&CountLost);
    VCPlatformWindow window;
    window.HandleEvent(c.event);
    EXPECT_EQ(gClose, c.close) << c.what;
    EXPECT_EQ(gGained, c.gained) << c.what;
    EXPECT_EQ(gLost, c.lost) << c.what;
    VCCallback::Destroy(HookCloseRequested);
    VCCallback::Destroy(HookFocusGained);
    VCCallback::Destroy(HookFocusLost);
    // Without hooks nothing is fired and nothing breaks.
    window.HandleEvent(c.event);
}

// A system quit counts as a close request; focus gain and loss each fire their hook twice per
// event, for activation and for focus; a move fires nothing.
INSTANTIATE_TEST_SUITE_P(
    Events, WindowProcedure,
    ::testing::Values(
        WindowEventCase{"close request", VCQueuedEventSource::Window(SDL_WINDOWEVENT_CLOSE), 1, 0, 0},
        WindowEventCase{"quit asked by the system", VCQueuedEventSource::Quit(), 1, 0, 0},
        WindowEventCase{"activation and focus", VCQueuedEventSource::Window(SDL_WINDOWEVENT_FOCUS_GAINED), 0, 2, 0},
        WindowEventCase{"deactivation and focus loss", VCQueuedEventSource::Window(SDL_WINDOWEVENT_FOCUS_LOST), 0, 0,
                        2},
        WindowEventCase{"other window events", VCQueuedEventSource::Window(SDL_WINDOWEVENT_MOVED), 0, 0, 0}));

// A real window under the offscreen driver: opened by the application, closed by a close
// request from the window system, the close hook fired exactly once.
VCApplication* gApp = nullptr;
int gCloseCount = 0;
int gAfterLoop = 0;
int gDraws = 0;
int gFake = 0;

// Clears running so that Run returns after the close request.
int32_t CloseStopsLoop(void*) {
    ++gCloseCount;
    gApp->running = false;
    return 1;
}

int32_t AfterLoop(void*) {
    ++gAfterLoop;
    return 1;
}

// On the third draw, pushes a close event carrying AppWindow's ID, since SDL window events name
// the window they belong to.
int32_t RequestCloseOnThirdDraw(void*) {
    if (++gDraws == 3) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = AppWindow->GetWindowId();
        SDL_PushEvent(&e);
    }
    return 1;
}

int32_t InitOk(void*) { return 1; }

TEST(RealWindow, OpensUnderOffscreenAndClosesOnRequest) {
    VCApplication app;
    gApp = &app;
    gCloseCount = gAfterLoop = gDraws = 0;
    VS_RENDER_DEVICE_SLOT render;
    // The device is an address inside gFake that the test never reads; only create and beginFrame
    // are supplied, beginFrame reporting success with 1.
    render.create = [](VCPlatformWindow&) { return reinterpret_cast<VCRenderDevice*>(&gFake); };
    render.beginFrame = [](VCRenderDevice*) { return 1; };
    app.SetRenderDeviceSlot(render);
    app.drawRate = 0;
    app.updateRate = 0;
    HookInit = VCCallback::Create(&InitOk);
    HookCloseRequested = VCCallback::Create(&CloseStopsLoop);
    HookDraw = VCCallback::Create(&RequestCloseOnThirdDraw);
    HookAfterLoop = VCCallback::Create(&AfterLoop);

    // Init returns 1 on success and leaves the window in AppWindow; the title holds non-ASCII
    // bytes that must come back unchanged.
    ASSERT_EQ(app.Init("Window test \xC3\xA9"), 1);
    ASSERT_NE(AppWindow, nullptr);
    SDL_Window* handle = AppWindow->GetHandle();
    ASSERT_NE(handle, nullptr);
    // The window must carry the OpenGL flag and open at 1024x768.
    EXPECT_NE(SDL_GetWindowFlags(handle) & SDL_WINDOW_OPENGL, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(handle), "Window test \xC3\xA9");
    int w = 0, h = 0;
    SDL_GetWindowSize(handle, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);

    // A caption set from another thread is applied by the main thread's pump.
    std::thread([] { AppWindow->SetTitle("From the loader"); }).join();
    EXPECT_STREQ(SDL_GetWindowTitle(handle), "Window test \xC3\xA9");

    // Run draws three frames, the third posting the close; the close hook stops the loop, the
    // after-loop hook runs once, and the pending title has been applied by then.
    app.Run();
    EXPECT_EQ(gCloseCount, 1);
    EXPECT_EQ(gAfterLoop, 1);
    EXPECT_EQ(gDraws, 3);
    EXPECT_STREQ(SDL_GetWindowTitle(handle), "From the loader");
    // The window stays until shutdown.
    EXPECT_EQ(AppWindow->GetHandle(), handle);

    // Shutdown returns 1 and clears AppWindow; the hooks are global, so they are destroyed last.
    EXPECT_EQ(app.Shutdown(), 1);
    EXPECT_EQ(AppWindow, nullptr);
    VCCallback::Destroy(HookInit);
    VCCallback::Destroy(HookCloseRequested);
    VCCallback::Destroy(HookDraw);
    VCCallback::Destroy(HookAfterLoop);
}

}  // namespace
