// levelcheck: decides seeded deals of every level of the shipped packs under pairs and chain
// rules, prints a table per level and a summary per pack, and draws the chart.
//   levelcheck [--data DIR] [--deals N] [--seed S] [--pack P[,P...]] [--level L] [--threads T]
//              [--budget NODES] [--chart PNG | --no-chart]
//   levelcheck --solve --pack P --level L --seed S [--data DIR]
//   levelcheck --help
// Exit status: 0 all well (and after --help), 1 the data folder, a pack, a level or the chart at fault
// (named on stderr), 2 a threshold failed, 3 bad arguments.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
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

// Shared by Help on stdout and Usage on stderr, so the short usage text is the same in both
// places.
constexpr const char* kUsage =
    "usage: levelcheck [--data DIR] [--deals N] [--seed S] [--pack P[,P...]] [--level L] "
    "[--threads T] [--budget NODES] [--chart PNG | --no-chart]\n"
    "       levelcheck --solve --pack P --level L --seed S [--data DIR]\n"
    "       levelcheck --help\n";

// Builds the full help around kUsage, splicing in the build-time default data folder and chart
// path. It prints to stdout and returns 0, so main can return it directly. Main does this on the
// first --help it meets, so arguments after it are never checked.
int Help() {
    // These are the same macros main uses as its defaults, so the defaults in the help text match
    // what a run without --data or --chart uses.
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
        "  --deals N        deals per level and rule set, 1 to 1000000 (default 200)\n"
        "  --seed S         base seed, 0 to 4294967295; deal i uses a seed derived from it (default 20261212)\n"
        "  --pack P,...     only these packs (by number); --level L only that level of them\n"
        "  --threads T      worker threads, 1 to 1024 (default: one per core the process may run on)\n"
        "  --budget NODES   search nodes per deal, at least 1, before it counts as undecided (default 1000000)\n"
        "  --chart PNG      where to draw the chart (default " +
        chart +
        "); --no-chart draws none\n"
        "  --solve          one deal (--pack, --level, --seed): the verdict and the winning line,\n"
        "                   replayed through the game's model\n"
        "\n"
        "Exit status: 0 all well; 1 the data folder, a pack or a level missing, unreadable or without\n"
        "levels, a level refused, or the chart not written (each named on stderr); 2 a threshold failed\n"
        "(each printed as a FAIL line: too few deals solvable, too many undecided within the budget, a\n"
        "level too large to search, no falling curve); 3 bad arguments.\n";
    std::fputs(help.c_str(), stdout);
    return 0;
}

// One ceiling serves both --deals and --level (1 to 1000000); --threads stops at 1024.
constexpr unsigned long long kMaxDealsOrLevel = 1000000;
constexpr unsigned long long kMaxThreads = 1024;

// Status 3 means bad arguments; every argument error in main returns through here.
int Usage() {
    std::fputs(kUsage, stderr);
    return 3;
}

// A numeric option's value within [low, high]; otherwise says what is wrong and gives false.
bool ParseNumber(const std::string& option, const char* text, unsigned long long low, unsigned long long high,
                 unsigned long long& out) {
    // errno is cleared first because strtoull only sets it on overflow and leaves it untouched on
    // success.
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text, &end, 10);
    // strtoull itself skips leading spaces and accepts a sign ("-1" wraps to a huge value), so the
    // first character must be a digit. Empty text and trailing text such as "5x" are refused as
    // well.
    if (!*text || *end != '\0' || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        std::fprintf(stderr, "levelcheck: %s %s: not a whole number\n", option.c_str(), text);
        return false;
    }
    // On overflow strtoull gives ULLONG_MAX with ERANGE, reported as out of range like any bound.
    // For example, --threads 2000 prints "out of range (1 to 1024)".
    if (errno == ERANGE || out < low || out > high) {
        std::fprintf(stderr, "levelcheck: %s %s: out of range (%llu to %llu)\n", option.c_str(), text, low, high);
        return false;
    }
    return true;
}

const char* RulesName(bool chain) { return chain ? "chain" : "pairs"; }

// Won, lost and undecided carry the node count. kTooLarge breaks out of the switch and shows the
// solver's note, which says which size was too large.
std::string VerdictName(const SolveResult& result) {
    switch (result.verdict) {
        case Verdict::kWon:
            return "won after " + std::to_string(result.nodes) + " nodes";
        case Verdict::kLost:
            return "lost after " + std::to_string(result.nodes) + " nodes";
        case Verdict::kUndecided:
            return "undecided after " + std::to_string(result.nodes) + " nodes";
        case Verdict::kTooLarge:
            break;
    }
    return result.note;
}

// One deal of one level under both rule sets: the verdict, the winning line, and its replay
// through the model.
int SolveOne(const PackLevel& level, uint32_t seed, uint64_t budget) {
    // Stays 0 unless a replay fails; a failed replay sets 1 but still lets the other rule set run.
    int status = 0;
    for (bool chain : {false, true}) {
        Deal deal;
        std::string error;
        // The same seed is dealt once under pairs rules, then once under chain rules; if dealing
        // fails, the function returns 1 at once and the chain deal is never tried.
        if (!DealLevel(level.data, chain, seed, deal, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        Solver solver(budget);
        // wantMoves is true so that a won result carries the line that is printed and replayed
        // below.
        const SolveResult result = solver.Solve(deal, true);
        std::printf("%s %s seed %u, %s rules: %s; greedy %s\n", level.pack.c_str(), level.file.c_str(), seed,
                    RulesName(chain), VerdictName(result).c_str(), PlayGreedy(deal) ? "wins" : "loses");
        // Lost, undecided and too-large deals get only the verdict line.
        if (result.verdict != Verdict::kWon) continue;
        for (size_t i = 0; i < result.moves.size(); ++i)
            std::printf("  %3zu %s\n", i + 1, FormatMove(result.moves[i]).c_str());
        // The solver's moves are played back through the game's own model, which cross-checks the
        // search's rules against the game. The error string is reused for the replay's message.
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

// Parses the arguments, loads the chosen levels, and then either solves one deal (--solve) or
// checks them all. Status 1 (data, level or chart trouble) takes precedence over status 2 (a
// threshold failed).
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
        // The next argument, or null when there is none; an option that needs a value but has none
        // falls through to the final else and gives status 3.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (arg == "--help" || arg == "-h") {
            return Help();
        } else if (arg == "--solve") {
            solve = true;
        } else if (arg == "--no-chart") {
            // --no-chart and --chart both set the same path, so whichever comes last wins.
            chart.clear();
        } else if (arg == "--chart" && value) {
            chart = argv[++i];
        } else if (arg == "--data" && value) {
            data = argv[++i];
        } else if (arg == "--pack" && value) {
            ++i;
            // Reads a comma list, e.g. "1,3" gives packs 1 and 3. strtol stops at each comma. An
            // empty item ("1,,2") leaves end == p and is refused, as are 0 and negative numbers;
            // any other trailing character is refused after the number is taken.
            for (const char* p = value; *p;) {
                char* end = nullptr;
                const long v = std::strtol(p, &end, 10);
                if (end == p || v <= 0) return Usage();
                packs.push_back(static_cast<int>(v));
                p = *end == ',' ? end + 1 : end;
                if (*end && *end != ',') return Usage();
            }
        } else if (value && (arg == "--deals" || arg == "--seed" || arg == "--level" || arg == "--threads" ||
                             arg == "--budget")) {
            ++i;
            // Only --seed may be 0 and reach UINT32_MAX; --budget is unbounded above; --deals and
            // --level share kMaxDealsOrLevel.
            const unsigned long long low = arg == "--seed" ? 0 : 1;
            const unsigned long long high = arg == "--seed"      ? UINT32_MAX
                                            : arg == "--threads" ? kMaxThreads
                                            : arg == "--budget"  ? ULLONG_MAX
                                                                 : kMaxDealsOrLevel;
            if (!ParseNumber(arg, value, low, high, n)) return Usage();
            // The narrowing casts are lossless because the ranges above cap these values at
            // 1000000 or 1024.
            if (arg == "--deals") options.deals = static_cast<int>(n);
            if (arg == "--seed") {
                options.seed = static_cast<uint32_t>(n);
                seedGiven = true;
            }
            if (arg == "--level") level = static_cast<int>(n);
            if (arg == "--threads") options.threads = static_cast<int>(n);
            if (arg == "--budget") options.budget = n;
        } else {
            return Usage();
        }
    }
    // --level starts at 0 and cannot be set to 0, so 0 means it was not given. --solve needs
    // exactly one pack number (a repeated "1,1" counts as two), a level and an explicit seed.
    if (solve && (packs.size() != 1 || level <= 0 || !seedGiven)) return Usage();

    std::string error;
    // error may hold several problems, one per line, even when some levels loaded.
    const std::vector<PackLevel> levels = LoadPacks(data, packs, level, error);
    // Prints each line of error with the tool's prefix. For "a\nb": "a" is printed, from becomes
    // 2, find fails so end is the size 3, "b" is printed, and from becomes 4 and the loop stops.
    for (size_t from = 0; from < error.size();) {
        const size_t end = std::min(error.find('\n', from), error.size());
        std::fprintf(stderr, "levelcheck: %s\n", error.substr(from, end - from).c_str());
        from = end + 1;
    }
    if (levels.empty()) {
        // A generic message is printed only when LoadPacks gave no reason of its own.
        if (error.empty()) std::fprintf(stderr, "levelcheck: no levels in %s\n", data.c_str());
        return 1;
    }
    if (solve) {
        // A refused level cannot be dealt, so its error is printed and the solve stops with status
        // 1.
        if (levels.front().refused) {
            std::fprintf(stderr, "%s\n", levels.front().error.c_str());
            return 1;
        }
        return SolveOne(levels.front(), options.seed, options.budget);
    }

    size_t checked = 0;
    for (const PackLevel& l : levels) checked += l.refused ? 0 : 1;
    // The work to share out is each usable level times two rule sets times the deals per level;
    // refused levels are left out of the count.
    const int threads = WorkerThreads(options, checked * 2 * size_t(options.deals));
    std::printf(
        "levelcheck: %s, %d deals per level and rule set, seed %u (deal seeds derived), budget %llu nodes, %d "
        "thread%s\n",
        data.c_str(), options.deals, options.seed, static_cast<unsigned long long>(options.budget), threads,
        threads == 1 ? "" : "s");
    const std::vector<LevelReport> reports = RunChecks(levels, options);
    PrintTable(stdout, reports);
    std::printf("\n");
    PrintPackSummary(stdout, reports);
    const std::vector<std::string> findings = Findings(levels, reports);
    for (const std::string& f : findings) std::printf("FAIL %s\n", f.c_str());
    // Problems LoadPacks reported still make the status 1, even though the levels it did load were
    // checked and printed.
    bool failed = !error.empty();
    if (!chart.empty()) {
        std::string chartError;
        if (DrawChart(reports, data, LEVELCHECK_FONTS, chart, chartError)) {
            std::printf("chart: %s\n", chart.c_str());
        } else {
            std::fprintf(stderr, "levelcheck: %s\n", chartError.c_str());
            failed = true;
        }
    }
    // A refused level was skipped by the checks but still makes the run fail with 1, which takes
    // precedence over the FAIL findings' 2.
    for (const PackLevel& l : levels) failed = failed || l.refused;
    if (failed) return 1;
    return findings.empty() ? 0 : 2;
}
