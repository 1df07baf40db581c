#pragma once
// The statistic each trophy is judged on: one group of tiers per statistic, in the order the
// profile check hands them to the trophy manager. The profile check, the counter check during
// play and the level check all read this table.

#include <cstdint>
#include <vector>

#include "app/TrophyValue.h"

class gPlayer_Solitaire;
class gcPackManager;

enum class gcTrophyStatistic {
    Counter,          // a counter of the player
    AllPacksWon,      // every pack of the list won (bool)
    PacksScoring300,  // records of the list with a total of 300 or more
    MaxScorePacks,    // records of the list at their pack's maximum score
};

struct gcTrophyGroup {
    gcTrophyStatistic statistic;
    const char* counter;  // the counter, for gcTrophyStatistic::Counter; null otherwise
    int32_t list;         // 0 easy, 1 hard, for the pack statistics
    std::vector<const char*> names;
};

const std::vector<gcTrophyGroup>& TrophyGroups();

// Sets only the field of the value that the group's statistic fills (bool for AllPacksWon, int
// otherwise) from the player and the packs; the other fields keep their contents.
void FillTrophyValue(const gcTrophyGroup& group, const gPlayer_Solitaire& player, const gcPackManager* packs,
                     VS_TROPHY_VALUE& value);
