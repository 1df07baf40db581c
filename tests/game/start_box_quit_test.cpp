// The boxes a start shows (warnings and errors, from the main thread and from the loader thread)
// as a window system shows them: a process that waits for a person. A quit signal during any of
// them, or between two, ends the start at once as a quit does, and no box opens after it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/ExitStatus.h"
#include "game_process.h"

namespace {

using namespace std::chrono_literals;
using gametest::Environment;
using gametest::GameProcess;
using gametest::ScratchFolder;
namespace fs = gametest::fs;

// The boxes' lines (see box_preload.c), split into words.
std::vector<std::vector<std::string>> BoxLines(const fs::path& log) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(gametest::ReadText(log));
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line);
        lines.emplace_back();
        for (std::string word; words >> word;) lines.back().push_back(word);
    }
    return lines;
}

// The line "<what> <n> ..." once it is there; empty when the game ended first or 60 s passed.
std::vector<std::string> AwaitBoxLine(GameProcess& game, const fs::path& log, const std::string& what, int n) {
    std::vector<std::string> found;
    gametest::WaitFor(
        game,
        [&] {
            for (const auto& line : BoxLines(log))
                if (line.size() >= 3 && line[0] == what && line[1] == std::to_string(n)) found = line;
            return !found.empty();
        },
        60s);
    return found;
}

int BoxesOpened(const fs::path& log) {
    int opened = 0;
    for (const auto& line : BoxLines(log)) opened += !line.empty() && line[0] == "open";
    return opened;
}

// True once no signal waits for the process any more: a handler has taken it.
bool Delivered(pid_t process, int signal) {
    for (int i = 0; i < 500; ++i) {
        std::istringstream status(gametest::ReadText(fs::path("/proc") / std::to_string(process) / "status"));
        bool pending = false;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
                pending = pending || ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1);
        if (!pending) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

struct BoxCase {
    const char* what;
    const char* message;                                // what the box the quit ends says
    std::map<std::string, std::string> userFiles = {};  // in the user folder before the start
    std::map<std::string, std::string> dataFiles = {};  // replaced or added in the data tree
    Environment environment = {};                       // beside the headless one
    std::vector<std::string> args = {};
    int answered = 0;          // boxes a person answers (OK) before the quit
    bool quitBetween = false;  // the quit comes after the last answer, before another box could open
    int status = EXIT_STATUS_NORMAL;
    std::map<std::string, std::string> kept = {};  // in the user folder at the end (set aside, or untouched)
    // The quit may come after loading: the game then saves, as any quit does, its profiles and
    // settings (each with its backup); else the user folder holds only what was kept.
    bool maySave = false;
};

const std::string kJunk = std::string("junk\0", 5);
const std::string kNamesakes = "<Players current='a'><player name='a'/><player name='a'/></Players>";

// One start with the quit signal given; the expectations are checked here.
void RunCase(const BoxCase& c, int signal) {
    const std::string label = std::string(c.what) + ", " + strsignal(signal);
    ScratchFolder scratch;
    const fs::path data = scratch.Path() / "data", user = data / "Tarnwel/Solitaire", log = scratch.Path() / "boxes";
    fs::create_directories(scratch.Path() / "run");
    fs::create_directories(data);
    for (const auto& [name, text] : c.userFiles) gametest::WriteText(user / name, text);
    gametest::StartFolder start(c.dataFiles);
    Environment environment = gametest::HeadlessEnvironment(data, scratch.Path() / "run");
    environment["SOLITAIRE_HEADLESS"] = "0";  // boxes are shown, by the stand-in
    environment["LD_PRELOAD"] = BOX_PRELOAD;
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment["ASAN_OPTIONS"] = (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
    environment["BOX_LOG"] = log.string();
    if (c.quitBetween) environment["BOX_HOLD"] = "1";
    for (const auto& [name, value] : c.environment) environment[name] = value;
    GameProcess game(start.Path(), environment, c.args);
    ASSERT_TRUE(game.Started()) << label;

    for (int n = 1; n <= c.answered; ++n) {
        const std::vector<std::string> open = AwaitBoxLine(game, log, "open", n);
        ASSERT_FALSE(open.empty()) << label << ": box " << n << " never opened\n" << game.Output();
        ::kill(std::stoi(open[2]), SIGUSR1);
    }
    if (c.quitBetween) {
        const std::vector<std::string> closed = AwaitBoxLine(game, log, "closed", c.answered);
        ASSERT_FALSE(closed.empty()) << label << "\n" << game.Output();
        game.Signal(signal);
        EXPECT_TRUE(Delivered(std::stoi(closed[2]), signal)) << label;
        gametest::WriteText(log.string() + ".go", "");
    } else {
        ASSERT_FALSE(AwaitBoxLine(game, log, "open", c.answered + 1).empty())
            << label << ": box " << c.answered + 1 << " never opened\n"
            << game.Output();
        game.Signal(signal);
    }
    EXPECT_NE(game.Output().find(c.message), std::string::npos) << label << "\n" << game.Output();
    // Without a person the start would wait here for good.
    EXPECT_EQ(game.Wait(20s), c.status) << label << "\n" << game.Output();
    EXPECT_EQ(BoxesOpened(log), c.answered + (c.quitBetween ? 0 : 1)) << label << "\n" << game.Output();
    for (const auto& [name, text] : c.kept) EXPECT_EQ(gametest::ReadText(user / name), text) << label << ": " << name;
    for (const std::string& name : gametest::WrittenNames(user)) {
        const bool saved = name.rfind("players.xml", 0) == 0 || name.rfind("game.plist", 0) == 0;
        if (name.find(".unreadable.") != std::string::npos) {
            EXPECT_TRUE(c.kept.count(name)) << label << ": " << name << " was set aside";
            continue;
        }
        EXPECT_TRUE(c.kept.count(name) || (c.maySave && saved)) << label << ": " << name;
    }
}

class StartBoxQuit : public ::testing::TestWithParam<BoxCase> {};

// Each signal in a start of its own, the three at once.
TEST_P(StartBoxQuit, EndsTheStartAndOpensNoOtherBox) {
    std::vector<std::thread> starts;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) starts.emplace_back([&, signal] { RunCase(GetParam(), signal); });
    for (std::thread& start : starts) start.join();
}

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }

// The settings' boxes show on the main thread before the loop, the players' ones come from the
// loader thread, and so does the box of a data file the start cannot do without, which the loader
// thread shows itself: the start fails with it, and its status stands.
const BoxCase kBoxCases[] = {
    {.what = "during the unreadable settings' box, the unreadable players file next",
     .message = "game.plist\" could not be read.",
     .userFiles = {{"game.plist", kJunk}, {"players.xml", ""}},
     .kept = {{"game.plist.unreadable.1", kJunk}, {"players.xml", ""}}},
    {.what = "between the settings' box and the players' one",
     .message = "game.plist\" could not be read.",
     .userFiles = {{"game.plist", kJunk}, {"players.xml", ""}},
     .answered = 1,
     .quitBetween = true,
     .kept = {{"game.plist.unreadable.1", kJunk}, {"players.xml", ""}}},
    {.what = "during the unreadable players file's box",
     .message = "players.xml\" could not be read.",
     .userFiles = {{"game.plist", kJunk}, {"players.xml", ""}},
     .answered = 1,
     .kept = {{"game.plist.unreadable.1", kJunk}, {"players.xml.unreadable.1", ""}},
     .maySave = true},
    {.what = "during the no-sound box, before the settings are read",
     .message = "No sound device has been detected.",
     .userFiles = {{"game.plist", kJunk}},
     .environment = {{"ALSOFT_DRIVERS", "nonexistent"}},
     .kept = {{"game.plist", kJunk}}},
    {.what = "during the renamed namesakes' box",
     .message = "holds more than one player of the same name.",
     .userFiles = {{"players.xml", kNamesakes}},
     .maySave = true},
    {.what = "during the missing pack's box",
     .message = "is missing, so the packs after it (Pack99) are not loaded",
     .dataFiles = {{"Pack99/level_01.xml", "<level/>"}},
     .maySave = true},
    {.what = "during the box of a level that cannot be loaded",
     .message = "The level \"Pack01/none.xml\" cannot be loaded",
     .args = {"-level", "Pack01/none.xml"},
     .maySave = true},
    {.what = "during the box of a data file the start cannot do without",
     .message = "level_02.xml",
     .dataFiles = {{"Pack01/level_02.xml", "<level><card"}},
     .status = EXIT_STATUS_FAILED},
};

INSTANTIATE_TEST_SUITE_P(Boxes, StartBoxQuit, ::testing::ValuesIn(kBoxCases));

}  // namespace
