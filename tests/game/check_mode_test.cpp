// The game binary's check mode ("-check windows"), run as a separate process on the built data and on
// start folders whose window lists carry one broken description: it loads as the game starts and
// fails, naming the file, when a description gives no window or one of another class.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using gametest::ScratchFolder;
using gametest::WriteText;

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the built binary with "-check windows" from the start folder, headless, with scratch user folders.
RunResult RunCheck(const fs::path& startFolder) {
    ScratchFolder user;
    fs::create_directories(user.Path() / "data");
    fs::create_directories(user.Path() / "run");
    const fs::path log = user.Path() / "output.txt";
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                    "XDG_DATA_HOME=" + (user.Path() / "data").string(),
                                    "XDG_RUNTIME_DIR=" + (user.Path() / "run").string()};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_", 0) != 0 && entry.rfind("ALSOFT_", 0) != 0 && entry.rfind("XDG_", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = std::string(SOLITAIRE_BUILD_DIR) + "/solitaire", flag = "-check", value = "windows";
    char* argv[] = {binary.data(), flag.data(), value.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, startFolder.c_str());
    RunResult result;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    // A check that never ends is a failure too.
    int status = 0;
    for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
        if (waited == 1200) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        ::usleep(100 * 1000);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = gametest::ReadText(log);
    return result;
}

// A start folder whose "Resources" is the built data tree with some files replaced or added:
// folders on the way to a replaced file are made, every other entry is a link to the built one.
class StartFolder {
public:
    explicit StartFolder(const std::map<std::string, std::string>& files) {
        Fill(fs::path(SOLITAIRE_RESOURCES_DIR), folder.Path() / "Resources", "", files);
        for (const auto& [path, text] : files) WriteText(folder.Path() / "Resources" / path, text);
    }
    const fs::path& Path() const { return folder.Path(); }

private:
    static void Fill(const fs::path& built, const fs::path& into, const std::string& prefix,
                     const std::map<std::string, std::string>& files) {
        fs::create_directories(into);
        for (const auto& entry : fs::directory_iterator(built)) {
            const std::string relative = prefix + entry.path().filename().string();
            if (files.count(relative)) continue;
            const auto below = files.lower_bound(relative + "/");
            if (below != files.end() && below->first.rfind(relative + "/", 0) == 0)
                Fill(entry.path(), into / entry.path().filename(), relative + "/", files);
            else
                fs::create_symlink(entry.path(), into / entry.path().filename());
        }
    }
    ScratchFolder folder;
};

std::string GamePlist(const std::string& edition) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>edition</key>\n\t<string>" +
           edition +
           "</string>\n\t<key>lang</key>\n\t<string>en</string>\n"
           "\t<key>fullscreen</key>\n\t<false/>\n\t<key>player_hash</key>\n\t<string></string>\n</dict>\n</plist>\n";
}

// The shipped list at path with one more entry for file before its closing tag.
std::string ListWith(const std::string& path, const std::string& file) {
    std::string list = gametest::ReadText(fs::path(SOLITAIRE_RESOURCES_DIR) / path);
    const size_t end = list.rfind("</windows>");
    return list.insert(end, "\t<window file=\"" + file + "\"/>\n");
}

constexpr const char* kScenes = "data/share/main/other/scenes.xml";
constexpr const char* kHudList = "data/share/main/other/gameplay_windows.xml";

TEST(CheckMode, EveryEditionsShippedDataPasses) {
    for (const char* edition : {"standard", "chain", "bowling", "free"}) {
        StartFolder start({{"game.plist", GamePlist(edition)}});
        const RunResult run = RunCheck(start.Path());
        EXPECT_EQ(run.status, 0) << edition << "\n" << run.output;
        EXPECT_NE(run.output.find("Window check passed."), std::string::npos) << edition << "\n" << run.output;
    }
}

TEST(CheckMode, BrokenDescriptionFailsNamingItsFile) {
    const struct {
        const char* what;
        const char* list;
        const char* description;  // written as data/share/main/windows/broken.xml
    } cases[] = {
        {"unknown type", kScenes, R"(<window _type="SG_WINDOW_NOTHING" _name="broken"/>)"},
        {"type in lower case", kScenes, R"(<window _type="g_window_simple" _name="broken"/>)"},
        {"no name", kScenes, R"(<window _type="G_WINDOW_SIMPLE"/>)"},
        {"title of another class", kScenes, R"(<window _type="G_WINDOW_SIMPLE" _name="title"/>)"},
        {"finish panel of another class", kScenes, R"(<window _type="G_WINDOW_CONFIRM" _name="gameplay_finish"/>)"},
        {"in-level panel of an unknown type", kHudList, R"(<window _type="SG_WINDOW_TITLE" _name="HUD_broken"/>)"},
        {"in-level panel that is no panel", kHudList, R"(<window _type="G_WINDOW_CONFIRM" _name="HUD_broken"/>)"},
    };
    for (const auto& c : cases) {
        StartFolder start({{c.list, ListWith(c.list, "data/share/main/windows broken.xml")},
                           {"data/share/main/windows/broken.xml", c.description}});
        const RunResult run = RunCheck(start.Path());
        EXPECT_NE(run.status, 0) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("\"data/share/main/windows broken.xml\""), std::string::npos) << c.what << "\n"
                                                                                                << run.output;
        EXPECT_EQ(run.output.find("Window check passed."), std::string::npos) << c.what;
    }
}

TEST(CheckMode, MissingDescriptionFailsNamingItsFile) {
    StartFolder start({{kScenes, ListWith(kScenes, "data/share/main/windows missing.xml")}});
    const RunResult run = RunCheck(start.Path());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("data/share/main/windows missing.xml"), std::string::npos) << run.output;
}

TEST(CheckMode, AnExtraDescriptionOfAnyClassPasses) {
    StartFolder start({{kScenes, ListWith(kScenes, "data/share/main/windows extra.xml")},
                       {"data/share/main/windows/extra.xml", R"(<window _type="G_WINDOW_CONFIRM" _name="extra"/>)"}});
    const RunResult run = RunCheck(start.Path());
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
