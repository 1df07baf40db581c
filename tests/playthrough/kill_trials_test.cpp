// The game killed at random moments of a play-through: the next start finds the profile of the
// last save that finished or of the one that was being written, never a mix and never none.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// The play-through's first start, from the first frame to the quit.
void SavingPlay(GameDriver& d) {
    GameDriver::frameMs = 50;  // fewer frames for the same play: kills land among more saves
    PlayFirstStart(d);
}

// The profile file as the game reads it at its next start, written out again; empty when
// there is none.
std::string LoadedProfile(const fs::path& user) {
    gcPlayerManager players;
    if (!players.Load(UserFolder(user).string() + "/", "")) return {};
    return players.Serialize();
}

TEST(KillTrials, EveryKillLeavesTheLastSaveOrTheOneInFlight) {
    // scripts/test asks for 200; a plain ctest run makes a few.
    const int trials = EnvInt("PLAYTHROUGH_KILL_TRIALS", 12);
    const int lanes = std::max(2, int(std::thread::hardware_concurrency()) - 1);
    const unsigned seed = unsigned(EnvInt("PLAYTHROUGH_KILL_SEED", int(std::random_device{}() & 0x7fffffff)));
    std::printf("kill trials: %d, seed %u (PLAYTHROUGH_KILL_SEED repeats them)\n", trials, seed);
    std::mt19937 random(seed);

    Scratch scratch;
    const fs::path start = MakeStartFolder(scratch.root / "start", "standard");
    const Options options;

    // The whole run once: how long it takes and every version of the profile it saves.
    const fs::path reference = scratch.root / "reference";
    fs::create_directories(reference / "data");
    fs::create_directories(reference / "run");
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitForGame(StartGame(start, reference, &SavingPlay, {}, options, reference / "versions")), 0);
    const auto runMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    const std::vector<std::string> versions = GameDriver::ReadVersions(reference / "versions");
    std::printf("the whole run: %lld ms, %zu saves of players.xml\n", static_cast<long long>(runMs), versions.size());
    ASSERT_GE(versions.size(), 2u) << "the run saves more than once";
    ASSERT_EQ(LoadedProfile(reference), versions.back());

    struct Trial {
        int index = 0;
        fs::path user;
        pid_t pid = 0;
        long killAtMs = 0;
        std::chrono::steady_clock::time_point killAt;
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
    auto check = [&](const Trial& t) {
        const std::vector<std::string> seen = GameDriver::ReadVersions(t.user / "versions");
        const std::string loaded = LoadedProfile(t.user);
        SCOPED_TRACE("trial " + std::to_string(t.index) + " killed at " + std::to_string(t.killAtMs) + " ms of " +
                     std::to_string(runMs) + " after " + std::to_string(seen.size()) + " saves");
        // The save whose rename came last, or the one before it when the kill fell between its
        // record and its rename; nothing only before the first save.
        const std::string before = seen.size() >= 2 ? seen[seen.size() - 2] : std::string();
        EXPECT_TRUE((!seen.empty() && loaded == seen.back()) || loaded == before) << "the profile after the kill:\n"
                                                                                  << loaded;
        if (t.index % 25 == 0 && !loaded.empty()) EXPECT_EQ(reachesTitleWith(t.user, loaded), 0);
        std::error_code ignored;
        fs::remove_all(t.user, ignored);
    };

    // Lanes of trials: each runs until its kill moment, then the next one starts in its place.
    std::uniform_int_distribution<long> moment(0, runMs);
    std::vector<Trial> running;
    int next = 0;
    while ((next < trials || !running.empty()) && !::testing::Test::HasFatalFailure()) {
        while (next < trials && int(running.size()) < lanes) {
            Trial t;
            t.index = next++;
            t.user = scratch.root / ("trial" + std::to_string(t.index));
            fs::create_directories(t.user / "data");
            fs::create_directories(t.user / "run");
            t.killAtMs = moment(random);
            t.pid = StartGame(start, t.user, &SavingPlay, {}, options, t.user / "versions");
            t.killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(t.killAtMs);
            running.push_back(t);
        }
        const auto soonest = std::min_element(running.begin(), running.end(),
                                              [](const Trial& a, const Trial& b) { return a.killAt < b.killAt; });
        std::this_thread::sleep_until(soonest->killAt);
        ::kill(soonest->pid, SIGKILL);
        WaitForGame(soonest->pid);
        const Trial done = *soonest;
        running.erase(soonest);
        check(done);
    }
}

}  // namespace
