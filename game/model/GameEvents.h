#pragma once
// Gameplay event ids on the event dispatcher. Typed events (card, card pair, values, counter) are
// delivered at once; the plain ones are posted at once or queued, as each sender says.

#include <cstdint>

enum gcGameplayEvent : int32_t {
    EV_LEVEL_STARTED = 11,    // queued
    EV_DEAL_DONE = 12,        // queued, when the last dealt card has landed
    EV_FLIGHTS_DONE = 13,     // queued, after a deal or a shuffle fly-in
    EV_CARD_REMOVED = 14,     // queued, chain rules only
    EV_LEVEL_COMPLETE = 15,   // queued, once per throw
    EV_UNDO_TAKE = 16,        // at once
    EV_STOCK_EMPTY = 17,      // at once
    EV_COUNTER_CHANGED = 18,  // (key, dictionary)
    EV_NEXT_LEVEL = 19,       // queued
    EV_BOARD_CLICK = 20,      // at once
    EV_ADD_MONEY = 21,        // (unsigned amount)
    EV_CARD_RETURNED = 22,    // (card)
    EV_SHUFFLE = 23,          // (values or null)
    EV_JOKER_USED = 24,       // queued
    EV_DEAL_BEGIN = 25,       // at once
    EV_DEAL_END = 26,         // queued
    EV_CARD_SELECTED = 27,    // (card)
    EV_PAIR_MATCHED = 28,     // (card, card)
    EV_PAIR_REMOVED = 29,     // (card, card)
    EV_PAIR_RESTORED = 30,    // (card, card)
    EV_CHAIN_RESTORED = 31,   // (card)
    EV_CHAIN_CLICK = 33,      // (card)
    EV_CHAIN_MATCHED = 34,    // (card)
    EV_CHAIN_REMOVED = 35,    // (card)
};
