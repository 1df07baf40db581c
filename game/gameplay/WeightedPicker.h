#pragma once
// Draws a bonus type from a table of weighted entries. Every pick reseeds the picker's own
// generator from the calendar seconds (so two picks within one second agree); further draws
// for the same bonus continue that generator without reseeding.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Random.h"

namespace pugi {
class xml_node;
}

class VCWeightedPicker {
public:
    using SecondsFunction = int64_t (*)();

    struct Entry {
        std::string type;
        float probability = 0.0f;
    };

    VCWeightedPicker();

    // Entries from every child of the element: "type" and "probability".
    void Load(const pugi::xml_node& bonuses);
    // Reseeds from the calendar seconds x 1000 and draws; "" when the draw falls past every entry.
    std::string Pick();
    // Draws again from the generator as it stands.
    std::string PickAgain();

    // The calendar clock (default GetUnixTime); null restores the default.
    void SetSecondsFunction(SecondsFunction function);
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    void SetEntries(std::vector<Entry> entries) { m_entries = std::move(entries); }

private:
    VCRandom m_generator{0};
    std::vector<Entry> m_entries;
    SecondsFunction m_seconds;
};
