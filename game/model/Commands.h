#pragma once
// The player's undoable moves. Each records exactly what it changed, so its undo puts back the
// cards, values, jokers, passes and throws it touched; every undo clears the selection.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/CommandHistory.h"

class gcAddDeck;
class gcBoard;
class gcCard;
class gcDeck;

class sgCommand_RemoveChain : public VICommandBase {
public:
    sgCommand_RemoveChain(gcDeck* deck, gcCard* card);
    bool Execute() override;
    void Undo() override;

private:
    gcDeck* m_deck;
    gcCard* m_card;
    bool m_wasJoker = false;
};

class sgCommand_RemovePair : public VICommandBase {
public:
    sgCommand_RemovePair(gcDeck* deck, gcCard* first, gcCard* second);
    bool Execute() override;
    void Undo() override;

private:
    gcDeck* m_deck;
    gcCard* m_first;
    gcCard* m_second;
    bool m_firstWasJoker = false;
    bool m_secondWasJoker = false;
};

// Takes from the stock. An empty stock fires event 17, on which the board records a throw and
// the controller may begin the next pass; the undo takes back exactly those.
class sgCommand_TakeFromAddDeck : public VICommandBase {
public:
    explicit sgCommand_TakeFromAddDeck(gcBoard* board);
    bool Execute() override;
    void Undo() override;
    const std::vector<gcCard*>& DealtCards() const { return m_dealt; }

private:
    gcBoard* m_board;
    gcAddDeck* m_addDeck;
    std::vector<gcCard*> m_dealt;
    gcCard* m_currentBefore = nullptr;
    bool m_passBegun = false;
    size_t m_movedCards = 0;  // slot cards the new pass put into the stock
    size_t m_throwsBefore = 0;
};

// A null card is refused, charging nothing.
class sgCommand_JokerUse : public VICommandBase {
public:
    explicit sgCommand_JokerUse(gcCard* card);
    bool Execute() override;
    void Undo() override;

private:
    gcCard* m_card;
};

// Refused, charging nothing, when no shuffle is owned or the board ignores it (cards flying).
class sgCommand_ShuffleUse : public VICommandBase {
public:
    explicit sgCommand_ShuffleUse(gcBoard* board);
    bool Execute() override;
    void Undo() override;
    // Jokers on the shuffled cards that it gave back to the player's count.
    size_t ReturnedJokers() const { return m_jokers.size(); }

private:
    gcBoard* m_board;
    std::vector<gcCard*> m_cards;   // the shuffled cards
    std::vector<int> m_values;      // their values before
    std::vector<gcCard*> m_jokers;  // jokers the shuffle cleared and refunded
    size_t m_slotCards = 0;         // pairs rules: slot cards it sent into the stock
};
