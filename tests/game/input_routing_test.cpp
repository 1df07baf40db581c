// The game's input routing on the shipped game with a dealt level: a press, release and move go to
// the tutorial's step first, then to the windows (a modal one ends the search), and only then to the
// board, whose clicks are seen as the board-click and card-selected events.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/Tutorial.h"
#include "board_events.h"
#include "core/EventDispatcher.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "gameplay/Gameplay.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowManager.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/GameEvents.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"
#include "shipped_game_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Which overlay, if any, is put up before the pointer acts: a tutorial step's panel, a modal
// window, or a window that is not modal.
enum class Overlay { None, Tutorial, Modal, Plain };

// One row of the routing table; the two Strings fields are the exact sequences that the board
// listener and the window's button must record.
struct RoutingCase {
    const char* name;
    Overlay overlay;
    bool overlayOnCard;  // the overlay's control lies over the card; else far from it
    bool pointOnCard;    // the pointer is on the free card; else on the empty table
    bool hovered;        // the move reached the board
    Strings board;       // what the board reported for the press
    Strings windowClicks;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

class InputRoutingTest : public gametest::ShippedGameFixture, public ::testing::WithParamInterface<RoutingCase> {
protected:
    void SetUp() override {
        ShippedGameFixture::SetUp();
        ASSERT_EQ(device.Init(std::make_unique<VNT::VCFakeGpuDevice>(), 0.1f, 0.0f), 1);
        // The fake device is installed as AppRenderDevice before Start, and the old pointer is
        // kept so TearDown can put it back.
        previousDevice = AppRenderDevice;
        AppRenderDevice = &device;
        Start();
        gcGameGlobals::GetCurrentPlayer()->SetPassedTutorial(true);
        ASSERT_TRUE(game->StartLevel(0, "pack_01"));
        // Lets the deal settle for 120 frames of 0.05 s, which is six seconds of game time, before
        // a card is picked.
        Frames();
        // Takes the first card on the board that is free and not removed; its position, cut to
        // integers, is where the pointer goes to hit it.
        for (gcCard* c : game->GetGameplay()->GetBoard().BoardList())
            if (!card && c->IsFree() && !c->State().removed) card = c;
        ASSERT_NE(card, nullptr);
        cardAt = VS_POINTi{static_cast<int32_t>(card->GetTransform().position.x),
                           static_cast<int32_t>(card->GetTransform().position.y)};
        // The listener is added only after the deal, so events.seen holds just what the press in
        // the test produces.
        gcGameGlobals::GetEventDispatcher()->AddListener(&events);
    }
    void TearDown() override {
        // The listener is removed before Stop so the dispatcher never keeps a pointer into a
        // fixture that is gone.
        gcGameGlobals::GetEventDispatcher()->RemoveListener(&events);
        Stop();
        AppRenderDevice = previousDevice;
    }

    // Each frame sets the shared delta, updates the game and settles the gameplay context; the
    // delta goes back to zero afterwards so no later update moves time on.
    void Frames(int count = 120) {
        for (int i = 0; i < count; ++i) {
            FrameDeltaSeconds = 0.05f;
            game->Update();
            game->GetGameplay()->GetContext().Settle();
        }
        FrameDeltaSeconds = 0.0f;
    }

    // A step whose panel lies at the point; step 0 locks nothing on the board.
    void ShowTutorialStep(VS_POINTi at) {
        // The panel's POSITION is the given point, so when overlayAt is the card the panel covers
        // it; the step names nothing to lock, so anything outside the panel is left to the board.
        const std::string xml =
            "<t><s open=\"o\" compleat=\"c\"><GUI><PANEL ID=\"1\" TEXTURE=\"data/share/image/gui "
            "popup_small.png\"><POSITION>" +
            std::to_string(at.x) + " " + std::to_string(at.y) + "</POSITION></PANEL></GUI></s></t>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        VCTutorial& tutorial = *gcGameGlobals::GetTutorial();
        // Clears earlier steps, loads this one, restores the step GUIs and starts step 0; the
        // assert checks that it became current.
        tutorial.Clear();
        tutorial.Load(doc.document_element(), nullptr);
        tutorial.RestoreStepGuis();
        tutorial.StartStep(0);
        ASSERT_NE(tutorial.GetCurrentStep(), nullptr);
    }

    // A window with one button at the point, shown at once.
    void ShowWindow(bool modal, VS_POINTi at) {
        // No opening or closing animation, so two frames are enough to show the window; only
        // _modal differs between the Modal and Plain cases.
        const std::string xml =
            std::string(
                "<window _type=\"G_WINDOW_SIMPLE\" _name=\"routing\" _typePos=\"POS_IN_PIX\" _position=\"0 0\" "
                "_typeOpen=\"SH_NONE\" _typeClose=\"SH_NONE\" _layer=\"5\" _modal=\"") +
            (modal ? "true" : "false") +
            "\"><GUI><BUTTON5 ID=\"1\" TEXTURE=\"data/share/image/gui button_close.png\"><POSITION>" +
            std::to_string(at.x) + " " + std::to_string(at.y) + "</POSITION></BUTTON5></GUI></window>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        VCWindowManager& windows = *gcGameGlobals::GetWindowManager();
        VCWindow* window = windows.CreateWindowFromXml(doc, "routing");
        ASSERT_NE(window, nullptr);
        windows.Activate("routing");
        ASSERT_NE(windows.Show("routing", true), nullptr);
        // The listener records "click " plus the control id in windowClicks, so a click on button
        // 1 reads "click 1".
        window->SetClickListener(GUI_EVENT_CLICK, &windowClicks, [](void* user, int32_t id) {
            static_cast<Strings*>(user)->push_back("click " + std::to_string(id));
        });
        Frames(2);
    }

    // The pointer moves there, then key 1 goes down and up, all through the game.
    void MovePressRelease(VS_POINTi at) {
        // The move comes first, so hover is settled before the press; both the down and the up
        // handler are expected to return 1 whichever layer takes them.
        input.mousePosition = at;
        game->OnPointerMove();
        // keyStates steps through pressed, released and up around the two calls, so a handler that
        // reads the key state sees the phase it is called in.
        input.keyStates[1] = VCInput::kPressed;
        EXPECT_EQ(game->OnPointerDown(1), 1);
        input.keyStates[1] = VCInput::kReleased;
        EXPECT_EQ(game->OnPointerUp(1), 1);
        input.keyStates[1] = VCInput::kUp;
    }

    VCRenderDevice device;
    VCRenderDevice* previousDevice = nullptr;
    gcCard* card = nullptr;
    VS_POINTi cardAt{};
    gametest::BoardEvents events;
    Strings windowClicks;
};

TEST_P(InputRoutingTest, TutorialThenWindowsThenTheBoard) {
    const RoutingCase& c = GetParam();
    // A point on the empty table, and a point far from the card where an overlay that does not
    // cover the card is placed.
    const VS_POINTi empty{1000, 300};
    const VS_POINTi far{120, 120};
    const VS_POINTi overlayAt = c.overlayOnCard ? cardAt : far;
    switch (c.overlay) {
        case Overlay::None:
            break;
        case Overlay::Tutorial:
            ShowTutorialStep(overlayAt);
            break;
        case Overlay::Modal:
        case Overlay::Plain:
            ShowWindow(c.overlay == Overlay::Modal, overlayAt);
            break;
    }
    // Hover is reset so that the check below shows only what this move did.
    card->SetHover(false);
    MovePressRelease(c.pointOnCard ? cardAt : empty);
    // hovered tells whether the move reached the board, while board and windowClicks show which
    // layer took the press.
    EXPECT_EQ(card->State().hover, c.hovered);
    EXPECT_EQ(events.seen, c.board);
    EXPECT_EQ(windowClicks, c.windowClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputRoutingTest,
    ::testing::Values(RoutingCase{"none_card", Overlay::None, false, true, true, {"select"}, {}},
                      RoutingCase{"none_table", Overlay::None, false, false, false, {"board"}, {}},
                      RoutingCase{"tutorial_over_card", Overlay::Tutorial, true, true, false, {}, {}},
                      RoutingCase{"tutorial_elsewhere", Overlay::Tutorial, false, true, true, {"select"}, {}},
                      RoutingCase{"modal_anywhere", Overlay::Modal, false, true, false, {}, {}},
                      RoutingCase{"modal_table", Overlay::Modal, false, false, false, {}, {}},
                      RoutingCase{"plain_over_card", Overlay::Plain, true, true, false, {}, {"click 1"}},
                      RoutingCase{"plain_elsewhere", Overlay::Plain, false, true, true, {"select"}, {}},
                      RoutingCase{"plain_table", Overlay::Plain, false, false, false, {"board"}, {}}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.name); });

}  // namespace
