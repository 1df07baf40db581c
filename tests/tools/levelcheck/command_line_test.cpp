// The level checker's command line as a person meets it: --help prints the usage on stdout and
// succeeds; an argument it does not know or a value out of its range prints the usage on stderr
// and fails with status 3; a data folder, pack or level that is not there or holds no levels is
// named with what is wrong, and the run fails; so does a chart that cannot be written. A level
// too large to search is reported as such, not as undecided; the workers follow the cores the
// process may run on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "level_fixture.h"

// Passed to posix_spawn so the child runs with the test process's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the binary could not be started; otherwise it is the exit code, or 128
// plus the signal number when the child was killed.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the binary; with cpus, on those cores only.
Outcome RunLevelcheck(std::vector<std::string> args, const cpu_set_t* cpus = nullptr) {
    // Each run writes stdout and stderr to the same two files under XDG_RUNTIME_DIR, truncated on
    // open, so runs must follow one another and each Outcome is read before the next run starts.
    const fs::path folder = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "levelcheck";
    fs::create_directories(folder);
    const fs::path out = folder / "out.txt", err = folder / "err.txt";
    std::string binary = std::string(SOLITAIRE_BUILD_DIR) + "/tools/levelcheck/levelcheck";
    // argv points into binary and into the strings of args, a copy owned by this call, so the
    // pointers stay valid through posix_spawn.
    std::vector<char*> argv{binary.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The spawn actions open the two files as descriptors 1 and 2 in the child before the binary
    // starts, so nothing it prints reaches the test's own terminal.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Outcome run;
    pid_t child = 0;
    // The child inherits the affinity of the thread that starts it.
    cpu_set_t own;
    CPU_ZERO(&own);
    // The test thread's affinity is saved, narrowed to cpus for the spawn, and put back right
    // after, so only the child runs on the chosen cores; with no cpus the affinity is never
    // touched.
    if (cpus) {
        EXPECT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
        EXPECT_EQ(sched_setaffinity(0, sizeof *cpus, cpus), 0);
    }
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ);
    if (cpus) {
        EXPECT_EQ(sched_setaffinity(0, sizeof own, &own), 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn leaves status -1 and empty output, which fails any expectation on the exit
    // status.
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal maps to a status above 128, so a crash never reads as one of the
    // checker's exit codes 0 to 3.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = Read(out);
    run.err = Read(err);
    return run;
}

// A data folder of the test's own: files by path below it, written fresh.
fs::path FixtureTree(const std::string& name, const std::map<std::string, std::string>& files) {
    // The tree under XDG_RUNTIME_DIR is wiped and made again, so no file from an earlier run
    // survives; each key is a path below the root, its folders are created, and an empty text
    // gives an empty file.
    const fs::path root = fs::path(std::getenv("XDG_RUNTIME_DIR")) / name;
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [path, text] : files) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << text;
    }
    return root;
}

// Joins the arguments with a trailing space; used only to label failures.
std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    return line;
}

// Both spellings must put the usage first on stdout, name every listed option and the exit status
// section, and leave stderr empty.
TEST(LevelcheckCommandLine, HelpGoesToStdoutAndSucceeds) {
    for (const char* flag : {"--help", "-h"}) {
        const Outcome run = RunLevelcheck({flag});
        EXPECT_EQ(run.status, 0) << flag << "\n" << run.err;
        EXPECT_EQ(run.out.rfind("usage: levelcheck", 0), 0u) << flag << "\n" << run.out;
        for (const char* option : {"--data", "--deals", "--seed", "--pack", "--chart", "--solve", "Exit status"})
            EXPECT_NE(run.out.find(option), std::string::npos) << flag << " lacks " << option;
        EXPECT_TRUE(run.err.empty()) << flag << "\n" << run.err;
    }
}

// An unknown argument gives status 3, nothing on stdout, and the usage at the very start of
// stderr.
TEST(LevelcheckCommandLine, UnknownArgumentPrintsTheUsageOnStderrAndFails) {
    const Outcome run = RunLevelcheck({"--frobnicate"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err.rfind("usage: levelcheck", 0), 0u) << run.err;
}

// Each case names a pack that cannot be used and must fail with status 1, giving the path where
// the pack was sought, never a general "no levels" message; tableToo marks the case where Pack01
// is still checked, so its level_01.xml shows in the table.
TEST(LevelcheckCommandLine, MissingPackIsNamedWithWhereItWasLookedFor) {
    const std::string shipped = SOLITAIRE_RESOURCES_DIR;
    // Pack03 exists but lies beyond a gap, where the game stops looking.
    const fs::path gapped = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "levelcheck-gap";
    fs::remove_all(gapped);
    // Pack01 and Pack03 get one minimal level each, and Pack02 is left out to make the gap.
    for (const char* pack : {"Pack01", "Pack03"}) {
        fs::create_directories(gapped / pack);
        std::ofstream(gapped / pack / "level_01.xml")
            << "<level numberOfCardsInStockPile=\"0\"><card id=\"1\" zLayer=\"1\" assignedValue=\"-1\"/></level>";
    }
    struct Case {
        std::vector<std::string> args;
        std::string said;  // on stderr
        bool tableToo;     // the packs that are there are still checked
    };
    const Case cases[] = {
        {{"--data", shipped, "--pack", "99", "--no-chart"}, shipped + "/Pack99: no such pack", false},
        {{"--data", shipped, "--pack", "1,99", "--level", "1", "--deals", "1", "--threads", "1", "--no-chart"},
         shipped + "/Pack99: no such pack",
         true},
        {{"--data", shipped, "--solve", "--pack", "99", "--level", "1", "--seed", "5"},
         shipped + "/Pack99: no such pack",
         false},
        {{"--data", gapped.string(), "--pack", "3", "--no-chart"},
         gapped.string() + "/Pack03: not reached, the packs end before the missing " + gapped.string() + "/Pack02",
         false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const Outcome run = RunLevelcheck(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no levels"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("level_01.xml") != std::string::npos, c.tableToo) << run.out;
    }
    fs::remove_all(gapped);
}

// Each value lies just outside its range or far beyond it; 4294967301 is above the 32-bit maximum
// and a 23-digit seed overflows any integer, yet both must be reported as out of range rather than
// wrapped or read as a different error.
TEST(LevelcheckCommandLine, ValueOutOfItsRangeIsABadArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"--deals", "0"}, "--deals 0: out of range (1 to 1000000)"},
        {{"--deals", "1000001"}, "--deals 1000001: out of range (1 to 1000000)"},
        {{"--seed", "4294967301"}, "--seed 4294967301: out of range (0 to 4294967295)"},
        {{"--seed", "99999999999999999999999"}, "--seed 99999999999999999999999: out of range (0 to 4294967295)"},
        {{"--level", "0"}, "--level 0: out of range (1 to 1000000)"},
        {{"--threads", "0"}, "--threads 0: out of range (1 to 1024)"},
        {{"--threads", "5000"}, "--threads 5000: out of range (1 to 1024)"},
        {{"--budget", "0"}, "--budget 0: out of range (1 to 18446744073709551615)"},
    };
    for (const Case& c : cases) {
        // Refused before any data is looked at.
        std::vector<std::string> args = c.args;
        // The data folder does not exist, so an error about the folder would show the range check
        // came too late; the expected stderr begins with the range message.
        args.insert(args.end(), {"--data", "/nonexistent", "--no-chart"});
        SCOPED_TRACE(Joined(args));
        const Outcome run = RunLevelcheck(args);
        EXPECT_EQ(run.status, 3);
        EXPECT_TRUE(run.out.empty()) << run.out;
        // rfind at 0 holds only when stderr starts with the message, followed right away by the
        // usage.
        EXPECT_EQ(run.err.rfind("levelcheck: " + c.said + "\nusage: levelcheck", 0), 0u) << run.err;
    }
}

TEST(LevelcheckCommandLine, DataWithoutLevelsIsNamedWithWhatIsWrong) {
    const std::string shipped = SOLITAIRE_RESOURCES_DIR;
    // Four given bytes plus 18 zero bytes, 22 in all; the cases below expect the checker to treat
    // this file as an empty zip package.
    const std::string emptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    const fs::path tree = FixtureTree("levelcheck-data", {{"a-file", "text"},
                                                          {"empty-folder/Pack01/.keep", ""},
                                                          {"empty-zip/Pack01", emptyZip},
                                                          {"empty-file/Pack01", ""},
                                                          {"not-a-zip/Pack01", "plain text"}});
    // The .keep file exists only so FixtureTree makes the folder; removing it leaves Pack01 as an
    // empty folder.
    fs::remove(tree / "empty-folder/Pack01/.keep");
    // A folder with nothing in it, for the no-packs case.
    fs::create_directories(tree / "no-packs");
    const std::string root = tree.string();
    struct Case {
        std::vector<std::string> args;
        std::string said;  // on stderr
    };
    const Case cases[] = {
        {{"--data", root + "/missing"}, root + "/missing: no such folder"},
        {{"--data", root + "/a-file"}, root + "/a-file: not a folder"},
        {{"--data", root + "/no-packs"}, root + "/no-packs: no packs (no Pack01 folder or zip package)"},
        {{"--data", shipped, "--pack", "1", "--level", "11"}, shipped + "/Pack01: no level 11, the pack has 10 levels"},
        {{"--data", shipped, "--solve", "--pack", "1", "--level", "11", "--seed", "5"},
         shipped + "/Pack01: no level 11, the pack has 10 levels"},
        {{"--data", root + "/empty-folder"}, root + "/empty-folder/Pack01: no levels (an empty folder)"},
        {{"--data", root + "/empty-zip"}, root + "/empty-zip/Pack01: no levels (an empty zip package)"},
        {{"--data", root + "/empty-file"}, root + "/empty-file/Pack01: no levels (an empty file)"},
        {{"--data", root + "/not-a-zip"}, root + "/not-a-zip/Pack01: neither a folder nor a zip package"},
    };
    // Every case fails with status 1 and must name the path with its exact reason on a line of its
    // own, never with the general "cannot be read" or "no levels in" wording.
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--no-chart");
        SCOPED_TRACE(Joined(args));
        const Outcome run = RunLevelcheck(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("levelcheck: " + c.said + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("cannot be read"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no levels in"), std::string::npos) << run.err;
    }
}

// A chart path that cannot be written must fail the run with status 1 and say why, and no "chart:"
// line may be printed; a path under folders that do not exist yet must be written, its folders
// made.
TEST(LevelcheckCommandLine, ChartThatCannotBeWrittenFailsTheRunWithTheReason) {
    const fs::path tree = FixtureTree("levelcheck-chart", {{"a-file", "text"}});
    fs::create_directories(tree / "a-folder");
    const std::string root = tree.string();
    const std::vector<std::string> level = {
        "--data", SOLITAIRE_RESOURCES_DIR, "--pack", "1", "--level", "1", "--deals", "1", "--threads", "1"};
    struct Case {
        std::string chart;
        std::string said;  // on stderr; empty: written
    };
    // a-file is a regular file, so making it a folder fails, and the reason ends with the system's
    // text for that error; a-folder is itself a folder, so it cannot become the chart file.
    const Case cases[] = {
        {root + "/a-file/levels.png", root + "/a-file/levels.png: cannot write the chart: cannot make the folder " +
                                          root + "/a-file: Not a directory"},
        {root + "/a-folder", root + "/a-folder: cannot write the chart: it is a folder"},
        {root + "/new/folder/levels.png", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = level;
        args.insert(args.end(), {"--chart", c.chart});
        SCOPED_TRACE(Joined(args));
        const Outcome run = RunLevelcheck(args);
        if (c.said.empty()) {
            // The written case checks only that the status is not 1, since the checked level may
            // still fail its own checks and give status 2.
            EXPECT_NE(run.status, 1) << run.err;
            EXPECT_NE(run.out.find("chart: " + c.chart + "\n"), std::string::npos) << run.out;
            EXPECT_TRUE(fs::is_regular_file(c.chart));
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("levelcheck: " + c.said + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("chart: "), std::string::npos) << run.out;
    }
}

// One level of 130 board cards, over the 128 the search takes, checked with two deals on one
// thread.
TEST(LevelcheckCommandLine, LevelTooLargeToSearchIsNamedApartFromUndecided) {
    const fs::path tree =
        FixtureTree("levelcheck-large", {{"Pack01/level_01.xml", LevelXml(SideBySide(130), 0, "", 2)}});
    const std::string limit = "130 board cards (at most 128)";
    {
        const Outcome run = RunLevelcheck({"--data", tree.string(), "--deals", "2", "--threads", "1", "--no-chart"});
        // Status 2 means the run finished and reported failing levels; a level too large to search
        // fails under both rule sets, each with the limit in the message.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.out.find("large"), std::string::npos) << run.out;
        for (const char* rules : {"pairs", "chain"}) {
            SCOPED_TRACE(rules);
            EXPECT_NE(run.out.find(std::string("too large to search Pack01 level_01.xml (") + rules + "): " + limit),
                      std::string::npos)
                << run.out;
            EXPECT_NE(run.out.find(std::string("FAIL Pack01 level_01.xml: 100% of deals too large to search under ") +
                                   rules + " rules: " + limit + "\n"),
                      std::string::npos)
                << run.out;
        }
        EXPECT_NE(run.out.find("(the solvable shares leave out the levels too large to search)"), std::string::npos)
            << run.out;
        // No undecided counts and no solvable shares appear for this level, so its deals are
        // counted only as too large to search.
        EXPECT_EQ(run.out.find("undecided "), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("solvable in"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("% undecided"), std::string::npos) << run.out;
    }
    {
        // The greedy player still plays it: the special pair lies free side by side.
        const Outcome run =
            RunLevelcheck({"--data", tree.string(), "--solve", "--pack", "1", "--level", "1", "--seed", "5"});
        // A solve run exits 0 even though the search is refused, and it prints the greedy player's
        // result for each rule set.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("pairs rules: too large to search: " + limit + "; greedy wins\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("chain rules: too large to search: " + limit + "; greedy loses\n"), std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("undecided"), std::string::npos) << run.out;
    }
}

// Limits the checker to a single allowed core and expects one worker; with --threads 3 and four
// deals it starts three workers even on that one core.
TEST(LevelcheckCommandLine, WorkersFollowTheCoresTheProcessMayRunOn) {
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Picks the first core in the test's own affinity set, so the chosen core is one this process
    // may use.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &own)) continue;
        CPU_SET(cpu, &one);
        break;
    }
    const std::vector<std::string> args = {
        "--data", SOLITAIRE_RESOURCES_DIR, "--pack", "1", "--level", "1", "--deals", "4", "--no-chart"};
    const Outcome run = RunLevelcheck(args, &one);
    // Status 3 would mean the arguments were refused; 0, 1 or 2 depend on the level's results and
    // are all accepted here.
    EXPECT_NE(run.status, 3) << run.err;
    EXPECT_NE(run.out.find(", 1 thread\n"), std::string::npos) << run.out;
    // Told, it starts as many as asked for, up to one per deal.
    std::vector<std::string> told = args;
    told.insert(told.end(), {"--threads", "3"});
    EXPECT_NE(RunLevelcheck(told, &one).out.find(", 3 threads\n"), std::string::npos);
}

}  // namespace
