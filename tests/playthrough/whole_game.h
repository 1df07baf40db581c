#pragma once
// A whole game as a player plays it, step by step, through the screens a player meets: the
// first start, the player's own profile, levels won and lost, the HUD's items, the options and
// the shop, the quit; and the second start that must show what the first one left.

#include <cstdint>
#include <map>
#include <string>

#include "board_player.h"
#include "game_driver.h"

class SG_WINDOW_LEVEL;
class VCWindow;

namespace playthrough {

// What the first start leaves for the next one to show, as text values by name.
struct Kept {
    std::map<std::string, std::string> values;

    void Write(const fs::path& file) const;
    static Kept Read(const fs::path& file);
    const std::string& Get(const std::string& name) const;
    int GetInt(const std::string& name) const { return std::stoi(Get(name)); }
};

// The first start of the play-through from loading to the quit, every step a player takes. The
// facts it leaves are written to the file when one is given, just before the quit.
void PlayFirstStart(GameDriver& d, const fs::path& factsFile = {});

class WholeGame {
public:
    static inline const std::string kPlayerName = "Robin";

    explicit WholeGame(GameDriver& driver) : m_d(driver), m_board(driver) {}

    // ---- the first start ----
    // Loading ends on the title, which greets the default player.
    void FirstStartReachesTitle();
    // A new player named by typing in the players screen, chosen there; the title greets it.
    void CreateAndChooseAPlayer();
    // The mode screen, reached from the title, with the tutorial the game offers there skipped.
    void PlayFromTitle();
    // Easy mode and the first pack: the levels screen.
    SG_WINDOW_LEVEL* OpenFirstPack(const std::string& shotSuffix);
    // Which level tiles are open ('1') and which not ('0'), in order.
    static std::string OpenLevelTiles(SG_WINDOW_LEVEL* levels);
    void LevelsBackToTitle();
    // Easy mode, the first pack and its first level.
    void OpenFirstLevel();
    // Lets the tutorial's current step ask to skip and answers yes.
    void SkipTutorial();
    // The level on the board played to its end along a winning line, up to the finish panel.
    void WinTheLevel();
    // The level won; the finish panel's next button opens the next level.
    void WinTheLevelAndGoOn();
    // Takes the stock until the level ends; the finish panel plays the level again.
    void LoseTheLevelByTheStock();
    // The HUD's pause, restart and yes.
    void PauseAndRestart();
    // The HUD's pause, main menu and yes: the title again.
    void PauseToMainMenu();
    // The HUD's pause, levels and yes: the levels screen.
    SG_WINDOW_LEVEL* PauseToLevels();
    // One joker, one shuffle and one undo from the HUD's buttons.
    void UseHudItems();
    // The options from the main menu: the sound volume dragged lower, another card back, OK.
    void ChangeOptions();
    // Buys one undo in the shop of the main menu for coins.
    void BuyInShop();
    // The main menu's exit, confirmed; the game ends.
    // From the title through both levels, the pause, the HUD's items, the options and the shop,
    // back at the title: every step of it saves the profile.
    void PlayTheSavingPart();
    void QuitFromTitle();
    // The facts the first start leaves, read from the live game.
    Kept Facts() const;
    // The first pack's levels this play took to their end, '1' for each, in order.
    const std::string& PlayedLevels() const { return m_played; }

    // ---- the second start ----
    // The title greets the same player; the shop shows the same coins; the profile and the
    // settings equal those the first start saved.
    void SecondStartShows(const Kept& kept, const std::string& savedProfile, const std::string& savedSettings);
    // The levels of the first pack played ('1', in order) show their score on their tiles and
    // rows, also those that removed nothing.
    void PlayedLevelsShowTheirScore(SG_WINDOW_LEVEL* levels, const std::string& played);
    // The open levels of the first pack not yet played show no score on their tiles and rows.
    void UnplayedLevelsShowNoScore(SG_WINDOW_LEVEL* levels);

    GameDriver& Driver() { return m_d; }
    BoardPlayer& Board() { return m_board; }

private:
    // Clicks the title's button and waits for the window it opens, shot under that name.
    VCWindow* OpenFromTitle(int32_t button, const std::string& window, const std::string& shot);
    // The HUD's pause, the pause window's button and yes on the confirmation it asks.
    void PauseAndConfirm(int32_t button, const std::string& confirm);
    void WaitForLevel();
    void ClickHud(int32_t id, const std::string& what);
    void WaitForFinishPanel(const std::string& shot);

    GameDriver& m_d;
    BoardPlayer m_board;
    std::string m_played = "0000000000";  // the first pack's levels played to their end
};

}  // namespace playthrough
