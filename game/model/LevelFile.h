#pragma once
// Reads a level file's "level" element into plain records and refuses what would break a level:
// missing or duplicate card ids (stock ids included), "under"/"over" naming no card, a card on
// itself, a cycle in "over", values outside -1 .. 51, more than kMaxCards cards. The error names
// the file and the card.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/CardState.h"

namespace pugi {
class xml_node;
class xml_document;
}  // namespace pugi

struct gcLevelData {
    int32_t levelNumber = 0;
    uint32_t numberOfBonusCards = 0;
    int32_t numberOfCardsInStockPile = 0;
    int32_t numberOfReservePiles = 0;
    std::vector<int32_t> stockValues;  // "deck": fixed values of the stock cards, top first
    std::vector<gcCardState> cards;    // the "card" children, in file order
};

class gcLevelFile {
public:
    // Board and stock cards together.
    static constexpr size_t kMaxCards = 1000;
    // Stock cards are numbered from here + 1.
    static constexpr int32_t kStockIdBase = 10000;

    // A "level" element. False with an error text when the level is refused.
    static bool Read(const pugi::xml_node& level, std::string_view source, gcLevelData& out, std::string& error);
    // A document: its "level" child, or an empty level when it has none.
    static bool ReadDocument(const pugi::xml_document& document, std::string_view source, gcLevelData& out,
                             std::string& error);
    // Bytes of a level file; malformed XML is refused.
    static bool ReadMemory(const void* data, size_t size, std::string_view source, gcLevelData& out,
                           std::string& error);

    // The stock's number of cards: "numberOfCardsInStockPile", 0 when negative.
    static size_t StockCount(const gcLevelData& level);
    // Checks a level read from anywhere.
    static bool Validate(const gcLevelData& level, std::string_view source, std::string& error);
};
