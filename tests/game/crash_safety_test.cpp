// A child saving two known versions of a file back to back is killed with SIGKILL at random
// moments; after every kill the file, or its backup when the file is absent, reads as exactly one
// of the two versions.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <random>

#include <pugixml.hpp>

#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "game_fixture.h"

namespace {

constexpr int kTrials = 1000;
// A kill during a disk sync waits for the disk: the trials run in memory where the folder allows.
constexpr const char* kMemoryFolder = "/dev/shm";

// Reads the bytes into the form that is compared; false when unreadable.
using Reader = std::function<bool(const std::string& bytes, std::string& read)>;

// One file the child saves: its path, its two versions and how it is read back.
struct SavedFile {
    std::string path;
    std::string a, b;
    Reader reader;
};

// Microseconds since the moment.
long UsSince(std::chrono::steady_clock::time_point moment) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - moment).count());
}

void KillTrials(const std::vector<SavedFile>& files) {
    for (const SavedFile& f : files) {
        std::string readA, readB;
        ASSERT_TRUE(f.reader(f.a, readA)) << f.path;
        ASSERT_TRUE(f.reader(f.b, readB)) << f.path;
        ASSERT_NE(readA, readB) << f.path;
    }
    // Each kill falls within the save that follows 0 to 3 finished ones, at a random moment of
    // it. The child reports every finished save and the kill waits for those it comes after, so
    // the kills fall the same way however fast the machine is at the time; a save's length is
    // the last one the trials saw (at first a save timed here on files of other names, so the
    // trials still start from none). No trial starts once the window has passed and a kill has
    // followed a finished save: a slow machine makes fewer kills, never a failure.
    constexpr int kMostFinished = 3;
    constexpr long kWindowUs = 60L * 1000 * 1000;
    long saveUs = 0;
    {
        gcSaveWriter writer;
        const auto began = std::chrono::steady_clock::now();
        for (const SavedFile& f : files) writer.Save(f.path + ".round", f.a);
        writer.Wait();
        saveUs = UsSince(began);
    }
    for (const SavedFile& f : files)
        for (const char* end : {".round", ".round.bak"}) std::remove((f.path + end).c_str());
    const unsigned seed = std::random_device{}();
    std::cout << "kill trials seed " << seed << ", a save " << saveUs << " us\n";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> finishedBefore(0, kMostFinished);
    std::uniform_real_distribution<double> partOfSave(0.0, 1.0);
    gametest::MessageLog log;
    std::vector<int> found(files.size(), 0);
    const auto trialsBegan = std::chrono::steady_clock::now();
    int trial = 0;
    auto wantMore = [&] {
        if (trial >= kTrials) return false;
        const bool seenAfterSaves = std::all_of(found.begin(), found.end(), [](int n) { return n > 0; });
        return !seenAfterSaves || UsSince(trialsBegan) < kWindowUs;
    };
    for (; wantMore(); ++trial) {
        // One byte when the child starts saving, then one per finished save.
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            gcSaveWriter writer;
            const char tick = 1;
            if (::write(progress[1], &tick, 1) != 1) ::_exit(1);
            for (;;) {
                for (const SavedFile& f : files) writer.Save(f.path, f.a);
                writer.Wait();
                if (::write(progress[1], &tick, 1) != 1) ::_exit(1);
                for (const SavedFile& f : files) writer.Save(f.path, f.b);
                writer.Wait();
                if (::write(progress[1], &tick, 1) != 1) ::_exit(1);
            }
        }
        ::close(progress[1]);
        const int finished = finishedBefore(random);
        bool started = true;
        auto tickAt = std::chrono::steady_clock::now();
        for (int ticks = 0; started && ticks <= finished; ++ticks) {
            char tick = 0;
            started = ::read(progress[0], &tick, 1) == 1;
            if (started && ticks > 0) saveUs = std::max(1L, UsSince(tickAt));
            tickAt = std::chrono::steady_clock::now();
        }
        if (started) ::usleep(static_cast<useconds_t>(partOfSave(random) * double(saveUs)));
        ::kill(child, SIGKILL);
        ::close(progress[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (size_t i = 0; i < files.size(); ++i) {
            const SavedFile& f = files[i];
            std::string read, readA, readB;
            f.reader(f.a, readA);
            f.reader(f.b, readB);
            const VE_SAVE_SOURCE source = LoadSavedFile(
                f.path, [&](const std::string& bytes) { return f.reader(bytes, read); }, nullptr);
            if (source == VE_SAVE_SOURCE::NONE) {
                ASSERT_EQ(found[i], 0) << f.path << " trial " << trial << " seed " << seed
                                       << ": nothing readable after a save";
                ASSERT_EQ(finished, 0) << f.path << " trial " << trial << " seed " << seed
                                       << ": nothing readable after a finished save";
                continue;
            }
            ++found[i];
            ASSERT_TRUE(read == readA || read == readB) << f.path << " trial " << trial << " seed " << seed;
        }
    }
    std::cout << "kill trials: " << trial << " kills in " << UsSince(trialsBegan) / 1000 << " ms\n";
    for (size_t i = 0; i < files.size(); ++i) EXPECT_GT(found[i], 0) << files[i].path;
    EXPECT_EQ(log.Count(), 0u) << "nothing unreadable was ever found";
}

std::string PlayerSet(const std::vector<std::pair<std::u16string, int>>& players) {
    gcPlayerManager manager;
    for (const auto& [name, money] : players) {
        auto* player = new gPlayer_Solitaire;
        player->SetName(name);
        player->SetCounter("player_money", money);
        manager.AddPlayer(player);
    }
    return manager.Serialize();
}

std::string Settings(bool fullscreen, const char* hash) {
    gcGameGlobals::GetSettings() = VNT::gPlist();
    gcGameGlobals::GetSettings().SetString("edition", "standard");
    gcGameGlobals::SetFullscreen(fullscreen);
    gcGameGlobals::SetPlayerHash(hash);
    return gcGameGlobals::SerializeSettings();
}

bool ReadPlayers(const std::string& bytes, std::string& read) {
    gcPlayerManager manager;
    if (!manager.LoadFromBytes(bytes)) return false;
    read = manager.Serialize();
    return true;
}

bool ReadSettings(const std::string& bytes, std::string& read) {
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()) || !document.document_element()) return false;
    VNT::gPlist settings;
    try {
        settings.LoadXml(document.document_element());
    } catch (const std::exception&) {
        return false;
    }
    read = std::to_string(settings.GetBool("fullscreen")) + "/" + settings.GetString("player_hash");
    return true;
}

// Both files the game writes, saved together as the game does.
TEST(CrashSafety, PlayersAndUserSettingsSurviveKills) {
    gametest::ScratchFolder dir(kMemoryFolder);
    const std::string settingsA = Settings(false, "");
    const std::string settingsB = Settings(true, "0123456789abcdef");
    gcGameGlobals::GetSettings() = VNT::gPlist();
    KillTrials({{dir.Str() + "players.xml", PlayerSet({{u"Ann", 10}, {u"Bob", 20}}),
                 PlayerSet({{u"Ann", 11}, {u"Bob", 21}, {u"\u0418\u0432\u0430\u043d", 5}}), ReadPlayers},
                {dir.Str() + "game.plist", settingsA, settingsB, ReadSettings}});
}

}  // namespace
