// bench_game_save: the part of gcGame::Save that runs on the calling thread (serializing
// "players.xml" and the user settings and handing both to the save writer) for 8 profiles, each
// with 10 packs of 30 levels of 3 values in both difficulties. Target: at most 1 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "core/Application.h"
#include "core/ResourceRepository.h"

namespace {

namespace fs = std::filesystem;

// Fills list indices 0 and 1 with packs "pack_1" to "pack_10", each with 30 levels whose progress
// is {level % 10, 3, 7}. That gives 2 × 10 × 30 = 600 levels per profile and 4,800 over the eight
// profiles.
void FillProfile(gPlayer_Solitaire& player) {
    for (int32_t list = 0; list < 2; ++list) {
        for (int32_t pack = 1; pack <= 10; ++pack) {
            gcPackProgress& record = player.FindOrAddPackProgress("pack_" + std::to_string(pack), list);
            // FindOrAddPackProgress can hand back a record that already exists, so the clear
            // ensures the record holds only the levels added below.
            record.levels.clear();
            for (int32_t level = 0; level < 30; ++level) {
                record.AddOpenLevel();
                // Relies on AddOpenLevel appending one entry, so back() is the level just added.
                record.levels.back().progress = {level % 10, 3, 7};
            }
        }
    }
}

void BM_GameSave(benchmark::State& state) {
    // The scratch folder is named after the process id, so runs at the same time do not share
    // saves. It is removed at the end.
    const fs::path scratch = fs::temp_directory_path() / ("bench_game_save_" + std::to_string(::getpid()));
    // An overwrite flag of 0 keeps a video driver the caller already chose.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    VCResourceRepository repository;
    repository.SetDataFolder(std::string(SOLITAIRE_RESOURCES_DIR) + "/");
    // The repository must be published globally before gcGameGlobals::Init reads the shipped data
    // through it.
    AppRepository = &repository;
    for (const char* package : {"", "data", "data/share/main/other"}) repository.Mount(package);
    if (!gcGameGlobals::Init(gcGameGlobals::kSettingsName)) {
        state.SkipWithError("the globals did not start on the shipped data");
        return;
    }
    gcGame* game = gcGameGlobals::GetGame();
    for (int32_t i = 0; i < 8; ++i) {
        gPlayer_Solitaire* player = game->CreatePlayer(u"player " + std::u16string(1, char16_t(u'a' + i)));
        FillProfile(*player);
    }
    gcSaveWriter* writer = gcGameGlobals::GetSaveWriter();
    // Only Save runs on the clock. Waiting for the writer is paused, so its background work stays
    // out of the time and each iteration starts with the writer idle.
    for (auto _ : state) {
        benchmark::DoNotOptimize(game->Save());
        state.PauseTiming();
        writer->Wait();
        state.ResumeTiming();
    }
    // The globals shut down before the global pointer is cleared, because the repository is a
    // local that dies when this function returns.
    gcGameGlobals::Shutdown();
    AppRepository = nullptr;
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

BENCHMARK(BM_GameSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
