// The players screen on the shipped data, driven like a player drives it: clicks at the drawn
// controls and typed text through the message pump. Creating, choosing and deleting profiles as
// "players.xml" records them, the name rules of the name entry, the limit of the list, and the
// game after the current profile is deleted. The screens are drawn on the real OpenGL context and
// kept as pictures below the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/Tutorial.h"
#include "audio/SoundBank.h"
#include "core/EventDispatcher.h"
#include "drawn_screens_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ListBox.h"
#include "gui/windows/StockWindows.h"
#include "render/Sprite.h"
#include "screens/ConfirmExWindow.h"
#include "screens/PlayersWindow.h"
#include "screens/TitleTopWindow.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kTitlePlayers = 6;
constexpr int32_t kTitlePlay = 1;

struct Profile {
    const char* name;  // UTF-8
    float sound = 0.5f;
    float music = 0.5f;
    int32_t faces = 0;
};

// "players.xml" holding the profiles, the named one current.
std::string PlayersFile(std::initializer_list<Profile> profiles, const char* current) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Players");
    root.append_attribute("current") = current;
    for (const Profile& p : profiles) {
        pugi::xml_node player = root.append_child("player");
        player.append_attribute("name") = p.name;
        player.append_attribute("sound_volume") = p.sound;
        player.append_attribute("music_volume") = p.music;
        player.append_attribute("passed_tutorial") = false;
        player.append_attribute("game_cursor") = true;
        player.append_attribute("difficulty") = 0;
        player.append_attribute("inapp_bought") = false;
        pugi::xml_node dict = player.append_child("plist").append_child("dict");
        dict.parent().prepend_attribute("version") = "1.0";
        dict.append_child("key").text() = "player_faces_id";
        dict.append_child("integer").text() = p.faces;
        dict.append_child("key").text() = "player_slots_amount";
        dict.append_child("integer").text() = 2;
        pugi::xml_node packs = player.append_child("packs");
        packs.append_child("packs_easy");
        packs.append_child("packs_hard");
    }
    std::ostringstream out;
    document.save(out);
    return out.str();
}

// The shipped game, drawn and driven through the pump, on a profile file written before the start.
class PlayersScreen : public screenstest::DrawnScreensFixture {
protected:
    fs::path PlayersPath() const { return userData.Path() / "data/Tarnwel/Solitaire/players.xml"; }

    // Starts on the profiles (none: the shipped default player) and shows the main menu.
    void StartWith(const std::string& players) {
        if (!players.empty()) gametest::WriteText(PlayersPath(), players);
        Start(true);
        game->ActivateMenuWindows();
        Windows().RefreshAll();  // as the game's entry does once loaded
        ShowTitle();
    }
    // Where a widget's transform puts it: the middle of a list box, button or label.
    static VS_POINTi ScreenOf(VNT::VC_GUI_OBJECT* widget) {
        VS_TRANSFORM3 world;
        widget->GetTransform()->ComposeWorld(world);
        return VS_POINTi{static_cast<int32_t>(world.position.x), static_cast<int32_t>(world.position.y)};
    }
    // Clicks the list's row with that text.
    void ClickRow(const std::u16string& text) {
        VNT::VC_GUI_LISTBOX* list = Screen().GetList();
        for (int32_t row = 0; row < list->GetRowCount(); ++row) {
            if (list->GetItem(row) != text) continue;
            const VS_POINTi centre = ScreenOf(list);
            const int32_t top = centre.y - int32_t(list->GetHeight() / 2.0f);
            return ClickAt({centre.x, top + row * list->GetRowHeight() + list->GetRowHeight() / 2});
        }
        FAIL() << "no row " << Utf16ToUtf8(text);
    }

    // ---- the screens ----
    SG_WINDOW_PLAYERS& Screen() { return dynamic_cast<SG_WINDOW_PLAYERS&>(*Windows().FindLoaded("player_list")); }
    VCWindow_Editbox& Entry() { return dynamic_cast<VCWindow_Editbox&>(*Windows().FindLoaded("player_enter_name")); }
    bool EntryOkEnabled() { return Entry().GetOkButton()->GetState() != VNT::VC_GUI_BUTTON5::STATE_DISABLED; }
    bool NameWarningShown() { return Entry().GetGui()->FindById(SG_WINDOW_PLAYERS::kNameWarning)->IsVisible(); }
    bool Enabled(VNT::VC_GUI_BUTTON5* button) { return button->GetState() != VNT::VC_GUI_BUTTON5::STATE_DISABLED; }
    void OpenPlayers() {
        ClickControl("title", kTitlePlayers);
        ASSERT_TRUE(Visible("player_list"));
    }
    std::vector<std::u16string> Rows() {
        std::vector<std::u16string> rows;
        for (int32_t i = 0; i < Screen().GetList()->GetRowCount(); ++i) rows.push_back(Screen().GetList()->GetItem(i));
        return rows;
    }
    std::u16string Selected() {
        const std::u16string* selected = Screen().GetList()->GetSelected();
        return selected ? *selected : u"<none>";
    }
    std::u16string CurrentName() {
        const gPlayer_Solitaire* current = gcGameGlobals::GetCurrentPlayer();
        return current ? current->GetName() : u"<none>";
    }
    // Creates a player as a player does: New, the typed name, OK.
    void CreateByInput(const std::string& name) {
        ClickControl("player_list", SG_WINDOW_PLAYERS::ID_NEW);
        ASSERT_TRUE(Visible("player_enter_name"));
        Type(name);
        ClickControl("player_enter_name", VCWindow_Editbox::ID_OK);
    }

    // ---- what was saved ----
    struct Saved {
        std::string current;
        std::vector<std::string> names;  // UTF-8, as the file holds them
    };
    Saved ReadSaved() {
        gcGameGlobals::GetSaveWriter()->Wait();
        Saved saved;
        pugi::xml_document document;
        if (!document.load_file(PlayersPath().c_str())) return saved;
        saved.current = document.document_element().attribute("current").value();
        for (pugi::xml_node p : document.document_element().children())
            saved.names.emplace_back(p.attribute("name").value());
        return saved;
    }
    static bool Holds(const Saved& saved, const std::string& name) {
        return std::find(saved.names.begin(), saved.names.end(), name) != saved.names.end();
    }

    // ---- pictures ----
    // Pixels of the box brighter than the level: where light text is drawn.
    int BrightPixels(int x0, int y0, int x1, int y1, int level) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += At(x, y).Brightness() > level ? 1 : 0;
        return count;
    }
};

TEST_F(PlayersScreen, ShippedWindowsHaveTheirClassesAndControls) {
    StartWith("");
    VCWindow* list = Windows().FindLoaded("player_list");
    ASSERT_NE(dynamic_cast<SG_WINDOW_PLAYERS*>(list), nullptr);
    EXPECT_NE(Screen().GetList(), nullptr);
    EXPECT_NE(Screen().GetNewButton(), nullptr);
    EXPECT_NE(Screen().GetDeleteButton(), nullptr);
    EXPECT_NE(dynamic_cast<VNT::VC_GUI_BUTTON5*>(list->GetGui()->FindById(SG_WINDOW_PLAYERS::ID_SELECT)), nullptr);
    // As many profiles as rows are shown.
    EXPECT_EQ(Screen().GetList()->GetMaxRows(), uint32_t(Screen().GetList()->GetVisibleCount()));
    auto* confirm = dynamic_cast<SG_WINDOW_CONFIRM_EX*>(Windows().FindLoaded("player_confirm_delete"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->GetMessageLabel(), nullptr);
    EXPECT_NE(confirm->GetMessageLabel()->GetTextW().find(u"%s"), std::u16string::npos);
}

TEST_F(PlayersScreen, OpensOverTheTitleAndClosesToTheMainMenu) {
    StartWith(PlayersFile({{"Ann"}, {"Bob"}}, "Bob"));
    OpenPlayers();
    EXPECT_TRUE(Visible("title"));
    EXPECT_TRUE(Visible("title_top"));
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(Selected(), u"Bob");
    EXPECT_TRUE(Enabled(Screen().GetDeleteButton()));
    EXPECT_TRUE(Enabled(Screen().GetNewButton()));
    // Modal: the title's Play under it is not reached.
    ClickControl("title", kTitlePlay);
    EXPECT_FALSE(Visible("mode_select"));
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_SELECT);
    EXPECT_FALSE(Visible("player_list"));
    EXPECT_TRUE(Visible("title"));
    EXPECT_EQ(CurrentName(), u"Bob");
}

TEST_F(PlayersScreen, CreateAddsASavedPlayerWithoutMakingItCurrent) {
    StartWith(PlayersFile({{"Bob"}}, "Bob"));
    OpenPlayers();
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_NEW);
    ASSERT_TRUE(Visible("player_enter_name"));
    EXPECT_FALSE(NameWarningShown());
    EXPECT_FALSE(EntryOkEnabled());
    Type("Ann");
    EXPECT_EQ(Entry().GetText(), u"Ann");
    EXPECT_TRUE(EntryOkEnabled());
    ClickControl("player_enter_name", VCWindow_Editbox::ID_OK);
    EXPECT_FALSE(Visible("player_enter_name"));
    EXPECT_TRUE(Visible("player_list"));
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Bob", u"Ann"}));
    EXPECT_EQ(Selected(), u"Ann");
    EXPECT_EQ(CurrentName(), u"Bob");
    const Saved saved = ReadSaved();
    EXPECT_EQ(saved.names, (std::vector<std::string>{"Bob", "Ann"}));
    EXPECT_EQ(saved.current, "Bob");
    // The new profile is a copy of the template.
    const gPlayer_Solitaire* ann = gcGameGlobals::GetPlayerManager()->FindByName(u"Ann");
    EXPECT_EQ(ann->GetSoundVolume(), game->GetPlayerTemplate().GetSoundVolume());
    EXPECT_EQ(ann->GetCounters().GetInt("player_slots_amount"),
              game->GetPlayerTemplate().GetCounters().GetInt("player_slots_amount"));

    // Cancel creates nothing.
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_NEW);
    Type("Cy");
    ClickControl("player_enter_name", VCWindow_Editbox::ID_CANCEL);
    EXPECT_FALSE(Visible("player_enter_name"));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(gcGameGlobals::GetPlayerManager()->GetCount(), 2);
}

TEST_F(PlayersScreen, ChooseMakesTheRowCurrentWithItsVolumes) {
    StartWith(PlayersFile({{"Ann", 0.25f, 0.75f}, {"Bob", 0.5f, 0.5f}}, "Bob"));
    VCSoundBank* bank = gcGameGlobals::GetSoundBank();
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(bank->FindGroup("sounds"), nullptr);
    ASSERT_NE(bank->FindGroup("music"), nullptr);
    OpenPlayers();
    ClickRow(u"Ann");
    EXPECT_EQ(Selected(), u"Ann");
    EXPECT_EQ(CurrentName(), u"Bob");  // not before the choice
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_SELECT);
    EXPECT_FALSE(Visible("player_list"));
    EXPECT_EQ(CurrentName(), u"Ann");
    EXPECT_EQ(gcGameGlobals::GetPlayerManager()->GetCurrentPlayer()->GetName(), u"Ann");
    EXPECT_FLOAT_EQ(bank->FindGroup("sounds")->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(bank->FindGroup("music")->GetVolume(), 0.75f);
    auto& greeting = dynamic_cast<SG_WINDOW_TITLE_TOP&>(*Windows().FindLoaded("title_top"));
    EXPECT_EQ(greeting.GetPlayerName(), u"Ann");
    EXPECT_EQ(ReadSaved().current, "Ann");
}

TEST_F(PlayersScreen, DeleteAsksByNameAndOnlyYesRemovesTheProfile) {
    const struct {
        int32_t answer;
        bool removed;
    } cases[] = {{VCWindow_Confirm::ID_NO, false}, {VCWindow_Confirm::ID_YES, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        StartWith(PlayersFile({{"Ann"}, {"Bob"}}, "Bob"));
        OpenPlayers();
        ClickRow(u"Ann");
        ClickControl("player_list", SG_WINDOW_PLAYERS::ID_DELETE);
        ASSERT_TRUE(Visible("player_confirm_delete"));
        auto& confirm = dynamic_cast<SG_WINDOW_CONFIRM_EX&>(*Windows().FindLoaded("player_confirm_delete"));
        EXPECT_EQ(confirm.GetMessageLabel()->GetTextW(), u"Delete the player\nAnn?");
        ClickControl("player_confirm_delete", c.answer);
        EXPECT_FALSE(Visible("player_confirm_delete"));
        EXPECT_TRUE(Visible("player_list"));
        const Saved saved = ReadSaved();
        EXPECT_EQ(Holds(saved, "Ann"), !c.removed);
        EXPECT_TRUE(Holds(saved, "Bob"));
        EXPECT_EQ(saved.current, "Bob");
        EXPECT_EQ(Rows().size(), c.removed ? 1u : 2u);
        EXPECT_EQ(Selected(), c.removed ? u"Bob" : u"Ann");
        EXPECT_EQ(CurrentName(), u"Bob");
        Stop();
    }
}

TEST_F(PlayersScreen, TheConfirmationNamesEachDeleteAfresh) {
    StartWith(PlayersFile({{"Ann"}, {"Bob"}, {"Cy"}}, "Cy"));
    OpenPlayers();
    auto& confirm = dynamic_cast<SG_WINDOW_CONFIRM_EX&>(*Windows().FindLoaded("player_confirm_delete"));
    for (const char16_t* name : {u"Ann", u"Bob"}) {
        ClickRow(name);
        ClickControl("player_list", SG_WINDOW_PLAYERS::ID_DELETE);
        EXPECT_EQ(confirm.GetMessageLabel()->GetTextW(), u"Delete the player\n" + std::u16string(name) + u"?");
        ClickControl("player_confirm_delete", VCWindow_Confirm::ID_YES);
    }
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Cy"}));
}

// The current profile deleted: nothing is current, the card skin is back on the default texture
// and the faces texture is given back, no option event runs (the bank keeps the deleted player's
// volumes) and the greeting names nobody; window events and tutorial triggers then touch no
// deleted profile (the sanitizer pass watches this).
TEST_F(PlayersScreen, DeletingTheCurrentPlayerLeavesNoneAndHoldsNothingOfIt) {
    StartWith(PlayersFile({{"Ann", 0.25f, 0.75f, 1}, {"Bob"}}, "Ann"));
    VS_TEXTUREINFO* faces = gcGameGlobals::GetCurrentPlayer()->GetFacesTexture();
    ASSERT_NE(faces, DefaultTexture());
    ASSERT_EQ(game->GetGameplay()->GetCardSkin().GetTexture(), faces);
    ASSERT_EQ(gcGameGlobals::GetTutorial()->GetPlayer(), gcGameGlobals::GetCurrentPlayer());
    VCResourceEntry* facesEntry = repository.FindEntryByData(faces);
    ASSERT_NE(facesEntry, nullptr);
    ASSERT_GT(facesEntry->GetUseCount(), 0);

    OpenPlayers();
    EXPECT_EQ(Selected(), u"Ann");
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_DELETE);
    ClickControl("player_confirm_delete", VCWindow_Confirm::ID_YES);

    EXPECT_EQ(gcGameGlobals::GetCurrentPlayer(), nullptr);
    EXPECT_EQ(gcGameGlobals::GetPlayerManager()->GetCurrentPlayer(), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Bob"}));
    EXPECT_EQ(Selected(), u"Bob");
    EXPECT_EQ(game->GetGameplay()->GetCardSkin().GetTexture(), DefaultTexture());
    EXPECT_EQ(game->GetGameplay()->GetCardSkin().GetBackIndex(), 0);
    EXPECT_EQ(facesEntry->GetUseCount(), 0);
    VCSoundBank* bank = gcGameGlobals::GetSoundBank();
    EXPECT_FLOAT_EQ(bank->FindGroup("sounds")->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(bank->FindGroup("music")->GetVolume(), 0.75f);
    auto& greeting = dynamic_cast<SG_WINDOW_TITLE_TOP&>(*Windows().FindLoaded("title_top"));
    EXPECT_EQ(greeting.GetPlayerName(), u"guest");
    const Saved saved = ReadSaved();
    EXPECT_EQ(saved.names, (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(saved.current, "");

    // Window events and tutorial triggers with the profile gone.
    VCTutorial* tutorial = gcGameGlobals::GetTutorial();
    EXPECT_EQ(tutorial->GetPlayer(), nullptr);
    EXPECT_FALSE(tutorial->IsFinished() && tutorial->GetCurrentStep());
    Windows().Show("mode_select", false);  // "open.mode_select" opens the first step for a player
    Frames();
    Windows().Hide("mode_select", false);
    Frames();
    for (const char* trigger : {"open.mode_select", "click.mode_select.2", "open.packs", "level.click"})
        game->GetTutorialObject().OnTrigger(trigger);
    for (int32_t event = 0; event <= 5; ++event) gcGameGlobals::GetEventDispatcher()->Post(event, false);
    Frames();
    EXPECT_EQ(game->GetGameplay()->GetCardSkin().GetTexture(), DefaultTexture());
    EXPECT_EQ(tutorial->GetCurrentStep(), nullptr);

    // The title asks a name for Play now; a player is current again through button 8.
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_SELECT);
    EXPECT_EQ(CurrentName(), u"Bob");
    EXPECT_EQ(greeting.GetPlayerName(), u"Bob");
    EXPECT_EQ(tutorial->GetPlayer(), gcGameGlobals::GetCurrentPlayer());
    EXPECT_FLOAT_EQ(bank->FindGroup("sounds")->GetVolume(), 0.5f);
    EXPECT_EQ(ReadSaved().current, "Bob");
}

TEST_F(PlayersScreen, AFullListDisablesNewAndLongerListsShowTheirFirstRows) {
    StartWith(PlayersFile({{"P1"}, {"P2"}, {"P3"}, {"P4"}, {"P5"}, {"P6"}, {"P7"}, {"P8"}}, "P8"));
    OpenPlayers();
    const uint32_t rows = Screen().GetList()->GetMaxRows();
    ASSERT_EQ(rows, 7u);
    EXPECT_EQ(Rows().size(), rows);
    EXPECT_EQ(Rows().back(), u"P7");
    EXPECT_EQ(Selected(), u"<none>");  // the current one is not listed
    EXPECT_FALSE(Enabled(Screen().GetDeleteButton()));
    EXPECT_FALSE(Enabled(Screen().GetNewButton()));
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_NEW);
    EXPECT_FALSE(Visible("player_enter_name"));

    // Without a selection Delete stays off; a listed player chosen, the list offers it.
    ClickRow(u"P1");
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_DELETE);
    EXPECT_FALSE(Visible("player_confirm_delete"));
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_SELECT);
    ASSERT_EQ(CurrentName(), u"P1");
    OpenPlayers();
    EXPECT_EQ(Selected(), u"P1");
    EXPECT_TRUE(Enabled(Screen().GetDeleteButton()));

    // One fewer: the eighth comes into the list, which is full again; then one row is free.
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_DELETE);
    ClickControl("player_confirm_delete", VCWindow_Confirm::ID_YES);
    EXPECT_EQ(Rows().size(), 7u);
    EXPECT_EQ(Rows().back(), u"P8");
    EXPECT_EQ(Selected(), u"P2");
    EXPECT_FALSE(Enabled(Screen().GetNewButton()));
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_DELETE);
    ClickControl("player_confirm_delete", VCWindow_Confirm::ID_YES);
    EXPECT_EQ(Rows().size(), 6u);
    EXPECT_TRUE(Enabled(Screen().GetNewButton()));
    CreateByInput("Zed");
    EXPECT_EQ(Rows().size(), 7u);
    EXPECT_FALSE(Enabled(Screen().GetNewButton()));
    EXPECT_TRUE(Holds(ReadSaved(), "Zed"));
}

// Names typed into the players screen's name entry: what the box keeps, whether OK can be
// pressed, and what "players.xml" then holds, byte for byte.
TEST_F(PlayersScreen, NameRules) {
    const struct {
        const char* what;
        const char* typed;
        const char* kept;  // the box's text and, when accepted, the saved name
        bool accepted;
    } cases[] = {
        {"empty", "", "", false},
        {"taken", "Bob", "Bob", false},
        {"case only", "bob", "bob", true},
        {"21st character", "abcdefghijklmnopqrstu", "abcdefghijklmnopqrst", true},
        // Wide letters stop sooner: the box takes no more than its width holds.
        {"20 wide Latin letters", "WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWW", true},
        {"20 wide Cyrillic letters", "ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ", "ЩЩЩЩЩЩЩЩЩЩЩЩЩЩ", true},
        {"blank alone", " ", "", false},
        {"blank inside", "Ann Lee", "AnnLee", true},
        {"slash", "a/c", "ac", true},
        {"full stop", "J.R", "JR", true},
        {"Cyrillic", "Оля", "Оля", true},
        {"accented", "José Zoë", "JoséZoë", true},
        {"apostrophe", "O'Neil", "O'Neil", true},
        {"letter the fonts lack", "Łucja", "Łucja", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(PlayersFile({{"Bob"}}, "Bob"));
        OpenPlayers();
        ClickControl("player_list", SG_WINDOW_PLAYERS::ID_NEW);
        ASSERT_TRUE(Visible("player_enter_name"));
        Type(c.typed);
        EXPECT_EQ(Utf16ToUtf8(Entry().GetText()), c.kept);
        EXPECT_EQ(EntryOkEnabled(), c.accepted);
        EXPECT_EQ(NameWarningShown(), std::string(c.what) == "taken");
        ClickControl("player_enter_name", VCWindow_Editbox::ID_OK);
        EXPECT_EQ(Visible("player_enter_name"), !c.accepted);
        if (!c.accepted) ClickControl("player_enter_name", VCWindow_Editbox::ID_CANCEL);
        EXPECT_FALSE(Visible("player_enter_name"));
        const Saved saved = ReadSaved();
        if (c.accepted) {
            EXPECT_EQ(saved.names, (std::vector<std::string>{"Bob", c.kept}));
            EXPECT_EQ(Rows().back(), Utf8ToUtf16(c.kept));
        } else {
            EXPECT_EQ(gcGameGlobals::GetPlayerManager()->GetCount(), 1);
        }
        Stop();
    }
}

// A Russian name as SDL delivers it: through the Russian layout's keys, through keys SDL cannot
// place, and committed at once by an input method that sends no key events.
TEST_F(PlayersScreen, RussianNameThroughALayoutAndAnInputMethod) {
    using Q = VCQueuedEventSource;
    const char* const name = "\xD0\x9E\xD0\xBB\xD1\x8F";  // Оля
    const struct {
        const char* what;
        std::vector<std::vector<SDL_Event>> frames;
    } cases[] = {
        {"Russian layout",
         {{Q::KeyDown(0x43E, KMOD_LSHIFT, false, SDL_SCANCODE_J), Q::Text("\xD0\x9E")},
          {Q::KeyUp(0x43E, KMOD_LSHIFT, SDL_SCANCODE_J)},
          {Q::KeyDown(0x43B, 0, false, SDL_SCANCODE_K), Q::Text("\xD0\xBB")},
          {Q::KeyUp(0x43B, 0, SDL_SCANCODE_K)},
          {Q::KeyDown(0x44F, 0, false, SDL_SCANCODE_Z), Q::Text("\xD1\x8F")},
          {Q::KeyUp(0x44F, 0, SDL_SCANCODE_Z)}}},
        {"keys without a position",
         {{Q::KeyDown(0x43E, KMOD_LSHIFT, false), Q::Text("\xD0\x9E")},
          {Q::KeyUp(0x43E, KMOD_LSHIFT)},
          {Q::KeyDown(0x43B, 0, false), Q::Text("\xD0\xBB")},
          {Q::KeyDown(0x44F, 0, false), Q::Text("\xD1\x8F")}}},
        {"input method", {{Q::Editing("\xD0\x9E")}, {Q::Editing("\xD0\x9E\xD0\xBB")}, {Q::Text(name)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(PlayersFile({{"Bob"}}, "Bob"));
        OpenPlayers();
        ClickControl("player_list", SG_WINDOW_PLAYERS::ID_NEW);
        ASSERT_TRUE(Visible("player_enter_name"));
        for (const std::vector<SDL_Event>& frame : c.frames) {
            gametest::PumpEvents(input, frame);
            Frames(1);
        }
        EXPECT_EQ(Utf16ToUtf8(Entry().GetText()), name);
        ClickControl("player_enter_name", VCWindow_Editbox::ID_OK);
        EXPECT_EQ(ReadSaved().names, (std::vector<std::string>{"Bob", name}));
        Stop();
    }
}

// A taken name typed, then changed to a free one: the warning goes and OK comes back.
TEST_F(PlayersScreen, TheWarningFollowsTheTypedName) {
    StartWith(PlayersFile({{"Bob"}}, "Bob"));
    OpenPlayers();
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_NEW);
    Type("Bob");
    EXPECT_TRUE(NameWarningShown());
    EXPECT_FALSE(EntryOkEnabled());
    Type("s");
    EXPECT_FALSE(NameWarningShown());
    EXPECT_TRUE(EntryOkEnabled());
    PressKey(SDLK_BACKSPACE);
    EXPECT_EQ(Entry().GetText(), u"Bob");
    EXPECT_TRUE(NameWarningShown());
    EXPECT_FALSE(EntryOkEnabled());
}

// ---------------------------------------------------------------- pictures

// The tests that draw the screen.
using PlayersScreenPixelTest = PlayersScreen;

TEST_F(PlayersScreenPixelTest, ListAndDeleteConfirmationAsDrawn) {
    StartWith(PlayersFile({{"Ann"}, {"Bob"}, {"Оля"}, {"P4"}, {"P5"}, {"P6"}, {"Wilhelmina"}}, "Bob"));
    OpenPlayers();
    Frames();
    DrawScreen();
    SaveScreen("player_list.png");
    VNT::VC_GUI_LISTBOX* list = Screen().GetList();
    const VS_POINTi centre = ScreenOf(list);
    const int32_t top = centre.y - int32_t(list->GetHeight() / 2.0f);
    const int32_t rowHeight = list->GetRowHeight();
    // The list's light background, the gold selection on Bob's row (its right end, past the text),
    // the dark navy panel around them.
    const screenstest::Pixel background = At(centre.x + 150, top + 6 * rowHeight + rowHeight / 2);
    const screenstest::Pixel selection = At(centre.x + 150, top + rowHeight + rowHeight / 2);
    const screenstest::Pixel panel = At(240, 200);
    EXPECT_GT(background.Brightness(), 200) << background.r << "," << background.g << "," << background.b;
    EXPECT_LT(background.Saturation(), 60);
    EXPECT_GT(selection.Saturation(), 80) << selection.r << "," << selection.g << "," << selection.b;
    EXPECT_GT(selection.r, selection.b);
    EXPECT_LT(panel.Brightness(), 90);
    // Names in dark ink on the rows.
    int ink = 0;
    for (int x = centre.x - 170; x < centre.x; ++x)
        for (int y = top; y < top + rowHeight; ++y) ink += At(x, y).Brightness() < 100 ? 1 : 0;
    EXPECT_GT(ink, 20);
    // Full: New is drawn disabled, Delete enabled.
    const VS_POINTi newAt = ScreenOf(Screen().GetNewButton()), deleteAt = ScreenOf(Screen().GetDeleteButton());
    const screenstest::Pixel newButton = At(newAt.x - 60, newAt.y);
    const screenstest::Pixel deleteButton = At(deleteAt.x - 60, deleteAt.y);
    EXPECT_FALSE(Enabled(Screen().GetNewButton()));
    EXPECT_LT(newButton.Saturation() + 30, deleteButton.Saturation())
        << newButton.r << "," << newButton.g << "," << newButton.b << " vs " << deleteButton.r << "," << deleteButton.g
        << "," << deleteButton.b;

    ClickRow(u"Wilhelmina");
    ClickControl("player_list", SG_WINDOW_PLAYERS::ID_DELETE);
    Frames();
    DrawScreen();
    SaveScreen("player_confirm_delete.png");
    auto& confirm = dynamic_cast<SG_WINDOW_CONFIRM_EX&>(*Windows().FindLoaded("player_confirm_delete"));
    const VS_POINTi message = ScreenOf(confirm.GetMessageLabel());
    EXPECT_GT(BrightPixels(message.x - 150, message.y - 40, message.x + 150, message.y + 40, 180), 150);
    const screenstest::Pixel popup = At(message.x - 230, message.y);
    EXPECT_LT(popup.Brightness(), 90) << popup.r << "," << popup.g << "," << popup.b;
}

}  // namespace
