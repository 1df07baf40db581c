#pragma once
// The game started on the shipped data, headless, with scratch user folders: the globals, the
// resource list and the game object loaded as the loader job loads them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/TrophyManager.h"
#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "game_fixture.h"
#include "screens/WindowFactory.h"

namespace gametest {

class ShippedGameFixture : public ::testing::Test {
protected:
    static constexpr const char* kStartPackages[] = {"", "data", "data/share/main/other", "data/share/image/gui",
                                                     "data/share/image/title"};

    void SetUp() override { setenv("XDG_DATA_HOME", (userData.Path() / "data").c_str(), 1); }
    ~ShippedGameFixture() override { Stop(); }

    // Starts the globals on the shipped data; edit changes the edition before the game loads.
    void Start(const std::function<void(VNT::gPlist&)>& edit = nullptr) {
        repository.SetDataFolder(dataFolder);
        repository.SetName(VCResourceRepository::kDefaultArchivePassword);
        previousRepository = AppRepository;
        AppRepository = &repository;
        AppInput = &input;
        for (const char* package : kStartPackages) repository.Mount(package);
        RegisterGameWindowTypes();  // as the game entry does before anything is loaded
        ASSERT_TRUE(gcGameGlobals::Init(gcGameGlobals::kSettingsName));
        started = true;
        ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
        if (edit) edit(gcGameGlobals::GetEdition());
        game = gcGameGlobals::GetGame();
        ASSERT_TRUE(game->Init()) << game->GetLoadFailure();
        if (trophiesEarned) MarkTrophiesEarned();
    }
    // Every trophy counts as earned: counter changes then pay no bonus and show no popup.
    static void MarkTrophiesEarned() {
        for (VNT::G_TROPHY* trophy : gcGameGlobals::GetTrophyManager()->GetTrophies()) trophy->SetAchieved(true);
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

    ScratchFolder userData;
    std::string dataFolder = std::string(SOLITAIRE_RESOURCES_DIR) + "/";  // the start folder's "Resources/"
    // A derived fixture's render device goes before it: the repository stays on the default texture
    // factory, which the device withdraws as it goes, never on the device's own.
    VCResourceRepository repository;
    VCResourceRepository* previousRepository = nullptr;
    VCInput input;
    gcGame* game = nullptr;
    bool started = false;
    // Tests of other parts set it to keep the trophies out of their counts.
    bool trophiesEarned = false;
};

}  // namespace gametest
