/*
 * Lists which statistic decides each group of trophies and turns a player's state into the
 * VS_TROPHY_VALUE that a trophy's condition is evaluated against.
 */
#include "app/TrophyTable.h"

#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"

const std::vector<gcTrophyGroup>& TrophyGroups() {
    using S = gcTrophyStatistic;
    // A function-local static, built once on the first call. Each group gives the statistic, the
    // counter name for Counter groups (null otherwise), the list passed to the player and pack
    // queries, and the names of the trophies the group covers.
    static const std::vector<gcTrophyGroup> groups = {
        {S::Counter,
         "player_shuffle_counter",
         0,
         {"achievements_txt_reshuffle01_name", "achievements_txt_reshuffle02_name",
          "achievements_txt_reshuffle03_name"}},
        {S::Counter,
         "player_joker_counter",
         0,
         {"achievements_txt_joker01_name", "achievements_txt_joker02_name", "achievements_txt_joker03_name"}},
        {S::Counter, "player_slots_amount", 0, {"trophy_slots"}},
        {S::Counter, "player_undo_bought", 0, {"achievements_txt_mulligan_name"}},
        {S::Counter,
         "player_strike_counter_max",
         0,
         {"achievements_txt_score_max01_name", "achievements_txt_score_max02_name",
          "achievements_txt_score_max03_name"}},
        {S::Counter,
         "player_money",
         0,
         {"achievements_txt_score01_name", "achievements_txt_score02_name", "achievements_txt_score03_name"}},
        {S::AllPacksWon, nullptr, 0, {"achievements_txt_easy_all_levels_name"}},
        {S::AllPacksWon, nullptr, 1, {"achievements_txt_hard_all_levels_name"}},
        {S::PacksScoring300,
         nullptr,
         0,
         {"trophy_packs_normalmode_01", "trophy_packs_normalmode_02", "trophy_packs_normalmode_03"}},
        {S::PacksScoring300,
         nullptr,
         1,
         {"trophy_packs_hardmode_01", "trophy_packs_hardmode_02", "trophy_packs_hardmode_03"}},
        {S::MaxScorePacks,
         nullptr,
         0,
         {"achievements_txt_easy_score01_name", "achievements_txt_easy_score02_name",
          "achievements_txt_easy_score03_name"}},
        {S::MaxScorePacks,
         nullptr,
         1,
         {"achievements_txt_hard_score01_name", "achievements_txt_hard_score02_name",
          "achievements_txt_hard_score03_name"}},
    };
    return groups;
}

void FillTrophyValue(const gcTrophyGroup& group, const gPlayer_Solitaire& player, const gcPackManager* packs,
                     VS_TROPHY_VALUE& value) {
    // Only the field the statistic selects is set; the name and the other fields are left as the
    // caller had them. So a trophy's condition must be of int type for the counting statistics,
    // and of bool type for AllPacksWon, to read the filled field.
    switch (group.statistic) {
        case gcTrophyStatistic::Counter:
            value.intValue = player.GetCounters().GetInt(group.counter);
            break;
        case gcTrophyStatistic::AllPacksWon:
            // Without a pack manager the flag is false.
            value.boolValue = packs && packs->AllPacksWon(group.list);
            break;
        case gcTrophyStatistic::PacksScoring300:
            // 300 is the score a pack must reach to be counted.
            value.intValue = player.CountPacksScoringAtLeast(300, group.list);
            break;
        case gcTrophyStatistic::MaxScorePacks:
            value.intValue = player.CountMaxScorePacks(group.list);
            break;
    }
}
