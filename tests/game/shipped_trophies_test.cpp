// Every trophy an edition shows can be earned in it: for each shipped edition, the trophy book's
// tiles and the edition's trophies file name the same trophies, and each trophy's one condition is
// reached by the best value its statistic can take on the shipped packs and shop (a pack's best
// total, the number of packs, the shop's last reserve slot; counters that only grow are unbounded).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/StoreItem.h"
#include "app/Trophy.h"
#include "app/TrophyManager.h"
#include "data/PlistDocument.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/WindowManager.h"
#include "screens/TrophyWindow.h"
#include "shipped_game_fixture.h"

namespace {

// What the game hands each trophy: a counter of the player, or a count over the packs of a list.
enum class Statistic { GrowingCounter, ReserveSlots, AllPacksWon, PacksScoring300, PacksAtMaxScore };

struct Source {
    Statistic statistic;
    int32_t list;  // 0 easy, 1 hard
};

// The trophies the game evaluates, by name, with the statistic it evaluates them on.
const std::map<std::string, Source>& EvaluatedTrophies() {
    using S = Statistic;
    static const std::map<std::string, Source> sources = [] {
        std::map<std::string, Source> m;
        for (const char* n :
             {"achievements_txt_reshuffle01_name", "achievements_txt_reshuffle02_name",
              "achievements_txt_reshuffle03_name", "achievements_txt_joker01_name", "achievements_txt_joker02_name",
              "achievements_txt_joker03_name", "achievements_txt_mulligan_name", "achievements_txt_score_max01_name",
              "achievements_txt_score_max02_name", "achievements_txt_score_max03_name", "achievements_txt_score01_name",
              "achievements_txt_score02_name", "achievements_txt_score03_name"})
            m[n] = {S::GrowingCounter, 0};
        m["trophy_slots"] = {S::ReserveSlots, 0};
        m["achievements_txt_easy_all_levels_name"] = {S::AllPacksWon, 0};
        m["achievements_txt_hard_all_levels_name"] = {S::AllPacksWon, 1};
        for (int32_t list : {0, 1}) {
            const std::string mode = list == 0 ? "normalmode" : "hardmode";
            const std::string level = list == 0 ? "easy" : "hard";
            for (const char* n : {"01", "02", "03"}) {
                m["trophy_packs_" + mode + "_" + n] = {S::PacksScoring300, list};
                m["achievements_txt_" + level + "_score" + n + "_name"] = {S::PacksAtMaxScore, list};
            }
        }
        return m;
    }();
    return sources;
}

class ShippedTrophies : public gametest::ShippedGameFixture {
protected:
    void StartEdition(const std::string& name) {
        Start([&](VNT::gPlist& edition) {
            VCPlistDocument editions;
            ASSERT_TRUE(editions.LoadResource(repository, gcGameGlobals::kEditionsName, name.c_str()));
            edition = editions.Selected();
        });
    }

    // The best total a pack can reach: every level cleared, under bowling a strike in every frame.
    static int32_t BestTotal(const gcLevelPack& pack, bool bowling) {
        gcPackProgress best;
        for (int32_t i = 0; i < pack.GetLevelCount(); ++i) {
            const int32_t pins = pack.GetLevelEntry(i)->GetSpecialCardCount();
            gLevelInfo level;
            level.is_open = true;
            level.progress = {pins};
            if (bowling && i == pack.GetLevelCount() - 1) level.progress = {pins, pins, pins};
            best.levels.push_back(level);
        }
        return best.ScoreUpTo(-1, bowling);
    }

    // The best value the statistic takes in the running edition.
    VS_TROPHY_VALUE BestValue(const Source& source) {
        const gcPackManager& packs = *gcGameGlobals::GetPackManager();
        const bool bowling = gcGameGlobals::GetEdition().GetBool("bowling");
        VS_TROPHY_VALUE value;
        switch (source.statistic) {
            case Statistic::GrowingCounter:
                value.intValue = 1000000;
                break;
            case Statistic::ReserveSlots:
                value.intValue = MostSlotsSold();
                break;
            case Statistic::AllPacksWon:
                value.boolValue = true;
                for (int32_t i = 0; i < packs.GetPackCount(); ++i)
                    value.boolValue =
                        value.boolValue && BestTotal(*packs.GetPack(i), bowling) >= packs.GetPack(i)->GetScoreToWin();
                break;
            case Statistic::PacksScoring300:
                for (int32_t i = 0; i < packs.GetPackCount(); ++i)
                    value.intValue += BestTotal(*packs.GetPack(i), bowling) >= 300;
                break;
            case Statistic::PacksAtMaxScore:
                value.intValue = packs.GetPackCount();
                break;
        }
        return value;
    }

    // The highest reserve-slot tier the shop sells.
    int32_t MostSlotsSold() {
        int32_t most = 0;
        std::vector<const VCStoreItem*> items(game->GetStoreItems().GetItems().begin(),
                                              game->GetStoreItems().GetItems().end());
        while (!items.empty()) {
            const VCStoreItem* item = items.back();
            items.pop_back();
            if (item->GetName() == "player_slots_amount") most = std::max(most, item->GetValue());
            items.insert(items.end(), item->GetSubItems().begin(), item->GetSubItems().end());
        }
        return most;
    }
};

TEST_F(ShippedTrophies, EveryTrophyAnEditionShowsCanBeEarnedInIt) {
    VCPlistDocument editions;
    repository.SetDataFolder(dataFolder);
    repository.Mount("data/share/main/other");
    ASSERT_TRUE(editions.LoadResource(repository, gcGameGlobals::kEditionsName, nullptr));
    std::vector<std::string> names;
    for (const auto& [name, value] : editions.Root().Entries()) names.push_back(name);
    repository.Unmount("data/share/main/other");
    ASSERT_GE(names.size(), 4u);
    for (const std::string& edition : names) {
        SCOPED_TRACE(edition);
        StartEdition(edition);
        auto* book = dynamic_cast<gcWindow_Trophy*>(gcGameGlobals::GetWindowManager()->FindLoaded("trophy"));
        ASSERT_NE(book, nullptr);
        std::set<std::string> shown, listed;
        for (VCPagesItem* item : book->GetPages()->GetItems())
            if (auto* tile = dynamic_cast<gcPagesItem_Trophy*>(item)) shown.insert(tile->GetTrophyName());
        for (const VNT::G_TROPHY* trophy : gcGameGlobals::GetTrophyManager()->GetTrophies())
            listed.insert(trophy->GetName());
        EXPECT_EQ(shown, listed) << "the book's tiles and the trophies file differ";
        EXPECT_GE(shown.size(), 10u);
        for (const std::string& name : shown) {
            const VNT::G_TROPHY* trophy = gcGameGlobals::GetTrophyManager()->Find(name);
            if (!trophy) continue;
            const auto source = EvaluatedTrophies().find(name);
            if (source == EvaluatedTrophies().end()) {
                ADD_FAILURE() << name << ": the game evaluates no statistic for it";
                continue;
            }
            ASSERT_EQ(trophy->GetConditions().size(), 1u) << name;
            const VS_TROPHY_CONDITION& condition = trophy->GetConditions().front();
            EXPECT_GE(condition.Evaluate(BestValue(source->second)), 1.0) << name << " can never be earned";
        }
        Stop();
    }
}

}  // namespace
