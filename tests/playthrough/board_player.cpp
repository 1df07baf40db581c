/*
 * Drives a running game for playthrough tests through GameDriver frames and clicks. Game state
 * comes from the global game's gameplay and board. Waits run one frame at a time, closing each
 * trophy popup after a screenshot. A click point is found by moving the input's pointer across the
 * drawable grid and averaging the points where only the wanted card or the stock answers its hit
 * test. PlayToWin waits for a settled board, reads the deal, solves it and turns each solver move
 * into clicks, settling or stopping at the level's end after every move.
 */
#include "board_player.h"

#include <vector>

#include "Deal.h"
#include "Solver.h"
#include "app/Game.h"
#include "app/GameGlobals.h"
#include "core/Application.h"
#include "core/Input.h"
#include "core/PlatformWindow.h"
#include "gameplay/Gameplay.h"
#include "gameplay/GameplayContext.h"
#include "model/AddDeck.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Pile.h"

namespace playthrough {

namespace {

gcGameplay* Gameplay() {
    gcGame* game = gcGameGlobals::GetGame();
    // Null while no game exists, which Settled and Over treat as not ready.
    return game ? game->GetGameplay() : nullptr;
}

// The level is complete or has ended otherwise (its last move may end it before the board is clear).
bool Over() {
    gcGameplay* gameplay = Gameplay();
    // The level's last move may end it before the board is clear, so either condition counts.
    return gameplay && (gameplay->GetBoard().IsComplete() || gameplay->IsLevelOver());
}

// Runs the hit test of each thing at every probe point, the pointer put there for the test.
template <class Hits>
bool FindPoint(Hits hits, int& x, int& y) {
    // Without input or a window there is nothing to probe.
    if (!AppInput || !AppWindow) return false;
    // Hit tests read the pointer position, so it is moved for each probe and put back afterwards.
    const VS_POINTi saved = AppInput->mousePosition;
    const VS_POINTi size = AppWindow->GetDrawableSize();
    long sumX = 0, sumY = 0, count = 0;
    // Probes every 4 pixels starting at 2, so an 800×600 drawable gets 200 × 150 = 30000 probes.
    for (int py = 2; py < size.y; py += 4) {
        for (int px = 2; px < size.x; px += 4) {
            AppInput->mousePosition = VS_POINTi(px, py);
            if (!hits()) continue;
            sumX += px;
            sumY += py;
            ++count;
        }
    }
    AppInput->mousePosition = saved;
    if (count == 0) return false;
    // The answer is the mean of the matching probes.
    x = int(sumX / count);
    y = int(sumY / count);
    return true;
}

}  // namespace

bool BoardPlayer::Settled() const {
    gcGameplay* gameplay = Gameplay();
    if (!gameplay || !gameplay->IsLevelLoaded()) return false;
    gcBoard& board = gameplay->GetBoard();
    // A score popup blocks the input while it shows, a popup window pauses the level.
    return board.IsActive() && !board.IsAnimating() && !gameplay->GetContext().cardAnimating &&
           !board.GetAddDeck().IsReturningSlots() && !board.GetAddDeck().IsInputBlocked() &&
           gameplay->GetPauseCount() <= 0;
}

void BoardPlayer::DismissTrophies() {
    // Loops because closing one trophy can bring up another.
    while (m_driver.Window("trophy_get")) {
        m_driver.WaitForWindow("trophy_get");
        m_driver.Shot("trophy_earned");
        m_driver.ClickControl("trophy_get", 2);
        m_driver.WaitUntilGone("trophy_get");
    }
}

void BoardPlayer::WaitUntil(const std::function<bool()>& condition, const std::string& what, int maxFrames) {
    // Checks maxFrames + 1 times with one frame between checks before failing.
    for (int i = 0; i <= maxFrames; ++i) {
        DismissTrophies();
        if (condition()) return;
        m_driver.Frames(1);
    }
    m_driver.Fail("waited " + std::to_string(maxFrames) + " frames for " + what);
}

void BoardPlayer::WaitUntilSettled(int maxFrames) {
    // A trophy won by the last move comes up a few frames after it; it would take the next click.
    for (int i = 0; i < 10; ++i) {
        WaitUntil([this] { return Settled(); }, "the board to settle", maxFrames);
        // Five more frames give a trophy earned by the last move time to appear before the board
        // counts as settled; up to ten rounds are tried.
        m_driver.Frames(5);
        if (!m_driver.Window("trophy_get") && Settled()) return;
    }
    m_driver.Fail("the board never stays settled");
}

bool BoardPlayer::SettleOrEnd(const std::string& what) {
    for (int i = 0; i < 10; ++i) {
        // Over is checked first because an ended level may never settle.
        WaitUntil([this] { return Over() || Settled(); }, what);
        if (Over()) return true;
        m_driver.Frames(5);
        if (Over()) return true;
        if (!m_driver.Window("trophy_get") && Settled()) return false;
    }
    m_driver.Fail("the board never stays settled");
}

void BoardPlayer::ClickCard(gcCard* card, const std::string& what) {
    gcGameplay* gameplay = Gameplay();
    if (!gameplay || !card) m_driver.Fail("no card for " + what);
    gcBoard& board = gameplay->GetBoard();
    gcAddDeck& addDeck = board.GetAddDeck();
    // Where only this card answers; the press goes to the stock, the slots and then the board
    // list in that order.
    auto others = [&](bool anyBoardCard) {
        // The stock and the slots take a press before the board list, so a point where they answer
        // with any other card belongs to them.
        if (addDeck.Stock().HitTest() && addDeck.Stock().TopCard() != card) return true;
        for (size_t i = 0; i < addDeck.SlotCount(); ++i)
            if (addDeck.Slot(i).TopCard() != card && addDeck.Slot(i).HitTest()) return true;
        for (gcCard* other : board.BoardList()) {
            if (other == card) {
                // With anyBoardCard false, only board cards listed before this one count, since
                // later ones never get the press.
                if (!anyBoardCard) return false;
                continue;
            }
            if (!other->IsRemoved() && other->HitTest()) return true;
        }
        return false;
    };
    int x = 0, y = 0;
    // First looks for a point where no other board card answers at all, then settles for one where
    // only the cards ahead of it in the list are clear.
    if (!FindPoint([&] { return card->HitTest() && !others(true); }, x, y) &&
        !FindPoint([&] { return card->HitTest() && !others(false); }, x, y))
        m_driver.Fail("card " + std::to_string(card->GetId()) + " (" + what + ") is nowhere to click");
    m_driver.Click(x, y);
}

void BoardPlayer::ClickStock() {
    gcGameplay* gameplay = Gameplay();
    if (!gameplay) m_driver.Fail("no level for the stock");
    gcPile& stock = gameplay->GetBoard().GetAddDeck().Stock();
    int x = 0, y = 0;
    if (!FindPoint([&] { return stock.HitTest(); }, x, y)) m_driver.Fail("the stock is nowhere to click");
    m_driver.Click(x, y);
}

void BoardPlayer::ClickAnyFreeCard(const std::string& what) {
    gcGameplay* gameplay = Gameplay();
    if (!gameplay) m_driver.Fail("no level for " + what);
    for (gcCard* card : gameplay->GetBoard().BoardList())
        if (!card->IsRemoved() && card->IsFree()) return ClickCard(card, what);
    m_driver.Fail("no free card for " + what);
}

void BoardPlayer::PlayToWin(bool chain) {
    WaitUntilSettled();
    // Settled has confirmed that a level is loaded, so Gameplay() is not null here.
    gcBoard& board = Gameplay()->GetBoard();
    levelcheck::Deal deal;
    levelcheck::ReadDeal(board, chain, deal);
    levelcheck::Solver solver;
    const levelcheck::SolveResult result = solver.Solve(deal, true);
    if (result.verdict != levelcheck::Verdict::kWon)
        m_driver.Fail("the solver finds no win for the dealt level (" + result.note + ")");
    gcDeck& deck = board.GetDeck();
    for (const levelcheck::Move& move : result.moves) {
        const std::string what = levelcheck::FormatMove(move);
        switch (move.kind) {
            // A pair takes two clicks, a play takes one, and both taking and passing click the
            // stock.
            case levelcheck::Move::kPair:
                ClickCard(deck.FindCard(move.a), what);
                ClickCard(deck.FindCard(move.b), what);
                break;
            case levelcheck::Move::kPlay:
                ClickCard(deck.FindCard(move.a), what);
                break;
            case levelcheck::Move::kTake:
            case levelcheck::Move::kPass:
                ClickStock();
                break;
        }
        // Returns as soon as a move ends the level, leaving any remaining moves unplayed.
        if (SettleOrEnd("the board to settle after " + what)) return;
    }
    WaitUntil(Over, "the level to end after the winning line", 300);
}

void BoardPlayer::TakeStockToItsEnd() {
    // Clicks the stock at most 200 times, waiting for the board to settle between clicks.
    for (int i = 0; i < 200; ++i) {
        WaitUntil([this] { return Gameplay()->IsLevelOver() || Settled(); }, "the board to settle or the level to end");
        if (Gameplay()->IsLevelOver()) return;
        m_driver.Frames(5);
        ClickStock();
    }
    m_driver.Fail("the stock never ran out");
}

}  // namespace playthrough
