// scripts/run, the player's one command: it builds what the game needs and starts it. A stand-in
// cmake on PATH records what the script asks of the build and makes a stand-in game.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteScript(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

TEST(RunScript, BuildsOnlyTheGameAndItsDataThenStartsItFromTheBuildFolder) {
    std::string pattern = fs::temp_directory_path() / "run-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path scratch = pattern;
    const fs::path bin = scratch / "bin";
    const fs::path build = scratch / "build";
    fs::create_directories(bin);
    // Every call is logged a line each; a build makes a game that logs where and how it started.
    WriteScript(bin / "cmake",
                "echo \"cmake $*\" >> \"$RUN_SCRIPT_LOG\"\n"
                "if [ \"$1\" = --build ]; then\n"
                "  mkdir -p \"$2\"\n"
                "  printf '#!/usr/bin/env bash\\necho \"game in $(pwd) with $*\" >> \"$RUN_SCRIPT_LOG\"\\n' > "
                "\"$2/solitaire\"\n"
                "  chmod +x \"$2/solitaire\"\n"
                "fi\n");
    const fs::path log = scratch / "log";
    const std::string command = "env PATH='" + bin.string() + ":" + std::getenv("PATH") + "' BUILD_DIR='" +
                                build.string() + "' RUN_SCRIPT_LOG='" + log.string() + "' '" + SOLITAIRE_SOURCE_DIR +
                                "/scripts/run' -level Pack01/level_02.xml";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(log);

    const std::string calls = ReadFile(log);
    std::istringstream lines(calls);
    std::string line, builds, game;
    while (std::getline(lines, line)) {
        if (line.rfind("cmake --build", 0) == 0) builds += line + "\n";
        if (line.rfind("game in", 0) == 0) game = line;
    }
    // One build, of the game target alone: it pulls in the generated data, not the test binaries.
    const std::string target = " --target solitaire\n";
    EXPECT_EQ(builds.find('\n'), builds.size() - 1) << calls;
    EXPECT_EQ(builds.rfind("cmake --build " + build.string() + " ", 0), 0u) << calls;
    EXPECT_TRUE(builds.size() > target.size() && builds.ends_with(target)) << calls;
    EXPECT_EQ(game, "game in " + build.string() + " with -level Pack01/level_02.xml") << calls;
    fs::remove_all(scratch);
}

}  // namespace
