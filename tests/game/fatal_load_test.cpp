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

// What is put in place of a file the start needs.
enum class Kind { TEXT, FIFO, FOLDER, HUGE };

TEST(FatalLoad, AFileThatCannotBeReadIsNamedByItsPathWithTheReasonInTheGamesLanguage) {
    const std::string missingEn = "The file is missing or has a syntax error. For example: an element is not closed.";
    const std::string missingRu = "Файл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел";
    const std::string unreadableEn = "The file cannot be read.";
    const std::string unreadableRu = "Файл не удаётся прочитать.";
    const std::string notRegularEn = "It is not a regular file (it is a pipe, a device or a socket).";
    const std::string notRegularRu = "Это не обычный файл (а канал, устройство или сокет).";
    const struct {
        const char* what;
        std::string file;  // below Resources; "%" stands for the language
        Kind kind;
        const char* text;
        std::string headlineEn, reasonEn, headlineRu, reasonRu;
    } cases[] = {
        {"a malformed level", "Pack01/level_02.xml", Kind::TEXT, "<level><card id=\"1\"></level>", missingEn,
         "Its XML has a syntax error at byte 22: start-end tags mismatch.", missingRu,
         "Ошибка синтаксиса XML на байте 22: открывающий и закрывающий теги не совпадают."},
        {"a FIFO for a level", "Pack01/level_02.xml", Kind::FIFO, "", unreadableEn, notRegularEn, unreadableRu,
         notRegularRu},
        {"a level too large", "Pack01/level_02.xml", Kind::HUGE, "", unreadableEn, "The file is too large.",
         unreadableRu, "Файл слишком большой."},
        {"a folder for the strings", "data/%/strings.xml", Kind::FOLDER, "", unreadableEn,
         "It is a folder, not a file.", unreadableRu, "Это папка, а не файл."},
    };
    for (const auto& c : cases) {
        for (const std::string language : {"en", "ru"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + language);
            std::string file = c.file;
            if (const size_t at = file.find('%'); at != std::string::npos) file.replace(at, 1, language);
            gametest::StartFolder start({{file, c.text}, {"game.plist", gametest::SettingsIn(language)}});
            const fs::path path = start.Path() / "Resources" / file;
            if (c.kind != Kind::TEXT) fs::remove(path);
            if (c.kind == Kind::FIFO) {
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            }
            if (c.kind == Kind::FOLDER) fs::create_directory(path);
            if (c.kind == Kind::HUGE) {
                gametest::WriteText(path, "<level/>");
                fs::resize_file(path, std::uintmax_t(4) << 30);
            }
            ScratchFolder user;
            GameProcess game(start.Path(), gametest::HeadlessEnvironment(user.Path() / "data", user.Path() / "run"));
            ASSERT_TRUE(game.Started());
            // No waiting on the FIFO: the start ends as soon as the file is met.
            EXPECT_EQ(game.Wait(60s), EXIT_STATUS_FAILED) << game.Output();
            const std::string output = game.Output();
            const bool ru = language == "ru";
            const std::string message = std::string(ru ? "Ошибка загрузки" : "Error loading") + " \"" +
                                        fs::canonical(path.parent_path()).string() + "/" + path.filename().string() +
                                        "\".\n" + (ru ? c.headlineRu : c.headlineEn) + "\n" +
                                        (ru ? c.reasonRu : c.reasonEn) + "\n";
            EXPECT_NE(output.find(message), std::string::npos) << output;
        }
    }
}

}  // namespace
