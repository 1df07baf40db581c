// Property-list reading and writing, ours against libplist, on the same ~1 MB list of mixed
// dictionaries, arrays, strings and numbers, in binary and XML form.
// (One flat array of thousands of items reads slower here than its size suggests: freeing its
// buffer of more than 64 KiB makes glibc merge every small chunk freed before it.)
// At the end the ratios libplist time / our time are printed (above 1: we are faster), from the
// fastest repetition of each: run with --benchmark_repetitions=5 for steadier figures.

#include "data/PlistFormat.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if __has_include(<plist/plist.h>)
#include <plist/plist.h>
// Defined only when the libplist header is found; it gates Fixture's libplist tree and the four
// libplist benchmarks, and without them the ratio table prints no lines.
#define HAVE_LIBPLIST 1
#endif

using VNT::gAny;
using VNT::gAnyArray;
using VNT::gAnyData;
using VNT::gAnyDict;

namespace {

// Fixed-seed generator, so every run builds the same tree and the same encoded sizes. Next keeps
// the top 24 bits of the state, giving values from 0 to 16777215.
struct Lcg {
    std::uint32_t state = 12345;
    std::uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::string Word(std::size_t minLen, std::size_t maxLen) {
        // The length is uniform in minLen..maxLen, which needs minLen <= maxLen; for Word(8, 24)
        // it is 8 plus Next() % 17, and each letter is a lowercase a to z.
        std::size_t n = minLen + Next() % (maxLen - minLen + 1);
        std::string s(n, 'a');
        for (char& c : s) c = static_cast<char>('a' + Next() % 26);
        return s;
    }
};

// Every integer in the tree is built here, all with the same gAnyIntToText argument.
gAny Int(std::int32_t v) { return gAny(v, VNT::gAnyIntToText); }

// A settings-and-progress shaped tree whose binary form is about 1 MB: packs of levels.
gAnyDict MakeTree() {
    Lcg rng;
    gAnyArray packs;
    gAnyArray levels;
    // 3250 levels are grouped 65 to a pack, giving exactly 50 packs; with a count not divisible by
    // 65, the last levels would stay in the vector and never reach the tree.
    for (int i = 0; i < 3250; ++i) {
        gAnyDict level;
        level["name"] = gAny(rng.Word(8, 24));
        // Scores span -1000 to 998999, so the tree holds negative integers too.
        level["score"] = Int(static_cast<std::int32_t>(rng.Next() % 1000000) - 1000);
        // Next() is below 2^24, so the ratio lies in [0, 1).
        level["ratio"] = gAny(rng.Next() / 16777216.0);
        level["open"] = gAny(rng.Next() % 2 == 0);
        gAnyArray tags;
        for (int t = 0; t < 3; ++t) tags.push_back(gAny(rng.Word(3, 10)));
        level["tags"] = gAny(std::move(tags));
        gAnyDict stats;
        stats["moves"] = Int(static_cast<std::int32_t>(rng.Next() % 300));
        stats["time"] = Int(static_cast<std::int32_t>(rng.Next() % 100000));
        stats["jokers"] = Int(static_cast<std::int32_t>(rng.Next() % 5));
        stats["best"] = Int(static_cast<std::int32_t>(rng.Next()));
        level["stats"] = gAny(std::move(stats));
        // Every fourth level (i = 0, 4, ..., 3248, 813 in all) carries a 24-byte data item, so
        // both encodings contain data values.
        if (i % 4 == 0) {
            gAnyData blob(24);
            for (auto& b : blob) b = static_cast<std::uint8_t>(rng.Next());
            level["blob"] = gAny(std::move(blob));
        }
        char key[32];
        // Zero-padded to five digits: i = 42 gives "level_00042", well inside the 32-byte buffer.
        std::snprintf(key, sizeof key, "level_%05d", i);
        level["id"] = gAny(std::string(key));
        levels.push_back(gAny(std::move(level)));
        if (levels.size() == 65) {
            gAnyDict pack;
            pack["name"] = gAny(rng.Word(6, 20));
            pack["unlocked"] = gAny(rng.Next() % 3 != 0);
            pack["levels"] = gAny(std::move(levels));
            packs.push_back(gAny(std::move(pack)));
            // The moved-from vector is cleared so the next pack starts from a known empty state.
            levels.clear();
        }
    }
    gAnyDict root;
    root["packs"] = gAny(std::move(packs));
    root["version"] = Int(3);
    root["edition"] = gAny(std::string("full"));
    return root;
}

// Members are initialised in declaration order, so tree must stay above binary and xml, which are
// both built from it.
struct Fixture {
    gAnyDict tree = MakeTree();
    std::vector<std::uint8_t> binary = Plist::writePlistToVector(tree);
    std::string xml = MakeXml(tree);
#ifdef HAVE_LIBPLIST
    plist_t theirs = nullptr;
    // libplist's own tree is parsed once from our binary output, so its write benchmarks serialise
    // the same content ours do; the destructor frees it.
    Fixture() { plist_from_bin(reinterpret_cast<const char*>(binary.data()), binary.size(), &theirs); }
    ~Fixture() { plist_free(theirs); }
#endif

    // Used both to make the fixture text and as the timed XML write, so that time includes pugixml
    // building its tree and saving it with tab indentation.
    static std::string MakeXml(const gAnyDict& tree) {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("plist");
        root.append_attribute("version") = "1.0";
        Plist::writeXmlDictionary(root, tree);
        std::ostringstream out;
        doc.save(out, "\t");
        return out.str();
    }
};

// The fixture is built on the first call only; main calls this before any benchmark, so building
// it never falls inside a timed loop.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// Throughput is iterations times the fixture's encoded size, for writes too: 50 iterations over a
// 1,000,000-byte list report 50,000,000 bytes.
void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_BinaryRead_Ours(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        gAnyDict out;
        // The decoded tree is destroyed at the end of each iteration, so freeing it is timed, as
        // plist_free is on the libplist side.
        Plist::readPlist(f.binary.data(), f.binary.size(), out);
        benchmark::DoNotOptimize(out);
    }
    SetBytes(state, f.binary.size());
}

void BM_BinaryWrite_Ours(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        std::vector<std::uint8_t> out = Plist::writePlistToVector(f.tree);
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, f.binary.size());
}

void BM_XmlRead_Ours(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        gAnyDict out;
        Plist::readPlist(f.xml.data(), f.xml.size(), out);
        benchmark::DoNotOptimize(out);
    }
    SetBytes(state, f.xml.size());
}

void BM_XmlWrite_Ours(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        std::string text = Fixture::MakeXml(f.tree);
        benchmark::DoNotOptimize(text.data());
    }
    SetBytes(state, f.xml.size());
}

BENCHMARK(BM_BinaryRead_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryWrite_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRead_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWrite_Ours)->Unit(benchmark::kMillisecond);

#ifdef HAVE_LIBPLIST
void BM_BinaryRead_Libplist(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        plist_t p = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(f.binary.data()), f.binary.size(), &p);
        benchmark::DoNotOptimize(p);
        plist_free(p);
    }
    SetBytes(state, f.binary.size());
}

void BM_BinaryWrite_Libplist(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        char* out = nullptr;
        std::uint32_t length = 0;
        // Each iteration serialises the parsed tree and frees the returned buffer with libplist's
        // matching free call.
        plist_to_bin(f.theirs, &out, &length);
        benchmark::DoNotOptimize(out);
        plist_to_bin_free(out);
    }
    SetBytes(state, f.binary.size());
}

void BM_XmlRead_Libplist(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        plist_t p = nullptr;
        plist_from_xml(f.xml.data(), f.xml.size(), &p);
        benchmark::DoNotOptimize(p);
        plist_free(p);
    }
    SetBytes(state, f.xml.size());
}

void BM_XmlWrite_Libplist(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        char* out = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(f.theirs, &out, &length);
        benchmark::DoNotOptimize(out);
        plist_to_xml_free(out);
    }
    SetBytes(state, f.xml.size());
}

BENCHMARK(BM_BinaryRead_Libplist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryWrite_Libplist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRead_Libplist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWrite_Libplist)->Unit(benchmark::kMillisecond);
#endif

// Console output plus the ratios of each pair at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Runs arrive in batches across the whole session; the minimum per function name builds up in
    // m_times.
    void ReportRuns(const std::vector<Run>& runs) override {
        // The fastest repetition (or the median when only aggregates are reported) of each benchmark,
        // in CPU time, which other load disturbs least.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Aggregates other than the median, and runs with no iterations, are skipped so they
            // never enter the minimum.
            if (!median && (run.run_type != Run::RT_Iteration || run.iterations == 0)) continue;
            const std::string name = run.run_name.function_name;
            const double t = run.GetAdjustedCPUTime();
            auto it = m_times.find(name);
            if (it == m_times.end() || t < it->second) m_times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A ratio is printed only where both times exist and ours is above zero, so there is no
    // division by zero; libplist at 12 ms against ours at 8 ms prints 1.50.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nsizes: binary %zu bytes, xml %zu bytes\n", Data().binary.size(), Data().xml.size());
        std::printf("ratio libplist/ours (above 1: ours faster)\n");
        for (const char* what : {"BinaryRead", "BinaryWrite", "XmlRead", "XmlWrite"}) {
            auto ours = m_times.find(std::string("BM_") + what + "_Ours");
            auto theirs = m_times.find(std::string("BM_") + what + "_Libplist");
            if (ours == m_times.end() || theirs == m_times.end() || ours->second <= 0) continue;
            std::printf("  %-12s %.2f\n", what, theirs->second / ours->second);
        }
    }

private:
    // Function name to the smallest CPU time seen for it.
    std::map<std::string, double> m_times;
};

}  // namespace

// A custom main is needed to install RatioReporter; Data() runs first so the fixture is built
// before any timing starts.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Data();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
