// bench_players_load: reading a large "players.xml" at the start (gcPlayerManager::Load, the
// warning about namesakes included), with n profiles all of one name and with n distinct names.
// Target: growing with n, not with its square; 5,000 namesakes within 50 ms of CPU time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/PlayerManager.h"
#include "platform/MessageSink.h"

namespace {

namespace fs = std::filesystem;

void LoadPlayers(benchmark::State& state, bool namesakes) {
    const fs::path folder = fs::temp_directory_path() / ("bench_players_load_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "players.xml", std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n<Players current=\"player\">\n";
        for (int64_t i = 0; i < state.range(0); ++i)
            out << "\t<player name=\"player" << (namesakes ? std::string() : std::to_string(i))
                << "\" sound_volume=\"50\" music_volume=\"50\" passed_tutorial=\"true\" game_cursor=\"true\" "
                   "difficulty=\"0\" inapp_bought=\"false\"><playeritems/><plist version=\"1.0\"><dict><key>"
                   "player_money</key><integer>12</integer></dict></plist><packs><packs_easy/><packs_hard/></packs>"
                   "</player>\n";
        out << "</Players>\n";
    }
    // The warning naming every renamed profile is made but not printed.
    SetMessageCapture([](const std::string&, const std::string&) {});
    const std::string path = folder.string() + "/";
    for (auto _ : state) {
        gcPlayerManager players;
        benchmark::DoNotOptimize(players.Load(path, ""));
        if (players.GetCount() != state.range(0)) state.SkipWithError("profiles lost");
    }
    SetMessageCapture(nullptr);
    fs::remove_all(folder);
}

void BM_PlayersLoadNamesakes(benchmark::State& state) { LoadPlayers(state, true); }
void BM_PlayersLoadDistinct(benchmark::State& state) { LoadPlayers(state, false); }

BENCHMARK(BM_PlayersLoadNamesakes)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayersLoadDistinct)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
