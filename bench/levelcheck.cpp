// The level checker on one core: deals decided per second, and the median time per deal, for a
// 52-card level under pairs and under chain rules. Each deal is dealt by the model (as the check
// does it), decided by the exact search and played by the greedy player.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Checker.h"
#include "Deal.h"
#include "Solver.h"

namespace {

using namespace levelcheck;

// Pack01's last level: 52 board cards in four layers.
const PackLevel* BigLevel() {
    static std::vector<PackLevel> levels = [] {
        std::string error;
        return LoadPacks(SOLITAIRE_RESOURCES_DIR, {1}, 10, error);
    }();
    return levels.empty() || levels.front().refused ? nullptr : &levels.front();
}

void DecideDeals(benchmark::State& state, bool chain) {
    const PackLevel* level = BigLevel();
    if (!level) {
        state.SkipWithError("no Pack01 level_10.xml in the build's data folder");
        return;
    }
    state.SetLabel(level->pack + " " + level->file + " (" + std::to_string(level->data.cards.size()) +
                   " board cards), " + (chain ? "chain" : "pairs"));
    Solver solver;
    std::vector<double> ms;
    int deal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Deal dealt;
        std::string error;
        DealLevel(level->data, chain, DealSeed(CheckOptions::kDefaultSeed, deal++), dealt, error);
        benchmark::DoNotOptimize(solver.Solve(dealt).verdict);
        benchmark::DoNotOptimize(levelcheck::PlayGreedy(dealt));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["deals_per_s"] = benchmark::Counter(double(ms.size()), benchmark::Counter::kIsRate);
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
}

void BM_DecidePairs52(benchmark::State& state) { DecideDeals(state, false); }
void BM_DecideChain52(benchmark::State& state) { DecideDeals(state, true); }

}  // namespace

// 200 deals each, the number the check runs per level.
BENCHMARK(BM_DecidePairs52)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_DecideChain52)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_MAIN();
