// The game killed at random moments while it saves: the next start finds the profile of the last
// save that finished or of the one that was being written, never a mix and never none.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "app/GameGlobals.h"
#include "app/Player.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "playthrough_fixture.h"
#include "whole_game.h"

namespace {

using namespace playthrough;
using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// The cores this process may run on.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long long MsSince(Clock::time_point began) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
}

// The first start up to a player of one's own, then the quit: the user folder every trial
// starts from.
void ReadyPlay(GameDriver& d) {
    GameDriver::frameMs = 50;
    WholeGame game(d);
    game.FirstStartReachesTitle();
    game.CreateAndChooseAPlayer();
    game.QuitFromTitle();
}

// The rest of the first start from that folder: the tutorial skipped, levels won and lost, the
// HUD's items, the options and the shop, each of them saving the profile, and the quit.
void SavingPlay(GameDriver& d) {
    GameDriver::frameMs = 50;  // fewer frames for the same play
    GameDriver::pictures = false;
    WholeGame game(d);
    d.WaitForLoading();
    d.WaitForWindow("title");
    game.PlayTheSavingPart();
    game.QuitFromTitle();
}

// The profile file as the game reads it at its next start, written out again; empty when
// there is none.
std::string LoadedProfile(const fs::path& user) {
    gcPlayerManager players;
    if (!players.Load(UserFolder(user).string() + "/", "")) return {};
    return players.Serialize();
}

// A user folder with the ready one's files.
void CopyUser(const fs::path& ready, const fs::path& user) {
    fs::create_directories(user / "run");
    fs::copy(ready / "data", user / "data", fs::copy_options::recursive);
}

// The kill thread of a trial, started after frame `frame`: it kills the game `part` (0 to 1) of
// three frames' time later, the frames timed as the game runs them at that moment.
struct KillTimer {
    int frame = 0;
    double part = 0;
    Clock::time_point recent[9];

    void operator()(int frames) {
        recent[frames % 9] = Clock::now();
        if (frames != frame) return;
        const int spans = std::min(8, frames - 1);
        const double frameUs = spans > 0 ? double(std::chrono::duration_cast<std::chrono::microseconds>(
                                                      recent[frames % 9] - recent[(frames - spans) % 9])
                                                      .count()) /
                                               spans
                                         : 20000.0;
        const auto us = long(part * 3.0 * frameUs);
        std::thread([us] {
            std::this_thread::sleep_for(std::chrono::microseconds(us));
            ::kill(::getpid(), SIGKILL);
        }).detach();
    }
};

TEST(KillTrials, EveryKillLeavesTheLastSaveOrTheOneInFlight) {
    // This many kills are wanted, and more while the time budget lasts; scripts/test asks for 200.
    // No trial starts once the window has passed: a slow or busy machine makes fewer kills within
    // ctest's limit instead of failing. What fails is a run that ends otherwise than killed or
    // quitting, and runs that mostly end before their kill.
    const int wantedKills = EnvInt("PLAYTHROUGH_KILL_TRIALS", 12);
    const int budgetSeconds = EnvInt("PLAYTHROUGH_KILL_SECONDS", 0);
    const int windowSeconds = std::max(budgetSeconds, EnvInt("PLAYTHROUGH_KILL_WINDOW", 420));
    const int lanes = std::max(2, UsableCores() - 1);
    const unsigned seed = unsigned(EnvInt("PLAYTHROUGH_KILL_SEED", int(std::random_device{}() & 0x7fffffff)));
    std::printf(
        "kill trials: %d kills wanted, %d s budget, no start after %d s, %d lanes, seed %u "
        "(PLAYTHROUGH_KILL_SEED repeats them)\n",
        wantedKills, budgetSeconds, windowSeconds, lanes, seed);
    std::mt19937 random(seed);

    Scratch scratch;
    const fs::path start = MakeStartFolder(scratch.root / "start", "standard");
    const Options options;
    GameDriver::afterFrame = nullptr;

    const fs::path ready = scratch.root / "ready";
    fs::create_directories(ready / "data");
    fs::create_directories(ready / "run");
    ASSERT_EQ(RunGame(start, ready, &ReadyPlay, {}, options), 0);
    const std::string readyProfile = ReadFile(UserFolder(ready) / "players.xml");
    ASSERT_FALSE(readyProfile.empty()) << "the first start saved its player";

    // The saving play once: how long it takes, every version of the profile it saves and the
    // frame of each.
    const fs::path reference = scratch.root / "reference";
    CopyUser(ready, reference);
    const auto began = Clock::now();
    ASSERT_EQ(WaitForGame(StartGame(start, reference, &SavingPlay, {}, options, reference / "versions")), 0);
    const long long runMs = MsSince(began);
    const std::vector<std::string> versions = GameDriver::ReadVersions(reference / "versions");
    const std::vector<int> saveFrames = GameDriver::ReadVersionFrames(reference / "versions");
    ASSERT_GE(versions.size(), 2u) << "the play saves more than once";
    ASSERT_EQ(saveFrames.size(), versions.size());
    ASSERT_EQ(LoadedProfile(reference), versions.back());
    std::printf("the saving play: %lld ms, %zu saves of players.xml by frame %d\n", runMs, versions.size(),
                saveFrames.back());

    struct Trial {
        int index = 0;
        fs::path user;
        pid_t pid = 0;
        int killFrame = 0;
        double killPart = 0;
    };
    // A next start of a killed run reaches the title with the profile it left.
    auto reachesTitleWith = [&](const fs::path& user, const std::string& profile) {
        return RunGame(start, user, [profile](GameDriver& d) {
            d.WaitForLoading();
            d.WaitForWindow("title");
            const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
            d.Expect(players && players->Serialize() == profile, "the title shows the profile the kill left");
        });
    };
    auto check = [&](const Trial& t, int status) {
        std::vector<std::string> seen = GameDriver::ReadVersions(t.user / "versions");
        seen.insert(seen.begin(), readyProfile);
        const std::string loaded = LoadedProfile(t.user);
        SCOPED_TRACE("trial " + std::to_string(t.index) + " killed " + std::to_string(t.killPart * 3.0) +
                     " frames after frame " + std::to_string(t.killFrame) + ", after " +
                     std::to_string(seen.size() - 1) + " saves");
        EXPECT_TRUE(status == 128 + SIGKILL || status == 0) << "the play ended with " << status;
        // The save whose rename came last, or the one before it when the kill fell between its
        // record and its rename.
        EXPECT_TRUE(loaded == seen.back() || loaded == seen[seen.size() - 2]) << "the profile after the kill:\n"
                                                                               << loaded;
        if (t.index % 25 == 0) {
            EXPECT_EQ(reachesTitleWith(t.user, loaded), 0);
        }
        std::error_code ignored;
        fs::remove_all(t.user, ignored);
    };

    // Each kill falls around one of the saves: from the frame before the one its file was renamed
    // in, within three frames' time.
    std::uniform_int_distribution<size_t> whichSave(0, saveFrames.size() - 1);
    std::uniform_real_distribution<double> killPart(0.0, 1.0);
    std::vector<Trial> running;
    int next = 0, kills = 0, runsEnded = 0;
    const auto trialsBegan = Clock::now();
    auto wantMore = [&] {
        const long long ms = MsSince(trialsBegan);
        if (ms >= windowSeconds * 1000LL) return false;
        // Most runs end before their kill: the checks below say so without more of them.
        if (runsEnded >= 20 && 2 * kills < runsEnded) return false;
        return kills + int(running.size()) < wantedKills || ms < budgetSeconds * 1000LL;
    };
    while ((wantMore() || !running.empty()) && !::testing::Test::HasFatalFailure()) {
        while (int(running.size()) < lanes && wantMore()) {
            Trial t;
            t.index = next++;
            t.user = scratch.root / ("trial" + std::to_string(t.index));
            CopyUser(ready, t.user);
            t.killFrame = std::max(1, saveFrames[whichSave(random)] - 1);
            t.killPart = killPart(random);
            GameDriver::afterFrame = KillTimer{t.killFrame, t.killPart, {}};
            t.pid = StartGame(start, t.user, &SavingPlay, {}, options, t.user / "versions");
            GameDriver::afterFrame = nullptr;
            running.push_back(t);
        }
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, 0);
        const auto found =
            std::find_if(running.begin(), running.end(), [ended](const Trial& t) { return t.pid == ended; });
        if (found == running.end()) continue;
        const Trial done = *found;
        running.erase(found);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ++runsEnded;
        if (code == 128 + SIGKILL) ++kills;
        check(done, code);
    }
    std::printf("kill trials: %d kills in %d runs, %lld s%s\n", kills, runsEnded, MsSince(trialsBegan) / 1000,
                kills < wantedKills ? ": stopped before the kills wanted" : "");
    EXPECT_GT(kills, 0);
    EXPECT_GE(2 * kills, runsEnded) << "most runs end in their kill";
}

}  // namespace
