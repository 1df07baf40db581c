#pragma once
// The shipped game on a real (hidden) OpenGL surface, driven through the message pump and the
// game's hooks: clicks at screen positions, the drawn screen read back and kept as a PNG under
// the build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include <SDL2/SDL.h>

#define STB_IMAGE_WRITE_STATIC  // private copy: other test files may carry their own
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "../game_fixture.h"
#include "app/GameEntry.h"
#include "core/Callback.h"
#include "platform/EventSource.h"
#include "platform/GlDevice.h"
#include "render/RenderDevice.h"
#include "screens_fixture.h"

namespace screenstest {

struct Pixel {
    int r = 0, g = 0, b = 0;
    int Saturation() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

class GlScreensFixture : public ScreensFixture {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override {
        ScreensFixture::SetUp();
        auto gl = VNT::VCGlDevice::CreateHidden(kWidth, kHeight);
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        gl_ = gl.get();
        ASSERT_EQ(device.Init(std::move(gl), 0.1f, 0.0f), 1);
        device.SetClearColor(0xff000000u);
        VCCallback::Replace(HookKeyDown, &GameHookKeyDown);
        VCCallback::Replace(HookKeyUp, &GameHookKeyUp);
        VCCallback::Replace(HookMouseMove, &GameHookMouseMove);
        GameStage = 1;
    }
    void TearDown() override {
        Stop();  // the textures go back while the device lives
        GameStage = 0;
        VCCallback::Destroy(HookKeyDown);
        VCCallback::Destroy(HookKeyUp);
        VCCallback::Destroy(HookMouseMove);
    }

    // One frame of input through the message pump and the game's hooks.
    void Pump(std::initializer_list<SDL_Event> events) {
        input.BeginFrame();
        VCQueuedEventSource source;
        for (const SDL_Event& e : events) source.Push(e);
        VIEventSource* previous = SetEventSource(&source);
        VCInput::PumpMessages(&input, nullptr);
        SetEventSource(previous);
    }
    // Move, press and release at the point, then frames enough for any show or hide to end.
    void ClickAt(VS_POINTi at, int framesAfter = 40) {
        Pump({VCQueuedEventSource::Motion(at.x, at.y)});
        Frames(2);
        Pump({VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, at.x, at.y)});
        Frames(1);
        Pump({VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, at.x, at.y)});
        Frames(framesAfter);
    }

    // Draws the game's windows and reads the whole surface back.
    void DrawScreen() {
        ASSERT_EQ(device.BeginFrame(), 1);
        game->Draw();
        device.Flush();
        gl_->Finish();
        pixels = gl_->ReadPixels(0, 0, kWidth, kHeight);
        device.EndFrame();
    }
    Pixel At(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2]};
    }
    // Writes the last drawn screen to build/art/screens/<name>.
    void SaveScreen(const char* name) const {
        const std::filesystem::path folder = std::filesystem::path(SOLITAIRE_BUILD_DIR) / "art" / "screens";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        EXPECT_NE(stbi_write_png((folder / name).c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4), 0) << name;
    }

    VCRenderDevice device;
    VNT::VCGlDevice* gl_ = nullptr;
    std::vector<uint8_t> pixels;
};

}  // namespace screenstest
