#include "app/GameEntry.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/InstanceLock.h"
#include "app/LoadingScreen.h"
#include "app/PlayerManager.h"
#include "audio/SoundBank.h"
#include "core/Callback.h"
#include "core/PropertyMap.h"
#include "game_environment.h"

extern char** environ;

namespace {

using gametest::GameEnvironment;
using gametest::ScratchFolder;

// Points the per-user folders at fresh scratch folders for the scope.
class UserFolders {
public:
    UserFolders() {
        Set("XDG_DATA_HOME", data.Path().string());
        Set("XDG_RUNTIME_DIR", run.Path().string());
    }
    ~UserFolders() {
        for (auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    }
    ScratchFolder data, run;

private:
    void Set(const char* name, const std::string& value) {
        if (const char* old = std::getenv(name)) saved.emplace_back(name, old);
        setenv(name, value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

// ---- the single-instance lock ----

TEST(InstanceLock, HeldLockRefusesTheStartWritingNothing) {
    UserFolders folders;
    gametest::MessageLog log;
    gcInstanceLock other;
    ASSERT_EQ(other.Acquire(kInstanceLockName), gcInstanceLock::ACQUIRED);
    EXPECT_EQ(GameMain(nullptr), -100500);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0],
              std::make_pair(std::string("Error"), std::string("Failed to start game (app already running).")));
    EXPECT_TRUE(gametest::Names(folders.data.Path()).empty());
    EXPECT_EQ(gametest::Names(folders.run.Path()), (std::vector<std::string>{"TarnwelSolitaire.lock"}));
}

TEST(InstanceLock, StartedProgramsDoNotInheritTheLock) {
    UserFolders folders;
    gcInstanceLock lock;
    ASSERT_EQ(lock.Acquire(kInstanceLockName), gcInstanceLock::ACQUIRED);
    pid_t child = 0;
    char sleepPath[] = "/bin/sleep", seconds[] = "5";
    char* argv[] = {sleepPath, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&child, sleepPath, nullptr, nullptr, argv, environ), 0);
    lock.Release();
    gcInstanceLock again;
    EXPECT_EQ(again.Acquire(kInstanceLockName), gcInstanceLock::ACQUIRED);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(InstanceLock, UnopenableLockFileRefusesTheStart) {
    UserFolders folders;
    gametest::MessageLog log;
    // A symbolic link in place of the lock file is not followed.
    ASSERT_EQ(
        ::symlink((folders.run.Path() / "elsewhere").c_str(), (folders.run.Path() / "TarnwelSolitaire.lock").c_str()),
        0);
    EXPECT_EQ(GameMain(nullptr), -100500);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].second.find("cannot open the lock file"), std::string::npos);
    EXPECT_FALSE(gametest::fs::exists(folders.run.Path() / "elsewhere"));
}

// ---- start failures through the real entry ----

// A start folder with the shipped data tree, changed as a case needs, in a child process.
void StartIn(const std::function<void(const gametest::fs::path& data)>& change) {
    ScratchFolder start;
    const gametest::fs::path data = start.Path() / "Resources";
    gametest::fs::copy(SOLITAIRE_RESOURCES_DIR, data, gametest::fs::copy_options::recursive);
    change(data);
    if (::chdir(start.Path().c_str()) != 0) std::_Exit(3);
    CommandLineMap = new VCPropertyMap;
    std::fflush(nullptr);
    std::_Exit(VCCallback::Invoke(HookMain));
}

struct InitFailure {
    const char* what;
    std::function<void(const gametest::fs::path& data)> change;
    const char* message;
};

void PrintTo(const InitFailure& c, std::ostream* os) { *os << c.what; }

class EntryInitFailures : public ::testing::TestWithParam<InitFailure> {};

TEST_P(EntryInitFailures, ExitWithTheMessageWritingNothing) {
    const InitFailure& c = GetParam();
    UserFolders folders;
    EXPECT_EXIT(StartIn(c.change), ::testing::ExitedWithCode(108), c.message);
    EXPECT_TRUE(gametest::Names(folders.data.Path()).empty() ||
                gametest::Names(folders.data.Path() / "Tarnwel/Solitaire").empty());
}

void Remove(const gametest::fs::path& path) { gametest::fs::remove(path); }

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryInitFailures,
    ::testing::Values(
        InitFailure{"no game.plist", [](const gametest::fs::path& d) { Remove(d / "game.plist"); },
                    "Failed to start game \\(cannot load \"game.plist\"\\)"},
        InitFailure{"Plist error in game.plist",
                    [](const gametest::fs::path& d) {
                        gametest::WriteText(d / "game.plist", "<plist><dict><key>x</key></dict></plist>");
                    },
                    "Failed to start game \\(cannot load \"game.plist\"\\)"},
        InitFailure{"unknown edition",
                    [](const gametest::fs::path& d) {
                        gametest::WriteText(d / "game.plist",
                                            "<plist><dict><key>edition</key><string>x</string></dict></plist>");
                    },
                    "EDITION with name \"x\" not found"},
        InitFailure{"no resource list",
                    [](const gametest::fs::path& d) { Remove(d / "data/share/main/other/resource_list.xml"); },
                    "cannot load \"data/share/main/other resource_list.xml\""},
        InitFailure{"unsafe company",
                    [](const gametest::fs::path& d) {
                        gametest::WriteText(d / "data/share/main/other/editions.plist",
                                            "<plist><dict><key>standard</key><dict><key>company</key><string>../x"
                                            "</string><key>product</key><string>p</string></dict></dict></plist>");
                    },
                    "no usable user folder"},
        InitFailure{"no app-data folder",
                    [](const gametest::fs::path&) {
                        setenv("XDG_DATA_HOME", "", 1);
                        unsetenv("HOME");
                    },
                    "no usable user folder"}));

// ---- input and focus hooks by stage ----

class Hooks : public ::testing::Test {
protected:
    void SetUp() override {
        GameStage = 0;
        LoadingScreenInstance = nullptr;
    }
    void TearDown() override {
        delete LoadingScreenInstance;
        LoadingScreenInstance = nullptr;
        GameStage = 0;
    }
    static float Volume(const char* group) { return gcGameGlobals::GetSoundBank()->FindGroup(group)->GetVolume(); }
};

TEST_F(Hooks, FocusWithoutTheGameDoesNothing) {
    EXPECT_EQ(GameHookFocusLost(nullptr), 0);
    EXPECT_EQ(GameHookFocusGained(nullptr), 0);
}

TEST_F(Hooks, InputAndFocusByStageWithAndWithoutAPlayer) {
    GameEnvironment env;
    testsupport::WriteTga(env.data.Path() / "a.tga", 4, 4, 0xffffffffu);
    env.Write("data/share/main/other/screen_loading.xml",
              "<s><splashes><s><FILE>a.tga</FILE></s><s><FILE>a.tga</FILE></s></splashes></s>");
    ASSERT_TRUE(env.Start());
    pugi::xml_document sounds;
    ASSERT_TRUE(sounds.load_string("<sound><group name='music'/><group name='sounds'/></sound>"));
    gcGameGlobals::GetSoundBank()->LoadXml(sounds.child("sound"));
    gcGameGlobals::GetSoundBank()->SetGroupVolume("music", 0.25f);
    gcGameGlobals::GetSoundBank()->SetGroupVolume("sounds", 0.25f);

    // Stage 0: a key skips a splash; nothing else reacts.
    LoadingScreenInstance = new gcLoadingScreen(nullptr);
    EXPECT_EQ(GameHookKeyDown(reinterpret_cast<void*>(uintptr_t{1})), 1);
    EXPECT_EQ(LoadingScreenInstance->GetSplashIndex(), 1u);
    EXPECT_EQ(GameHookKeyUp(reinterpret_cast<void*>(uintptr_t{1})), 1);
    EXPECT_EQ(GameHookMouseMove(nullptr), 1);
    EXPECT_EQ(LoadingScreenInstance->GetSplashIndex(), 1u);
    EXPECT_EQ(GameHookFocusLost(nullptr), 1);
    EXPECT_EQ(GameHookFocusGained(nullptr), 1);
    EXPECT_FLOAT_EQ(Volume("music"), 0.25f);

    // Stage 1: focus mutes and restores; without a player both volumes are 0.8.
    delete LoadingScreenInstance;
    LoadingScreenInstance = nullptr;
    GameStage = 1;
    EXPECT_EQ(GameHookKeyDown(reinterpret_cast<void*>(uintptr_t{1})), 1);
    EXPECT_EQ(GameHookFocusLost(nullptr), 1);
    EXPECT_FLOAT_EQ(Volume("music"), 0.0f);
    EXPECT_FLOAT_EQ(Volume("sounds"), 0.0f);
    EXPECT_EQ(GameHookFocusGained(nullptr), 1);
    EXPECT_FLOAT_EQ(Volume("music"), 0.8f);
    EXPECT_FLOAT_EQ(Volume("sounds"), 0.8f);
    auto* player = new gPlayer_Solitaire;
    player->SetName(u"p");
    player->SetMusicVolume(0.3f);
    player->SetSoundVolume(0.6f);
    gcGameGlobals::GetPlayerManager()->AddPlayer(player);
    gcGameGlobals::SetCurrentPlayer(player);
    EXPECT_EQ(GameHookFocusGained(nullptr), 1);
    EXPECT_FLOAT_EQ(Volume("music"), 0.3f);
    EXPECT_FLOAT_EQ(Volume("sounds"), 0.6f);
}

// ---- end to end ----

VCCallback::Function gFrame = nullptr;

// The first frame of the game stage asks the process to end, as a desktop session would.
int32_t TerminateAfterFirstGameFrame(void* argument) {
    const bool gameStage = GameStage == 1;
    const int32_t result = gFrame(argument);
    if (gameStage) std::raise(SIGTERM);
    return result;
}

int32_t WrapFrame(void*) {
    gFrame = HookDraw->function;
    HookDraw->function = &TerminateAfterFirstGameFrame;
    return 1;
}

// A loading job that never ends, and a frame hook that asks to end during loading.
int32_t EndlessJob(VNT::VC_LOADER* loader) {
    loader->SetProgress(10);
    for (;;) ::pause();
}

int32_t TerminateDuringLoading(void* argument) {
    const int32_t result = gFrame(argument);
    std::raise(SIGTERM);
    return result;
}

int32_t WrapFrameForLoading(void*) {
    gFrame = HookDraw->function;
    HookDraw->function = &TerminateDuringLoading;
    return 1;
}

void RunShippedGameClosedDuringLoading() {
    if (::chdir(SOLITAIRE_BUILD_DIR) != 0) std::_Exit(3);
    CommandLineMap = new VCPropertyMap;
    SetGameLoadJob(&EndlessJob);
    VCCallback::Replace(HookBeforeLoop, &WrapFrameForLoading);
    VCCallback::Invoke(HookMain);
    std::_Exit(4);  // not reached: closing during loading ends the process at once
}

TEST(EndToEnd, ClosingDuringLoadingEndsAtOnceWithoutSaving) {
    UserFolders folders;
    EXPECT_EXIT(RunShippedGameClosedDuringLoading(), ::testing::ExitedWithCode(148), "");
    EXPECT_TRUE(gametest::Names(folders.data.Path() / "Tarnwel/Solitaire").empty());
}

int32_t FailingJob(VNT::VC_LOADER* loader) {
    loader->SetProgress(10);
    static_cast<gcLoadingScreen*>(loader)->SetFailedResource("data/share/main/other broken.xml");
    return -112;
}

void RunShippedGameWithAFailingLoad() {
    if (::chdir(SOLITAIRE_BUILD_DIR) != 0) std::_Exit(3);
    CommandLineMap = new VCPropertyMap;
    SetGameLoadJob(&FailingJob);
    const int32_t code = VCCallback::Invoke(HookMain);
    std::fflush(nullptr);
    std::_Exit(GameStage == 0 ? code : 4);
}

TEST(EndToEnd, FailedLoadEndsWithItsMessageAndTheFailureCodeWithoutSaving) {
    UserFolders folders;
    EXPECT_EXIT(RunShippedGameWithAFailingLoad(), ::testing::ExitedWithCode(108),
                "Failed to start game \\(cannot load \"data/share/main/other broken.xml\"\\)");
    EXPECT_TRUE(gametest::Names(folders.data.Path() / "Tarnwel/Solitaire").empty());
}

// The shipped game, with "-level" when a path is given.
void RunShippedGame(const char* level = nullptr) {
    if (::chdir(SOLITAIRE_BUILD_DIR) != 0) std::_Exit(3);
    CommandLineMap = new VCPropertyMap;
    if (level) CommandLineMap->SetString("level", level);
    VCCallback::Replace(HookBeforeLoop, &WrapFrame);
    const int32_t code = VCCallback::Invoke(HookMain);
    std::fflush(nullptr);
    std::_Exit(GameStage == 1 ? code : 4);
}

TEST(EndToEnd, ShippedDataReachesTheGameAndSavesOnTerminate) {
    UserFolders folders;
    EXPECT_EXIT(RunShippedGame(), ::testing::ExitedWithCode(148), "");
    const auto user = folders.data.Path() / "Tarnwel/Solitaire";
    EXPECT_TRUE(gametest::fs::exists(user / "players.xml"));
    EXPECT_TRUE(gametest::fs::exists(user / "game.plist"));
    gcPlayerManager players;
    EXPECT_TRUE(players.Load(user.string() + "/", ""));
    ASSERT_NE(players.GetCurrentPlayer(), nullptr);
    EXPECT_EQ(players.GetCurrentPlayer()->GetName(), u"player");
}

TEST(EndToEnd, LevelByPathPlaysAndALevelThatCannotLoadIsReported) {
    UserFolders folders;
    EXPECT_EXIT(RunShippedGame("Pack01/level_01.xml"), ::testing::ExitedWithCode(148), "");
    gcPlayerManager players;
    EXPECT_TRUE(players.Load((folders.data.Path() / "Tarnwel/Solitaire").string() + "/", ""));
    EXPECT_EXIT(RunShippedGame("Pack01/level_99.xml"), ::testing::ExitedWithCode(148),
                "The level \"Pack01/level_99.xml\" cannot be loaded");
}

}  // namespace
