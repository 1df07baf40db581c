#pragma once
// The level check over packs: loads the levels of the packs in a data folder as the game finds
// them, deals every level N seeded times under pairs and under chain rules through the model,
// decides each deal with the solver and plays it with the greedy player on all cores, and
// reports a table per level, a summary per pack and the findings against the thresholds.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Solver.h"
#include "model/LevelFile.h"

namespace levelcheck {

// One level of a pack as read from the data folder.
struct PackLevel {
    std::string pack;  // "Pack01"
    int packNumber = 0;
    int position = 0;  // 1-based place in the pack
    std::string file;  // level file name inside the pack
    gcLevelData data;
    bool refused = false;
    std::string error;  // the file and the reader's message when refused
};

// Reads the packs Pack01, Pack02, ... of the data folder (folders or zips; discovery stops at the
// first one missing). A pack's levels are those its description ("PackNN Description.xml")
// lists, else its "level_*.xml" files by name. Empty lists of packs and a level 0 mean all.
// error names, one line each, every pack that could not be read at all and every pack asked for
// that is missing, with the path it was looked for at.
std::vector<PackLevel> LoadPacks(const std::string& dataFolder, const std::vector<int>& packs, int level,
                                 std::string& error);

struct CheckOptions {
    static constexpr uint32_t kDefaultSeed = 20261212;
    int deals = 200;
    uint32_t seed = kDefaultSeed;
    int threads = 0;  // 0: every core
    uint64_t budget = Solver::kDefaultBudget;
};

// The seed of deal i of a run: reproduces that deal alone ("--solve --seed").
uint32_t DealSeed(uint32_t base, int deal);

struct RuleStats {
    int deals = 0;
    int won = 0;
    int lost = 0;
    int undecided = 0;  // over the node budget
    int tooLarge = 0;   // past the sizes the search handles, not searched
    int greedyWon = 0;
    double nodes = 0;  // sums
    double ms = 0;
    std::vector<uint32_t> undecidedSeeds;
    std::string tooLargeWhy;  // the limit passed ("130 board cards (at most 128)")

    double Solvable() const { return deals ? double(won) / deals : 0.0; }
    double Undecided() const { return deals ? double(undecided) / deals : 0.0; }
    double TooLarge() const { return deals ? double(tooLarge) / deals : 0.0; }
    bool Searched() const { return tooLarge < deals; }
    double Greedy() const { return deals ? double(greedyWon) / deals : 0.0; }
    double MeanNodes() const { return deals ? nodes / deals : 0.0; }
    double MeanMs() const { return deals ? ms / deals : 0.0; }
};

struct LevelReport {
    const PackLevel* level = nullptr;
    int board = 0, stock = 0, layers = 0, free = 0;
    RuleStats pairs, chain;
    // The first deal under pairs rules, for the chart's thumbnail.
    Deal firstDeal;
};

// The worker threads a run starts for jobs deals: as many as asked for, else one per core the
// process may run on; never more than the deals.
int WorkerThreads(const CheckOptions& options, size_t jobs);

// Runs every deal of every level that was not refused. Deals are independent: the same options
// give the same verdicts on any number of threads.
std::vector<LevelReport> RunChecks(const std::vector<PackLevel>& levels, const CheckOptions& options);

// The thresholds of a shipped pack: solvable in at least half the deals under both rule sets, at
// most 5 % undecided, no deal too large to search, and the last three levels of a pack solvable
// less often than its first three. One line per failure, with its pack and level; refused levels
// are failures too.
std::vector<std::string> Findings(const std::vector<PackLevel>& levels, const std::vector<LevelReport>& reports);

void PrintTable(std::FILE* out, const std::vector<LevelReport>& reports);
void PrintPackSummary(std::FILE* out, const std::vector<LevelReport>& reports);

}  // namespace levelcheck
