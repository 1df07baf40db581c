/*
 * Tests start-up of gcGame through the gcGameGlobals registry, in an isolated GameEnvironment with
 * a user folder. SetUp starts the environment and loads the resource list before any test calls
 * Init, because Init reads the edition, template and player files through those globals. Tests
 * then check the player manager, the current player and their faces texture. Saves are written
 * asynchronously by the save writer, so each test waits for it, or calls Shutdown, before reading
 * players.xml back with a separate gcPlayerManager.
 */
#include "app/Game.h"

#include <gtest/gtest.h>

#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "app/SaveWriter.h"
#include "game_environment.h"
#include "render/Sprite.h"

namespace {

using gametest::GameEnvironment;
using gametest::ReadText;

class GameTest : public ::testing::Test {
protected:
    // ASSERT in SetUp ends the test before its body runs, so no test touches the globals when the
    // environment failed to start or the resource list failed to load.
    void SetUp() override {
        ASSERT_TRUE(env.Start());
        ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    }
    // These accessors dereference the registry's pointers without checks, so they are only valid
    // after SetUp has succeeded.
    gcGame& Game() { return *gcGameGlobals::GetGame(); }
    gcPlayerManager& Players() { return *gcGameGlobals::GetPlayerManager(); }
    // Blocks until queued saves finish; reading the user folder earlier could find a file missing
    // or partly written.
    void WaitForWrites() { gcGameGlobals::GetSaveWriter()->Wait(); }

    GameEnvironment env;
};

// With no players.xml in the user folder, Init builds exactly one player named "player" from the
// template, makes it current and saves.
TEST_F(GameTest, FirstRunMakesTheDefaultPlayerCurrentAndSaves) {
    ASSERT_TRUE(Game().Init());
    EXPECT_EQ(Game().GetLoadFailure(), "");
    ASSERT_EQ(Players().GetCount(), 1);
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, Players().GetCurrentPlayer());
    EXPECT_EQ(player->GetName(), u"player");
    EXPECT_FLOAT_EQ(player->GetSoundVolume(), 0.8f);  // a copy of the template
    EXPECT_EQ(player->GetPackList(0).size(), 1u);
    EXPECT_EQ(player->GetFacesTexture()->width, 8);  // faces id 0
    WaitForWrites();
    // A fresh manager parses the written bytes, so the check covers the saved form rather than the
    // in-memory state.
    gcPlayerManager written;
    ASSERT_TRUE(written.LoadFromBytes(ReadText(env.UserFolder() + "players.xml")));
    EXPECT_EQ(written.GetCurrentPlayer()->GetName(), u"player");
    EXPECT_TRUE(gametest::fs::exists(env.UserFolder() + "game.plist"));
}

TEST_F(GameTest, StoredPlayersKeepTheirCurrentOne) {
    // The stored file names its second of two players as current, and Init keeps that choice.
    gametest::WriteText(env.UserFolder() + "players.xml",
                        "<Players current='Bob'><player name='Ann'/><player name='Bob'/></Players>");
    ASSERT_TRUE(Game().Init());
    EXPECT_EQ(Players().GetCount(), 2);
    EXPECT_EQ(gcGameGlobals::GetCurrentPlayer()->GetName(), u"Bob");
}

TEST_F(GameTest, TemplateThatFailsToReadFailsTheLoadWritingNothing) {
    // The template's dict holds a key with no value; Init must fail, report the template as
    // "folder name", set no current player and save nothing.
    env.Write("data/share/main/other/player_template.xml", "<player><plist><dict><key>a</key></dict></plist></player>");
    EXPECT_FALSE(Game().Init());
    EXPECT_EQ(Game().GetLoadFailure(), "data/share/main/other player_template.xml");
    EXPECT_EQ(gcGameGlobals::GetCurrentPlayer(), nullptr);
    // Waiting first makes the empty-folder check cover writes that were only queued.
    WaitForWrites();
    EXPECT_TRUE(gametest::WrittenNames(env.UserFolder()).empty());
}

TEST_F(GameTest, CreateAndSwitchPlayers) {
    ASSERT_TRUE(Game().Init());
    // An empty name and a name already in use both return nullptr.
    EXPECT_EQ(Game().CreatePlayer(u""), nullptr);
    EXPECT_EQ(Game().CreatePlayer(u"player"), nullptr);  // taken
    gPlayer_Solitaire* second = Game().CreatePlayer(u"\u0416\u0435\u043d\u044f");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(gcGameGlobals::GetCurrentPlayer(), second);  // not current by being created
    gPlayer_Solitaire* first = gcGameGlobals::GetCurrentPlayer();
    VS_TEXTUREINFO* faces = first->GetFacesTexture();
    Game().SetCurrentPlayer(first);  // the same player keeps its texture
    EXPECT_EQ(first->GetFacesTexture(), faces);
    Game().SetCurrentPlayer(second);
    // Switching away releases the previous player's faces texture, which then equals
    // DefaultTexture().
    EXPECT_EQ(first->GetFacesTexture(), DefaultTexture());  // given back
    EXPECT_EQ(Players().GetCurrentPlayer(), second);
    EXPECT_EQ(second->GetFacesTexture()->width, 8);
    // Shutdown saves and returns once the last write is done.
    EXPECT_TRUE(Game().Shutdown());
    gcPlayerManager written;
    ASSERT_TRUE(written.LoadFromBytes(ReadText(env.UserFolder() + "players.xml")));
    EXPECT_EQ(written.GetCount(), 2);
    EXPECT_EQ(written.GetCurrentPlayer()->GetName(), u"\u0416\u0435\u043d\u044f");
}

// Replaces the edition file; the globals are shut down and the repository garbage-collected so the
// second Start reads the new file instead of state left from SetUp.
TEST_F(GameTest, NoPlayerWithoutTheDefaultPlayerSwitch) {
    env.Write("data/share/main/other/editions.plist",
              "<plist><dict><key>standard</key><dict><key>company</key><string>T</string><key>product</key>"
              "<string>S</string><key>player</key><string>data/share/main/other player_template.xml</string>"
              "<key>tutorial</key><string>data/share/main/other tutorial.xml</string>"
              "<key>trophies</key><string>trophies.xml</string>"
              "<key>scenes</key><string>data/share/main/other scenes.xml</string>"
              "<key>gameplay_windows</key><string>data/share/main/other scenes.xml</string>"
              "<key>gameplay_settings</key><string>data/share/main/other gameplay_settings.xml</string>"
              "</dict></dict></plist>");
    gcGameGlobals::Shutdown();
    env.repository.CollectGarbage();
    ASSERT_TRUE(env.Start());
    ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    ASSERT_TRUE(Game().Init());
    // With this edition, Init still succeeds but creates no player and sets none current.
    EXPECT_EQ(Players().GetCount(), 0);
    EXPECT_EQ(gcGameGlobals::GetCurrentPlayer(), nullptr);
}

}  // namespace
