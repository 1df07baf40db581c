#pragma once
// The state record of a card, as the level file gives it and as play changes it.

#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"

namespace pugi {
class xml_node;
}

struct gcCardState {
    bool isSpecial = false;  // must be removed to win
    bool bonus = false;      // removing it grants a bonus
    bool joker = false;      // matches anything
    bool selected = false;   // pairs rules: the first selected card
    bool hover = false;      // the pointer is over its face
    bool flying = false;     // a flight of the card runs
    bool removed = false;    // the card has left the board
    bool free = false;       // nothing lies on it: it shows its face
    int32_t id = -1;         // level file id; stock cards 10001, 10002, ...
    int32_t zLayer = 0;      // draw and click order; 500 while a removed pair flies off
    // Initial record: the fixed value, -1 for a dealt one. Current record: the value.
    int32_t assignedValue = -1;
    VS_POINTf position;          // rest position, board offset included
    float angle = 0.0f;          // radians
    std::vector<int32_t> under;  // ids of the cards it lies on
    std::vector<int32_t> over;   // ids of the cards lying on it

    void Clear() { *this = gcCardState(); }
    // Copies every field; assignedValue only when the source's is not -1.
    void Assign(const gcCardState& source);
    // One "card" element of a level file: cleared first, then "id", "zLayer", "y", "x", "angle"
    // (degrees, stored in radians), "assignedValue" (missing reads 0), "isSpecial", every "under"
    // and "over" child's text (empty reads 0); free := "over" is empty.
    bool LoadXml(const pugi::xml_node& card);
};
