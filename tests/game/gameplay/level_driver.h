/*
 * LevelDriver is a gtest fixture. Start builds the data tree and the globals, then creates a
 * gcGameplay. The play helpers (Load, Click, Command, ClickFinish) drive that controller, Frame
 * and Settle advance it, and the reading helpers look into its board, counters and level values.
 * The score and finish window classes reach the running controller through gWindowLog, which Start
 * sets and Stop clears, so they can send it block, unblock and finish commands as they show and
 * hide. Start must run before any other helper. Stop, called by the destructor, puts back the
 * previous repository and zeroes the frame delta.
 */
#pragma once
// Plays levels through the gameplay controller headless: a scratch data tree with the fixture
// settings, strings and levels, the game's globals started on it with one player, stand-in result
// and pause windows on the game's window manager, a pointer test for cards, an injected frame
// delta and calendar seconds, and frames run until every flight has landed.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/LocalizationTable.h"
#include "core/ResourceRepository.h"
#include "game/game_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "gui/windows/WindowRegistry.h"
#include "model/AddDeck.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/GameEvents.h"
#include "model/ModelViews.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"
#include "screens/FinishPanel.h"
#include "screens/LevelScoreWindow.h"

namespace playtest {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Calendar seconds that the bonus picker reads through TestSeconds. It is a global so that the
// plain function pointer given to SetSecondsFunction needs no capture, and a test changes the
// clock by assigning it.
inline int64_t gSeconds = 1000;
inline int64_t TestSeconds() { return gSeconds; }

// Cards take the pointer inside their face rectangle; hint swings are counted.
class TestCardView : public VICardView {
public:
    // Half extents of the hit rectangle centred on the card's position, which makes the rectangle
    // 80 by 110. Because the test uses <=, a pointer exactly 40 across from the centre still hits.
    static constexpr int kHalfWidth = 40;
    static constexpr int kHalfHeight = 55;
    explicit TestCardView(gcCard& card) : m_card(card) {}
    bool HitTest() const override {
        // With no AppInput there is no pointer position, so no card is hit.
        if (!AppInput) return false;
        const VS_POINTi& m = AppInput->GetMousePosition();
        const auto& p = m_card.GetTransform().position;
        return std::fabs(m.x - p.x) <= kHalfWidth && std::fabs(m.y - p.y) <= kHalfHeight;
    }
    // Counts each hint swing so tests can read the total through Swings; the swing's arguments are
    // ignored.
    void StartHintSwing(float, float, float) override { ++swings; }
    int swings = 0;

private:
    gcCard& m_card;
};

class TestViews : public VIViewFactory {
public:
    // Each card gets a TestCardView bound to it. Start installs this factory only when the
    // gameplay is not windowed.
    std::unique_ptr<VICardView> CreateCardView(gcCard& card) override { return std::make_unique<TestCardView>(card); }
};

// Returns 0 when the card's view is missing or is not a TestCardView.
inline int Swings(const gcCard* card) {
    auto* view = dynamic_cast<TestCardView*>(card->GetView());
    return view ? view->swings : 0;
}

// Record shared by the fixture and the window classes. entries holds one string per shown popup
// ("word K N", "bonus ..." or "finish"), and gameplay is where their commands are sent.
struct WindowLog {
    Strings entries;
    gcGameplay* gameplay = nullptr;
    void Command(const char* text) {
        // Commands are dropped while no controller is attached.
        if (gameplay) gameplay->HandleCommand(text);
    }
};

// Points at the running fixture's log between Start and Stop. The windows are made by registered
// factories that take no arguments, so this global is how they find the log.
inline WindowLog* gWindowLog = nullptr;

// The score popup as the game's window behaves: blocks the level's input while visible and hides
// itself when its show has ended.
class StandInScore : public SG_WINDOW_LEVEL_SCORE {
public:
    // Logs the word kind and number, or the bonus text with each UTF-16 unit copied into a char,
    // then blocks level input. With no log attached, the show has no side effects.
    void OnShowBegin() override {
        if (!gWindowLog) return;
        gWindowLog->entries.push_back(
            IsShowingWord() ? "word " + std::to_string(GetWordKind()) + " " + std::to_string(GetWordNumber())
                            : "bonus " + std::string(GetBonusText().begin(), GetBonusText().end()));
        gWindowLog->Command("level_block_input");
    }
    // Hides as soon as the show ends, so each popup lasts its show time plus its hide time (0.25 s
    // each, as Start registers them).
    void OnShown() override { Hide(false); }
    void OnHidden() override {
        // Unblocking on hide pairs with the block sent in OnShowBegin.
        if (gWindowLog) gWindowLog->Command("level_unblock_input");
    }
};

// The finish panel's buttons: 1 next level, 2 restart, 3 levels.
class StandInFinish : public SG_FINISH_PANEL {
public:
    void OnShowBegin() override {
        if (!gWindowLog) return;
        gWindowLog->entries.push_back("finish");
        gWindowLog->Command("level_block_input");
    }
    // Only records the button and starts hiding; the matching command is sent from OnHidden once
    // the hide has finished.
    void OnControlClick(int32_t id) override {
        lastButton = id;
        Hide(false);
    }
    void OnHidden() override {
        if (!gWindowLog) return;
        gWindowLog->Command("level_unblock_input");
        // Input is unblocked before the button's command is sent. Any id other than 1, 2 or 3
        // sends nothing further.
        if (lastButton == 1) gWindowLog->Command("level_next_level");
        if (lastButton == 2) gWindowLog->Command("level_restart");
        if (lastButton == 3) {
            gWindowLog->Command("level_resume");
            gWindowLog->Command("level_close_levels");
        }
        // Cleared so that a later hide without a click sends no button command again.
        lastButton = 0;
    }
    int32_t lastButton = 0;
};

// Factories given to RegisterWindowType, one for each registered type name.
inline VCWindow* NewStandInScore() { return new StandInScore(); }
inline VCWindow* NewStandInFinish() { return new StandInFinish(); }
inline VCWindow* NewStandInSimple() { return new VCWindow_Simple(); }

// Three editions that differ only in their chain and bowling flags. Start replaces each %COMMON%
// marker with kEditionCommon before writing the file.
inline const char* kEditions = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>standard</key><dict>%COMMON%<key>chain</key><false/><key>bowling</key><false/></dict>
<key>chain</key><dict>%COMMON%<key>chain</key><true/><key>bowling</key><false/></dict>
<key>bowling</key><dict>%COMMON%<key>chain</key><false/><key>bowling</key><true/></dict>
</dict></plist>
)";

// Keys shared by every edition, including the names of the settings and windows files that Start
// writes into the scratch root as settings.xml and gameplay_windows.xml.
inline const char* kEditionCommon =
    "<key>company</key><string>Tarnwel</string><key>product</key><string>GameplayTest</string>"
    "<key>gameplay_settings</key><string>settings.xml</string>"
    "<key>gameplay_windows</key><string>gameplay_windows.xml</string>"
    "<key>default_player</key><true/><key>free</key><false/>";

// Localization table in the worksheet layout that LoadXml reads: one row per key, with the key in
// the first cell and its text in the second.
inline const char* kStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<Workbook><Worksheet><Table>
<Row><Cell><Data>game_txt_level_number</Data></Cell><Cell><Data>Level %d</Data></Cell></Row>
<Row><Cell><Data>bonus_txt_money</Data></Cell><Cell><Data>+%d coins</Data></Cell></Row>
<Row><Cell><Data>bonus_txt_joker</Data></Cell><Cell><Data>+%d joker</Data></Cell></Row>
<Row><Cell><Data>bonus_txt_money_more</Data></Cell><Cell><Data>+%d more</Data></Cell></Row>
</Table></Worksheet></Workbook>
)";

// One game with one player and one gameplay controller on a scratch data tree.
class LevelDriver : public ::testing::Test {
protected:
    // Stop does nothing unless Start reached the point where it sets started.
    ~LevelDriver() override { Stop(); }

    // edition: "standard" (pairs), "chain" or "bowling"; settings: a fixture settings file.
    void Start(const std::string& edition, const std::string& settings = "controller_settings.xml",
               const std::string& strings = kStrings, bool withPlayer = true) {
        // All files are written before any global starts, because gcGameGlobals::Init reads
        // game.plist and the editions file through the repository mounted below.
        const fs::path root = scratch.Path();
        std::string editions = kEditions;
        // Each pass finds the first remaining marker, so every marker gets replaced; 8 is the
        // length of "%COMMON%".
        for (size_t at; (at = editions.find("%COMMON%")) != std::string::npos;) editions.replace(at, 8, kEditionCommon);
        gametest::WriteText(root / "data/share/main/other/editions.plist", editions);
        // Writes the chosen edition with an empty language and an empty player hash.
        gametest::WriteText(root / "game.plist",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                            "<key>edition</key><string>" +
                                edition +
                                "</string><key>lang</key><string></string>"
                                "<key>fullscreen</key><false/><key>player_hash</key><string></string></dict></plist>");
        gametest::WriteText(root / "gameplay_windows.xml", "<windows/>");
        fs::copy_file(fs::path(SOLITAIRE_SOURCE_DIR) / "Resources/data/share/main/other/ears.xml",
                      root / "data/share/main/other/ears.xml", fs::copy_options::overwrite_existing);
        const fs::path fixtures = fs::path(SOLITAIRE_TEST_FIXTURES) / "gameplay";
        fs::copy_file(fixtures / settings, root / "settings.xml", fs::copy_options::overwrite_existing);
        // Copies every fixture file whose name starts with play_ (rfind at position 0 is a
        // starts-with test), keeping its name so tests load it as play_....xml.
        for (const auto& entry : fs::directory_iterator(fixtures))
            if (entry.path().filename().string().rfind("play_", 0) == 0)
                fs::copy_file(entry.path(), root / entry.path().filename(), fs::copy_options::overwrite_existing);
        // The shipped levels as "ship_level_NN.xml".
        for (const auto& entry : fs::directory_iterator(fs::path(SOLITAIRE_SOURCE_DIR) / "Resources/Pack01"))
            if (entry.path().filename().string().rfind("level_", 0) == 0)
                fs::copy_file(entry.path(), root / ("ship_" + entry.path().filename().string()),
                              fs::copy_options::overwrite_existing);

        // A drawing device supplied by the test takes the place of the fake. Otherwise gpu keeps a
        // raw pointer to the fake after the fake is moved into device.
        if (drawingDevice) {
            ASSERT_EQ(device.Init(std::move(drawingDevice), 0.1f, 0.0f), 1);
        } else {
            auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
            gpu = fake.get();
            ASSERT_EQ(device.Init(std::move(fake), 0.1f, 0.0f), 1);
        }
        repository.SetTextureFactory(device.GetTextureFactory());
        repository.SetDataFolder(root.string() + "/");
        repository.MountMain();
        repository.MountPackage("data/share/main/other");
        // Keeps the previous global repository so that Stop can put it back.
        previousRepository = AppRepository;
        AppRepository = &repository;
        ASSERT_TRUE(gcGameGlobals::Init("game.plist"));
        started = true;
        // Levels load as the first level of a pack.
        gcGameGlobals::GetPackManager()->SetCurrentLevelIndex(0);

        // The table is parsed from the strings argument, so a test can pass its own texts; a
        // malformed table stops Start here.
        pugi::xml_document table;
        ASSERT_TRUE(table.load_string(strings.c_str()));
        gcGameGlobals::GetLocalization()->LoadXml(&table);

        // Types are registered before AddWindow builds windows from XML, since each window is
        // created by its _type. Score and finish take 0.25 s to show and 0.25 s to hide; the other
        // windows get no timing attributes.
        RegisterWindowType("TEST_GAMEPLAY_SCORE", &NewStandInScore);
        RegisterWindowType("TEST_GAMEPLAY_FINISH", &NewStandInFinish);
        RegisterWindowType("TEST_GAMEPLAY_SIMPLE", &NewStandInSimple);
        AddWindow("TEST_GAMEPLAY_SCORE", "gameplay_score", "_timeShow=\"0.25\" _timeHide=\"0.25\"");
        AddWindow("TEST_GAMEPLAY_FINISH", "gameplay_finish", "_timeShow=\"0.25\" _timeHide=\"0.25\"");
        AddWindow("TEST_GAMEPLAY_SIMPLE", "gameplay_pause", "");
        AddWindow("TEST_GAMEPLAY_SIMPLE", "levels", "");
        AddWindow("TEST_GAMEPLAY_SIMPLE", "shop", "");

        gcGame* game = gcGameGlobals::GetGame();
        // Without a player, the current player is cleared and Counter reads 0.
        if (withPlayer) {
            player = game->CreatePlayer(u"tester");
            ASSERT_NE(player, nullptr);
            game->SetCurrentPlayer(player);
            player->SetPassedTutorial(true);
            // The game's counters closure: every change fires event 18.
            player->SetCounterListener(game, [](void* g, const char* name, const VNT::gPlist* counters) {
                static_cast<gcGame*>(g)->FireCounterChanged(name, counters);
            });
        } else {
            game->SetCurrentPlayer(nullptr);
        }

        // The delta is zero when the controller is built and after every frame, so time passes
        // only inside Frame and Settle.
        FrameDeltaSeconds = 0.0f;
        gameplay = std::make_unique<gcGameplay>(windowed);
        // Only a non-windowed gameplay gets the test views; a windowed one keeps the views it
        // builds for itself.
        if (!windowed) gameplay->GetContext().views = &views;
        // Bonus picking reads gSeconds, so a test fixes the clock by setting that global.
        gameplay->GetBonuses().picker.SetSecondsFunction(&TestSeconds);
        log.gameplay = gameplay.get();
        gWindowLog = &log;
    }

    void Stop() {
        if (!started) return;
        // The log is detached first so that windows hidden during teardown send no commands to a
        // controller that is being destroyed.
        gWindowLog = nullptr;
        gameplay.reset();
        // The controller is destroyed before the globals it was built on.
        gcGameGlobals::Shutdown();
        AppRepository = previousRepository;
        FrameDeltaSeconds = 0.0f;
        started = false;
    }

    // Builds a one-element XML description and has the window manager create a window from it
    // under the given name. The attributes are pasted in as written, so they must already be valid
    // XML attributes.
    void AddWindow(const std::string& type, const std::string& name, const std::string& attributes) {
        pugi::xml_document doc;
        const std::string xml = "<w _type=\"" + type + "\" _name=\"" + name + "\" " + attributes + "/>";
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        ASSERT_NE(Windows()->CreateWindowFromXml(doc, name), nullptr);
    }

    // ---- playing ----
    // As the game starts a level: the windows hidden, then the level loaded.
    bool Load(const std::string& level) {
        // Every window is hidden and settled before loading, so no popup from the previous level
        // is still showing when the new level loads.
        Windows()->HideAll(true);
        Settle();
        const bool loaded = gameplay->LoadLevel(level);
        Settle();
        return loaded;
    }
    // One frame as the game runs it: gameplay, windows, queued events, then landed flights.
    void Frame(float dt = 1.0f / 60.0f) {
        // The delta is set only around the gameplay and window updates, so commands sent between
        // frames see no elapsed time.
        FrameDeltaSeconds = dt;
        gameplay->Update();
        Windows()->Update();
        Dispatcher().FlushQueue();
        gameplay->GetContext().Settle();
        FrameDeltaSeconds = 0.0f;
    }
    // Frames (no time for the multiplier) until the board and the popups rest.
    void Settle(int frames = 40) {
        // Only the windows see the 0.125 s step: gameplay is not updated, and the delta is zeroed
        // before queued events and landed flights run. Forty frames make 5 s, enough for ten
        // popups of 0.25 s show plus 0.25 s hide in a row.
        for (int i = 0; i < frames; ++i) {
            FrameDeltaSeconds = 0.125f;
            Windows()->Update();
            FrameDeltaSeconds = 0.0f;
            Dispatcher().FlushQueue();
            gameplay->GetContext().Settle();
        }
    }
    void Command(const std::string& text) {
        gameplay->HandleCommand(text);
        Settle();
    }
    // A press and release of key 1 over the card's place; settle: then frames until all rests.
    void Click(const gcCard* card, bool settle = true) {
        // The press lands on the card's position, truncated toward zero to whole pixels.
        ASSERT_NE(card, nullptr);
        PressAt(VS_POINTi{static_cast<int32_t>(card->GetTransform().position.x),
                          static_cast<int32_t>(card->GetTransform().position.y)});
        if (settle) Settle();
    }
    // The pointer moved to the point, then a press and release of key 1 there.
    void PressAt(VS_POINTi at) {
        // The position is stored in input before the move is reported, and key 1 is walked through
        // pressed, released and up around the down and up calls.
        input.mousePosition = at;
        gameplay->OnPointerMove();
        input.keyStates[1] = VCInput::kPressed;
        gameplay->OnPointerDown(1);
        input.keyStates[1] = VCInput::kReleased;
        gameplay->OnPointerUp(1);
        input.keyStates[1] = VCInput::kUp;
    }
    void ClickId(int32_t id) { Click(Card(id)); }
    // A press on the board away from every card.
    void ClickEmpty() {
        input.mousePosition = VS_POINTi{1010, 20};
        gameplay->OnPointerMove();
        gameplay->OnPointerDown(1);
        gameplay->OnPointerUp(1);
        Settle();
    }
    void ClickFinish(int32_t button) {
        // Finds the loaded finish panel and calls its click handler directly. The command for the
        // button follows during Settle, once the panel has hidden.
        auto* panel = dynamic_cast<StandInFinish*>(Windows()->FindLoaded("gameplay_finish"));
        ASSERT_NE(panel, nullptr);
        panel->OnControlClick(button);
        Settle();
    }

    // ---- reading ----
    gcBoard& Board() { return gameplay->GetBoard(); }
    gcDeck& Deck() { return Board().GetDeck(); }
    gcCard* Card(int32_t id) { return Deck().FindCard(id); }
    // Returns 0 when Start ran without a player.
    int32_t Counter(const char* name) { return player ? player->GetCounters().GetInt(name) : 0; }
    void SetCounter(const char* name, int32_t n) { player->SetCounter(name, n); }
    int32_t Value(const char* key) { return gameplay->GetLevelValues().GetInt(key); }
    std::string Text(const char* key) { return gameplay->GetLevelValues().GetString(key); }
    VCWindowManager* Windows() { return gcGameGlobals::GetWindowManager(); }
    VCEventDispatcher& Dispatcher() { return *gcGameGlobals::GetEventDispatcher(); }
    // Counts the log entries equal to the given text, for example how many times "finish" was
    // shown.
    int Count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : log.entries) n += e == entry ? 1 : 0;
        return n;
    }

    gametest::ScratchFolder scratch;
    VCRenderDevice device;
    // Stays null when drawingDevice was supplied.
    VNT::VCFakeGpuDevice* gpu = nullptr;
    // Set before Start: the device drawn on in place of the recording fake (gpu stays null).
    std::unique_ptr<VNT::VIGpuDevice> drawingDevice;
    // Set before Start: the gameplay as the game builds it (card skin, views, animated flights).
    bool windowed = false;
    VCResourceRepository repository;
    VCResourceRepository* previousRepository = nullptr;
    VCInput input;
    TestViews views;
    WindowLog log;
    // Created by the game in Start; stays null when Start runs without a player.
    gPlayer_Solitaire* player = nullptr;
    std::unique_ptr<gcGameplay> gameplay;
    bool started = false;
};

}  // namespace playtest
