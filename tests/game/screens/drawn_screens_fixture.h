#pragma once
// The shipped game on a real (hidden) OpenGL surface, driven through the message pump and the
// game's own hooks: clicks and drags at screen points, the drawn screen read back and kept as an
// image in the build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#define STB_IMAGE_WRITE_STATIC  // private copy: other test files may carry their own
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "../game_fixture.h"
#include "../pumped_input.h"
#include "app/GameEntry.h"
#include "core/Callback.h"
#include "core/StringUtils.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "platform/EventSource.h"
#include "platform/GlDevice.h"
#include "render/RenderDevice.h"
#include "screens_fixture.h"
#include "support/widget_centre.h"

namespace screenstest {

struct Pixel {
    int r = 0, g = 0, b = 0;
    int Saturation() const { return std::max({r, g, b}) - std::min({r, g, b}); }
    int Brightness() const { return (r + g + b) / 3; }
    bool operator==(const Pixel&) const = default;
};

class DrawnScreensFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        auto gl = VNT::VCGlDevice::CreateHidden(1024, 768);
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

    // Writes the players file (when given), starts the game and shows the main menu.
    void StartWithProfile(const char* profile, const std::function<void(VNT::gPlist&)>& edit = nullptr) {
        if (profile) gametest::WriteText(userData.Path() / "data/Tarnwel/Solitaire/players.xml", profile);
        Start(true, edit);
        game->ActivateMenuWindows();
        ShowTitle();
    }

    // One frame of input through the message pump and the game's hooks.
    void Pump(std::initializer_list<SDL_Event> events) { gametest::PumpEvents(input, events); }
    void MoveTo(VS_POINTi at) { Pump({VCQueuedEventSource::Motion(at.x, at.y)}); }
    void Press(VS_POINTi at) { Pump({VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, at.x, at.y)}); }
    void Release(VS_POINTi at) { Pump({VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, at.x, at.y)}); }
    void ClickAt(VS_POINTi at) {
        MoveTo(at);
        Frames(2);
        Press(at);
        Frames(1);
        Release(at);
        Frames(40);
    }

    // The centre of the widget's box on the design screen, as the pointer's hit test maps it.
    static bool WidgetCentre(const VNT::VC_GUI_OBJECT* widget, VS_POINTi& at) {
        int x = 0, y = 0;
        if (!testsupport::WidgetCentre(widget, 1024, 768, x, y)) return false;
        at = VS_POINTi{int32_t(x), int32_t(y)};
        return true;
    }
    // Where a visible window's control is on the screen; the test fails when it is nowhere.
    VS_POINTi ControlAt(const char* window, int32_t id) {
        VS_POINTi at{-1, -1};
        VCWindow* found = Windows().FindVisible(window);
        EXPECT_NE(found, nullptr) << window;
        if (!found) return at;
        VNT::VC_GUI_OBJECT* control = found->GetGui()->FindById(id);
        EXPECT_NE(control, nullptr) << window << " has no control " << id;
        EXPECT_TRUE(WidgetCentre(control, at)) << "control " << id << " of " << window << " is nowhere on screen";
        return at;
    }
    void ClickControl(const char* window, int32_t id) { ClickAt(ControlAt(window, id)); }
    // Types the text character by character: each key goes down with the character it types and
    // comes up again. Characters off the US keys are typed on the A key of another layout.
    void Type(const std::string& utf8) {
        const std::u16string text = Utf8ToUtf16(utf8);
        for (size_t i = 0; i < text.size();) {
            const size_t units = (text[i] >= 0xD800 && text[i] <= 0xDBFF) ? 2 : 1;
            const std::string character = Utf16ToUtf8(text.substr(i, units));
            i += units;
            const char16_t c = character.size() == 1 ? char16_t(character[0]) : u'a';
            const bool upper = c >= u'A' && c <= u'Z';
            const SDL_Keycode key = upper ? SDL_Keycode(c - u'A' + u'a') : SDL_Keycode(c);
            const uint16_t mod = upper ? KMOD_LSHIFT : KMOD_NONE;
            Pump({VCQueuedEventSource::KeyDown(key, mod, false, SDL_SCANCODE_A),
                  VCQueuedEventSource::Text(character.c_str())});
            Pump({VCQueuedEventSource::KeyUp(key, mod, SDL_SCANCODE_A)});
            Frames(1);
        }
    }
    void PressKey(SDL_Keycode key) {
        Pump({VCQueuedEventSource::KeyDown(key)});
        Pump({VCQueuedEventSource::KeyUp(key)});
        Frames(1);
    }

    // Draws the game's windows and reads the whole surface back.
    void DrawScreen() {
        ASSERT_EQ(device.BeginFrame(), 1);
        game->Draw();
        device.Flush();
        gl_->Finish();
        pixels = gl_->ReadPixels(0, 0, 1024, 768);
        device.EndFrame();
    }
    Pixel At(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * 1024 + size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2]};
    }
    void SaveScreen(const char* name) const {
        const std::filesystem::path folder = std::filesystem::path(SOLITAIRE_BUILD_DIR) / "art" / "screens";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        EXPECT_NE(stbi_write_png((folder / name).c_str(), 1024, 768, 4, pixels.data(), 1024 * 4), 0) << name;
    }

    VCRenderDevice device;
    VNT::VCGlDevice* gl_ = nullptr;
    std::vector<uint8_t> pixels;
};

}  // namespace screenstest
