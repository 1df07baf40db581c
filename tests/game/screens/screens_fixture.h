#pragma once
// The game started on the shipped data with scratch user folders, for the screens' tests: frame
// stepping of the window manager and clicks on a visible window's controls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "../game_fixture.h"
#include "gui/windows/WindowManager.h"
#include "screens/WindowFactory.h"

namespace screenstest {

constexpr const char* kStartPackages[] = {"", "data", "data/share/main/other", "data/share/image/gui",
                                          "data/share/image/title"};

class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (userData.Path() / "data").c_str(), 1);
        RegisterGameWindowTypes();
    }
    ~ScreensFixture() override { Stop(); }

    void Start(bool defaultPlayer) {
        repository.SetDataFolder(std::string(SOLITAIRE_RESOURCES_DIR) + "/");
        repository.SetName(VCResourceRepository::kDefaultArchivePassword);
        previousRepository = AppRepository;
        AppRepository = &repository;
        AppInput = &input;
        for (const char* package : kStartPackages) repository.Mount(package);
        ASSERT_TRUE(gcGameGlobals::Init(gcGameGlobals::kSettingsName));
        started = true;
        ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
        gcGameGlobals::GetEdition().SetBool("default_player", defaultPlayer);
        game = gcGameGlobals::GetGame();
        ASSERT_TRUE(game->Init()) << game->GetLoadFailure();
    }
    void Stop() {
        if (!started) return;
        gcGameGlobals::UnloadResourceList();
        gcGameGlobals::Shutdown();
        for (const char* package : kStartPackages) repository.Unmount(package);
        AppRepository = previousRepository;
        AppInput = nullptr;
        FrameDeltaSeconds = 0.0f;
        started = false;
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

    gametest::ScratchFolder userData;
    VCResourceRepository repository;
    VCResourceRepository* previousRepository = nullptr;
    VCInput input;
    gcGame* game = nullptr;
    bool started = false;
};

}  // namespace screenstest
