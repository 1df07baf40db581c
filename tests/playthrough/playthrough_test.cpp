// The whole game as a player meets it: the real start, windows and levels, driven only by the
// mouse and keyboard events a player would make, in each edition that plays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/GameEntry.h"
#include "app/GameGlobals.h"
#include "board_player.h"
#include "game_driver.h"

namespace {

using playthrough::GameDriver;
using playthrough::fs::path;

// A scratch folder for the start folder and the user folders of one test.
struct Scratch {
    path root;
    Scratch() {
        std::string pattern = std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch/play-XXXXXX";
        playthrough::fs::create_directories(std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch");
        root = ::mkdtemp(pattern.data());
        playthrough::fs::create_directories(root / "data");
        playthrough::fs::create_directories(root / "run");
    }
    ~Scratch() {
        std::error_code ignored;
        playthrough::fs::remove_all(root, ignored);
    }
};

// Runs the game with the script in a child process; its exit status.
int RunGame(const path& start, const path& user, const GameDriver::Script& script, const path& shots = {},
            const std::vector<std::pair<std::string, std::string>>& options = {}) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", (user / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (user / "run").c_str(), 1);
        const int status = GameDriver::Run(start, script, shots, options);
        std::fflush(nullptr);
        std::_Exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void QuitFromTitle(GameDriver& d) {
    d.WaitForWindow("title");
    d.ClickControl("title", 3);
    d.WaitForWindow("title_exit");
    d.Shot("exit_confirm");
    d.ClickControl("title_exit", 3);
    d.WaitForGameEnd(120);
}

TEST(Playthrough, TitleOpensAndTheExitConfirmationEndsTheGame) {
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    const path shots = path(SOLITAIRE_BUILD_DIR) / "art/playthrough/standard";
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      d.WaitForLoading();
                      d.WaitForWindow("title");
                      d.Shot("title");
                      QuitFromTitle(d);
                  },
                  shots),
              0);
}

TEST(Playthrough, LevelByPathIsWonByClickingTheSolversLine) {
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    EXPECT_EQ(RunGame(start, scratch.root,
                      [](GameDriver& d) {
                          d.WaitForLoading();
                          playthrough::BoardPlayer board(d);
                          board.WaitUntilSettled();
                          d.Shot("level");
                          board.PlayToWin(false);
                          d.Seconds(3);
                          d.Shot("won");
                      },
                      path(SOLITAIRE_BUILD_DIR) / "art/playthrough/level_by_path", {{"level", "Pack01/level_02.xml"}}),
              0);
}

}  // namespace
