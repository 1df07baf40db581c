// Every trophy an edition shows can be earned in it: for each shipped edition, the trophy book's
// tiles and the edition's trophies file name the same trophies, and each trophy's one condition is
// reached by the best value its statistic, as the game's own table names it, can take on the
// shipped packs and shop (a pack's best total, the number of packs, the last reserve slot the
// edition's shop sells; the other counters are unbounded).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/PlayerSolitaire.h"
#include "app/StoreItem.h"
#include "app/Trophy.h"
#include "app/TrophyManager.h"
#include "app/TrophyTable.h"
#include "data/PlistDocument.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/WindowManager.h"
#include "screens/ShopWindow.h"
#include "screens/TrophyWindow.h"
#include "shipped_game_fixture.h"

namespace {

// The group of the game's own table that judges the trophy, or null.
const gcTrophyGroup* GroupOf(const std::string& trophy) {
    for (const gcTrophyGroup& group : TrophyGroups())
        for (const char* name : group.names)
            if (trophy == name) return &group;
    return nullptr;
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

    // The best value the group's statistic takes in the running edition.
    VS_TROPHY_VALUE BestValue(const gcTrophyGroup& group) {
        const gcPackManager& packs = *gcGameGlobals::GetPackManager();
        const bool bowling = gcGameGlobals::GetEdition().GetBool("bowling");
        VS_TROPHY_VALUE value;
        switch (group.statistic) {
            case gcTrophyStatistic::Counter:
                // The shop sells reserve slots up to a last tier; the other counters have no bound.
                value.intValue = std::string(group.counter) == "player_slots_amount" ? MostSlotsSold() : 1000000;
                break;
            case gcTrophyStatistic::AllPacksWon:
                value.boolValue = true;
                for (int32_t i = 0; i < packs.GetPackCount(); ++i)
                    value.boolValue =
                        value.boolValue && BestTotal(*packs.GetPack(i), bowling) >= packs.GetPack(i)->GetScoreToWin();
                break;
            case gcTrophyStatistic::PacksScoring300:
                for (int32_t i = 0; i < packs.GetPackCount(); ++i)
                    value.intValue += BestTotal(*packs.GetPack(i), bowling) >= 300;
                break;
            case gcTrophyStatistic::MaxScorePacks:
                value.intValue = packs.GetPackCount();
                break;
        }
        return value;
    }

    // The most reserve slots a player can own: the slots a profile starts with, or the highest tier
    // of the store items when the edition's shop window has a tile that sells them.
    int32_t MostSlotsSold() {
        int32_t most = game->GetPlayerTemplate().GetCounters().GetInt("player_slots_amount");
        auto* shop = dynamic_cast<SG_WINDOW_SHOP*>(gcGameGlobals::GetWindowManager()->FindLoaded("shop"));
        bool sold = false;
        if (shop && shop->GetPages())
            for (VCPagesItem* item : shop->GetPages()->GetItems())
                if (auto* tile = dynamic_cast<gPages_Shop_Item*>(item))
                    sold = sold || tile->GetType() == "player_slots_amount";
        if (!sold) return most;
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
            const gcTrophyGroup* group = GroupOf(name);
            if (!group) {
                ADD_FAILURE() << name << ": the game evaluates no statistic for it";
                continue;
            }
            ASSERT_EQ(trophy->GetConditions().size(), 1u) << name;
            const VS_TROPHY_CONDITION& condition = trophy->GetConditions().front();
            EXPECT_GE(condition.Evaluate(BestValue(*group)), 1.0) << name << " can never be earned";
        }
        Stop();
    }
}

}  // namespace
