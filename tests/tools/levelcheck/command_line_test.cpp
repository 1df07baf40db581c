// The level checker's command line as a person meets it: --help prints the usage on stdout and
// succeeds; an argument it does not know prints the usage on stderr and fails with status 3.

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

}  // namespace
