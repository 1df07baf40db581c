#include "app/GameEntry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/LoadingScreen.h"
#include "app/PlayerManager.h"
#include "app/SaveWriter.h"
#include "app/WindowCheck.h"
#include "audio/SoundBank.h"
#include "audio/SoundDevice.h"
#include "core/Application.h"
#include "core/Callback.h"
#include "core/ExitStatus.h"
#include "core/LocalizationTable.h"
#include "core/Paths.h"
#include "core/PlatformWindow.h"
#include "core/PropertyMap.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gui/windows/WindowManager.h"
#include "platform/Launcher.h"
#include "platform/QuitSignal.h"
#include "platform/SystemInfo.h"
#include "render/RenderDevice.h"
#include "render/RenderDeviceSlot.h"
#include "screens/WindowFactory.h"

int32_t GameStage = 0;
gcLoadingScreen* LoadingScreenInstance = nullptr;

namespace {

constexpr const char* kRepositoryName = "CardHallKeeperMorn";
// The start packages, mounted in this order and unmounted in the reverse.
constexpr const char* kStartPackages[] = {"", "data", "data/share/main/other", "data/share/image/gui",
                                          "data/share/image/title"};
constexpr float kVolumeWithoutPlayer = 0.8f;

int32_t (*gLoadJob)(VNT::VC_LOADER*) = &GameLoadJob;
bool gLoadFailed = false;
// Game frames from the end of loading to the return of the memory it freed.
constexpr int kFramesBeforeTrim = 2;
int gFramesToTrim = 0;

int32_t DoNothing(void*) { return 1; }

// "-check windows": load as at start-up, check the window lists, and end. Read when the game
// starts: the command line goes with the application's shutdown.
bool gCheckMode = false;
bool CheckMode() { return gCheckMode; }

// The window lists against the loaded windows; false (reported, the first file named as the
// failure) when a description gives no window or one of another class.
bool PassesWindowCheck(VNT::VC_LOADER* loader) {
    const std::vector<gcWindowCheckFault> faults = CheckGameWindowLists();
    if (faults.empty()) {
        std::printf("Window check passed.\n");
        return true;
    }
    // Recorded first: a quit while the message shows ends the run with this status.
    RecordExitFailure(EXIT_STATUS_CHECK_FAILED);
    ShowGameMessage("Error", "Window check failed:\n" + DescribeWindowCheckFaults(faults));
    if (auto* screen = dynamic_cast<gcLoadingScreen*>(loader)) screen->SetFailedResource(faults.front().file);
    return false;
}

uint32_t KeyOf(void* argument) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument)); }

void SetGroupVolumes(float music, float sounds) {
    VCSoundBank* bank = gcGameGlobals::GetSoundBank();
    if (!bank) return;
    bank->SetGroupVolume("music", music);
    bank->SetGroupVolume("sounds", sounds);
}

// The edition's document or program at exit, resolved inside the start folder.
void LaunchAtExit() {
    for (const char* key : {"url_file", "exe_file"}) {
        const std::string target = gcGameGlobals::GetEdition().GetString(key);
        if (target.empty()) continue;
        const std::string& folder = VCPaths::Instance().GetAppFolder();
        if (!RunProgram(folder, target)) OpenDocument(folder, target);
    }
}

void DeleteHooks() {
    for (VCCallback** slot : {&HookUpdate, &HookDraw, &HookInit, &HookKeyDown, &HookKeyUp, &HookMouseMove,
                              &HookAfterLoop, &HookCloseRequested, &HookFocusGained, &HookFocusLost, &HookMain})
        VCCallback::Destroy(*slot);
}

// Saves made while loading wait for its outcome: a start that fails writes nothing.
void HoldSaves() {
    if (gcSaveWriter* writer = gcGameGlobals::GetSaveWriter()) writer->Hold();
}

void ReleaseHeldSaves() {
    if (gcSaveWriter* writer = gcGameGlobals::GetSaveWriter()) writer->Resume();
}

// The load failed: its message; the loop ends and the game is torn down without saving.
void EndFailedLoad(const gcLoadingScreen& screen) {
    gLoadFailed = true;
    if (gcSaveWriter* writer = gcGameGlobals::GetSaveWriter()) writer->Discard();
    std::string resource = screen.GetFailedResource();
    if (resource.empty()) resource = "game data";
    RecordExitFailure(EXIT_STATUS_FAILED);
    gcGameGlobals::ShowStartFailure(resource);
    if (ApplicationInstance) ApplicationInstance->running = false;
}

// A quit or close before the game runs (during loading, while a start-up box showed or between
// two): the start goes no further and the process ends at once, normally. Nothing is saved: what
// loading saved is still held back. A start that had failed already (its message may be the box
// that showed) keeps its status and leaves nothing behind.
[[noreturn]] void EndStartForQuit() {
    const bool failed = GetExitFailure() != EXIT_STATUS_NORMAL;
    gcGameGlobals::UnlockUserFolder(failed);
    std::fflush(nullptr);
    std::_Exit(ExitStatusFor(failed ? kEntryResultFailed : kEntryResultNormal));
}

// The entry's result after the loop has run.
int32_t RunResult() {
    if (gLoadFailed) return kEntryResultFailed;
    return CheckMode() ? kExitCheckPassed : kEntryResultNormal;
}

}  // namespace

void SetGameLoadJob(int32_t (*job)(VNT::VC_LOADER*)) { gLoadJob = job ? job : &GameLoadJob; }

bool GameLoadFailed() { return gLoadFailed; }

// ---------------------------------------------------------------- entry

// The single-instance lock is taken on the user folder as soon as the init hook knows it
// (gcGameGlobals::Init), before anything in it is read or written.
int32_t GameMain(void*) {
    ClearExitFailure();
    gCheckMode = CommandLineMap && CommandLineMap->Has("check");
    ApplicationInstance = &VCApplication::Instance();
    VCApplication& app = *ApplicationInstance;
    app.SetRenderDeviceSlot(MakeRenderDeviceSlot());
    app.SetSoundDeviceSlot(VCSoundDevice::MakeApplicationSlot());
    GameStage = 0;
    gFramesToTrim = 0;
    gLoadFailed = false;
    VCCallback::Replace(HookUpdate, &DoNothing);
    VCCallback::Replace(HookDraw, &GameHookFrame);
    VCCallback::Replace(HookInit, &GameHookInit);
    VCCallback::Replace(HookKeyDown, &GameHookKeyDown);
    VCCallback::Replace(HookKeyUp, &GameHookKeyUp);
    VCCallback::Replace(HookMouseMove, &GameHookMouseMove);
    VCCallback::Replace(HookAfterLoop, &GameHookShutdown);
    VCCallback::Replace(HookCloseRequested, &GameHookClose);
    VCCallback::Replace(HookFocusGained, &GameHookFocusGained);
    VCCallback::Replace(HookFocusLost, &GameHookFocusLost);
    // A run that ends at once (a data file the game cannot do without) takes the lock with it.
    SetEndNowCleanup(&gcGameGlobals::LeaveUserFolderAtExit);
    if (app.Init("") < 0) {
        gcGameGlobals::UnlockUserFolder(true);
        SetEndNowCleanup(nullptr);
        return kEntryResultFailed;
    }
    app.Run();
    gcGameGlobals::UnlockUserFolder(gLoadFailed);
    SetEndNowCleanup(nullptr);
    return RunResult();
}

namespace {
const bool RegisterGameMain = (VCApplication::SetEntryHook(&GameMain), true);
}  // namespace

// ---------------------------------------------------------------- init

int32_t GameHookInit(void*) {
    ApplicationInstance->updateRate = 60;
    ApplicationInstance->drawRate = 60;
    if (AppRenderDevice) AppRenderDevice->SetClearColor(0xFF000000u);
    AppRepository->SetName(kRepositoryName);
    for (const char* package : kStartPackages) AppRepository->Mount(package);
    RegisterGameWindowTypes();
    // Application init may have shown a box, and the settings may show more.
    if (QuitRequested()) EndStartForQuit();
    if (!gcGameGlobals::Init(gcGameGlobals::kSettingsName)) return -112;
    HoldSaves();
    if (QuitRequested()) EndStartForQuit();
    if (!gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName)) return -112;
    LoadingScreenInstance = new gcLoadingScreen(gLoadJob);
    LoadingScreenInstance->LoadSprites();
    LoadingScreenInstance->Start();
    // While the job loads, the driver gets ready for the loading screen's first draw.
    if (AppRenderDevice) AppRenderDevice->PrimePipeline();
    return 1;
}

int32_t GameLoadJob(VNT::VC_LOADER* loader) {
    loader->SetProgress(10);
    gcGame* game = gcGameGlobals::GetGame();
    if (!game->Init()) {
        if (auto* screen = dynamic_cast<gcLoadingScreen*>(loader)) screen->SetFailedResource(game->GetLoadFailure());
        return -112;
    }
    if (CheckMode() && !PassesWindowCheck(loader)) return -112;
    game->ActivateMenuWindows();
    // The title's pictures (its background the largest) decode from here on, when it shows first.
    const bool levelGiven = CommandLineMap && CommandLineMap->Has("level");
    if (!levelGiven) game->DecodeTitleAhead();
    game->ResetLayouts();
    if (VCWindowManager* windows = gcGameGlobals::GetWindowManager()) windows->RefreshAll();
    // A level that cannot be loaded has been reported; the title is shown instead.
    if (!levelGiven || !game->StartLevelFromPath(CommandLineMap->Get("level").GetText())) game->ShowTitle(true);
    // The first screen's pictures decode from here on, while the loading screen still shows.
    if (VCWindowManager* windows = gcGameGlobals::GetWindowManager()) windows->RealizeShownTexturesAhead();
    loader->SetProgress(100);
    return 1;
}

// ---------------------------------------------------------------- frames

void GameApplyPlayerAndTitle() {
    gcGame* game = gcGameGlobals::GetGame();
    gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    if (game) game->SetCurrentPlayer(players ? players->GetCurrentPlayer() : nullptr);
    const VCLocalizationTable* strings = gcGameGlobals::GetLocalization();
    if (AppWindow && strings)
        AppWindow->SetTitle(Utf16ToUtf8(strings->GetWide(gcGameGlobals::GetEdition().GetString("window_title"))));
}

int32_t GameHookFrame(void*) {
    if (GameStage == 0) {
        gcLoadingScreen* screen = LoadingScreenInstance;
        if (!screen) return 1;
        if (CheckMode()) screen->SkipSplash();
        screen->Update();
        screen->Draw();
        if (!screen->IsFinished()) return 1;
        if (screen->GetExitCode() < 0) {
            EndFailedLoad(*screen);
        } else {
            ReleaseHeldSaves();
            GameApplyPlayerAndTitle();
            GameStage = 1;
            if (CheckMode() && ApplicationInstance) ApplicationInstance->running = false;
        }
        screen->ReleaseSprites();
        delete screen;
        LoadingScreenInstance = nullptr;
        // The loading screen's images have no use left once the game runs, nor has the heap the
        // loading freed; that goes back once the first screen has been shown (it takes a while).
        if (AppRepository) AppRepository->CollectGarbage();
        gFramesToTrim = kFramesBeforeTrim;
        return 1;
    }
    if (gFramesToTrim > 0 && --gFramesToTrim == 0) ReturnFreedMemory();
    if (gcGame* game = gcGameGlobals::GetGame()) game->Update();
    if (VCSoundBank* bank = gcGameGlobals::GetSoundBank()) bank->Update();
    if (gcGame* game = gcGameGlobals::GetGame()) game->Draw();
    gcGameGlobals::DrawLetterboxEars();
    return 1;
}

// ---------------------------------------------------------------- input and focus

int32_t GameHookKeyDown(void* key) {
    if (GameStage == 0) {
        if (LoadingScreenInstance) LoadingScreenInstance->SkipSplash();
    } else if (gcGame* game = gcGameGlobals::GetGame()) {
        game->OnPointerDown(KeyOf(key));
    }
    return 1;
}

int32_t GameHookKeyUp(void* key) {
    if (GameStage == 1)
        if (gcGame* game = gcGameGlobals::GetGame()) game->OnPointerUp(KeyOf(key));
    return 1;
}

int32_t GameHookMouseMove(void*) {
    if (GameStage == 1)
        if (gcGame* game = gcGameGlobals::GetGame()) game->OnPointerMove();
    return 1;
}

int32_t GameHookFocusLost(void*) {
    if (!gcGameGlobals::GetGame()) return 0;
    if (GameStage == 1) SetGroupVolumes(0.0f, 0.0f);
    return 1;
}

int32_t GameHookFocusGained(void*) {
    if (!gcGameGlobals::GetGame()) return 0;
    if (GameStage == 1) {
        const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
        SetGroupVolumes(player ? player->GetMusicVolume() : kVolumeWithoutPlayer,
                        player ? player->GetSoundVolume() : kVolumeWithoutPlayer);
    }
    return 1;
}

int32_t GameHookClose(void*) {
    if (ApplicationInstance) ApplicationInstance->running = false;
    return 1;
}

// ---------------------------------------------------------------- end

int32_t GameHookShutdown(void*) {
    LaunchAtExit();
    if (gcLoadingScreen* screen = LoadingScreenInstance) {
        // Closed during loading: the job still runs, so nothing may be torn down under it; what
        // it saved is still held back.
        if (!screen->IsFinished()) EndStartForQuit();
        // Closed after the job ended but before the frame that looks at it.
        if (screen->GetExitCode() < 0) {
            if (!gLoadFailed) EndFailedLoad(*screen);
        } else {
            ReleaseHeldSaves();
        }
        screen->ReleaseSprites();
        delete screen;
        LoadingScreenInstance = nullptr;
    }
    if (gcGame* game = gcGameGlobals::GetGame(); game && !gLoadFailed) {
        game->CloseGameplay();
        game->Shutdown();
    }
    gcGameGlobals::Shutdown();
    if (gLoadFailed) gcGameGlobals::UnlockUserFolder(true);
    // The files are written and the user folder is free: a process that ends now need not take
    // down its devices and memory one by one (under a sanitizer this returns, for the leak check).
    if (ProcessEndsAfterRun()) EndProcess(ExitStatusFor(RunResult()));
    AppRepository->CollectGarbage();
    gcGameGlobals::UnloadResourceList();
    for (auto it = std::rbegin(kStartPackages); it != std::rend(kStartPackages); ++it) AppRepository->Unmount(*it);
    AppRepository->CollectGarbage();
    if (ApplicationInstance) ApplicationInstance->Shutdown();
    DeleteHooks();
    return 1;
}
