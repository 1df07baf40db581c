// The built game started as a player starts it, in processes of its own: one copy per user folder
// whatever the environment says, no invisible run without a display, and the exit statuses a
// launcher reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/InstanceLock.h"
#include "core/ExitStatus.h"
#include "game_process.h"

namespace {

using namespace std::chrono_literals;
using gametest::Environment;
using gametest::GameProcess;
using gametest::ScratchFolder;
namespace fs = gametest::fs;

fs::path UserFolderIn(const fs::path& dataHome) { return dataHome / "Tarnwel/Solitaire"; }

// A desktop's copy runs; copies from a shell without the desktop's runtime folder, without any,
// or finding the same folder through HOME are refused without touching the profiles. The first
// then ends normally when the session asks it to.
TEST(GameProcess, OneCopyPerUserFolderWhateverItsEnvironment) {
    ScratchFolder scratch;
    const fs::path data = scratch.Path() / "data", home = scratch.Path() / "home";
    for (const char* folder : {"data", "run1", "run2", "home/.local"}) fs::create_directories(scratch.Path() / folder);
    fs::create_symlink(data, home / ".local/share");
    const fs::path players = UserFolderIn(data) / "players.xml";
    const fs::path settings = UserFolderIn(data) / "game.plist";

    GameProcess first(SOLITAIRE_BUILD_DIR, gametest::HeadlessEnvironment(data, scratch.Path() / "run1"));
    ASSERT_TRUE(first.Started());
    // Saves wait for the end of loading: the profiles appear once the game runs.
    ASSERT_TRUE(gametest::WaitFor(first, [&] { return fs::exists(players) && fs::exists(settings); }))
        << first.Output();
    const std::string savedPlayers = gametest::ReadText(players);

    const struct {
        const char* what;
        Environment environment;
    } others[] = {
        {"another runtime folder", gametest::HeadlessEnvironment(data, scratch.Path() / "run2")},
        {"no runtime folder", gametest::HeadlessEnvironment(data, "")},
        {"the same folder through HOME",
         {{"SDL_VIDEODRIVER", "offscreen"},
          {"SDL_AUDIODRIVER", "dummy"},
          {"ALSOFT_DRIVERS", "null"},
          {"HOME", home.string()}}},
    };
    for (const auto& other : others) {
        GameProcess second(SOLITAIRE_BUILD_DIR, other.environment);
        EXPECT_EQ(second.Wait(30s), EXIT_STATUS_ALREADY_RUNNING) << other.what << "\n" << second.Output();
        EXPECT_NE(second.Output().find("Failed to start game (app already running)."), std::string::npos)
            << other.what << "\n"
            << second.Output();
    }
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(gametest::ReadText(players), savedPlayers);

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(60s), EXIT_STATUS_NORMAL) << first.Output();
    // The lock file goes with the lock.
    EXPECT_FALSE(fs::exists(UserFolderIn(data) / "TarnwelSolitaire.lock"));
    EXPECT_TRUE(fs::exists(players));
}

// A hang-up (the terminal closed) and an interrupt are quit requests like SIGTERM: the game ends
// normally through its shutdown, which saves and lets go of its folder (a process ended by the
// signal leaves the lock file). An option without its value is named, not dropped
// without a word.
TEST(GameProcess, HangUpAndInterruptQuitNormally) {
    for (int signal : {SIGHUP, SIGINT}) {
        ScratchFolder scratch;
        const fs::path data = scratch.Path() / "data";
        fs::create_directories(data);
        fs::create_directories(scratch.Path() / "run");
        const fs::path players = UserFolderIn(data) / "players.xml";
        GameProcess game(SOLITAIRE_BUILD_DIR, gametest::HeadlessEnvironment(data, scratch.Path() / "run"), {"-level"});
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(gametest::WaitFor(game, [&] { return fs::exists(players); })) << game.Output();
        game.Signal(signal);
        EXPECT_EQ(game.Wait(60s), EXIT_STATUS_NORMAL) << strsignal(signal) << "\n" << game.Output();
        EXPECT_TRUE(fs::exists(players)) << strsignal(signal);
        EXPECT_FALSE(fs::exists(UserFolderIn(data) / "TarnwelSolitaire.lock")) << strsignal(signal);
        EXPECT_NE(game.Output().find("The option \"-level\" has no value and is ignored."), std::string::npos)
            << game.Output();
    }
}

// A quit request is taken on whichever thread the system hands it to: sent to each of the running
// game's threads but the first, it ends the game normally.
TEST(GameProcessThreads, AQuitLandingOnAnyThreadEndsTheGameNormally) {
    ScratchFolder scratch;
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    fs::create_directories(scratch.Path() / "run");
    const fs::path players = UserFolderIn(data) / "players.xml";
    GameProcess game(SOLITAIRE_BUILD_DIR, gametest::HeadlessEnvironment(data, scratch.Path() / "run"));
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(gametest::WaitFor(game, [&] { return fs::exists(players); })) << game.Output();
    const std::vector<pid_t> threads = game.OtherThreadsTaking(SIGTERM);
    ASSERT_FALSE(threads.empty());
    for (pid_t thread : threads) game.SignalThread(thread, SIGTERM);
    EXPECT_EQ(game.Wait(60s), EXIT_STATUS_NORMAL) << game.Output();
    EXPECT_FALSE(fs::exists(UserFolderIn(data) / "TarnwelSolitaire.lock"));
}

// A start that fails, at once on a data file the game cannot do without or for want of its data
// folder, creates nothing and leaves nothing behind: no lock file, no user folder, no data folder.
TEST(GameProcess, AFailedStartLeavesNothingBehind) {
    const struct {
        const char* what;
        std::map<std::string, std::string> files;  // replaced in the data tree; none: no data tree
        bool noData;
        const char* message;
    } cases[] = {
        {"a malformed level", {{"Pack01/level_02.xml", "<level><card"}}, false, "level_02.xml"},
        {"a malformed file read before loading", {{"data/share/main/other/ears.xml", "<ears"}}, false, "ears.xml"},
        {"no data folder", {}, true, "Failed to start game (cannot load \"game.plist\": there is no data folder \""},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch, empty;
        const fs::path data = scratch.Path() / "data";
        fs::create_directories(data);
        fs::create_directories(scratch.Path() / "run");
        std::optional<gametest::StartFolder> start;
        if (!c.noData) start.emplace(c.files);
        const fs::path folder = c.noData ? empty.Path() : start->Path();
        GameProcess game(folder, gametest::HeadlessEnvironment(data, scratch.Path() / "run"));
        EXPECT_EQ(game.Wait(60s), EXIT_STATUS_FAILED) << c.what << "\n" << game.Output();
        EXPECT_NE(game.Output().find(c.message), std::string::npos) << c.what << "\n" << game.Output();
        EXPECT_TRUE(gametest::Names(data).empty()) << c.what;
        if (c.noData) {
            EXPECT_TRUE(gametest::Names(folder).empty()) << c.what;
        }
    }
}

// SDL falls back to drawing nowhere when the display cannot be opened; the game does not run
// like that unless SDL_VIDEODRIVER asks for it.
TEST(GameProcess, NoUsableDisplayEndsAtOnceNamingItAndWritingNothing) {
    const std::string display = ":4242";
    if (fs::exists("/tmp/.X11-unix/X4242")) GTEST_SKIP() << "a display " << display << " exists here";
    const struct {
        const char* what;
        const char* driver;
        const char* message;
    } cases[] = {
        {"driver chosen by SDL", "", "No usable display: the display \":4242\" (DISPLAY) cannot be opened."},
        {"driver asked for", "x11", "No usable display: the display \":4242\" (DISPLAY) cannot be opened. ("},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch;
        fs::create_directories(scratch.Path() / "data");
        fs::create_directories(scratch.Path() / "run");
        GameProcess game(SOLITAIRE_BUILD_DIR, {{"DISPLAY", display},
                                               {"SDL_VIDEODRIVER", c.driver},
                                               {"SDL_AUDIODRIVER", "dummy"},
                                               {"ALSOFT_DRIVERS", "null"},
                                               {"XDG_DATA_HOME", (scratch.Path() / "data").string()},
                                               {"XDG_RUNTIME_DIR", (scratch.Path() / "run").string()}});
        EXPECT_EQ(game.Wait(30s), EXIT_STATUS_NO_DISPLAY) << c.what << "\n" << game.Output();
        EXPECT_NE(game.Output().find(c.message), std::string::npos) << c.what << "\n" << game.Output();
        EXPECT_TRUE(gametest::Names(scratch.Path() / "data").empty()) << c.what;
    }
}

// ---- a file system without locks ----

// The environment of a run whose file locks fail (ENOLCK), with the guard's file calls slowed
// when asked.
Environment WithoutLocks(Environment environment, const std::string& slowCalls = "", int slowMs = 0) {
    environment["LD_PRELOAD"] = NO_LOCK_PRELOAD;
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment["ASAN_OPTIONS"] = (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
    if (!slowCalls.empty()) {
        environment["NOLOCK_SLOW_CALLS"] = slowCalls;
        environment["NOLOCK_SLOW_MS"] = std::to_string(slowMs);
    }
    return environment;
}

// The guard's files left in a folder.
std::vector<std::string> LockFilesIn(const fs::path& folder) {
    std::vector<std::string> names = gametest::Names(folder);
    std::erase_if(names, [](const std::string& name) { return name.find(".lock") == std::string::npos; });
    return names;
}

// Runs the game until it shows its profiles, then quits it: its status, or the status of a start
// that ended by itself.
int RunUntilPlaying(GameProcess& game, const fs::path& players) {
    if (!gametest::WaitFor(
            game, [&] { return fs::exists(players); }, 60s))
        return game.Wait(30s);
    game.Signal(SIGTERM);
    return game.Wait(60s) + 1000;
}

// Whatever the file naming the owner says, the start runs or says why not, naming the file.
TEST(GameProcess, WithoutFileLocksTheOwnerFileDecidesTheStart) {
    gametest::LiveProcess other;
    const VS_LOCK_OWNER running = other.Owner();
    VS_LOCK_OWNER unrelated = running;
    unrelated.start += 1;  // the number of a process that is not the copy that wrote the file
    const struct {
        const char* what;
        std::function<void(const fs::path& file)> make;
        int status;  // 1000 + the status: ran until asked to quit
        std::vector<std::string> told;
    } cases[] = {
        {"a running process that is not the owner",
         [&](const fs::path& f) { gametest::WriteText(f, unrelated.Text()); },
         1000 + EXIT_STATUS_NORMAL,
         {}},
        {"a running copy",
         [&](const fs::path& f) { gametest::WriteText(f, running.Text()); },
         EXIT_STATUS_ALREADY_RUNNING,
         {"Failed to start game (app already running).\n",
          "process " + std::to_string(running.pid) + " on host " + running.host, "TarnwelSolitaire.host.lock\"",
          "If that copy is no longer running, remove"}},
        {"a symbolic link",
         [](const fs::path& f) { fs::create_symlink("/nonexistent", f); },
         EXIT_STATUS_USER_FOLDER,
         {"cannot open the lock file \"", "/TarnwelSolitaire.host.lock\": it is a symbolic link"}},
        {"a folder",
         [](const fs::path& f) { fs::create_directories(f); },
         EXIT_STATUS_USER_FOLDER,
         {"/TarnwelSolitaire.host.lock\": it is a folder"}},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch;
        const fs::path data = scratch.Path() / "data", user = UserFolderIn(data);
        fs::create_directories(user);
        fs::create_directories(scratch.Path() / "run");
        c.make(user / "TarnwelSolitaire.host.lock");
        GameProcess game(SOLITAIRE_BUILD_DIR,
                         WithoutLocks(gametest::HeadlessEnvironment(data, scratch.Path() / "run")));
        EXPECT_EQ(RunUntilPlaying(game, user / "players.xml"), c.status) << c.what << "\n" << game.Output();
        for (const std::string& part : c.told)
            EXPECT_NE(game.Output().find(part), std::string::npos) << c.what << ": " << part << "\n" << game.Output();
        if (c.status == 1000 + EXIT_STATUS_NORMAL) {
            EXPECT_EQ(LockFilesIn(user), std::vector<std::string>{}) << c.what;
        }
    }
}

// The refusal speaks the game's language, naming the holder and the file in both.
TEST(GameProcess, WithoutFileLocksTheRefusalSpeaksTheGamesLanguage) {
    gametest::LiveProcess other;
    const VS_LOCK_OWNER running = other.Owner();
    const std::string named = "процесс " + std::to_string(running.pid) + " на компьютере " + running.host;
    gametest::StartFolder start({{"game.plist", gametest::SettingsIn("ru")}});
    ScratchFolder scratch;
    const fs::path data = scratch.Path() / "data", user = UserFolderIn(data);
    fs::create_directories(user);
    fs::create_directories(scratch.Path() / "run");
    gametest::WriteText(user / "TarnwelSolitaire.host.lock", running.Text());
    GameProcess game(start.Path(), WithoutLocks(gametest::HeadlessEnvironment(data, scratch.Path() / "run")));
    EXPECT_EQ(RunUntilPlaying(game, user / "players.xml"), EXIT_STATUS_ALREADY_RUNNING) << game.Output();
    for (const std::string& part : {std::string("Failed to start game (app already running).\n"),
                                    "Папка профилей занята: " + named + " (указан в \"",
                                    std::string("TarnwelSolitaire.host.lock\"). Если та копия уже не работает")})
        EXPECT_NE(game.Output().find(part), std::string::npos) << part << "\n" << game.Output();
}

// Three starts on one stale file, two of them slowed at one of the guard's file steps: one copy
// runs, the others are told it does.
TEST(GameProcess, WithoutFileLocksThreeStartsOnAStaleFileRunOneCopy) {
    for (const char* call : {"unlink", "link", "open"}) {
        ScratchFolder scratch;
        const fs::path data = scratch.Path() / "data", user = UserFolderIn(data);
        fs::create_directories(user);
        fs::create_directories(scratch.Path() / "run");
        pid_t ended = 0;
        char truePath[] = "/bin/true";
        char* argv[] = {truePath, nullptr};
        ASSERT_EQ(posix_spawn(&ended, truePath, nullptr, nullptr, argv, environ), 0);
        ::waitpid(ended, nullptr, 0);
        gametest::WriteText(user / "TarnwelSolitaire.host.lock", VS_LOCK_OWNER::OfProcess(ended).Text());
        std::unique_ptr<GameProcess> games[3];
        for (int i = 0; i < 3; ++i)
            games[i] = std::make_unique<GameProcess>(
                SOLITAIRE_BUILD_DIR,
                WithoutLocks(gametest::HeadlessEnvironment(data, scratch.Path() / "run"), call, 400 * (i + 1)));
        const auto until = std::chrono::steady_clock::now() + 30s;
        int refused = 0, running = -1;
        while (std::chrono::steady_clock::now() < until) {
            refused = 0;
            for (auto& game : games) refused += !game->Running();
            if (refused == 2) break;
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_EQ(refused, 2) << call;
        for (int i = 0; i < 3; ++i) {
            if (games[i]->Running()) {
                running = i;
                continue;
            }
            EXPECT_EQ(games[i]->Wait(), EXIT_STATUS_ALREADY_RUNNING) << call << "\n" << games[i]->Output();
        }
        ASSERT_GE(running, 0) << call;
        EXPECT_EQ(RunUntilPlaying(*games[running], user / "players.xml"), 1000 + EXIT_STATUS_NORMAL)
            << call << "\n"
            << games[running]->Output();
        EXPECT_EQ(LockFilesIn(user), std::vector<std::string>{}) << call;
    }
}

// A copy whose locks work and one whose locks fail, on one folder, each way round.
TEST(GameProcess, AStartWithLocksAndOneWithoutRunOneCopy) {
    for (const bool lockedFirst : {true, false}) {
        ScratchFolder scratch;
        const fs::path data = scratch.Path() / "data", user = UserFolderIn(data);
        fs::create_directories(scratch.Path() / "run");
        const Environment locked = gametest::HeadlessEnvironment(data, scratch.Path() / "run");
        GameProcess first(SOLITAIRE_BUILD_DIR, lockedFirst ? locked : WithoutLocks(locked));
        ASSERT_TRUE(gametest::WaitFor(
            first, [&] { return fs::exists(user / "players.xml"); }, 60s))
            << first.Output();
        GameProcess second(SOLITAIRE_BUILD_DIR, lockedFirst ? WithoutLocks(locked) : locked);
        EXPECT_EQ(second.Wait(30s), EXIT_STATUS_ALREADY_RUNNING) << lockedFirst << "\n" << second.Output();
        EXPECT_NE(second.Output().find("Failed to start game (app already running)."), std::string::npos)
            << second.Output();
        EXPECT_TRUE(first.Running());
        first.Signal(SIGTERM);
        EXPECT_EQ(first.Wait(60s), EXIT_STATUS_NORMAL) << first.Output();
        EXPECT_EQ(gametest::WrittenNames(user), (std::vector<std::string>{"game.plist", "players.xml"})) << lockedFirst;
        EXPECT_FALSE(fs::exists(user / "TarnwelSolitaire.lock")) << lockedFirst;
    }
}

// A start whose locks fail and one whose locks work, the first slowed at every call on the guard's
// files (the second starts in the gap after the first one appears): never both run, and the one
// refused says so.
TEST(GameProcess, AStartWithLocksAndOneWithoutNeverBothRunWhateverTheirTiming) {
    for (const bool unlockedFirst : {true, false}) {
        ScratchFolder scratch;
        const fs::path data = scratch.Path() / "data", user = UserFolderIn(data);
        fs::create_directories(scratch.Path() / "run");
        const Environment plain = gametest::HeadlessEnvironment(data, scratch.Path() / "run");
        Environment slowed = WithoutLocks(plain, "open,link,unlink", 2500);
        slowed["NOLOCK_SLOW_NAMES"] = "TarnwelSolitaire.lock,TarnwelSolitaire.host.lock";
        if (!unlockedFirst) slowed["NOLOCK_KEEP_LOCKS"] = "1";
        GameProcess first(SOLITAIRE_BUILD_DIR, slowed);
        ASSERT_TRUE(gametest::WaitFor(
            first, [&] { return !LockFilesIn(user).empty(); }, 30s))
            << first.Output();
        GameProcess second(SOLITAIRE_BUILD_DIR, unlockedFirst ? plain : WithoutLocks(plain));
        GameProcess* games[] = {&first, &second};
        // One of them is refused; a copy that would run too has taken the folder a while after.
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until && first.Running() && second.Running())
            std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(3s);
        int running = 0;
        for (GameProcess* game : games) {
            if (game->Running()) {
                ++running;
                continue;
            }
            EXPECT_EQ(game->Wait(), EXIT_STATUS_ALREADY_RUNNING) << unlockedFirst << "\n" << game->Output();
            EXPECT_NE(game->Output().find("Failed to start game (app already running)."), std::string::npos)
                << game->Output();
        }
        EXPECT_LE(running, 1) << unlockedFirst << "\n" << first.Output() << "\n" << second.Output();
        for (GameProcess* game : games) {
            if (!game->Running()) continue;
            game->Signal(SIGTERM);
            EXPECT_EQ(game->Wait(60s), EXIT_STATUS_NORMAL) << game->Output();
        }
        EXPECT_EQ(LockFilesIn(user), std::vector<std::string>{}) << unlockedFirst;
    }
}

// ---- pid namespaces on a folder without locks ----

// The arguments of `unshare` that start a program in a pid namespace of its own, with a /proc of
// its own or with the host's; empty when this system refuses to make one.
std::vector<std::string> PidNamespace(bool ownProc) {
    std::vector<std::string> wrapper = {"/usr/bin/unshare", "--pid", "--fork", "--kill-child"};
    if (ownProc) wrapper.push_back("--mount-proc");
    std::vector<std::string> probe = wrapper;
    probe.push_back("/bin/true");
    std::vector<char*> argv;
    for (std::string& a : probe) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t process = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned =
        fs::exists(argv[0]) && posix_spawn(&process, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || ::waitpid(process, &status, 0) != process || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return wrapper;
}

// The game that a wrapper started (its only child).
pid_t GameUnder(const GameProcess& wrapper) {
    for (int i = 0; i < 500; ++i) {
        const std::string children = gametest::ReadText(fs::path("/proc") / std::to_string(wrapper.Pid()) / "task" /
                                                        std::to_string(wrapper.Pid()) / "children");
        if (const long child = std::atol(children.c_str()); child > 0) return static_cast<pid_t>(child);
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

// Two copies, each in a pid namespace of its own (where both are process 1), on one folder without
// locks: the second sees the first through its refreshed file and is refused; the first runs on
// and quits normally (its refreshing thread checked with the game's other threads).
TEST(GameProcessThreads, WithoutFileLocksCopiesInPidNamespacesOfTheirOwnNeverBothRun) {
    for (const bool ownProc : {true, false}) {
        const std::vector<std::string> wrapper = PidNamespace(ownProc);
        if (wrapper.empty()) GTEST_SKIP() << "this system refuses to make pid namespaces (unshare --pid --fork)";
        ScratchFolder scratch;
        const fs::path data = scratch.Path() / "data", user = UserFolderIn(data);
        fs::create_directories(scratch.Path() / "run");
        const Environment environment = WithoutLocks(gametest::HeadlessEnvironment(data, scratch.Path() / "run"));
        GameProcess first(SOLITAIRE_BUILD_DIR, environment, {}, wrapper);
        ASSERT_TRUE(gametest::WaitFor(
            first, [&] { return fs::exists(user / "players.xml"); }, 60s))
            << ownProc << "\n"
            << first.Output();
        GameProcess second(SOLITAIRE_BUILD_DIR, environment, {}, wrapper);
        EXPECT_EQ(second.Wait(60s), EXIT_STATUS_ALREADY_RUNNING) << ownProc << "\n" << second.Output();
        EXPECT_TRUE(first.Running()) << ownProc;
        ::kill(GameUnder(first), SIGTERM);
        EXPECT_EQ(first.Wait(60s), EXIT_STATUS_NORMAL) << ownProc << "\n" << first.Output();
        EXPECT_EQ(LockFilesIn(user), std::vector<std::string>{}) << ownProc;
    }
}

// A copy killed in a pid namespace without a /proc of its own leaves its file; the next start, in
// such a namespace or outside any, takes it over once no refresh comes, and runs.
TEST(GameProcessThreads, WithoutFileLocksACopyKilledInAPidNamespaceKeepsNoStartOut) {
    const std::vector<std::string> bare = PidNamespace(false);
    if (bare.empty()) GTEST_SKIP() << "this system refuses to make pid namespaces (unshare --pid --fork)";
    for (const bool nextInNamespace : {true, false}) {
        ScratchFolder scratch;
        const fs::path data = scratch.Path() / "data", user = UserFolderIn(data);
        fs::create_directories(scratch.Path() / "run");
        const Environment environment = WithoutLocks(gametest::HeadlessEnvironment(data, scratch.Path() / "run"));
        {
            GameProcess killed(SOLITAIRE_BUILD_DIR, environment, {}, bare);
            ASSERT_TRUE(gametest::WaitFor(
                killed, [&] { return fs::exists(user / "players.xml"); }, 60s))
                << killed.Output();
            ::kill(GameUnder(killed), SIGKILL);
            killed.Wait(30s);
        }
        ASSERT_EQ(LockFilesIn(user), std::vector<std::string>{"TarnwelSolitaire.host.lock"});
        fs::remove(user / "players.xml");
        GameProcess next(SOLITAIRE_BUILD_DIR, environment, {}, nextInNamespace ? bare : std::vector<std::string>{});
        ASSERT_TRUE(gametest::WaitFor(
            next, [&] { return fs::exists(user / "players.xml"); }, 60s))
            << nextInNamespace << "\n"
            << next.Output();
        ::kill(nextInNamespace ? GameUnder(next) : next.Pid(), SIGTERM);
        EXPECT_EQ(next.Wait(60s), EXIT_STATUS_NORMAL) << nextInNamespace << "\n" << next.Output();
        EXPECT_EQ(LockFilesIn(user), std::vector<std::string>{}) << nextInNamespace;
    }
}

// ---- why the lock file cannot be used, in the game's language ----

TEST(GameProcess, AnUnusableLockFileIsNamedWithItsReasonInTheGamesLanguage) {
    const struct {
        const char* what;
        bool withLocks;
        const char* file;
        std::function<void(const fs::path& file)> make;
        const char* english;
        const char* russian;
    } cases[] = {
        {"a file naming no process", false, "TarnwelSolitaire.host.lock",
         [](const fs::path& f) { gametest::WriteText(f, "junk"); },
         "Failed to start game (cannot open the lock file \"%s\": it names no process (remove it when no copy of "
         "the game runs)).",
         "Не удалось запустить игру (нельзя открыть файл блокировки \"%s\": в нём не указан процесс (удалите его, "
         "когда ни одна копия игры не запущена))."},
        {"a symbolic link", true, "TarnwelSolitaire.lock",
         [](const fs::path& f) { fs::create_symlink("/nonexistent", f); },
         "Failed to start game (cannot open the lock file \"%s\": it is a symbolic link).",
         "Не удалось запустить игру (нельзя открыть файл блокировки \"%s\": это символическая ссылка)."},
    };
    for (const auto& c : cases) {
        for (const std::string language : {"en", "ru"}) {
            gametest::StartFolder start({{"game.plist", gametest::SettingsIn(language)}});
            ScratchFolder scratch;
            const fs::path data = scratch.Path() / "data", user = UserFolderIn(data);
            fs::create_directories(user);
            fs::create_directories(scratch.Path() / "run");
            c.make(user / c.file);
            const Environment plain = gametest::HeadlessEnvironment(data, scratch.Path() / "run");
            GameProcess game(start.Path(), c.withLocks ? plain : WithoutLocks(plain));
            EXPECT_EQ(game.Wait(60s), EXIT_STATUS_USER_FOLDER) << c.what << language << "\n" << game.Output();
            std::string told = language == "ru" ? c.russian : c.english;
            told.replace(told.find("%s"), 2, (user / c.file).string());
            EXPECT_NE(game.Output().find(told), std::string::npos) << c.what << "\n" << told << "\n" << game.Output();
        }
    }
}

}  // namespace
