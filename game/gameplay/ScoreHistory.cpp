/*
 * Stores scored removals and searches them from newest to oldest, and maps a removal's special
 * cards and multiplier level to points through a score table.
 */
#include "gameplay/ScoreHistory.h"

#include "data/Plist.h"

std::optional<gcScoreEntry> gcScoreHistory::TakeNewestFor(const gcCard* a, const gcCard* b) {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (!it->IsFor(a, b)) continue;
        gcScoreEntry entry = std::move(*it);
        // std::next(it).base() is the forward iterator to the element the reverse iterator it
        // points at.
        m_entries.erase(std::next(it).base());
        return entry;
    }
    return std::nullopt;
}

const char* ScoreKindFor(bool firstSpecial, bool secondSpecial) {
    if (firstSpecial && secondSpecial) return "special_two";
    if (firstSpecial || secondSpecial) return "special_one";
    return "no_special";
}

int32_t ScorePoints(const VNT::gPlist& scoreTable, bool firstSpecial, bool secondSpecial, int32_t level) {
    // Example: a "special_one" value of 20 at level 3 gives 60 points.
    return scoreTable.GetInt(ScoreKindFor(firstSpecial, secondSpecial)) * level;
}
