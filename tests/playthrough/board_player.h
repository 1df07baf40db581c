#pragma once
// Plays the dealt level on screen: the level checker's solver finds a winning line for the deal
// the board shows, and each of its moves becomes clicks on the cards and the stock where they are
// drawn.

#include <functional>
#include <string>

#include "game_driver.h"

class gcCard;
class gcPile;

namespace playthrough {

class BoardPlayer {
public:
    explicit BoardPlayer(GameDriver& driver) : m_driver(driver) {}

    // True once a level is loaded, dealt, no card moves and the board takes clicks.
    bool Settled() const;
    void WaitUntilSettled(int maxFrames = 1200);
    // Runs frames until the condition holds, closing every trophy popup that comes up meanwhile
    // (each shot first); fails after maxFrames.
    void WaitUntil(const std::function<bool()>& condition, const std::string& what, int maxFrames = 1200);
    void DismissTrophies();
    // Solves the deal on the board and plays the line to the level's end; fails when the solver
    // finds none or a move is refused.
    void PlayToWin(bool chain);
    // Takes from the stock until it and its passes are spent.
    void TakeStockToItsEnd();

    // Clicks where the card (or the pile's top) is drawn and nothing else would take the press.
    void ClickCard(gcCard* card, const std::string& what);
    void ClickStock();
    // Clicks the first free card of the board.
    void ClickAnyFreeCard(const std::string& what);

private:
    // Waits until the board settles (false) or the level is over (true).
    bool SettleOrEnd(const std::string& what);

    GameDriver& m_driver;
};

}  // namespace playthrough
