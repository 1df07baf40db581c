/*
 * Loads the levels of numbered packs from a data folder and deals each level many seeded times
 * under both rule sets. Each deal is solved and greedily played on a pool of threads, and the
 * outcomes become per-level RuleStats. LoadPacks produces the PackLevel list, and RunChecks turns
 * it into LevelReports that point back into that list. Findings, PrintTable and PrintPackSummary
 * then only read those reports, so the levels vector must outlive them. Seeds come from DealSeed,
 * so a run is reproducible whatever the thread count.
 */
#include "Checker.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <sched.h>
#include <pugixml.hpp>

#include "core/FileSystem.h"
#include "core/ResourceRepository.h"

namespace levelcheck {
namespace {

// Findings thresholds: a solvable share under 0.5 or an undecided share over 0.05 fails a level,
// and kCurveLevels levels from each end of a pack form the difficulty curve.
constexpr double kMinSolvable = 0.5;
constexpr double kMaxUndecided = 0.05;
constexpr int kCurveLevels = 3;

// Pack 1 becomes "Pack01"; numbers past 99 simply widen, as in "Pack123".
std::string PackName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "Pack%02d", n);
    return name;
}

// The level files of a mounted pack: its description's list, else its level files by name.
std::vector<std::string> LevelFiles(VCResourceRepository& repository, const std::string& pack) {
    std::vector<std::string> files;
    // The description lists levels under document element/pack/levels, one child per level with a
    // "file" attribute. Children with an empty attribute are skipped, and the list's order becomes
    // the levels' positions.
    if (pugi::xml_document* description = repository.GetXml(pack + " Description.xml")) {
        const pugi::xml_node levels = description->document_element().child("pack").child("levels");
        for (pugi::xml_node entry = levels.first_child(); entry; entry = entry.next_sibling()) {
            const std::string file = entry.attribute("file").value();
            if (!file.empty()) files.push_back(file);
        }
        repository.Release(pack + " Description.xml");
        // A description that lists no usable file falls through to scanning the package by name,
        // as does a pack with no description.
        if (!files.empty()) return files;
    }
    if (VCResourceGroup* group = repository.FindPackage(pack)) {
        for (const auto& [name, entry] : group->entries) {
            // Only names starting "level_" and ending ".xml" count. The length test keeps compare
            // inside the string.
            if (name.rfind("level_", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                files.push_back(name);
        }
    }
    return files;
}

// Why a pack that is there could not be mounted.
std::string Unmountable(const std::string& path) {
    // Reasons are tried from the broadest down: unreadable path, folder contents, non-regular
    // file, then the file's first four bytes.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec) return "cannot be read: " + ec.message();
    if (std::filesystem::is_directory(status)) {
        std::filesystem::directory_iterator entries(path, ec);
        if (ec) return "the folder cannot be read: " + ec.message();
        return entries == std::filesystem::directory_iterator() ? "no levels (an empty folder)"
                                                                : "no levels (no files in the folder)";
    }
    if (!std::filesystem::is_regular_file(status)) return "neither a folder nor a zip package";
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read: " + std::string(std::strerror(errno));
    in.read(magic, sizeof magic);
    // A file shorter than four bytes gives a shorter head, so it matches neither zip signature and
    // is reported as neither kind.
    const std::string head(magic, size_t(in.gcount()));
    if (head.empty()) return "no levels (an empty file)";
    // An archive that is nothing but its end record holds no files.
    if (head == std::string("PK\x05\x06", 4)) return "no levels (an empty zip package)";
    if (head == std::string("PK\x03\x04", 4)) return "the zip package cannot be read";
    return "neither a folder nor a zip package";
}

// Counts distinct zLayer values. Cards on layers 0, 0, 1 and 3 give 3.
int Layers(const gcLevelData& level) {
    std::set<int32_t> z;
    for (const gcCardState& card : level.cards) z.insert(card.zLayer);
    return static_cast<int>(z.size());
}

struct Job {
    size_t report;
    bool chain;
    int deal;
};

// One deal's result. Its defaults (undecided, no greedy win, zero cost) stand when the deal could
// not be dealt.
struct Outcome {
    Verdict verdict = Verdict::kUndecided;
    bool greedy = false;
    uint64_t nodes = 0;
    double ms = 0;
    uint32_t seed = 0;
    bool dealt = false;
};

// Each outcome counts once in deals and in exactly one verdict counter. Booleans add as 0 or 1.
// Undecided seeds are kept so that a single deal can be rerun.
void Add(RuleStats& stats, const Outcome& o) {
    ++stats.deals;
    stats.won += o.verdict == Verdict::kWon;
    stats.lost += o.verdict == Verdict::kLost;
    stats.undecided += o.verdict == Verdict::kUndecided;
    stats.tooLarge += o.verdict == Verdict::kTooLarge;
    stats.greedyWon += o.greedy;
    stats.nodes += double(o.nodes);
    stats.ms += o.ms;
    if (o.verdict == Verdict::kUndecided) stats.undecidedSeeds.push_back(o.seed);
}

void AddError(std::string& error, const std::string& line) {
    if (!error.empty()) error += '\n';
    error += line;
}

// Rounded whole percent padded to three digits: 0.5 gives " 50%", 1.0 gives "100%".
std::string Percent(double v) {
    char s[16];
    std::snprintf(s, sizeof s, "%3.0f%%", v * 100.0);
    return s;
}

}  // namespace

// The base seed fills the high 32 bits and the deal index the low 32, so every (base, deal) pair
// mixes a distinct word. The result keeps bits 16 to 47 of the mixed value.
uint32_t DealSeed(uint32_t base, int deal) {
    // splitmix: neighbouring deals get unrelated shuffles.
    uint64_t z = (uint64_t(base) << 32 | uint32_t(deal)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 16);
}

std::vector<PackLevel> LoadPacks(const std::string& dataFolder, const std::vector<int>& packs, int level,
                                 std::string& error) {
    std::vector<PackLevel> out;
    VCResourceRepository repository;
    std::string folder = dataFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    // The folder itself is checked before any repository setup; a missing or non-folder path ends
    // the load with an empty list.
    const int kind = GetFileKind(dataFolder);
    if (kind != FILE_KIND_FOLDER) {
        AddError(error, dataFolder + (kind == FILE_KIND_MISSING ? ": no such folder" : ": not a folder"));
        return out;
    }
    repository.SetDataFolder(folder);
    repository.SetArchivePassword(VCResourceRepository::kDefaultArchivePassword);
    int found = 0;
    // Discovery runs Pack01, Pack02, … and stops at the first name that is neither a folder nor a
    // file. found ends as the last number present, even for packs filtered out.
    for (int n = 1;; ++n) {
        const std::string pack = PackName(n);
        if (GetFileKind(folder + pack) == FILE_KIND_MISSING) break;
        found = n;
        if (!packs.empty() && std::find(packs.begin(), packs.end(), n) == packs.end()) continue;
        // Anything other than 1 from MountPackage counts as a failed mount. Unmountable then
        // inspects the path to explain why.
        if (repository.MountPackage(pack) != 1) {
            AddError(error, folder + pack + ": " + Unmountable(folder + pack));
            continue;
        }
        const std::vector<std::string> files = LevelFiles(repository, pack);
        if (files.empty()) AddError(error, folder + pack + ": no levels");
        // A level number past the pack's size is reported, and the loop below then yields no entry
        // for that pack.
        if (!files.empty() && level > static_cast<int>(files.size())) {
            AddError(error, folder + pack + ": no level " + std::to_string(level) + ", the pack has " +
                                std::to_string(files.size()) + (files.size() == 1 ? " level" : " levels"));
        }
        for (size_t i = 0; i < files.size(); ++i) {
            // Level 0 keeps every level; otherwise only the one at that 1-based position.
            if (level > 0 && static_cast<int>(i) + 1 != level) continue;
            PackLevel entry;
            entry.pack = pack;
            entry.packNumber = n;
            entry.position = static_cast<int>(i) + 1;
            entry.file = files[i];
            const std::string resource = pack + " " + files[i];
            const std::string source = folder + pack + "/" + files[i];
            size_t size = 0;
            const uint8_t* bytes = repository.GetData(resource, &size);
            if (!bytes) {
                // Unreadable or rejected files stay in the output marked refused, so Findings can
                // list them while RunChecks skips them.
                entry.refused = true;
                entry.error = source + ": the file cannot be read";
            } else {
                entry.refused = !gcLevelFile::ReadMemory(bytes, size, source, entry.data, entry.error);
                repository.Release(resource);
            }
            out.push_back(std::move(entry));
        }
        repository.UnmountPackage(pack);
    }
    if (found == 0 && packs.empty()) AddError(error, dataFolder + ": no packs (no Pack01 folder or zip package)");
    // A requested pack above found cannot be reached. If it exists, the message names the missing
    // pack that ended discovery: with Pack01 and Pack02 present, asking for an existing Pack05
    // points at Pack03.
    for (int n : packs) {
        if (n <= found) continue;
        const std::string path = folder + PackName(n);
        if (GetFileKind(path) == FILE_KIND_MISSING)
            AddError(error, path + ": no such pack (neither a folder nor a zip package)");
        else
            AddError(error, path + ": not reached, the packs end before the missing " + folder + PackName(found + 1));
    }
    return out;
}

// With no count asked for, the CPUs in the process's affinity mask are used, with
// hardware_concurrency as the fallback. The result is clamped to the job count and never below 1:
// 16 CPUs and 6 jobs give 6 threads, and 0 jobs still give 1.
int WorkerThreads(const CheckOptions& options, size_t jobs) {
    int threads = options.threads;
    if (threads <= 0) {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        threads = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus)
                                                                : static_cast<int>(std::thread::hardware_concurrency());
    }
    return std::max(1, static_cast<int>(std::min<size_t>(size_t(std::max(threads, 1)), jobs)));
}

std::vector<LevelReport> RunChecks(const std::vector<PackLevel>& levels, const CheckOptions& options) {
    std::vector<LevelReport> reports;
    for (const PackLevel& level : levels) {
        if (level.refused) continue;
        LevelReport report;
        // The report points into levels, so levels must not be moved or freed while reports are
        // used.
        report.level = &level;
        report.board = static_cast<int>(level.data.cards.size());
        report.stock = static_cast<int>(gcLevelFile::StockCount(level.data));
        report.layers = Layers(level.data);
        for (const gcCardState& card : level.data.cards) report.free += card.over.empty() ? 1 : 0;
        reports.push_back(std::move(report));
    }
    std::vector<Job> jobs;
    // Jobs are ordered by report, then pairs before chain, then deal index. The aggregation below
    // follows that order, so undecided seeds come out in deal order.
    for (size_t r = 0; r < reports.size(); ++r) {
        for (bool chain : {false, true}) {
            for (int d = 0; d < options.deals; ++d) jobs.push_back(Job{r, chain, d});
        }
    }
    std::vector<Outcome> outcomes(jobs.size());
    std::atomic<size_t> next{0};
    // Each worker owns its solver; outcomes go to their own slots.
    auto work = [&] {
        Solver solver(options.budget);
        for (size_t i; (i = next++) < jobs.size();) {
            const Job& job = jobs[i];
            Outcome& o = outcomes[i];
            o.seed = DealSeed(options.seed, job.deal);
            const auto start = std::chrono::steady_clock::now();
            Deal deal;
            std::string error;
            // A deal the model cannot set up keeps its default outcome and is later counted as
            // undecided with its seed.
            if (!DealLevel(reports[job.report].level->data, job.chain, o.seed, deal, error)) continue;
            o.dealt = true;
            const SolveResult result = solver.Solve(deal);
            o.verdict = result.verdict;
            o.nodes = result.nodes;
            o.greedy = PlayGreedy(deal);
            // The time covers dealing, solving and the greedy play together.
            o.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    };
    const int threads = WorkerThreads(options, jobs.size());
    std::vector<std::thread> workers;
    // The calling thread also works, so only threads - 1 extra threads are started.
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& w : workers) w.join();
    // Tallying runs after every worker has joined and in job order, which makes the stats
    // independent of scheduling.
    for (size_t i = 0; i < jobs.size(); ++i) {
        LevelReport& report = reports[jobs[i].report];
        RuleStats& stats = jobs[i].chain ? report.chain : report.pairs;
        Add(stats, outcomes[i]);
        // Only the first too-large deal in deal order explains the limit. Outcome does not keep
        // the solver's reason, so that deal is rebuilt here from its seed.
        if (outcomes[i].verdict == Verdict::kTooLarge && stats.tooLargeWhy.empty()) {
            // The limit passed, from that deal dealt again.
            Deal deal;
            std::string error;
            DealLevel(report.level->data, jobs[i].chain, outcomes[i].seed, deal, error);
            stats.tooLargeWhy = Solver::TooLarge(deal);
        }
    }
    for (LevelReport& report : reports) {
        std::string error;
        // The thumbnail deal uses deal 0's seed under pairs rules, the same deal as the first
        // pairs job.
        DealLevel(report.level->data, false, DealSeed(options.seed, 0), report.firstDeal, error);
    }
    return reports;
}

std::vector<std::string> Findings(const std::vector<PackLevel>& levels, const std::vector<LevelReport>& reports) {
    std::vector<std::string> findings;
    for (const PackLevel& level : levels) {
        // Refused levels come first among the findings, in load order.
        if (level.refused) findings.push_back(level.error);
    }
    std::map<std::string, std::vector<const LevelReport*>> byPack;
    for (const LevelReport& report : reports) {
        const std::string where = report.level->pack + " " + report.level->file;
        for (bool chain : {false, true}) {
            const RuleStats& s = chain ? report.chain : report.pairs;
            const char* rules = chain ? "chain" : "pairs";
            if (s.tooLarge > 0)
                findings.push_back(where + ": " + Percent(s.TooLarge()) + " of deals too large to search under " +
                                   rules + " rules: " + s.tooLargeWhy);
            // What was never searched is not known to be lost.
            if (s.Solvable() < kMinSolvable && s.Searched())
                findings.push_back(where + ": solvable in " + Percent(s.Solvable()) + " of deals under " + rules +
                                   " rules (at least 50 % wanted)");
            // Undecided is measured over all deals, including those too large to search.
            if (s.Undecided() > kMaxUndecided)
                findings.push_back(where + ": " + Percent(s.Undecided()) + " undecided under " + rules +
                                   " rules (at most 5 % wanted)");
        }
        byPack[report.level->pack].push_back(&report);
    }
    // Levels in each pack list keep the reports' order, which follows load order, i.e. position in
    // the pack.
    for (const auto& [pack, list] : byPack) {
        // A curve needs 2 × 3 = 6 levels so that the first three and last three do not overlap;
        // smaller packs are not judged.
        if (static_cast<int>(list.size()) < 2 * kCurveLevels) continue;
        for (bool chain : {false, true}) {
            double first = 0, last = 0;
            bool unsearched = false;
            for (int i = 0; i < kCurveLevels; ++i) {
                const RuleStats& a = chain ? list[size_t(i)]->chain : list[size_t(i)]->pairs;
                const RuleStats& b =
                    chain ? list[list.size() - 1 - size_t(i)]->chain : list[list.size() - 1 - size_t(i)]->pairs;
                // Each end's share is the mean of three levels: 0.9, 0.8 and 0.7 give first = 0.8.
                // A last of 0.5 passes, but an equal or higher last is reported.
                first += a.Solvable() / kCurveLevels;
                last += b.Solvable() / kCurveLevels;
                unsearched = unsearched || a.tooLarge > 0 || b.tooLarge > 0;
            }
            // A level too large to search has no solvable share to compare; it fails on its own.
            if (!unsearched && !(last < first))
                findings.push_back(pack + ": the last three levels are solvable in " + Percent(last) +
                                   " of deals under " + (chain ? "chain" : "pairs") + " rules, the first three in " +
                                   Percent(first) + " (a falling curve wanted)");
        }
    }
    return findings;
}

void PrintTable(std::FILE* out, const std::vector<LevelReport>& reports) {
    // Two header lines: rule-set captions spanning their columns, then the column names. The field
    // widths must match the row format below.
    std::fprintf(out, "%-8s %-14s %5s %5s %6s %4s | %-35s | %-35s\n", "", "", "", "", "", "", "pairs rules",
                 "chain rules");
    std::fprintf(out, "%-8s %-14s %5s %5s %6s %4s | %5s %5s %5s %6s %7s %6s | %5s %5s %5s %6s %7s %6s\n", "pack",
                 "level", "board", "stock", "layers", "free", "solv", "undec", "large", "greedy", "nodes", "ms", "solv",
                 "undec", "large", "greedy", "nodes", "ms");
    for (const LevelReport& r : reports) {
        std::fprintf(out, "%-8s %-14s %5d %5d %6d %4d", r.level->pack.c_str(), r.level->file.c_str(), r.board, r.stock,
                     r.layers, r.free);
        for (const RuleStats* s : {&r.pairs, &r.chain}) {
            // A level no deal of which was searched has no solvable share.
            const bool searched = s->Searched();
            // Mean nodes and the solvable and undecided shares print as "-" when no deal was
            // searched. The too-large, greedy and time columns always print.
            char nodes[24] = "-";
            if (searched) std::snprintf(nodes, sizeof nodes, "%.0f", s->MeanNodes());
            std::fprintf(out, " | %5s %5s %5s %6s %7s %6.2f", searched ? Percent(s->Solvable()).c_str() : "-",
                         searched ? Percent(s->Undecided()).c_str() : "-", Percent(s->TooLarge()).c_str(),
                         Percent(s->Greedy()).c_str(), nodes, s->MeanMs());
        }
        std::fprintf(out, "\n");
    }
    // Detail lines follow the table: the size limit hit, then every undecided seed, each of which
    // can be rerun alone.
    for (const LevelReport& r : reports) {
        for (bool chain : {false, true}) {
            const RuleStats& s = chain ? r.chain : r.pairs;
            if (s.tooLarge > 0)
                std::fprintf(out, "too large to search %s %s (%s): %s\n", r.level->pack.c_str(), r.level->file.c_str(),
                             chain ? "chain" : "pairs", s.tooLargeWhy.c_str());
            if (s.undecidedSeeds.empty()) continue;
            std::fprintf(out, "undecided %s %s (%s):", r.level->pack.c_str(), r.level->file.c_str(),
                         chain ? "chain" : "pairs");
            for (uint32_t seed : s.undecidedSeeds) std::fprintf(out, " %u", seed);
            std::fprintf(out, "\n");
        }
    }
}

void PrintPackSummary(std::FILE* out, const std::vector<LevelReport>& reports) {
    std::map<std::string, std::vector<const LevelReport*>> byPack;
    for (const LevelReport& r : reports) byPack[r.level->pack].push_back(&r);
    bool unsearched = false;
    std::fprintf(out, "%-8s | %-36s | %-36s\n", "", "pairs: solvable (greedy)", "chain: solvable (greedy)");
    std::fprintf(out, "%-8s | %11s %11s %11s | %11s %11s %11s\n", "pack", "all", "first 3", "last 3", "all", "first 3",
                 "last 3");
    for (const auto& entry : byPack) {
        const std::string& pack = entry.first;
        const auto& list = entry.second;
        std::fprintf(out, "%-8s", pack.c_str());
        const size_t n = list.size();
        // k is at most the pack size, so in packs of fewer than six levels the first and last
        // ranges overlap; a two-level pack shows both levels in each.
        const size_t k = std::min<size_t>(kCurveLevels, n);
        for (bool chain : {false, true}) {
            // The solvable share over the levels searched, the greedy one over all.
            auto mean = [&](size_t from, size_t to, bool greedy) {
                double sum = 0;
                int count = 0;
                for (size_t i = from; i < to; ++i) {
                    const RuleStats& s = chain ? list[i]->chain : list[i]->pairs;
                    if (!greedy && !s.Searched()) {
                        unsearched = true;
                        continue;
                    }
                    sum += greedy ? s.Greedy() : s.Solvable();
                    ++count;
                }
                // A range where every level was too large to search prints "-" instead of a share.
                return count ? Percent(sum / count) : std::string("-");
            };
            std::fprintf(out, " |");
            for (auto [from, to] : {std::pair<size_t, size_t>{0, n}, {0, k}, {n - k, n}})
                std::fprintf(out, " %4s (%4s)", mean(from, to, false).c_str(), mean(from, to, true).c_str());
        }
        std::fprintf(out, "\n");
    }
    if (unsearched) std::fprintf(out, "(the solvable shares leave out the levels too large to search)\n");
}

}  // namespace levelcheck
