/*
 * Tests the launcher against a fresh folder tree per test: a start folder with a document, a
 * folder beside it, one link that leads out and one that stays in. The parameterised cases check
 * that ResolveInsideFolder accepts a name only when its real target lies under the start folder,
 * and that the path it returns then begins with that folder. Further tests start a script without
 * a shell once it is executable, and refuse names that leave the folder, name a folder, or carry
 * command text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Launcher.h"

namespace fs = std::filesystem;

namespace {

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid and the test name keep parallel runs and each test in their own tree; the
        // removal below clears whatever an interrupted earlier run left behind.
        base = fs::temp_directory_path() / ("launcher-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "start";
        fs::create_directories(root / "docs");
        fs::create_directories(base / "outside");
        std::ofstream(root / "docs" / "readme.txt") << "hello";
        std::ofstream(base / "outside" / "secret.txt") << "no";
        // The link's name lies inside the start folder but its target does not, so resolving it
        // must fail.
        fs::create_symlink(base / "outside" / "secret.txt", root / "docs" / "link.txt");
        // This link's target stays inside, so a link is not refused merely for being a link.
        fs::create_symlink(root / "docs" / "readme.txt", root / "inner-link.txt");
    }
    void TearDown() override { fs::remove_all(base); }

    fs::path base, root;
};

struct ResolveCase {
    const char* name;
    bool inside;
};

// Lets gtest name a failing case by its path text.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class Resolve : public LauncherTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(Resolve, StaysInsideTheFolder) {
    const ResolveCase& c = GetParam();
    std::string resolved;
    EXPECT_EQ(ResolveInsideFolder(root.string(), c.name, resolved), c.inside) << c.name;
    if (c.inside) {
        // rfind(prefix, 0) == 0 is a starts-with test; the trailing slash stops a sibling such as
        // "start2" from passing, and the root is canonicalised so the prefix matches even when the
        // temporary folder lies behind a link.
        EXPECT_EQ(resolved.rfind(fs::canonical(root).string() + "/", 0), 0u) << resolved;
    }
}

// The missing file, the empty name and "." (the folder itself) are refused as well as names that
// lead out.
INSTANTIATE_TEST_SUITE_P(
    Names, Resolve,
    ::testing::Values(ResolveCase{"docs/readme.txt", true}, ResolveCase{"./docs/../docs/readme.txt", true},
                      ResolveCase{"inner-link.txt", true}, ResolveCase{"../outside/secret.txt", false},
                      ResolveCase{"docs/link.txt", false}, ResolveCase{"/etc/passwd", false},
                      ResolveCase{"docs/missing.txt", false}, ResolveCase{"", false}, ResolveCase{".", false}));

TEST_F(LauncherTest, RunProgramStartsAnExecutableInsideWithoutAShell) {
    fs::path marker = base / "ran";
    fs::path script = root / "tool.sh";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\necho ran > '" << marker.string() << "'\n";
    }
    EXPECT_FALSE(RunProgram(root.string(), "tool.sh"));  // not executable yet
    chmod(script.c_str(), 0755);
    ASSERT_TRUE(RunProgram(root.string(), "tool.sh"));
    // The marker can appear after RunProgram returns, so this polls for up to 500 × 10 ms = 5 s.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker));
}

TEST_F(LauncherTest, RefusesNamesThatLeaveTheFolderOrCarryCommands) {
    EXPECT_FALSE(RunProgram(root.string(), "../outside/secret.txt"));
    EXPECT_FALSE(RunProgram(root.string(), "/bin/sh"));
    EXPECT_FALSE(RunProgram(root.string(), "docs"));  // a folder is no program
    EXPECT_FALSE(OpenDocument(root.string(), "docs/link.txt"));
    // No file of this name exists, so the text after the semicolon is never run as a command.
    EXPECT_FALSE(OpenDocument(root.string(), "readme.txt; rm -rf /"));
    EXPECT_FALSE(OpenUrl("/etc/passwd"));
}

}  // namespace
