// The built game started on data a start cannot survive: the message names the file by its path
// and the reason, in the language the settings choose, and the start ends quickly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "core/ExitStatus.h"
#include "game_process.h"

namespace {

using namespace std::chrono_literals;
using gametest::GameProcess;
using gametest::ScratchFolder;
namespace fs = gametest::fs;

std::string Settings(const std::string& language) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>edition</key>"
           "<string>standard</string><key>lang</key><string>" +
           language + "</string><key>fullscreen</key><false/><key>player_hash</key><string></string></dict></plist>";
}

TEST(FatalLoad, ALevelThatCannotBeReadNamesItsPathAndTheReasonInTheGamesLanguage) {
    const struct {
        const char* what;
        const char* level;  // the text of Pack01/level_02.xml; null: a FIFO in its place
        const char* reason;
    } cases[] = {
        {"malformed", "<level><card id=\"1\"></level>", "malformed XML: Start-end tags mismatch at byte offset 22"},
        {"a FIFO", nullptr, "cannot open file: not a regular file"},
    };
    const struct {
        const char* language;
        const char* opening;
        const char* explanation;
    } languages[] = {
        {"en", "Error loading", "The file is missing or has a syntax error. For example: an element is not closed."},
        {"ru", "Ошибка загрузки", "Файл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел"},
    };
    for (const auto& c : cases) {
        for (const auto& l : languages) {
            SCOPED_TRACE(std::string(c.what) + ", " + l.language);
            gametest::StartFolder start(
                {{"Pack01/level_02.xml", c.level ? c.level : ""}, {"game.plist", Settings(l.language)}});
            const fs::path level = start.Path() / "Resources/Pack01/level_02.xml";
            if (!c.level) {
                fs::remove(level);
                ASSERT_EQ(::mkfifo(level.c_str(), 0600), 0);
            }
            ScratchFolder user;
            GameProcess game(start.Path(), gametest::HeadlessEnvironment(user.Path() / "data", user.Path() / "run"));
            ASSERT_TRUE(game.Started());
            // No waiting on the FIFO: the start ends as soon as the level is met.
            EXPECT_EQ(game.Wait(60s), EXIT_STATUS_FAILED) << game.Output();
            const std::string output = game.Output();
            const std::string message = std::string(l.opening) + " \"" + fs::canonical(level.parent_path()).string() +
                                        "/level_02.xml\".\n" + l.explanation + "\n" + c.reason + "\n";
            EXPECT_NE(output.find(message), std::string::npos) << output;
        }
    }
}

}  // namespace
