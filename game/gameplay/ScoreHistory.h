#pragma once
// One entry per scored removal, newest last. A pair undo takes back the newest entry recorded
// for that pair, so pairs scored later (by a bonus) keep theirs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class gcCard;

struct gcScoreEntry {
    int32_t points = 0;
    // Empty when no bonus was drawn.
    std::string bonusType;
    // The two cards of the removal (chain: the previous chain card and the played card).
    const gcCard* first = nullptr;
    const gcCard* second = nullptr;

    bool IsFor(const gcCard* a, const gcCard* b) const {
        return (first == a && second == b) || (first == b && second == a);
    }
};

class gcScoreHistory {
public:
    void Add(gcScoreEntry entry) { m_entries.push_back(std::move(entry)); }
    // Removes and returns the newest entry for the pair (either order); none: nothing changes.
    std::optional<gcScoreEntry> TakeNewestFor(const gcCard* a, const gcCard* b);
    void Clear() { m_entries.clear(); }
    const std::vector<gcScoreEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<gcScoreEntry> m_entries;
};

namespace VNT {
class gPlist;
}

// The score table key for a removal: "special_two", "special_one" or "no_special".
const char* ScoreKindFor(bool firstSpecial, bool secondSpecial);
// Points of a removal: the score table's value for its kind times the multiplier level.
int32_t ScorePoints(const VNT::gPlist& scoreTable, bool firstSpecial, bool secondSpecial, int32_t level);
