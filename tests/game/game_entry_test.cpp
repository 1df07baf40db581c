/*
 * Tests the game's entry point and its single-instance lock. Most end-to-end checks run in a child
 * that EXPECT_EXIT forks: it changes into a start folder, fills the global command-line map and
 * invokes the main hook, and the test then checks the exit status and stderr. UserFolders points
 * XDG_DATA_HOME and XDG_RUNTIME_DIR at scratch folders for one scope, and most tests end by
 * listing those folders to show what was or was not written. The lock tests drive gcInstanceLock
 * directly. They give it NoLocks so that every file-lock call fails, give it other processes'
 * owner records through SetOwner, and use step hooks to run another whole start at a chosen step
 * of one. The stage tests wrap the draw or update hook from HookBeforeLoop, keep the old function
 * in a global, and raise SIGTERM or exit around it.
 */
#include "app/GameEntry.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/InstanceLock.h"
#include "app/LoadingScreen.h"
#include "app/PlayerManager.h"
#include "audio/SoundBank.h"
#include "core/Callback.h"
#include "core/ExitStatus.h"
#include "core/PropertyMap.h"
#include "game_environment.h"
#include "game_process.h"

// Declared for posix_spawn, which is handed this process's environment for the programs it starts.
extern char** environ;

namespace {

using gametest::GameEnvironment;
using gametest::ScratchFolder;

// Points the per-user folders at fresh scratch folders for the scope.
class UserFolders {
public:
    // Both variables are replaced in the constructor, so a start in this process, or in a child
    // forked within the scope, finds its user folders inside the fresh scratch folders.
    UserFolders() {
        Set("XDG_DATA_HOME", data.Path().string());
        Set("XDG_RUNTIME_DIR", run.Path().string());
    }
    // Restores each variable that had a value when the scope began; the scratch folders are
    // destroyed after this body, since members outlive the destructor's body.
    ~UserFolders() {
        for (auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    }
    // Public so that tests can build paths in them and list what a start wrote: data for the
    // per-user folder, run for the runtime folder.
    ScratchFolder data, run;

private:
    // The old value is saved only when one exists, and is saved before setenv replaces it.
    void Set(const char* name, const std::string& value) {
        if (const char* old = std::getenv(name)) saved.emplace_back(name, old);
        setenv(name, value.c_str(), 1);
    }
    // Name and old value are copied into strings, because the pointer getenv returned may not stay
    // valid once setenv changes the environment.
    std::vector<std::pair<std::string, std::string>> saved;
};

// ---- the single-instance lock ----

// The shipped game through the real entry in this (forked) process; exits with main's status.
void RunShippedGameIn(const gametest::fs::path& start) {
    // A failed chdir ends the child with 100 before the game runs, so the test fails on the status
    // instead of starting the game from the wrong folder.
    if (::chdir(start.c_str()) != 0) std::_Exit(100);
    // The entry reads its options from this global map; an empty map starts the game with none.
    CommandLineMap = new VCPropertyMap;
    const int32_t code = VCCallback::Invoke(HookMain);
    // std::_Exit skips the flushing of streams, so output is flushed here, or the message that
    // EXPECT_EXIT matches on stderr could be lost.
    std::fflush(nullptr);
    // Main's return code is mapped to the process status through ExitStatusFor, the same mapping
    // the tests compare with the EXIT_STATUS constants.
    std::_Exit(ExitStatusFor(code));
}

// The game's own folder below the scratch data folder, where the lock file and the saves are
// expected.
gametest::fs::path UserFolderOf(const UserFolders& folders) { return folders.data.Path() / "Tarnwel/Solitaire"; }

// A second gcInstanceLock in this process holds the lock, standing for a running copy; the forked
// start must exit with the already-running status, name this process and host, and leave only the
// lock file, with nothing in the runtime folder.
TEST(InstanceLock, HeldLockRefusesTheStartWritingNothing) {
    UserFolders folders;
    gametest::fs::create_directories(UserFolderOf(folders));
    gcInstanceLock other;
    ASSERT_EQ(other.Acquire(UserFolderOf(folders).string() + "/", kInstanceLockName), gcInstanceLock::ACQUIRED);
    // The holder the child must report is the parent, because the lock was taken before
    // EXPECT_EXIT forked.
    const VS_LOCK_OWNER me = VS_LOCK_OWNER::OfProcess(::getpid());
    // The message is a regular expression, so the parentheses and dots are escaped; the lock
    // file's folder is matched by [^"]* because it lies below a scratch path.
    EXPECT_EXIT(RunShippedGameIn(SOLITAIRE_BUILD_DIR), ::testing::ExitedWithCode(EXIT_STATUS_ALREADY_RUNNING),
                "Error: Failed to start game \\(app already running\\)\\.\nThe profile folder is in use by process " +
                    std::to_string(me.pid) + " on host " + me.host +
                    " \\(named in \"[^\"]*/TarnwelSolitaire.lock\"\\)\\. " + "Close that copy, then start again\\.");
    EXPECT_EQ(gametest::Names(UserFolderOf(folders)), (std::vector<std::string>{"TarnwelSolitaire.lock"}));
    EXPECT_TRUE(gametest::Names(folders.run.Path()).empty());
}

// True when the process has the file open.
bool HoldsFile(pid_t process, const gametest::fs::path& file) {
    // Compares the device and inode of the file with those of every entry of /proc/<pid>/fd, which
    // stat follows to the open file, so a match means the process has this very file open, under
    // whatever name it opened it.
    struct stat target {};
    // A file that does not exist is held by no process.
    if (::stat(file.c_str(), &target) != 0) return false;
    for (const auto& fd : gametest::fs::directory_iterator("/proc/" + std::to_string(process) + "/fd")) {
        struct stat open {};
        if (::stat(fd.path().c_str(), &open) == 0 && open.st_dev == target.st_dev && open.st_ino == target.st_ino)
            return true;
    }
    return false;
}

// Neither a started program nor a forked process (the window system shows a message box from
// one) holds the lock: should it outlive the game, the folder would stay locked.
TEST(InstanceLock, NoChildHoldsTheLockAndItsFileGoesWithIt) {
    UserFolders folders;
    const std::string folder = folders.data.Path().string() + "/";
    const gametest::fs::path file = gcInstanceLock::PathFor(folder, kInstanceLockName);
    gcInstanceLock lock;
    // Seeing the lock's descriptor in this process first shows that the check can see it, so the
    // false results for the children below mean they really lack it.
    ASSERT_EQ(lock.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED);
    ASSERT_TRUE(HoldsFile(::getpid(), file));

    pid_t started = 0;
    char sleepPath[] = "/bin/sleep", seconds[] = "5";
    char* argv[] = {sleepPath, seconds, nullptr};
    // /bin/sleep lives for five seconds, long enough to read its descriptors; a lock descriptor
    // left open across exec would show in its list.
    ASSERT_EQ(posix_spawn(&started, sleepPath, nullptr, nullptr, argv, environ), 0);
    EXPECT_FALSE(HoldsFile(started, file)) << "a started program";
    ::kill(started, SIGKILL);
    ::waitpid(started, nullptr, 0);

    // The child writes one byte once it runs, and the parent reads it before looking, so whatever
    // runs in a child at fork has already run when its descriptors are read.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t forked = ::fork();
    if (forked == 0) {
        if (::write(ready[1], "x", 1) != 1) ::_exit(1);
        // Sleeps until killed, keeping the forked process and its descriptors alive while they are
        // inspected.
        for (;;) ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(HoldsFile(forked, file)) << "a forked process";
    ::kill(forked, SIGKILL);
    ::waitpid(forked, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // After release the folder must be empty, and a new lock must be acquired at once, so
    // releasing removes the file and leaves no holder.
    lock.Release();
    EXPECT_TRUE(gametest::Names(folders.data.Path()).empty());
    gcInstanceLock again;
    EXPECT_EQ(again.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED);
}

// ---- a file system without locks ----

int NoLocks(int, int) {
    // Given to gcInstanceLock as its lock call, it fails every request with ENOLCK, the error of a
    // file system without locks; the tests then expect the lock to keep a file naming its owner.
    errno = ENOLCK;
    return -1;
}

std::string HostName() {
    // Zero-filled, and one byte longer than the size passed to gethostname, so the name stays
    // terminated even when it is cut short.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// A process of this host that has ended.
pid_t EndedProcess() {
    // 0 is returned when the spawn fails, and every caller asserts a positive pid.
    pid_t process = 0;
    char truePath[] = "/bin/true";
    char* argv[] = {truePath, nullptr};
    if (posix_spawn(&process, truePath, nullptr, nullptr, argv, environ) != 0) return 0;
    ::waitpid(process, nullptr, 0);
    // The child was reaped, so the number belonged to a process of this host that has ended; the
    // system may hand it out again later.
    return process;
}

// Builds a record through VS_LOCK_OWNER::Text, so the tests write the lock's own format; with boot
// and start left at empty and 0, the record names only host and pid.
std::string OwnerText(const std::string& host, long pid, const std::string& boot = "", unsigned long long start = 0) {
    VS_LOCK_OWNER owner;
    owner.host = host;
    owner.pid = pid;
    owner.boot = boot;
    owner.start = start;
    return owner.Text();
}

TEST(InstanceLock, WithoutFileLocksAFileNamingItsOwnerGuards) {
    UserFolders folders;
    const std::string folder = folders.data.Path().string() + "/";
    const VS_LOCK_OWNER me = VS_LOCK_OWNER::OfProcess(::getpid());
    // The record below must carry this process's boot and start, so OfProcess must have found
    // both.
    ASSERT_FALSE(me.boot.empty());
    ASSERT_NE(me.start, 0u);
    gcInstanceLock first(&NoLocks);
    ASSERT_EQ(first.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED) << first.GetReason();
    EXPECT_EQ(gametest::Names(folders.data.Path()), (std::vector<std::string>{"TarnwelSolitaire.host.lock"}));
    // The owner file holds five lines: host name, pid, boot, start time and pid namespace, each
    // ending in a newline.
    EXPECT_EQ(gametest::ReadText(folders.data.Path() / "TarnwelSolitaire.host.lock"),
              HostName() + "\n" + std::to_string(::getpid()) + "\n" + me.boot + "\n" + std::to_string(me.start) + "\n" +
                  std::to_string(me.pidns) + "\n");
    gcInstanceLock second(&NoLocks);
    // The record names this running process, so a second lock in the same process is refused.
    EXPECT_EQ(second.Acquire(folder, kInstanceLockName), gcInstanceLock::HELD_ELSEWHERE);
    // A forked process letting go leaves the file to its parent.
    const pid_t forked = ::fork();
    if (forked == 0) {
        first.Release();
        ::_exit(0);
    }
    ::waitpid(forked, nullptr, 0);
    EXPECT_EQ(second.Acquire(folder, kInstanceLockName), gcInstanceLock::HELD_ELSEWHERE);
    // Once the real holder releases, the file is gone and the lock that was refused twice
    // acquires.
    first.Release();
    EXPECT_TRUE(gametest::Names(folders.data.Path()).empty());
    EXPECT_EQ(second.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED);
}

// A process number is handed out again: to a process that is not the game, after a reboot, or
// to the very start that reads the file (a restarted container begins at 1 again).
TEST(InstanceLock, WithoutFileLocksAFileIsStaleOnlyWhenItsProcessLeftThisHost) {
    const std::string host = HostName();
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    // A running process whose record several rows use; its start time must be known for the rows
    // that change it.
    gametest::LiveProcess live;
    const VS_LOCK_OWNER owner = live.Owner();
    const VS_LOCK_OWNER me = VS_LOCK_OWNER::OfProcess(::getpid());
    ASSERT_NE(owner.start, 0u);
    // A record is expected to be taken over when its pid has ended, or when the pid now belongs to
    // a process with another boot or start, or to this very start; it is expected to be kept when
    // it matches another running process or names another host, and to be unusable when it names
    // no pid or has a boot without a start.
    const struct {
        const char* what;
        std::string content;
        gcInstanceLock::Result result;
    } cases[] = {
        {"an ended process", OwnerText(host, ended, me.boot, 12345), gcInstanceLock::ACQUIRED},
        {"an ended process, host and process only", OwnerText(host, ended), gcInstanceLock::ACQUIRED},
        {"a running copy", owner.Text(), gcInstanceLock::HELD_ELSEWHERE},
        {"a running process, host and process only", OwnerText(host, live.Pid()), gcInstanceLock::HELD_ELSEWHERE},
        {"a running process started at another time", OwnerText(host, live.Pid(), owner.boot, owner.start + 1),
         gcInstanceLock::ACQUIRED},
        {"a running process's number in an earlier boot", OwnerText(host, live.Pid(), "an-earlier-boot", owner.start),
         gcInstanceLock::ACQUIRED},
        {"this start's own number, started at another time", OwnerText(host, ::getpid(), me.boot, me.start + 1),
         gcInstanceLock::ACQUIRED},
        {"this start's own number, host and process only", OwnerText(host, ::getpid()), gcInstanceLock::ACQUIRED},
        {"another host", OwnerText("elsewhere.invalid", ended, "another-boot", 5), gcInstanceLock::HELD_ELSEWHERE},
        {"no process named", "junk", gcInstanceLock::UNAVAILABLE},
        {"boot without start", host + "\n" + std::to_string(ended) + "\n" + me.boot + "\n",
         gcInstanceLock::UNAVAILABLE},
    };
    for (const auto& c : cases) {
        UserFolders folders;
        const std::string folder = folders.data.Path().string() + "/";
        const gametest::fs::path file = folders.data.Path() / "TarnwelSolitaire.host.lock";
        gametest::WriteText(file, c.content);
        gcInstanceLock lock(&NoLocks);
        EXPECT_EQ(lock.Acquire(folder, kInstanceLockName), c.result) << c.what << ": " << lock.GetReason();
        // An acquired file is rewritten with this process's record; any other result must leave
        // the content as it was written.
        EXPECT_EQ(gametest::ReadText(file), c.result == gcInstanceLock::ACQUIRED ? me.Text() : c.content) << c.what;
        // A refused or unusable lock reports the file it looked at.
        if (c.result != gcInstanceLock::ACQUIRED) {
            EXPECT_EQ(lock.GetPath(), file.string()) << c.what;
        }
        // A refusal names the holder's pid and host as parsed from the record; both descriptions
        // must carry the holder, the quoted path and the advice to remove the file once the holder
        // no longer runs.
        if (c.result == gcInstanceLock::HELD_ELSEWHERE) {
            VS_LOCK_OWNER named;
            ASSERT_TRUE(named.Parse(c.content));
            EXPECT_EQ(lock.GetHolder().pid, named.pid) << c.what;
            EXPECT_EQ(lock.GetHolder().host, named.host) << c.what;
            const std::string told = lock.DescribeHolder("en"), toldRu = lock.DescribeHolder("ru");
            for (const std::string& part : {"process " + std::to_string(named.pid) + " on host " + named.host,
                                            "\"" + file.string() + "\"", std::string("no longer running, remove")})
                EXPECT_NE(told.find(part), std::string::npos) << c.what << ": " << told;
            for (const std::string& part : {"процесс " + std::to_string(named.pid) + " на компьютере " + named.host,
                                            "\"" + file.string() + "\"", std::string("уже не работает, удалите")})
                EXPECT_NE(toldRu.find(part), std::string::npos) << c.what << ": " << toldRu;
        }
        // Releasing a lock that was refused must not remove another owner's file, so one file
        // remains then; after an acquire, release leaves the folder empty.
        lock.Release();
        EXPECT_EQ(gametest::Names(folders.data.Path()).size(), c.result == gcInstanceLock::ACQUIRED ? 0u : 1u)
            << c.what;
    }
}

// Starts racing for one stale file, each acting as a process of its own: at every step of a
// takeover the next start runs whole, and exactly one of them takes the folder.
TEST(InstanceLock, WithoutFileLocksOneStartOnlyTakesOverAStaleFile) {
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const VS_LOCK_OWNER me = VS_LOCK_OWNER::OfProcess(::getpid());
    // The steps the lock reports through its hook during a takeover; each pass interrupts every
    // start at one of them.
    for (const char* step : {"read", "claimed", "removing", "linked"}) {
        UserFolders folders;
        const std::string folder = folders.data.Path().string() + "/";
        const gametest::fs::path file = folders.data.Path() / "TarnwelSolitaire.host.lock";
        gametest::WriteText(file, OwnerText(HostName(), ended, me.boot, 777));
        // Three locks, each given the record of another live process, so each sees the others as
        // separate running processes.
        gametest::LiveProcess processes[3];
        gcInstanceLock locks[3] = {gcInstanceLock(&NoLocks), gcInstanceLock(&NoLocks), gcInstanceLock(&NoLocks)};
        // A start that never got its turn (its predecessor never came to the step) takes nothing.
        gcInstanceLock::Result results[3] = {gcInstanceLock::HELD_ELSEWHERE, gcInstanceLock::HELD_ELSEWHERE,
                                             gcInstanceLock::HELD_ELSEWHERE};
        for (int i = 0; i < 3; ++i) {
            locks[i].SetOwner(processes[i].Owner());
            // The last start has no hook: it runs whole inside the second start's step and ends
            // the chain.
            if (i == 2) continue;
            // At the chosen step, lock i runs lock i+1's whole Acquire, once only, since done
            // stops a step reported again from starting it twice. With "claimed", start 0 claims,
            // start 1 runs to its own "claimed", and start 2 runs whole inside it.
            locks[i].SetStepHook([&, i, step, done = false](const char* now) mutable {
                if (done || std::strcmp(now, step) != 0) return;
                done = true;
                results[i + 1] = locks[i + 1].Acquire(folder, kInstanceLockName);
            });
        }
        // Only start 0 is called here; the other two run nested inside its call.
        results[0] = locks[0].Acquire(folder, kInstanceLockName);
        int acquired = 0;
        // None may give up as unusable; the one that acquires must have its own record in the
        // file.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(results[i], gcInstanceLock::UNAVAILABLE)
                << step << ", start " << i << ": " << locks[i].GetReason();
            if (results[i] != gcInstanceLock::ACQUIRED) continue;
            ++acquired;
            EXPECT_EQ(gametest::ReadText(file), processes[i].Owner().Text()) << step << ", start " << i;
        }
        // Exactly one start takes the folder at every step.
        EXPECT_EQ(acquired, 1) << step;
        // Only the lock file is left: no claim of any start remains.
        EXPECT_EQ(gametest::Names(folders.data.Path()), (std::vector<std::string>{"TarnwelSolitaire.host.lock"}))
            << step;
    }
}

// A start that ended half-way through a takeover leaves its claim: the next start takes both
// over.
TEST(InstanceLock, WithoutFileLocksAClaimLeftByAStartThatEndedIsTakenOver) {
    UserFolders folders;
    const std::string folder = folders.data.Path().string() + "/";
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    gametest::WriteText(folders.data.Path() / "TarnwelSolitaire.host.lock", OwnerText(HostName(), ended));
    const pid_t child = ::fork();
    if (child == 0) {
        gcInstanceLock lock(&NoLocks);
        // The child ends with status 0 at the "claimed" step, leaving its claim beside the stale
        // record.
        lock.SetStepHook([](const char* step) {
            if (std::strcmp(step, "claimed") == 0) ::_exit(0);
        });
        lock.Acquire(folder, kInstanceLockName);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Status 0 shows the hook fired; 1 would mean Acquire returned without reaching that step.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The stale record and the claim of the ended child.
    ASSERT_EQ(gametest::Names(folders.data.Path()).size(), 2u);
    gcInstanceLock lock(&NoLocks);
    // The new start takes over both the stale record and the claim of the ended start, leaving
    // only its own record.
    EXPECT_EQ(lock.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED) << lock.GetReason();
    EXPECT_EQ(gametest::Names(folders.data.Path()), (std::vector<std::string>{"TarnwelSolitaire.host.lock"}));
}

// A start whose locks work and one whose locks fail, on one folder, each way round.
TEST(InstanceLock, AStartWithLocksAndOneWithoutSeeEachOther) {
    for (const bool lockedFirst : {true, false}) {
        UserFolders folders;
        const std::string folder = folders.data.Path().string() + "/";
        // Both locks belong to this process, so the refused one must name this pid, whichever kind
        // holds.
        gcInstanceLock locked, unlocked(&NoLocks);
        gcInstanceLock& first = lockedFirst ? locked : unlocked;
        gcInstanceLock& second = lockedFirst ? unlocked : locked;
        ASSERT_EQ(first.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED) << lockedFirst;
        EXPECT_EQ(second.Acquire(folder, kInstanceLockName), gcInstanceLock::HELD_ELSEWHERE) << lockedFirst;
        // The refused start reports the file the holder made, although the two kinds name their
        // files differently.
        EXPECT_EQ(second.GetPath(), first.GetPath()) << lockedFirst;
        EXPECT_EQ(second.GetHolder().pid, ::getpid()) << lockedFirst;
        // While one holds, the folder has one file.
        EXPECT_EQ(gametest::Names(folders.data.Path()).size(), 1u) << lockedFirst;
        first.Release();
        EXPECT_TRUE(gametest::Names(folders.data.Path()).empty()) << lockedFirst;
        EXPECT_EQ(second.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED) << lockedFirst;
    }
}

// A start whose locks work and one whose locks fail, each acting as a process of its own: at every
// step of either on the files, the other runs whole. Never do both hold the folder, and once both
// let go it is free for either kind.
TEST(InstanceLock, AStartWithLocksAndOneWithoutNeverBothHoldAtAnyStep) {
    for (const bool lockedFirst : {true, false}) {
        // Seam n runs the second start at the first start's nth hooked step; the loop ends at the
        // first seam past the last step, when the hook no longer fires.
        for (int seam = 1;; ++seam) {
            UserFolders folders;
            const std::string folder = folders.data.Path().string() + "/";
            gametest::LiveProcess processes[2];
            gcInstanceLock locked, unlocked(&NoLocks);
            gcInstanceLock& first = lockedFirst ? locked : unlocked;
            gcInstanceLock& second = lockedFirst ? unlocked : locked;
            first.SetOwner(processes[0].Owner());
            second.SetOwner(processes[1].Owner());
            // Counts the hooked steps of the first start, including any it reports after the
            // second start has run.
            int steps = 0;
            std::string at;
            gcInstanceLock::Result secondResult = gcInstanceLock::HELD_ELSEWHERE;
            first.SetStepHook([&](const char* step) {
                if (++steps != seam) return;
                at = step;
                secondResult = second.Acquire(folder, kInstanceLockName);
            });
            // The second start, when it runs at all, runs whole inside this call.
            const gcInstanceLock::Result firstResult = first.Acquire(folder, kInstanceLockName);
            if (at.empty()) break;  // the other ran at every step
            const std::string where = std::string(lockedFirst ? "locking" : "lock-less") + " start first, at " + at;
            EXPECT_NE(firstResult, gcInstanceLock::UNAVAILABLE) << where << ": " << first.GetReason();
            EXPECT_NE(secondResult, gcInstanceLock::UNAVAILABLE) << where << ": " << second.GetReason();
            EXPECT_FALSE(firstResult == gcInstanceLock::ACQUIRED && secondResult == gcInstanceLock::ACQUIRED) << where;
            // Both release, and the folder must be empty; each kind, with hook and owner cleared,
            // must then acquire and release in turn, so nothing of the interrupted run lingers.
            first.Release();
            second.Release();
            EXPECT_TRUE(gametest::Names(folders.data.Path()).empty()) << where;
            for (gcInstanceLock* next : {&locked, &unlocked}) {
                next->SetStepHook(nullptr);
                next->SetOwner(VS_LOCK_OWNER{});
                EXPECT_EQ(next->Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED) << where;
                next->Release();
            }
        }
    }
}

// A record of this version whose process a start cannot see (another pid namespace, another
// host) is judged by its refreshes: its holder refreshes it, and a start waits a few seconds to
// see that before it takes the file over. An older version's record from another host is held.
TEST(InstanceLock, WithoutFileLocksARecordWhoseProcessCannotBeSeenIsStaleOnlyUnrefreshed) {
    const VS_LOCK_OWNER me = VS_LOCK_OWNER::OfProcess(::getpid());
    // One case changes the pid namespace, so this process's namespace must be known.
    ASSERT_NE(me.pidns, 0u);
    // Three records that each differ from this process in one field, namespace, host or boot,
    // while the pid stays this process's.
    VS_LOCK_OWNER otherNamespace = me, otherHost = me, otherBoot = me;
    otherNamespace.pidns += 1;
    otherHost.host = "elsewhere.invalid";
    otherBoot.boot = "another-boot";
    const struct {
        const char* what;
        std::string content;
        gcInstanceLock::Result result;
        bool watched;
    } cases[] = {
        {"this process's number in another pid namespace", otherNamespace.Text(), gcInstanceLock::ACQUIRED, true},
        {"another host", otherHost.Text(), gcInstanceLock::ACQUIRED, true},
        {"another boot", otherBoot.Text(), gcInstanceLock::ACQUIRED, true},
    };
    for (const auto& c : cases) {
        UserFolders folders;
        const std::string folder = folders.data.Path().string() + "/";
        const gametest::fs::path file = folders.data.Path() / "TarnwelSolitaire.host.lock";
        gametest::WriteText(file, c.content);
        gcInstanceLock lock(&NoLocks);
        bool watched = false;
        // Notes whether Acquire passed its "watching" step, where the start waits to see whether
        // the record is refreshed.
        lock.SetStepHook([&](const char* step) { watched = watched || std::strcmp(step, "watching") == 0; });
        EXPECT_EQ(lock.Acquire(folder, kInstanceLockName), c.result) << c.what << ": " << lock.GetReason();
        EXPECT_EQ(watched, c.watched) << c.what;
        // A record taken over is rewritten with this process's record.
        EXPECT_EQ(gametest::ReadText(file), c.result == gcInstanceLock::ACQUIRED ? me.Text() : c.content) << c.what;
    }
}

// The holder whose process another start cannot see refreshes its file while it holds it, on a
// thread of its own: that start is refused. Starts that can see it, and every start whose locks
// work on a folder without such a file, decide without waiting.
TEST(InstanceLockThreads, WithoutFileLocksAHolderInAnotherPidNamespaceRefreshesItsFile) {
    UserFolders folders;
    const std::string folder = folders.data.Path().string() + "/";
    VS_LOCK_OWNER elsewhere = VS_LOCK_OWNER::OfProcess(::getpid());
    elsewhere.pidns += 1;
    gcInstanceLock holder(&NoLocks);
    // The holder writes its record as from another pid namespace, so other starts cannot look up
    // its process and must judge it by its refreshes.
    holder.SetOwner(elsewhere);
    ASSERT_EQ(holder.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED) << holder.GetReason();
    // Long after the file was made: only a refresh tells.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (const bool withLocks : {false, true}) {
        // A null lock call gives the start working file locks, as the default-constructed locks
        // have elsewhere.
        gcInstanceLock start(withLocks ? nullptr : &NoLocks);
        bool watched = false;
        start.SetStepHook([&](const char* step) { watched = watched || std::strcmp(step, "watching") == 0; });
        EXPECT_EQ(start.Acquire(folder, kInstanceLockName), gcInstanceLock::HELD_ELSEWHERE) << withLocks;
        // Even the start with working locks watches, since the folder holds the record of a holder
        // it cannot see.
        EXPECT_TRUE(watched) << withLocks;
        EXPECT_EQ(start.GetHolder().pid, elsewhere.pid) << withLocks;
    }
    // After release nothing is left, and neither kind of start waits for refreshes.
    holder.Release();
    EXPECT_TRUE(gametest::Names(folders.data.Path()).empty());
    for (const bool withLocks : {false, true}) {
        gcInstanceLock start(withLocks ? nullptr : &NoLocks);
        bool watched = false;
        start.SetStepHook([&](const char* step) { watched = watched || std::strcmp(step, "watching") == 0; });
        EXPECT_EQ(start.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED) << withLocks;
        EXPECT_FALSE(watched) << withLocks;
    }
}

// A claim file that cannot be removed is named, with the system's reason, in both languages.
TEST(InstanceLock, WithoutFileLocksAClaimThatCannotBeRemovedIsNamedWithItsReason) {
    if (!gametest::RunningAsRoot()) GTEST_SKIP() << "needs root to leave a file of another user";
    // A folder on a path every user may pass: anyone may make files in it, only their owner removes them.
    char made[] = "/tmp/guard-claim-XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    const gametest::fs::path shared = made;
    // Removes the shared folder whenever the test leaves this scope, failed assertions included.
    struct Removed {
        gametest::fs::path path;
        ~Removed() { gametest::fs::remove_all(path); }
    } removed{shared};
    // The sticky bit on a folder anyone may write: the child can create files in it, but cannot
    // remove the claim, which stays owned by root.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string stale = OwnerText(HostName(), ended);
    gametest::WriteText(shared / "TarnwelSolitaire.host.lock", stale);
    // The claim's name ends in a hash of the stale record's bytes: a 64-bit xor-and-multiply over
    // each byte, printed as 16 hexadecimal digits, which the lock must report.
    char hash[17];
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : stale) h = (h ^ c) * 1099511628211ull;
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
    const gametest::fs::path claim = shared / ("TarnwelSolitaire.host.lock.claim." + std::string(hash));
    const pid_t claimant = EndedProcess();  // a start that ended half-way through taking the file over
    ASSERT_GT(claimant, 0);
    gametest::WriteText(claim, OwnerText(HostName(), claimant));
    // The stale record goes to the user the child runs as, so the claim left to root is what the
    // child fails to remove.
    ASSERT_EQ(::chown((shared / "TarnwelSolitaire.host.lock").c_str(), 65534, 65534), 0);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Switches group before user, since after setuid the process could no longer change its
        // group; a failure ends with 2.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        gcInstanceLock lock(&NoLocks);
        const bool unavailable = lock.Acquire(shared.string() + "/", kInstanceLockName) == gcInstanceLock::UNAVAILABLE;
        // The path and both reasons go back through the pipe, since assertions in the child cannot
        // reach the parent's results.
        const std::string told = lock.GetPath() + "\n" + lock.DescribeReason("en") + "\n" + lock.DescribeReason("ru");
        if (::write(pipe[1], told.data(), told.size()) != static_cast<ssize_t>(told.size())) ::_exit(3);
        ::_exit(unavailable ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string told;
    char buffer[1024];
    // Reads until end of file, which comes when the child exits, since the parent closed its own
    // write end first.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << told;
    EXPECT_EQ(told, claim.string() +
                        "\nit cannot be removed (Operation not permitted)\nего не удаётся удалить (нет прав доступа)");
}

// Letting go, or ending at once, removes the lock's own file only: not one put in its place.
TEST(InstanceLock, ReleaseLeavesAFileThatIsNoLongerItsOwn) {
    for (const bool withLocks : {true, false}) {
        for (const bool atExit : {false, true}) {
            UserFolders folders;
            const std::string folder = folders.data.Path().string() + "/";
            gcInstanceLock lock(withLocks ? nullptr : &NoLocks);
            ASSERT_EQ(lock.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED);
            const std::string file = lock.GetPath();
            // Unlinks the lock's own file and writes another owner's record under the same name,
            // so the path now leads to a different file.
            ASSERT_EQ(::unlink(file.c_str()), 0);
            gametest::WriteText(file, OwnerText("elsewhere.invalid", 42));
            // Either way of letting go must leave the other owner's file as it was.
            if (atExit)
                lock.RemoveFileAtExit();
            else
                lock.Release();
            EXPECT_EQ(gametest::ReadText(file), OwnerText("elsewhere.invalid", 42)) << withLocks << atExit;
        }
    }
}

// ---- why the lock file cannot be used ----

TEST(InstanceLock, AnUnusableLockFileIsReportedWithItsReason) {
    // Two rows depend on root: giving a file to another user needs it, and root ignores file
    // modes, so a read-only file would still open.
    const bool root = ::getuid() == 0;
    const struct {
        const char* what;
        std::function<void(const gametest::fs::path& file)> make;
        const char* reason;
        const char* reasonRu;
        bool runs;
        bool ownerFileToo = false;  // also in place of the file naming its owner
        bool lockedFile = true;     // in place of the locked file
    } cases[] = {
        {"a symbolic link", [](const auto& f) { gametest::fs::create_symlink("/nonexistent/elsewhere", f); },
         "it is a symbolic link", "это символическая ссылка", true, true},
        {"a FIFO", [](const auto& f) { ::mkfifo(f.c_str(), 0600); }, "it is a FIFO", "это канал (FIFO)", true, true},
        {"a folder", [](const auto& f) { gametest::fs::create_directory(f); }, "it is a folder", "это папка", true,
         true},
        {"another user's file",
         [](const auto& f) {
             gametest::WriteText(f, "");
             // A failed chown would leave this user's own file and the row would check nothing, so
             // the run is aborted.
             if (::chown(f.c_str(), 65534, 65534) != 0) std::abort();
         },
         "it belongs to another user", "он принадлежит другому пользователю", root},
        {"a read-only file",
         [](const auto& f) {
             gametest::WriteText(f, "");
             ::chmod(f.c_str(), 0400);
         },
         "Permission denied", "нет прав доступа", !root},
        {"a file naming no process", [](const auto& f) { gametest::WriteText(f, "junk"); },
         "it names no process (remove it when no copy of the game runs)",
         "в нём не указан процесс (удалите его, когда ни одна копия игры не запущена)", true, true, false},
    };
    for (const auto& c : cases) {
        if (!c.runs) continue;
        // The locked file, and the file naming its owner where locks fail: the one at fault is named.
        for (const bool withLocks : {true, false}) {
            // Skips what a row does not cover: with locks it puts the fault on the locked file,
            // without them on the file naming the owner.
            if (withLocks ? !c.lockedFile : !c.ownerFileToo) continue;
            UserFolders folders;
            const std::string folder = folders.data.Path().string() + "/";
            // The two kinds of start use differently named files, so each row puts the fault where
            // that kind looks.
            const std::string file =
                gcInstanceLock::PathFor(folder, withLocks ? "TarnwelSolitaire" : "TarnwelSolitaire.host");
            c.make(file);
            gcInstanceLock lock(withLocks ? nullptr : &NoLocks);
            // The lock must be unusable, with the reason in English, the reason in Russian and the
            // faulty file's path.
            EXPECT_EQ(lock.Acquire(folder, kInstanceLockName), gcInstanceLock::UNAVAILABLE) << c.what << withLocks;
            EXPECT_EQ(lock.GetReason(), c.reason) << c.what << withLocks;
            EXPECT_EQ(lock.DescribeReason("ru"), c.reasonRu) << c.what << withLocks;
            EXPECT_EQ(lock.GetPath(), file) << c.what << withLocks;
        }
    }
}

TEST(InstanceLock, AFileTakenFromUnderTheLockIsLockedAnew) {
    UserFolders folders;
    const std::string folder = folders.data.Path().string() + "/";
    gcInstanceLock first;
    ASSERT_EQ(first.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED);
    // Whoever holds the unlinked file no longer guards the folder; the new file is free.
    ASSERT_EQ(::unlink(gcInstanceLock::PathFor(folder, kInstanceLockName).c_str()), 0);
    gcInstanceLock second;
    // The second lock takes the new file at the path, although the first still holds the unlinked
    // one.
    EXPECT_EQ(second.Acquire(folder, kInstanceLockName), gcInstanceLock::ACQUIRED);
    gcInstanceLock third;
    // The third is refused, so locking now follows the file at the path.
    EXPECT_EQ(third.Acquire(folder, kInstanceLockName), gcInstanceLock::HELD_ELSEWHERE);
}

TEST(InstanceLock, UnopenableLockFileRefusesTheStart) {
    UserFolders folders;
    gametest::fs::create_directories(UserFolderOf(folders));
    // A symbolic link in place of the lock file is not followed.
    ASSERT_EQ(::symlink((folders.run.Path() / "elsewhere").c_str(),
                        (UserFolderOf(folders) / "TarnwelSolitaire.lock").c_str()),
              0);
    // The start must exit with the user-folder status, naming the link as the reason.
    EXPECT_EXIT(RunShippedGameIn(SOLITAIRE_BUILD_DIR), ::testing::ExitedWithCode(EXIT_STATUS_USER_FOLDER),
                "cannot open the lock file \".*TarnwelSolitaire.lock\": it is a symbolic link\\)");
    // The link's target is never created, so the link was not followed.
    EXPECT_FALSE(gametest::fs::exists(folders.run.Path() / "elsewhere"));
    EXPECT_EQ(gametest::Names(UserFolderOf(folders)), (std::vector<std::string>{"TarnwelSolitaire.lock"}));
}

// ---- start failures through the real entry ----

// A start folder with the shipped data tree, changed as a case needs, in a child process.
void StartIn(const std::function<void(const gametest::fs::path& data)>& change) {
    // Copies the whole shipped data tree into a fresh start folder before the change, so each case
    // breaks only its own copy.
    ScratchFolder start;
    const gametest::fs::path data = start.Path() / "Resources";
    gametest::fs::copy(SOLITAIRE_RESOURCES_DIR, data, gametest::fs::copy_options::recursive);
    change(data);
    if (::chdir(start.Path().c_str()) != 0) std::_Exit(3);
    CommandLineMap = new VCPropertyMap;
    // Main's return is the exit status as it is, without ExitStatusFor, which is why the cases
    // expect 108.
    std::fflush(nullptr);
    std::_Exit(VCCallback::Invoke(HookMain));
}

// One start failure: a label, an edit of the copied data, and the regular expression stderr must
// match.
struct InitFailure {
    const char* what;
    std::function<void(const gametest::fs::path& data)> change;
    const char* message;
};

// gtest prints a parameter of a failing case through this, showing the label instead of raw bytes.
void PrintTo(const InitFailure& c, std::ostream* os) { *os << c.what; }

class EntryInitFailures : public ::testing::TestWithParam<InitFailure> {};

TEST_P(EntryInitFailures, ExitWithTheMessageWritingNothing) {
    const InitFailure& c = GetParam();
    UserFolders folders;
    // The change runs in the forked child before the start, so the parent's data and environment
    // stay as they were.
    EXPECT_EXIT(StartIn(c.change), ::testing::ExitedWithCode(108), c.message);
    // A failed start saves nothing: either the data folder is empty, or its game folder is.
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
                        // A key with no value after it, in a plist the start must refuse.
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
                        // A company name containing "..", which the start is expected to refuse as
                        // a user folder.
                        gametest::WriteText(d / "data/share/main/other/editions.plist",
                                            "<plist><dict><key>standard</key><dict><key>company</key><string>../x"
                                            "</string><key>product</key><string>p</string></dict></dict></plist>");
                    },
                    "no usable user folder"},
        InitFailure{"no app-data folder",
                    [](const gametest::fs::path&) {
                        // With XDG_DATA_HOME empty and HOME unset, no per-user folder can be
                        // found; the environment changes only in the child.
                        setenv("XDG_DATA_HOME", "", 1);
                        unsetenv("HOME");
                    },
                    "no usable user folder"}));

// ---- input and focus hooks by stage ----

class Hooks : public ::testing::Test {
protected:
    // The hooks read these globals, so each test starts at stage 0 with no loading screen.
    void SetUp() override {
        GameStage = 0;
        LoadingScreenInstance = nullptr;
    }
    void TearDown() override {
        // Deletes any screen a test left behind, then resets the globals for the next test.
        delete LoadingScreenInstance;
        LoadingScreenInstance = nullptr;
        GameStage = 0;
    }
    // FindGroup's result is used unchecked, so the group must have been loaded before this is
    // called.
    static float Volume(const char* group) { return gcGameGlobals::GetSoundBank()->FindGroup(group)->GetVolume(); }
};

TEST_F(Hooks, FocusWithoutTheGameDoesNothing) {
    // With no game started, both focus hooks return 0.
    EXPECT_EQ(GameHookFocusLost(nullptr), 0);
    EXPECT_EQ(GameHookFocusGained(nullptr), 0);
}

TEST_F(Hooks, InputAndFocusByStageWithAndWithoutAPlayer) {
    GameEnvironment env;
    testsupport::WriteTga(env.data.Path() / "a.tga", 4, 4, 0xffffffffu);
    // Two splashes, so that one key can move from the first to the second.
    env.Write("data/share/main/other/screen_loading.xml",
              "<s><splashes><s><FILE>a.tga</FILE></s><s><FILE>a.tga</FILE></s></splashes></s>");
    ASSERT_TRUE(env.Start());
    pugi::xml_document sounds;
    ASSERT_TRUE(sounds.load_string("<sound><group name='music'/><group name='sounds'/></sound>"));
    // Two groups at 0.25, a value no stage sets, so each stage's effect on volume shows.
    gcGameGlobals::GetSoundBank()->LoadXml(sounds.child("sound"));
    gcGameGlobals::GetSoundBank()->SetGroupVolume("music", 0.25f);
    gcGameGlobals::GetSoundBank()->SetGroupVolume("sounds", 0.25f);

    // Stage 0: a key skips a splash; nothing else reacts.
    LoadingScreenInstance = new gcLoadingScreen(nullptr);
    EXPECT_EQ(GameHookKeyDown(reinterpret_cast<void*>(uintptr_t{1})), 1);
    // One key down moves to splash 1: the first splash was skipped.
    EXPECT_EQ(LoadingScreenInstance->GetSplashIndex(), 1u);
    EXPECT_EQ(GameHookKeyUp(reinterpret_cast<void*>(uintptr_t{1})), 1);
    EXPECT_EQ(GameHookMouseMove(nullptr), 1);
    // Key up and mouse move leave the splash at 1.
    EXPECT_EQ(LoadingScreenInstance->GetSplashIndex(), 1u);
    EXPECT_EQ(GameHookFocusLost(nullptr), 1);
    EXPECT_EQ(GameHookFocusGained(nullptr), 1);
    // Focus changes at stage 0 leave the volume at 0.25.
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
    // With a current player, gaining focus uses that player's own volumes, 0.3 for music and 0.6
    // for sounds.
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
    // The stage is read before the wrapped frame runs, so the frame that enters stage 1 does not
    // raise; SIGTERM follows the first frame that starts at stage 1.
    const bool gameStage = GameStage == 1;
    const int32_t result = gFrame(argument);
    if (gameStage) std::raise(SIGTERM);
    return result;
}

int32_t WrapFrame(void*) {
    // Keeps the draw function in gFrame, where each wrapper calls it, and puts the wrapper in its
    // place before the loop's first frame.
    gFrame = HookDraw->function;
    HookDraw->function = &TerminateAfterFirstGameFrame;
    return 1;
}

// A loading job that never ends, and a frame hook that asks to end during loading.
int32_t EndlessJob(VNT::VC_LOADER* loader) {
    // Reports some progress and then blocks for good, so only the close request can end the run.
    loader->SetProgress(10);
    for (;;) ::pause();
}

int32_t TerminateDuringLoading(void* argument) {
    const int32_t result = gFrame(argument);
    // The load never ends, so SIGTERM is raised after every frame drawn while loading.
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
    // Its return is ignored: a run that returns reaches the 4 below, which the test does not
    // accept.
    VCCallback::Invoke(HookMain);
    std::_Exit(4);  // not reached: closing during loading ends the process at once
}

TEST(EndToEnd, ClosingDuringLoadingEndsAtOnceWithoutSaving) {
    UserFolders folders;
    // The close during loading must end with the normal status.
    EXPECT_EXIT(RunShippedGameClosedDuringLoading(), ::testing::ExitedWithCode(EXIT_STATUS_NORMAL), "");
    EXPECT_TRUE(gametest::Names(folders.data.Path() / "Tarnwel/Solitaire").empty());
}

int32_t FailingJob(VNT::VC_LOADER* loader) {
    // Names the failed resource on the loading screen, then returns a negative code, which the
    // start must report as the failure of that file.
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
    // 4 marks a run that reached the game stage despite the failed load.
    std::_Exit(GameStage == 0 ? code : 4);
}

TEST(EndToEnd, FailedLoadEndsWithItsMessageAndTheFailureCodeWithoutSaving) {
    UserFolders folders;
    EXPECT_EXIT(RunShippedGameWithAFailingLoad(), ::testing::ExitedWithCode(108),
                "Failed to start game \\(cannot load \"data/share/main/other broken.xml\"\\)");
    EXPECT_TRUE(gametest::Names(folders.data.Path() / "Tarnwel/Solitaire").empty());
}

// A job that fails once the main thread is ready to close: the close request then comes after
// the job has ended and before any frame has looked at it.
std::atomic<bool> gFailNow{false};

// Names the failed resource at once, but returns only when the update wrapper sets gFailNow.
int32_t FailingOnCueJob(VNT::VC_LOADER* loader) {
    loader->SetProgress(10);
    static_cast<gcLoadingScreen*>(loader)->SetFailedResource("data/share/main/other broken.xml");
    while (!gFailNow.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return -112;
}

VCCallback::Function gUpdate = nullptr;

int32_t CloseRightAfterTheJobFails(void* argument) {
    // Runs once: gFailNow is set on the first update with a loading screen.
    if (LoadingScreenInstance && !gFailNow.load()) {
        // Lets the job fail, then waits until the screen sees that it returned, so the close
        // request is raised after the job ended but before this step's frame looks at either.
        gFailNow.store(true);
        while (!LoadingScreenInstance->HasJobReturned()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::raise(SIGTERM);  // the message pump of this very step turns it into a close request
    }
    return gUpdate(argument);
}

int32_t WrapUpdate(void*) {
    gUpdate = HookUpdate->function;
    HookUpdate->function = &CloseRightAfterTheJobFails;
    return 1;
}

void RunShippedGameClosedAfterAFailedLoad() {
    if (::chdir(SOLITAIRE_BUILD_DIR) != 0) std::_Exit(100);
    CommandLineMap = new VCPropertyMap;
    SetGameLoadJob(&FailingOnCueJob);
    VCCallback::Replace(HookBeforeLoop, &WrapUpdate);
    const int32_t code = VCCallback::Invoke(HookMain);
    std::fflush(nullptr);
    // 100 marks a run that reached the game stage after the load failed.
    std::_Exit(GameStage == 0 ? ExitStatusFor(code) : 100);
}

TEST(EndToEnd, CloseRequestRightAfterAFailedLoadStillReportsItAndSavesNothing) {
    UserFolders folders;
    EXPECT_EXIT(RunShippedGameClosedAfterAFailedLoad(), ::testing::ExitedWithCode(EXIT_STATUS_FAILED),
                "Failed to start game \\(cannot load \"data/share/main/other broken.xml\"\\)");
    EXPECT_TRUE(gametest::Names(UserFolderOf(folders)).empty());
}

// The cursor comes after the current player was set (and saved): its failure must leave no file.
TEST(EndToEnd, LoadFailingAfterThePlayerWasSetWritesNothing) {
    UserFolders folders;
    // A cursor description that breaks off inside an element.
    const std::map<std::string, std::string> broken{{"data/share/main/other/gCursor.xml", "<cursor><file>"}};
    gametest::StartFolder start(broken);
    EXPECT_EXIT(RunShippedGameIn(start.Path()), ::testing::ExitedWithCode(EXIT_STATUS_FAILED),
                "Failed to start game \\(cannot load \"data/share/main/other gCursor.xml\"\\)");
    EXPECT_TRUE(gametest::Names(UserFolderOf(folders)).empty());
}

// The shipped game, with "-level" when a path is given.
void RunShippedGame(const char* level = nullptr) {
    if (::chdir(SOLITAIRE_BUILD_DIR) != 0) std::_Exit(3);
    CommandLineMap = new VCPropertyMap;
    // Passes the level path as the "level" option.
    if (level) CommandLineMap->SetString("level", level);
    VCCallback::Replace(HookBeforeLoop, &WrapFrame);
    const int32_t code = VCCallback::Invoke(HookMain);
    std::fflush(nullptr);
    // 4 marks a run that never reached the game stage; otherwise main's own code is the status,
    // which the tests expect to be 148 after SIGTERM.
    std::_Exit(GameStage == 1 ? code : 4);
}

// At the first game frame the run ends with 10 when the system's pointer shows, else with 11.
int32_t EndShowingWhetherTheSystemPointerShows(void* argument) {
    // The stage is read before the frame, as in TerminateAfterFirstGameFrame, so the check runs on
    // the first frame that starts at stage 1.
    const bool gameStage = GameStage == 1;
    const int32_t result = gFrame(argument);
    if (gameStage) {
        std::fflush(nullptr);
        // Without an app window the pointer counts as hidden.
        std::_Exit(AppWindow && AppWindow->cursorVisible ? 10 : 11);
    }
    return result;
}

int32_t WrapFrameForThePointer(void*) {
    gFrame = HookDraw->function;
    HookDraw->function = &EndShowingWhetherTheSystemPointerShows;
    return 1;
}

void RunShippedGameToThePointer(const gametest::fs::path& start) {
    if (::chdir(start.c_str()) != 0) std::_Exit(3);
    CommandLineMap = new VCPropertyMap;
    VCCallback::Replace(HookBeforeLoop, &WrapFrameForThePointer);
    VCCallback::Invoke(HookMain);
    std::fflush(nullptr);
    // 4 marks a run that never reached the game stage.
    std::_Exit(4);
}

TEST(EndToEnd, TheSystemPointerStandsInForACursorPictureThatCannotBeDecoded) {
    {
        UserFolders folders;
        // The shipped cursor picture is expected to decode, so the system pointer stays hidden,
        // status 11.
        EXPECT_EXIT(RunShippedGameToThePointer(SOLITAIRE_BUILD_DIR), ::testing::ExitedWithCode(11), "");
    }
    // No picture at all, and a picture header whose pixels never come.
    const std::string pictures[] = {"not a picture",
                                    std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x20\0\0\0\x20\x08\x06\0\0\0", 29)};
    for (const std::string& picture : pictures) {
        UserFolders folders;
        gametest::StartFolder start({{"data/share/image/gui/cursor.png", picture}});
        // Each broken picture must be warned about, and the system pointer must show, status 10.
        EXPECT_EXIT(RunShippedGameToThePointer(start.Path()), ::testing::ExitedWithCode(10),
                    "Warning: The picture \"[^\"]*/data/share/image/gui/cursor.png\" cannot be decoded");
    }
}

// Something other than a picture file in place of the pointer's and the title's pictures: each
// is named once, with the real reason, and the game goes on without it.
TEST(EndToEnd, APictureThatCannotBeReadIsNamedOnceWithTheReason) {
    using gametest::fs::path;
    const struct {
        const char* what;
        std::function<void(const path&)> make;
        const char* reason;
    } cases[] = {
        {"a FIFO", [](const path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "It is not a regular file (it is a pipe, a device or a socket)."},
        {"a folder", [](const path& p) { gametest::fs::create_directory(p); }, "It is a folder, not a file."},
        {"a link to a device", [](const path& p) { gametest::fs::create_symlink("/dev/zero", p); },
         "It is not a regular file (it is a pipe, a device or a socket)."},
        {"a sparse 4 GB file",
         [](const path& p) {
             gametest::WriteText(p, "");
             gametest::fs::resize_file(p, std::uintmax_t(4) << 30);
         },
         "The file is too large."},
    };
    // Both pictures get the same fault, so one run checks the pointer's and the title's.
    const char* pictures[] = {"data/share/image/gui/cursor.png", "data/share/image/title/logo.png"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writing them empty first makes their folders; each is then removed and replaced by the
        // case's kind.
        gametest::StartFolder start({{pictures[0], ""}, {pictures[1], ""}});
        for (const char* picture : pictures) {
            gametest::fs::remove(start.Path() / "Resources" / picture);
            c.make(start.Path() / "Resources" / picture);
        }
        gametest::ScratchFolder user;
        gametest::GameProcess game(start.Path(),
                                   gametest::HeadlessEnvironment(user.Path() / "data", user.Path() / "run"));
        ASSERT_TRUE(game.Started());
        // The message's tail: the end of the path, the statement and the reason, up to the end of
        // the line.
        auto message = [&](const char* picture) {
            return std::string("/") + picture + "\" cannot be read; it is not shown. " + c.reason + "\n";
        };
        auto count = [](const std::string& text, const std::string& part) {
            size_t n = 0;
            // Steps one past each match, so overlapping matches are counted too.
            for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
            return n;
        };
        // Waits until both messages have appeared; the second that follows lets the title draw on
        // before the game is ended.
        EXPECT_TRUE(gametest::WaitFor(game, [&] {
            const std::string output = game.Output();
            return output.find(message(pictures[0])) != std::string::npos &&
                   output.find(message(pictures[1])) != std::string::npos;
        })) << game.Output();
        // Past the title's first frames: nothing is said again.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        game.Signal(SIGTERM);
        game.Wait();
        const std::string output = game.Output();
        for (const char* picture : pictures) {
            EXPECT_EQ(count(output, message(picture)), 1u) << output;
            // The quoted path occurs once, so no other message names the picture.
            EXPECT_EQ(count(output, std::string("/") + picture + "\""), 1u) << output;
        }
    }
}

TEST(EndToEnd, ShippedDataReachesTheGameAndSavesOnTerminate) {
    UserFolders folders;
    // SIGTERM after the first game frame ends the run with 148.
    EXPECT_EXIT(RunShippedGame(), ::testing::ExitedWithCode(148), "");
    const auto user = folders.data.Path() / "Tarnwel/Solitaire";
    EXPECT_TRUE(gametest::fs::exists(user / "players.xml"));
    EXPECT_TRUE(gametest::fs::exists(user / "game.plist"));
    gcPlayerManager players;
    // Loads the saved players from the user folder, as the game would on its next start.
    EXPECT_TRUE(players.Load(user.string() + "/", ""));
    ASSERT_NE(players.GetCurrentPlayer(), nullptr);
    EXPECT_EQ(players.GetCurrentPlayer()->GetName(), u"player");
}

TEST(EndToEnd, LevelByPathPlaysAndALevelThatCannotLoadIsReported) {
    UserFolders folders;
    // A level given by path reaches the game stage and is saved on terminate like the shipped
    // start.
    EXPECT_EXIT(RunShippedGame("Pack01/level_01.xml"), ::testing::ExitedWithCode(148), "");
    gcPlayerManager players;
    EXPECT_TRUE(players.Load((folders.data.Path() / "Tarnwel/Solitaire").string() + "/", ""));
    // A level that cannot load is reported, yet the run still reaches the game stage and ends with
    // 148.
    EXPECT_EXIT(RunShippedGame("Pack01/level_99.xml"), ::testing::ExitedWithCode(148),
                "The level \"Pack01/level_99.xml\" cannot be loaded");
}

}  // namespace
