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
#include "playthrough_fixture.h"
#include "whole_game.h"

namespace {

using playthrough::GameDriver;
using playthrough::RunGame;
using playthrough::Scratch;
using playthrough::fs::path;

TEST(Playthrough, TitleOpensAndTheExitConfirmationEndsTheGame) {
    Scratch scratch;
    const path start = playthrough::MakeStartFolder(scratch.root / "start", "standard");
    const path shots = path(SOLITAIRE_BUILD_DIR) / "art/playthrough/title_exit";
    EXPECT_EQ(RunGame(
                  start, scratch.root,
                  [](GameDriver& d) {
                      d.WaitForLoading();
                      d.WaitForWindow("title");
                      d.Shot("title");
                      playthrough::WholeGame(d).QuitFromTitle();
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
