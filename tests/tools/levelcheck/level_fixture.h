#pragma once
// Small level files for the level checker's tests, written as the level reader reads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/LevelFile.h"

struct CardSpec {
    int id;
    int value;  // fixed (-1: dealt by the shuffle)
    bool special;
    std::vector<int> under;  // the cards it lies on, listed before it
};

// A level file's text with the covering mirrored into "over" lists; each card one layer above the
// highest card it lies on.
inline std::string LevelXml(const std::vector<CardSpec>& cards, int stock, const std::string& deck, int passes) {
    std::map<int, std::vector<int>> over;
    for (const CardSpec& c : cards)
        for (int u : c.under) over[u].push_back(c.id);
    std::map<int, int> layer;
    std::string xml = "<level levelNumber=\"1\" numberOfCardsInStockPile=\"" + std::to_string(stock) +
                      "\" numberOfReservePiles=\"" + std::to_string(passes) + "\" deck=\"" + deck + "\">";
    for (const CardSpec& c : cards) {
        int z = 1;
        for (int u : c.under) z = std::max(z, layer.count(u) ? layer[u] + 1 : 2);
        layer[c.id] = z;
        xml += "<card id=\"" + std::to_string(c.id) + "\" zLayer=\"" + std::to_string(z) +
               "\" x=\"0\" y=\"0\" assignedValue=\"" + std::to_string(c.value) + "\" isSpecial=\"" +
               (c.special ? "true" : "false") + "\">";
        for (int u : c.under) xml += "<under>" + std::to_string(u) + "</under>";
        for (int o : over[c.id]) xml += "<over>" + std::to_string(o) + "</over>";
        xml += "</card>";
    }
    xml += "</level>";
    return xml;
}

inline gcLevelData MakeLevel(const std::vector<CardSpec>& cards, int stock, const std::string& deck, int passes) {
    const std::string xml = LevelXml(cards, stock, deck, passes);
    gcLevelData level;
    std::string error;
    EXPECT_TRUE(gcLevelFile::ReadMemory(xml.data(), xml.size(), "fixture", level, error)) << error;
    return level;
}

// count cards side by side, their values running through the deck: the first card and its
// partner, the fourteenth, are special.
inline std::vector<CardSpec> SideBySide(int count) {
    std::vector<CardSpec> cards;
    for (int id = 1; id <= count; ++id) cards.push_back({id, (id - 1) % 52, id == 1 || id == 14, {}});
    return cards;
}
