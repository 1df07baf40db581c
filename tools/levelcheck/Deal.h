#pragma once
// One deal of a level, dealt by the gameplay model itself (its value dealing and its seeded
// shuffle) and reduced to what decides the game: the board cards' values, who lies on whom, the
// special marks, the stock in draw order, the passes and the reserve slots. Moves found on a deal
// replay through the same model.

#include <cstdint>
#include <string>
#include <vector>

#include "model/LevelFile.h"

class gcBoard;

namespace levelcheck {

// Reserve slots of a new player ("player_slots_amount" of the player template); chain rules
// always play on one.
inline constexpr int kPairsSlots = 2;

struct Deal {
    bool chain = false;
    uint32_t seed = 0;
    int32_t passes = 1;
    int32_t slots = kPairsSlots;
    // Board cards in level file order.
    std::vector<int32_t> ids;
    std::vector<int32_t> values;
    std::vector<bool> special;
    std::vector<std::vector<int32_t>> over;  // indices of the board cards lying on each card
    // Stock cards still to deal, the next one first.
    std::vector<int32_t> stockIds;
    std::vector<int32_t> stockValues;
    // Chain rules: the card the first take put on the slot (id 0 and value -1 without one).
    int32_t currentId = 0;
    int32_t currentValue = -1;

    // Board cards with nothing on them.
    int FreeCards() const;
};

// Deals the level under the given rules with the shuffle generator seeded by seed, as a player
// sees it once the deal has landed. False with the model's message when it refuses the level.
bool DealLevel(const gcLevelData& level, bool chain, uint32_t seed, Deal& out, std::string& error);

// The deal as a board shows it now, whoever dealt it (the checker's own table or the game):
// what DealLevel reads once its deal has landed. The seed is left 0.
void ReadDeal(gcBoard& board, bool chain, Deal& out);

// A move in the model's terms. Pair: two cards (board or slot tops) of one rank. Play: a card onto
// the chain. Take: one stock card onto every slot. Pass: a take on the empty stock, which sends
// the slot cards back into it.
struct Move {
    enum Kind { kPair, kPlay, kTake, kPass };
    Kind kind = kTake;
    int32_t a = 0;
    int32_t b = 0;
    bool operator==(const Move&) const = default;
};

std::string FormatMove(const Move& move);

// Plays the moves through the model on the same deal, as the game's controller answers the rule
// events (pair and chain removals as commands, a new pass when the stock runs out). True when
// every move was taken and the level ended complete; otherwise the first refused move or the
// unfinished state in error.
bool ReplayMoves(const gcLevelData& level, bool chain, uint32_t seed, const std::vector<Move>& moves,
                 std::string& error);

}  // namespace levelcheck
