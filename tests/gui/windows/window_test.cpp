/*
 * Drives one window through show and hide animations, input gating, activation, stage handlers,
 * click routing, second ticks and child messages. The fixture loads a default window from XML and
 * gives every stage index its own StageLog on the shared log, so each window callback line
 * ("w:On…") is followed by its "stage N" line. Time moves only through Step. Four default frames
 * reach the 0.5 s timers, so one frame is 0.125 s. Positions are fractions of a 1024×768 screen:
 * 0.5 × 1024 = 512 and −0.5 × 768 = −384.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "gui/window_fixture.h"

namespace {

using namespace windowtest;
using Strings = std::vector<std::string>;

// A default window: centred, slides down in and down out over 0.5 s each.
class WindowTest : public ::testing::Test {
protected:
    // Each stage handler gets the index it was registered under, which lets the expected logs name
    // stages by number.
    WindowTest() {
        LoadFromText(window, R"(<window _name="w"/>)");
        for (int i = 0; i < VCWindow::STAGE_COUNT; ++i) {
            stages[i] = StageLog{&log, i};
            window.SetStageHandler(i, &stages[i], &LogStage);
        }
    }
    // FrameDeltaSeconds is a global, so it is reset here; otherwise a value left by one test would
    // change the timing of the next.
    ~WindowTest() override { FrameDeltaSeconds = 0.0f; }

    Strings log;
    LogWindow window{&log};
    // One handler object per stage. The window holds pointers into this array, so the array lives
    // as long as the window.
    StageLog stages[VCWindow::STAGE_COUNT];
};

TEST_F(WindowTest, SlideShowMovesFromAboveToRestAndTakesInputOnlyWhenDone) {
    EXPECT_FLOAT_EQ(LiveX(window), 512.0f);
    EXPECT_FLOAT_EQ(LiveY(window), -384.0f);  // open start: fractions (0.5, -0.5)

    window.Show(false);
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(window.IsAnimating());
    // While the show animates, the three input paths refuse: key down reports Refused, key up is
    // not taken, and pointer move returns null.
    EXPECT_EQ(window.OnKeyDown(1).kind, VS_KEY_RESULT::Kind::Refused);
    EXPECT_FALSE(window.OnKeyUp(1).Taken());
    EXPECT_EQ(window.OnPointerMove(), nullptr);

    Step(window, 2);
    // Two frames are half of the 0.5 s, yet the window has covered only a quarter of the 768-pixel
    // drop, so progress is not linear in time.
    EXPECT_FLOAT_EQ(LiveY(window), -384.0f + 768.0f * 0.25f);  // one quarter of the way
    EXPECT_TRUE(window.IsAnimating());

    Step(window, 2);  // 0.5 s: the finish timer fires
    EXPECT_FALSE(window.IsAnimating());
    // Once the animation ends, key down is no longer refused. No widget takes it, so the kind is
    // None.
    EXPECT_EQ(window.OnKeyDown(1).kind, VS_KEY_RESULT::Kind::None);

    Step(window, 2);
    EXPECT_FLOAT_EQ(LiveX(window), 512.0f);
    EXPECT_FLOAT_EQ(LiveY(window), 384.0f);
    // Stages 0, 1 and 2 belong to show begin, show started and shown, in that order.
    EXPECT_EQ(log, (Strings{"w:OnShowBegin", "stage 0", "w:OnShowStarted", "stage 1", "w:OnShown", "stage 2"}));
}

TEST_F(WindowTest, SlideHideLeavesDownwardsThenWaitsAtOpenStart) {
    window.Show(false);
    Step(window, 6);
    log.clear();

    // Hide returns 1 when it starts a hide and 0 when it refuses one (see ShowAndHideGuards).
    EXPECT_EQ(window.Hide(false), 1);
    EXPECT_TRUE(window.IsAnimating());
    Step(window, 2);
    // The hide heads for fraction 1.5, which is 1152. After half the time the window is again a
    // quarter of the way: 384 + 192.
    EXPECT_FLOAT_EQ(LiveY(window), 384.0f + 768.0f * 0.25f);  // towards fractions (0.5, 1.5)
    EXPECT_EQ(window.Update(), WINDOW_UPDATE_GO_ON);
    // The fourth frame reaches 0.5 s, and Update reports CLOSED from then on.
    EXPECT_EQ(window.Update(), WINDOW_UPDATE_CLOSED);  // 0.5 s: hidden

    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.IsShown());
    // The closed window is put back at the open start (−384), so the next show slides in from
    // above again.
    EXPECT_FLOAT_EQ(LiveY(window), -384.0f);  // ready for the next show
    EXPECT_EQ(window.Update(), WINDOW_UPDATE_CLOSED);
    EXPECT_EQ(log, (Strings{"w:OnHideBegin", "stage 3", "w:OnHideStarted", "stage 4", "w:OnHidden", "stage 5"}));
}

TEST_F(WindowTest, ShowAndHideGuards) {
    EXPECT_EQ(window.Hide(false), 0);  // not shown
    EXPECT_TRUE(log.empty());

    window.Show(false);
    Step(window, 4);
    window.Hide(false);
    // The log size is recorded so the check below proves that the refused hide and show added no
    // callbacks.
    const size_t entries = log.size();
    EXPECT_EQ(window.Hide(false), 0);  // a second hide while hiding is ignored
    window.Show(false);                // and so is a show while the hide runs
    EXPECT_EQ(log.size(), entries);

    Step(window, 4);
    EXPECT_TRUE(window.IsClosed());
    window.Show(false);  // after the hide it shows again
    EXPECT_TRUE(window.IsShown());
}

TEST_F(WindowTest, HideDuringShowRunsBothAndClosesAtHideEnd) {
    window.Show(false);
    Step(window, 1);
    window.Hide(false);
    Step(window, 3);  // the show's timer: shown, while the hide still runs
    // The show started at 0 s and the hide at 0.125 s. The show's timer fires at 0.5 s, so OnShown
    // comes after the hide's begin and started.
    EXPECT_EQ(window.Own(), (Strings{"OnShowBegin", "OnShowStarted", "OnHideBegin", "OnHideStarted", "OnShown"}));
    EXPECT_TRUE(window.IsShown());
    Step(window, 1);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(window.Own().back(), "OnHidden");
}

// The show's timer ends while the hide slides the window out: the window still takes no input
// (no second press of a button) and keeps its textures until the hide has ended.
TEST_F(WindowTest, WindowSlidingOutAfterItsShowEndedTakesNoInputAndKeepsItsTextures) {
    // Widget 3 is scripted to report a press on key down, a click on key up and an enter on
    // pointer move. Any accepted input would therefore show up as an event.
    auto* button = new ScriptedWidget(3);
    button->keyDownKind = GUI_EVENT_PRESS;
    button->keyUpKind = GUI_EVENT_CLICK;
    button->pointerKind = GUI_EVENT_ENTER;
    window.GetGui()->Add(button);
    window.Activate();
    window.Show(false);
    Step(window, 1);
    window.Hide(false);
    Step(window, 3);  // 0.5 s: the show's timer has fired, the hide runs until 0.625 s
    ASSERT_EQ(window.Own().back(), "OnShown");
    ASSERT_TRUE(window.IsShown());

    EXPECT_TRUE(window.IsAnimating());
    EXPECT_EQ(window.OnKeyDown(1).kind, VS_KEY_RESULT::Kind::Refused);
    EXPECT_FALSE(window.OnKeyUp(1).Taken());
    EXPECT_EQ(window.OnPointerMove(), nullptr);
    window.Deactivate(false);
    // While the hide still animates, a non-forced Deactivate only marks itself pending.
    EXPECT_TRUE(window.IsActive()) << "still drawn: the textures stay";
    EXPECT_TRUE(window.IsDeactivationPending());

    Step(window, 1);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.IsActive());
    // OnDeactivated comes after OnHidden, so the pending deactivation ran when the hide ended.
    EXPECT_EQ(window.Own(), (Strings{"OnActivated", "OnShowBegin", "OnShowStarted", "OnHideBegin", "OnHideStarted",
                                     "OnShown", "OnHidden", "OnDeactivated"}));
}

TEST_F(WindowTest, ImmediateShowWaitsOffscreenForItsDelay) {
    LogWindow delayed;
    LoadFromText(delayed, R"(<window _name="d" _delayShow="0.25"/>)");
    delayed.Show(true);
    // With a show delay, an immediate show parks the window at kOffscreen on both axes until the
    // delay runs out.
    EXPECT_FLOAT_EQ(LiveX(delayed), VCWindow::kOffscreen);
    EXPECT_FLOAT_EQ(LiveY(delayed), VCWindow::kOffscreen);
    Step(delayed, 1);
    EXPECT_FLOAT_EQ(LiveY(delayed), VCWindow::kOffscreen);
    EXPECT_TRUE(delayed.IsAnimating());
    // The second 0.125 s frame reaches the 0.25 s delay.
    Step(delayed, 1);  // 0.25 s: the rest is copied in and the show ends in the same pass
    EXPECT_FLOAT_EQ(LiveX(delayed), 512.0f);
    EXPECT_FLOAT_EQ(LiveY(delayed), 384.0f);
    EXPECT_FALSE(delayed.IsAnimating());
    EXPECT_EQ(delayed.Own().back(), "OnShown");
}

// With a show time of 0, one frame puts the window at rest, and a hide closes on its first Update.
TEST_F(WindowTest, SlideWithoutTimeIsAnInstantMove) {
    LogWindow instant;
    LoadFromText(instant, R"(<window _name="i" _timeShow="0"/>)");
    instant.Show(false);
    Step(instant, 1);
    EXPECT_FALSE(instant.IsAnimating());
    EXPECT_FLOAT_EQ(LiveY(instant), 384.0f);
    instant.Hide(false);
    EXPECT_EQ(instant.Update(), WINDOW_UPDATE_CLOSED);
}

// Both directions are set to SH_FADE, so the animation changes only the GUI alpha and never the
// position.
TEST_F(WindowTest, FadeAnimatesGuiAlphaAndLaterPlainShowIsOpaque) {
    LogWindow fading;
    LoadFromText(fading, R"(<window _name="f" _typeOpen="SH_FADE" _typeClose="SH_FADE" _timeShow="0.5"/>)");
    const float y = LiveY(fading);
    fading.Show(false);
    EXPECT_FLOAT_EQ(GuiAlpha(fading), 0.0f);
    Step(fading, 3);
    EXPECT_FLOAT_EQ(GuiAlpha(fading), 0.5f);
    EXPECT_FLOAT_EQ(LiveY(fading), y);  // a fade does not move the window
    Step(fading, 2);
    EXPECT_FLOAT_EQ(GuiAlpha(fading), 1.0f);

    fading.Hide(false);
    Step(fading, 5);
    ASSERT_TRUE(fading.IsClosed());
    // The fade-out leaves the alpha low. The following non-animated show has to reset it to 1.
    EXPECT_LT(GuiAlpha(fading), 0.5f);

    fading.Show(true);  // not an animated fade: the window must be visible again
    EXPECT_FLOAT_EQ(GuiAlpha(fading), 1.0f);
}

// One key-up click on widget 3 triggers three things in this order: the sound named for id 3 in
// the sounds XML, the window's OnControlClick, then the click listener.
TEST_F(WindowTest, KeyUpClickPlaysSoundThenClickHandlerThenListener) {
    auto* button = new ScriptedWidget(3);
    button->keyUpKind = GUI_EVENT_CLICK;
    window.GetGui()->Add(button);
    pugi::xml_document doc;
    doc.load_string(R"(<sounds><item id="3" sound="click"/></sounds>)");
    window.LoadSoundsXml(doc.document_element());
    window.SetSoundCallback(
        &log, [](void* user, const std::string& name) { static_cast<Strings*>(user)->push_back("sound " + name); });
    window.SetClickListener(GUI_EVENT_CLICK, &log, [](void* user, int32_t id) {
        static_cast<Strings*>(user)->push_back("listener " + std::to_string(id));
    });
    // Registering a null listener for the press kind must leave the click listener in place;
    // otherwise "listener 3" would be missing below.
    window.SetClickListener(GUI_EVENT_PRESS, nullptr, nullptr);  // other kinds change nothing
    window.Show(true);
    Step(window, 1);
    log.clear();

    const VS_KEY_RESULT result = window.OnKeyUp(1);
    EXPECT_TRUE(result.HasEvent());
    EXPECT_EQ(result.id, 3);
    EXPECT_EQ(log, (Strings{"sound click", "w:OnControlClick 3", "listener 3"}));

    // A record of kind 0 only plays the (here empty) sound; other kinds do nothing.
    log.clear();
    button->keyUpKind = GUI_EVENT_NONE;
    button->GetEvent().id = 9;
    // Kind NONE still plays a sound, looked up for id 9. No sound entry exists for 9, so the name
    // is empty. The event is reported either way.
    EXPECT_TRUE(window.OnKeyUp(1).HasEvent());
    button->keyUpKind = GUI_EVENT_ENTER;
    // An ENTER event is reported but logs nothing: no sound, handler or listener.
    EXPECT_TRUE(window.OnKeyUp(1).HasEvent());
    EXPECT_EQ(log, (Strings{"sound "}));
}

TEST_F(WindowTest, KeyDownClickCallsHandlerWithoutSoundOrListener) {
    auto* button = new ScriptedWidget(4);
    window.GetGui()->Add(button);
    window.SetSoundCallback(&log,
                            [](void* user, const std::string&) { static_cast<Strings*>(user)->push_back("sound"); });
    window.Show(true);
    Step(window, 1);
    log.clear();

    // The widget has no key-down kind yet, so the key is not taken.
    EXPECT_FALSE(window.OnKeyDown(1).Taken());
    button->keyDownKind = GUI_EVENT_CLICK;
    EXPECT_TRUE(window.OnKeyDown(1).HasEvent());
    EXPECT_EQ(log, (Strings{"w:OnControlClick 4"}));

    // An input lock makes all three paths give nothing, even with a scripted pointer kind.
    // Unlocking restores them.
    window.SetInputLocked(true);
    EXPECT_EQ(window.OnKeyDown(1).kind, VS_KEY_RESULT::Kind::None);
    EXPECT_FALSE(window.OnKeyUp(1).Taken());
    button->pointerKind = GUI_EVENT_ENTER;
    EXPECT_EQ(window.OnPointerMove(), nullptr);
    window.SetInputLocked(false);
    EXPECT_NE(window.OnPointerMove(), nullptr);
}

TEST_F(WindowTest, DeactivationAskedDuringShowWaitsForTheNextHide) {
    window.Activate();
    // A second Activate on an active window adds no OnActivated.
    window.Activate();  // once only
    window.Show(false);
    window.Deactivate(false);
    EXPECT_TRUE(window.IsActive());
    EXPECT_TRUE(window.IsDeactivationPending());
    // The pending deactivation survives the end of the show and waits for a hide.
    Step(window, 6);  // the show ends: still active
    EXPECT_TRUE(window.IsActive());

    window.Hide(false);
    Step(window, 4);
    EXPECT_FALSE(window.IsActive());
    EXPECT_FALSE(window.IsDeactivationPending());
    EXPECT_EQ(window.Own(), (Strings{"OnActivated", "OnShowBegin", "OnShowStarted", "OnShown", "OnHideBegin",
                                     "OnHideStarted", "OnHidden", "OnDeactivated"}));
}

TEST_F(WindowTest, DeactivationOfAnIdleWindowHappensAtOnceAndCollectsGarbage) {
    // The global AppRepository is pointed at a local repository for this test and restored after
    // the checks that need it.
    VCResourceRepository repository;
    VCResourceRepository* previous = AppRepository;
    AppRepository = &repository;
    const std::string folder =
        std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch/window-gc-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/unused.xml") << "<a/>"; }
    repository.SetDataFolder(folder);
    repository.MountMain();
    ASSERT_NE(repository.GetXml("unused.xml"), nullptr);
    repository.Release("unused.xml");
    // After Release the entry is still loaded. Only the garbage collection run by deactivation
    // unloads it.
    ASSERT_TRUE(repository.FindEntryByFileName("unused.xml")->IsLoaded());

    window.Activate();
    window.Deactivate(false);
    // An idle window deactivates at once, and the collection unloads the released entry.
    EXPECT_FALSE(window.IsActive());
    EXPECT_FALSE(repository.FindEntryByFileName("unused.xml")->IsLoaded());
    AppRepository = previous;

    // Forced during a show: at once.
    window.Activate();
    window.Show(false);
    // A forced Deactivate does not wait for a hide, even in the middle of a show.
    window.Deactivate(true);
    EXPECT_FALSE(window.IsActive());
}

// Frame times add up, and each full second gives one tick. 4 × 0.25 = 1.0 s gives the first tick.
// 0.75 s then gives none. Adding 0.5 s makes 1.25 s, which ticks and drops the 0.25 s remainder.
// That is why the next 0.75 s gives no tick: had the 0.25 been kept, the total would be 1.0 and
// would tick.
TEST_F(WindowTest, SecondTickAfterEachGatheredSecond) {
    window.Show(true);
    Step(window, 3, 0.25f);
    EXPECT_EQ(window.secondTicks, 0);
    Step(window, 1, 0.25f);
    EXPECT_EQ(window.secondTicks, 1);
    Step(window, 1, 0.75f);
    EXPECT_EQ(window.secondTicks, 1);
    Step(window, 1, 0.5f);  // 1.25 s gathered: one tick, the rest is dropped
    EXPECT_EQ(window.secondTicks, 2);
    Step(window, 3, 0.25f);
    EXPECT_EQ(window.secondTicks, 2);
}

TEST_F(WindowTest, StageHandlerIndexesAreRangeChecked) {
    // Indexes below 0 or at STAGE_COUNT are refused with false.
    EXPECT_FALSE(window.SetStageHandler(-1, &log, &LogStage));
    EXPECT_FALSE(window.SetStageHandler(VCWindow::STAGE_COUNT, &log, &LogStage));
    window.GainFocus();
    window.LoseFocus();
    window.LoseFocus();  // runs every time
    // Focus gained runs stage 7 and focus lost runs stage 6, once for every call, even repeated
    // ones.
    EXPECT_EQ(log, (Strings{"w:OnFocusGained", "stage 7", "w:OnFocusLost", "stage 6", "w:OnFocusLost", "stage 6"}));
}

TEST_F(WindowTest, ChildrenGetActivationAndInputMessages) {
    // The child logs every message except tick and draw as "id/data". This shows which messages
    // the window forwards, and the key passed as data.
    struct Child : VNT::VC_BASE {
        Strings* log;
        explicit Child(Strings* l) : log(l) {}
        int32_t Message(int32_t id, float, float, float, void* data) override {
            if (id != VNT::MSG_TICK && id != VNT::MSG_DRAW)
                log->push_back(std::to_string(id) + "/" + std::to_string(reinterpret_cast<uintptr_t>(data)));
            return 0;
        }
    };
    auto* child = new Child(&log);
    window.AddChild(child);
    window.Activate();
    window.Show(true);
    Step(window, 1);
    window.OnKeyDown(4);
    window.OnKeyUp(4);
    window.OnPointerMove();
    window.Deactivate(false);
    EXPECT_EQ(window.Own(), (Strings{"OnActivated", "OnShowBegin", "OnShowStarted", "OnShown", "OnDeactivated"}));
    Strings messages;
    for (const std::string& e : log)
        if (e.find('/') != std::string::npos) messages.push_back(e);
    // In call order: activation (50), key down (47) and key up (48) carrying key 4, pointer move
    // (49), then deactivation (51). Showing and stepping forwarded nothing besides ticks and
    // draws.
    EXPECT_EQ(messages, (Strings{"50/0", "47/4", "48/4", "49/0", "51/0"}));
    EXPECT_TRUE(window.RemoveChild(child));
    // The test created the child and deletes it itself, after RemoveChild has detached it.
    delete child;
}

}  // namespace
