// levelcheck: decides seeded deals of every level of the shipped packs under pairs and chain
// rules, prints a table per level and a summary per pack, and draws the chart.
//   levelcheck [--data DIR] [--deals N] [--seed S] [--pack P[,P...]] [--level L] [--threads T]
//              [--budget NODES] [--chart PNG | --no-chart]
//   levelcheck --solve --pack P --level L --seed S [--data DIR]
//   levelcheck --help
// Exit status: 0 all well (and after --help), 1 a level was refused or a pack unreadable or missing, 2 a
// threshold failed, 3 bad arguments.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Chart.h"
#include "Checker.h"
#include "Deal.h"
#include "Solver.h"

namespace {

using namespace levelcheck;

constexpr const char* kUsage =
    "usage: levelcheck [--data DIR] [--deals N] [--seed S] [--pack P[,P...]] [--level L] "
    "[--threads T] [--budget NODES] [--chart PNG | --no-chart]\n"
    "       levelcheck --solve --pack P --level L --seed S [--data DIR]\n"
    "       levelcheck --help\n";

int Help() {
    const std::string data = LEVELCHECK_DATA, chart = LEVELCHECK_CHART;
    const std::string help =
        std::string(kUsage) +
        "\n"
        "Deals every level of the packs N times under pairs and chain rules, decides each deal with an\n"
        "exact search, plays it greedily, prints a table per level and a summary per pack, and draws\n"
        "the chart.\n"
        "\n"
        "  --data DIR       data folder holding Pack01, Pack02, ... (default " +
        data +
        ")\n"
        "  --deals N        deals per level and rule set (default 200)\n"
        "  --seed S         base seed; deal i uses a seed derived from it (default 20261212)\n"
        "  --pack P,...     only these packs (by number); --level L only that level of them\n"
        "  --threads T      worker threads (default: every core)\n"
        "  --budget NODES   search nodes per deal before it counts as undecided (default 1000000)\n"
        "  --chart PNG      where to draw the chart (default " +
        chart +
        "); --no-chart draws none\n"
        "  --solve          one deal (--pack, --level, --seed): the verdict and the winning line,\n"
        "                   replayed through the game's model\n"
        "\n"
        "Exit status: 0 all well, 1 a level was refused or a pack unreadable or missing, 2 a threshold\n"
        "(each printed as a FAIL line), 3 bad arguments.\n";
    std::fputs(help.c_str(), stdout);
    return 0;
}

int Usage() {
    std::fputs(kUsage, stderr);
    return 3;
}

bool ParseUnsigned(const char* text, unsigned long long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return *end == '\0' && text[0] != '-';
}

const char* RulesName(bool chain) { return chain ? "chain" : "pairs"; }

const char* VerdictName(Verdict v) { return v == Verdict::kWon ? "won" : v == Verdict::kLost ? "lost" : "undecided"; }

// One deal of one level under both rule sets: the verdict, the winning line, and its replay
// through the model.
int SolveOne(const PackLevel& level, uint32_t seed, uint64_t budget) {
    int status = 0;
    for (bool chain : {false, true}) {
        Deal deal;
        std::string error;
        if (!DealLevel(level.data, chain, seed, deal, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        Solver solver(budget);
        const SolveResult result = solver.Solve(deal, true);
        std::printf("%s %s seed %u, %s rules: %s after %llu nodes; greedy %s\n", level.pack.c_str(), level.file.c_str(),
                    seed, RulesName(chain), VerdictName(result.verdict), static_cast<unsigned long long>(result.nodes),
                    solver.PlayGreedy(deal) ? "wins" : "loses");
        if (result.verdict != Verdict::kWon) continue;
        for (size_t i = 0; i < result.moves.size(); ++i)
            std::printf("  %3zu %s\n", i + 1, FormatMove(result.moves[i]).c_str());
        if (ReplayMoves(level.data, chain, seed, result.moves, error)) {
            std::printf("  replayed through the model: complete\n");
        } else {
            std::printf("  replay through the model failed: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = LEVELCHECK_DATA;
    std::string chart = LEVELCHECK_CHART;
    CheckOptions options;
    std::vector<int> packs;
    int level = 0;
    bool solve = false;
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (arg == "--help" || arg == "-h") {
            return Help();
        } else if (arg == "--solve") {
            solve = true;
        } else if (arg == "--no-chart") {
            chart.clear();
        } else if (arg == "--chart" && value) {
            chart = argv[++i];
        } else if (arg == "--data" && value) {
            data = argv[++i];
        } else if (arg == "--pack" && value) {
            ++i;
            for (const char* p = value; *p;) {
                char* end = nullptr;
                const long v = std::strtol(p, &end, 10);
                if (end == p || v <= 0) return Usage();
                packs.push_back(static_cast<int>(v));
                p = *end == ',' ? end + 1 : end;
                if (*end && *end != ',') return Usage();
            }
        } else if (value && ParseUnsigned(value, n) &&
                   (arg == "--deals" || arg == "--seed" || arg == "--level" || arg == "--threads" ||
                    arg == "--budget")) {
            ++i;
            if (arg == "--deals") options.deals = static_cast<int>(std::min(n, 1000000ull));
            if (arg == "--seed") {
                options.seed = static_cast<uint32_t>(n);
                seedGiven = true;
            }
            if (arg == "--level") level = static_cast<int>(std::min(n, 1000ull));
            if (arg == "--threads") options.threads = static_cast<int>(std::min(n, 1024ull));
            if (arg == "--budget") options.budget = n;
        } else {
            return Usage();
        }
    }
    if (solve && (packs.size() != 1 || level <= 0 || !seedGiven)) return Usage();

    std::string error;
    const std::vector<PackLevel> levels = LoadPacks(data, packs, level, error);
    for (size_t from = 0; from < error.size();) {
        const size_t end = std::min(error.find('\n', from), error.size());
        std::fprintf(stderr, "levelcheck: %s\n", error.substr(from, end - from).c_str());
        from = end + 1;
    }
    if (levels.empty()) {
        if (error.empty()) std::fprintf(stderr, "levelcheck: no levels in %s\n", data.c_str());
        return 1;
    }
    if (solve) {
        if (levels.front().refused) {
            std::fprintf(stderr, "%s\n", levels.front().error.c_str());
            return 1;
        }
        return SolveOne(levels.front(), options.seed, options.budget);
    }

    std::printf("levelcheck: %s, %d deals per level and rule set, seed %u (deal seeds derived), budget %llu nodes\n",
                data.c_str(), options.deals, options.seed, static_cast<unsigned long long>(options.budget));
    const std::vector<LevelReport> reports = RunChecks(levels, options);
    PrintTable(stdout, reports);
    std::printf("\n");
    PrintPackSummary(stdout, reports);
    const std::vector<std::string> findings = Findings(levels, reports);
    for (const std::string& f : findings) std::printf("FAIL %s\n", f.c_str());
    if (!chart.empty()) {
        std::string chartError;
        if (DrawChart(reports, data, LEVELCHECK_FONTS, chart, chartError))
            std::printf("chart: %s\n", chart.c_str());
        else
            std::fprintf(stderr, "levelcheck: %s\n", chartError.c_str());
    }
    bool refused = !error.empty();
    for (const PackLevel& l : levels) refused = refused || l.refused;
    if (refused) return 1;
    return findings.empty() ? 0 : 2;
}
