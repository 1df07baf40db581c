#pragma once
// A whole game as a player plays it, step by step, through the screens a player meets: the
// first start, the player's own profile, levels won and lost, the HUD's items, the options and
// the shop, the quit; and the second start that must show what the first one left.

#include <map>
#include <string>

#include "board_player.h"
#include "game_driver.h"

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
    // The first level of the first easy pack, reached from the title through the mode and the
    // tutorial the game offers on the way.
    void PlayFromTitle();
    // Lets the tutorial's current step ask to skip and answers yes.
    void SkipTutorial();
    // The mode screen's way back to the main menu.
    void BackToTitleFromMode();
    // The level on the board played to its end along a winning line.
    void WinTheLevel();
    // Takes the stock until the level ends.
    void LoseTheLevelByTheStock();
    // One joker, one shuffle and one undo from the HUD's buttons.
    void UseHudItems();
    // The options from the main menu: the sound volume dragged lower, another card back, OK.
    void ChangeOptions();
    // Buys one undo in the shop of the main menu for coins.
    void BuyInShop();
    // The main menu's exit, confirmed; the game ends.
    void QuitFromTitle();
    // The facts the first start leaves, read from the live game.
    Kept Facts() const;

    // ---- the second start ----
    // The title greets the same player; the shop shows the same coins; the profile and the
    // settings equal those the first start saved.
    void SecondStartShows(const Kept& kept, const std::string& savedProfile, const std::string& savedSettings);

    GameDriver& Driver() { return m_d; }
    BoardPlayer& Board() { return m_board; }

private:
    void WaitForLevel();
    int HudCount(const char* counter) const;

    GameDriver& m_d;
    BoardPlayer m_board;
};

}  // namespace playthrough
