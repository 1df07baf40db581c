// The shop's data files are required: a missing or malformed "shop_items.xml", or in-app file
// where the edition names one, stops the start with a message that names the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/IgpManager.h"
#include "core/ExitStatus.h"
#include "game_environment.h"

namespace {

using gametest::GameEnvironment;

struct DataCase {
    const char* what;
    const char* inapp;         // the edition's "inapp"; empty for none
    const char* file;          // below the data folder; null to remove the shop items
    const char* text;          // written there
    const char* reportedName;  // the end of the path the message names
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.what; }

class RequiredShopFiles : public ::testing::TestWithParam<DataCase> {};

void StartWith(const DataCase& c) {
    GameEnvironment env;
    if (c.file)
        env.Write(c.file, c.text);
    else
        gametest::fs::remove(env.data.Path() / "data/share/main/other/shop_items.xml");
    if (!env.Start() || !gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName)) std::_Exit(3);
    gcGameGlobals::GetEdition().SetString("inapp", c.inapp);
    const bool loaded = gcGameGlobals::GetGame()->Init();
    std::fflush(nullptr);
    std::_Exit(loaded ? 0 : 2);
}

TEST_P(RequiredShopFiles, StopTheStartNamingTheFile) {
    const DataCase& c = GetParam();
    EXPECT_EXIT(StartWith(c), ::testing::ExitedWithCode(EXIT_STATUS_FAILED), c.reportedName);
}

INSTANTIATE_TEST_SUITE_P(Files, RequiredShopFiles,
                         ::testing::Values(DataCase{"shop items missing", "", nullptr, "", "shop_items.xml"},
                                           DataCase{"shop items malformed", "", "data/share/main/other/shop_items.xml",
                                                    "<shop><item name='a'>", "shop_items.xml"},
                                           DataCase{"in-app file missing", "data/share/main/other inapp.xml",
                                                    "data/share/main/other/other.xml", "<a/>", "other/inapp.xml"},
                                           DataCase{"in-app file malformed", "data/share/main/other inapp.xml",
                                                    "data/share/main/other/inapp.xml", "<inapp><item name='money_1'",
                                                    "other/inapp.xml"}));

TEST(ShopData, EditionWithoutInAppReadsNoInAppFile) {
    GameEnvironment env;
    env.Write("data/share/main/other/inapp.xml", "<inapp><item name='x'");
    ASSERT_TRUE(env.Start());
    ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    EXPECT_TRUE(gcGameGlobals::GetGame()->Init());
    EXPECT_TRUE(VCIgpManager::Instance().GetItems().empty());
    EXPECT_EQ(gcGameGlobals::GetGame()->GetStoreItems().GetItems().size(), 1u);
}

}  // namespace
