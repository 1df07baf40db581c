// The level checker's command line as a person meets it: --help prints the usage on stdout and
// succeeds; an argument it does not know prints the usage on stderr and fails with status 3; a
// pack asked for that is not there is named with the path looked at, and the run fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Outcome RunLevelcheck(std::vector<std::string> args) {
    const fs::path folder = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "levelcheck";
    fs::create_directories(folder);
    const fs::path out = folder / "out.txt", err = folder / "err.txt";
    std::string binary = std::string(SOLITAIRE_BUILD_DIR) + "/tools/levelcheck/levelcheck";
    std::vector<char*> argv{binary.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Outcome run;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = Read(out);
    run.err = Read(err);
    return run;
}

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

TEST(LevelcheckCommandLine, UnknownArgumentPrintsTheUsageOnStderrAndFails) {
    const Outcome run = RunLevelcheck({"--frobnicate"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err.rfind("usage: levelcheck", 0), 0u) << run.err;
}

TEST(LevelcheckCommandLine, MissingPackIsNamedWithWhereItWasLookedFor) {
    const std::string shipped = SOLITAIRE_RESOURCES_DIR;
    // Pack03 exists but lies beyond a gap, where the game stops looking.
    const fs::path gapped = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "levelcheck-gap";
    fs::remove_all(gapped);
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

}  // namespace
