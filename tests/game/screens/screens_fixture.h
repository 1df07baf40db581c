#pragma once
// The game started on the shipped data with scratch user folders, for the screens' tests: frame
// stepping of the window manager and clicks on a visible window's controls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../shipped_game_fixture.h"
#include "app/Game.h"
#include "app/GameGlobals.h"
#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "gui/windows/WindowManager.h"
#include "screens/WindowFactory.h"

namespace screenstest {

class ScreensFixture : public gametest::ShippedGameFixture {
protected:
    void SetUp() override {
        ShippedGameFixture::SetUp();
        RegisterGameWindowTypes();
    }

    // edit changes the edition further before the game loads.
    void Start(bool defaultPlayer, const std::function<void(VNT::gPlist&)>& edit = nullptr) {
        ShippedGameFixture::Start([defaultPlayer, &edit](VNT::gPlist& edition) {
            if (edit) edit(edition);
            edition.SetBool("default_player", defaultPlayer);
        });
    }
    VCWindowManager& Windows() { return *gcGameGlobals::GetWindowManager(); }
    bool Visible(const char* name) {
        VCWindow* window = Windows().FindVisible(name);
        return window && !window->IsHiding();
    }
    void Frames(int count = 30) {
        for (int i = 0; i < count; ++i) {
            FrameDeltaSeconds = 0.05f;
            Windows().Update();
        }
        FrameDeltaSeconds = 0.0f;
    }
    void ShowTitle() {
        game->ShowTitle(false);
        Frames();
    }
    void Click(const char* window, int32_t id) {
        VCWindow* found = Windows().FindVisible(window);
        ASSERT_NE(found, nullptr) << window;
        found->OnControlClick(id);
        Frames();
    }
};

}  // namespace screenstest
