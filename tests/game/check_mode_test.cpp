// The game binary's check mode ("-check windows"), run as a separate process on the built data and on
// start folders whose window lists carry one broken description: it loads as the game starts and
// fails, naming the file, when a description gives no window or one of another class.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/ExitStatus.h"
#include "game_fixture.h"
#include "game_process.h"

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
    gametest::GameProcess game(startFolder, gametest::HeadlessEnvironment(user.Path() / "data", user.Path() / "run"),
                               {"-check", "windows"});
    RunResult result;
    if (!game.Started()) return result;
    // A check that never ends is a failure too.
    result.status = game.Wait(std::chrono::seconds(120));
    result.output = game.Output();
    return result;
}

using gametest::StartFolder;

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
        EXPECT_EQ(run.status, EXIT_STATUS_CHECK_FAILED) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("\"data/share/main/windows broken.xml\""), std::string::npos) << c.what << "\n"
                                                                                                << run.output;
        EXPECT_EQ(run.output.find("Window check passed."), std::string::npos) << c.what;
    }
}

TEST(CheckMode, MissingDescriptionFailsNamingItsFile) {
    StartFolder start({{kScenes, ListWith(kScenes, "data/share/main/windows missing.xml")}});
    const RunResult run = RunCheck(start.Path());
    EXPECT_EQ(run.status, EXIT_STATUS_FAILED) << run.output;
    EXPECT_NE(run.output.find("data/share/main/windows/missing.xml"), std::string::npos) << run.output;
}

TEST(CheckMode, AnExtraDescriptionOfAnyClassPasses) {
    StartFolder start({{kScenes, ListWith(kScenes, "data/share/main/windows extra.xml")},
                       {"data/share/main/windows/extra.xml", R"(<window _type="G_WINDOW_CONFIRM" _name="extra"/>)"}});
    const RunResult run = RunCheck(start.Path());
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
