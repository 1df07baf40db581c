// bench_level_frame: one frame of a level as the game runs it (gameplay, windows, queued events,
// particle effects; then the draw), on the shipped data with every HUD panel shown, the bonus win
// and pair-score effects playing and a scoring pair removal every 30 frames. The render device
// runs on the recording fake (no driver), sound is off. Main-thread CPU per steady frame (thread
// CPU clock): "mean_ms" and "p99_ms"; "hud_ms" is the HUD manager's own update and draw measured
// beside the frame; "draw_calls" per frame. Target: mean at most 0.5 ms.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/FrameTimer.h"
#include "core/ResourceRepository.h"
#include "gameplay/Gameplay.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/windows/WindowManager.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/GameEvents.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"
#include "screens/WindowFactory.h"

namespace {

namespace fs = std::filesystem;

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A free pair the rules accept, or false when none is left.
bool FindPair(gcDeck& deck, gcCard*& a, gcCard*& b) {
    const std::vector<gcCard*>& cards = deck.Cards();
    for (size_t i = 0; i < cards.size(); ++i) {
        if (cards[i]->IsRemoved() || !cards[i]->IsFree()) continue;
        for (size_t j = i + 1; j < cards.size(); ++j) {
            if (cards[j]->IsRemoved() || !cards[j]->IsFree()) continue;
            if (deck.CanMatch(cards[i], cards[j])) {
                a = cards[i];
                b = cards[j];
                return true;
            }
        }
    }
    return false;
}

void BM_LevelFrame(benchmark::State& state) {
    const fs::path scratch = fs::temp_directory_path() / ("bench_level_frame_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);

    VCRenderDevice device;
    auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
    VNT::VCFakeGpuDevice* gpu = fake.get();
    device.Init(std::move(fake), 0.1f, 0.0f);
    AppRenderDevice = &device;
    ApplicationInstance = &VCApplication::Instance();
    ApplicationInstance->width = 1024;
    ApplicationInstance->height = 768;
    VCResourceRepository repository;
    repository.SetTextureFactory(device.GetTextureFactory());
    repository.SetDataFolder(std::string(SOLITAIRE_RESOURCES_DIR) + "/");
    AppRepository = &repository;
    repository.SetName(VCResourceRepository::kDefaultArchivePassword);
    for (const char* package : {"", "data", "data/share/main/other", "data/share/image/gui", "data/share/image/title"})
        repository.Mount(package);
    RegisterGameWindowTypes();  // as the game entry does before loading
    if (!gcGameGlobals::Init(gcGameGlobals::kSettingsName) ||
        !gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName)) {
        state.SkipWithError("the globals did not start on the shipped data");
        return;
    }
    gcGame* game = gcGameGlobals::GetGame();
    if (!game->Init() || !game->GetGameplay()) {
        state.SkipWithError(("the game did not load: " + game->GetLoadFailure()).c_str());
        return;
    }
    game->ActivateMenuWindows();
    gcGameplay* gameplay = game->GetGameplay();
    VCWindowManager* hud = gameplay->GetHudManager();
    VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher();
    VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary();

    auto startLevel = [&] {
        FrameDeltaSeconds = 0.0f;
        if (!game->StartLevelFromPath("Pack01/level_01.xml")) return false;
        game->ResetLayouts();
        // Frames until the deal has landed.
        FrameDeltaSeconds = 1.0f / 60.0f;
        for (int i = 0; i < 240; ++i) {
            game->Update();
            gameplay->GetContext().Settle();
        }
        return true;
    };
    if (!startLevel()) {
        state.SkipWithError("the level did not start");
        return;
    }
    if (gameplay->GetBoard().GetDeck().Cards().size() < 52) state.SkipWithError("the level has fewer than 52 cards");

    std::vector<double> frames;
    double hudMs = 0.0;
    size_t drawCalls = 0;
    int64_t frame = 0;
    int64_t removals = 0;
    for (auto _ : state) {
        ++frame;
        bool steady = true;
        if (frame % 30 == 0) {
            gcCard* a = nullptr;
            gcCard* b = nullptr;
            if (FindPair(gameplay->GetBoard().GetDeck(), a, b)) {
                events->FireCardPair(EV_PAIR_MATCHED, false, a, b);
                ++removals;
            } else {
                state.PauseTiming();
                startLevel();
                state.ResumeTiming();
                steady = false;
            }
        }
        if (frame % 60 == 0 && particles) {
            particles->Start("hud_bonus_win");
            particles->Start("pair_sprite");
        }
        gpu->ClearLog();
        FrameDeltaSeconds = 1.0f / 60.0f;
        const double t0 = ThreadMs();
        game->Update();
        gameplay->GetContext().Settle();
        device.BeginFrame();
        game->Draw();
        device.EndFrame();
        const double t1 = ThreadMs();
        if (steady) frames.push_back(t1 - t0);
        drawCalls += gpu->draws.size();
        // The HUD's share: its update without time and its draw, once more beside the frame.
        state.PauseTiming();
        FrameDeltaSeconds = 0.0f;
        const double h0 = ThreadMs();
        hud->Update();
        device.BeginFrame();
        hud->Draw();
        device.EndFrame();
        hudMs += ThreadMs() - h0;
        state.ResumeTiming();
    }
    if (!frames.empty()) {
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        state.counters["mean_ms"] = std::accumulate(frames.begin(), frames.end(), 0.0) / double(frames.size());
        state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
        state.counters["hud_ms"] = hudMs / double(frame);
        state.counters["removals"] = double(removals);
        state.counters["score"] = double(gameplay->GetLevelValues().GetInt("score_earned"));
        state.counters["draw_calls"] = double(drawCalls) / double(frame);
    }
    game->CloseGameplay();
    gcGameGlobals::UnloadResourceList();
    gcGameGlobals::Shutdown();
    AppRepository = nullptr;
    AppRenderDevice = nullptr;
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

BENCHMARK(BM_LevelFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
