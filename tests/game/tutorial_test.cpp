// The tutorial on the game's real dispatcher: triggers made from gameplay events and window
// strings drive a fixture file of four steps; the events 6-9 the bridge raises are the record.
#include <algorithm>
#include <utility>

#include "app/PackManager.h"
#include "app/PlayerManager.h"
#include "app/SaveWriter.h"
#include "app/Tutorial.h"
#include "app/TutorialObject.h"
#include "game/gameplay/level_driver.h"

namespace {

using playtest::LevelDriver;

// Step 0 opens on "open.a", completes on "click.a.1" and hides on "close.a". Step 1 opens on
// "any", and its hide list is split on "|". Steps 1 and 3 are checkpoints, written as "true" and
// as "1".
constexpr const char* kFourSteps = R"(<tutorial>
  <step open="open.a" compleat="click.a.1" hide="close.a"/>
  <step open="any" compleat="level.show" hide="nope|level.click" checkpoint="true">
    <enabled_elements><e name="all_card"/></enabled_elements>
  </step>
  <step open="level.cards.select" compleat="any"/>
  <step open="level.use.joker" compleat="level.use.shuffle" checkpoint="1"/>
</tutorial>)";

// Hears events 6 to 9 and writes "begin 1", "hidden 1", "done 1", "finished".
class EventLog : public VNT::gListener {
public:
    // Registers one handler for each of event ids 6 to 9, each handler taking the step the event
    // refers to.
    EventLog() {
        Listen<&EventLog::Begin>(6, this);
        Listen<&EventLog::Hidden>(7, this);
        Listen<&EventLog::Done>(8, this);
        Listen<&EventLog::Finished>(9, this);
    }
    void Begin(VCTutorialStep* s) { entries.push_back("begin " + std::to_string(s->GetIndex())); }
    void Hidden(VCTutorialStep* s) { entries.push_back("hidden " + std::to_string(s->GetIndex())); }
    void Done(VCTutorialStep* s) { entries.push_back("done " + std::to_string(s->GetIndex())); }
    void Finished() { entries.push_back("finished"); }
    // Returns the entries and empties the log, so each expectation sees only the events since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(entries, {}); }
    std::vector<std::string> entries;
};

// Runs the real game through LevelDriver with the four-step file loaded and the event log
// listening on the game's dispatcher.
class TutorialTest : public LevelDriver {
protected:
    // The passed flag starts false because several tests expect completion or a skip to set it
    // true.
    void SetUp() override {
        Start("standard");
        player->SetPassedTutorial(false);
        LoadSteps(kFourSteps);
        Dispatcher().AddListener(&events);
    }
    // The dispatcher outlives the fixture, so the member log must be removed before it is
    // destroyed.
    void TearDown() override { Dispatcher().RemoveListener(&events); }
    // Clear comes before Load so a test's own steps replace the four-step file. The bridge and the
    // player are then bound to the freshly loaded runner.
    void LoadSteps(const char* xml) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        Runner().Clear();
        Runner().Load(doc.document_element(), nullptr);
        Bridge().Attach(&Runner());
        Runner().BindPlayer(player);
    }
    VCTutorial& Runner() { return *gcGameGlobals::GetTutorial(); }
    gcTutorialObject& Bridge() { return gcGameGlobals::GetGame()->GetTutorialObject(); }
    // Passes a window string to the bridge exactly as given, with no matching of its own.
    void Trigger(const std::string& text) { Bridge().OnTrigger(text); }
    using Strings = std::vector<std::string>;
    EventLog events;
};

// click.a.2 matches nothing. click.a.1 ends step 0 and opens step 1 at once because its open is
// "any". Each gameplay event after that maps to the next step's trigger, and completing step 3
// emits finished and marks the player.
TEST_F(TutorialTest, RunsToTheEndOnGameplayEventsAndWindowStrings) {
    Runner().StartStepOrFinish(0);
    EXPECT_EQ(events.Take(), (Strings{"begin 0"}));
    Trigger("click.a.2");
    EXPECT_EQ(events.Take(), Strings{});
    // One trigger completes step 0 and opens step 1 ("any").
    Trigger("click.a.1");
    EXPECT_EQ(events.Take(), (Strings{"done 0", "begin 1"}));
    Dispatcher().Post(EV_FLIGHTS_DONE, false);
    EXPECT_EQ(events.Take(), (Strings{"done 1"}));
    Dispatcher().FireCard(EV_CARD_SELECTED, false, nullptr);
    EXPECT_EQ(events.Take(), (Strings{"begin 2"}));
    Dispatcher().Post(EV_BOARD_CLICK, false);  // "any" completes
    EXPECT_EQ(events.Take(), (Strings{"done 2"}));
    Dispatcher().Post(EV_JOKER_USED, false);
    EXPECT_EQ(events.Take(), (Strings{"begin 3"}));
    Dispatcher().FireIntVector(EV_SHUFFLE, false, nullptr);
    EXPECT_EQ(events.Take(), (Strings{"done 3", "finished"}));
    EXPECT_TRUE(player->HasPassedTutorial());
    // Finished: nothing starts again and a skip answer raises nothing.
    Runner().StartStepOrFinish(0);
    Bridge().OnSkipAnswer(1);
    EXPECT_EQ(events.Take(), Strings{});

    // Saves, waits for the writer, and reads the profile back to check that the passed flag
    // reached the file.
    gcGameGlobals::GetGame()->Save();
    gcGameGlobals::GetSaveWriter()->Wait();
    gcPlayerManager readBack;
    ASSERT_TRUE(readBack.Load(gcGameGlobals::GetUserFolder(), ""));
    EXPECT_TRUE(readBack.FindByName(u"tester")->HasPassedTutorial());
}

// close.a hides the shown step 0, and open.a shows it again. In step 1, "level.click" matches the
// second entry of its hide list, and "any" reopens the step right after.
TEST_F(TutorialTest, HideListAndHiddenStepsAnnounceThemselves) {
    Runner().StartStepOrFinish(0);
    Trigger("close.a");
    EXPECT_EQ(events.Take(), (Strings{"begin 0", "hidden 0"}));
    Trigger("open.a");
    Trigger("click.a.1");
    EXPECT_EQ(events.Take(), (Strings{"begin 0", "done 0", "begin 1"}));
    Dispatcher().Post(EV_BOARD_CLICK, false);                    // second entry of "nope|level.click"
    EXPECT_EQ(events.Take(), (Strings{"hidden 1", "begin 1"}));  // hidden, then open "any" again
}

// One row: a gameplay event sent by fire, and the trigger string the bridge must make from it.
struct EventTrigger {
    const char* name;
    void (*fire)(VCEventDispatcher&);
    const char* trigger;
};

class TriggerTableTest : public TutorialTest, public ::testing::WithParamInterface<EventTrigger> {};

// A one-step file completing on the row's trigger. StartStep shows the step directly, without its
// "x" open trigger, and the current level index is set to 2 first.
TEST_P(TriggerTableTest, GameplayEventBecomesItsTrigger) {
    const std::string xml = std::string("<t><s open=\"x\" compleat=\"") + GetParam().trigger + "\"/></t>";
    LoadSteps(xml.c_str());
    gcGameGlobals::GetPackManager()->SetCurrentLevelIndex(2);
    Runner().StartStep(0);
    // Discards the "begin 0" of the StartStep so only the row's event is checked.
    events.Take();
    // The events carry no cards: only the tutorial hears them.
    VCEventDispatcher gameplayEvents;
    // A separate dispatcher on which only the bridge listens. The null card pointers reach no
    // other listener, while the step events still arrive on the game's dispatcher.
    gameplayEvents.AddListener(&Bridge());
    GetParam().fire(gameplayEvents);
    EXPECT_EQ(events.Take(), (Strings{"done 0", "finished"})) << GetParam().trigger;
}

INSTANTIATE_TEST_SUITE_P(
    Events, TriggerTableTest,
    ::testing::Values(
        EventTrigger{"deal_done", [](VCEventDispatcher& d) { d.Post(EV_DEAL_DONE, false); }, "open.pack.2.level.-1"},
        EventTrigger{"flights", [](VCEventDispatcher& d) { d.Post(EV_FLIGHTS_DONE, false); }, "level.show"},
        EventTrigger{"select", [](VCEventDispatcher& d) { d.FireCard(EV_CARD_SELECTED, false, nullptr); },
                     "level.cards.select"},
        EventTrigger{"pair", [](VCEventDispatcher& d) { d.FireCardPair(EV_PAIR_REMOVED, false, nullptr, nullptr); },
                     "level.cards.compare"},
        EventTrigger{"chain", [](VCEventDispatcher& d) { d.FireCard(EV_CHAIN_REMOVED, false, nullptr); },
                     "level.cards.compare"},
        EventTrigger{"deal_end", [](VCEventDispatcher& d) { d.Post(EV_DEAL_END, false); }, "level.use.add_deck"},
        EventTrigger{"shuffle", [](VCEventDispatcher& d) { d.FireIntVector(EV_SHUFFLE, false, nullptr); },
                     "level.use.shuffle"},
        EventTrigger{"joker", [](VCEventDispatcher& d) { d.Post(EV_JOKER_USED, false); }, "level.use.joker"},
        EventTrigger{"board", [](VCEventDispatcher& d) { d.Post(EV_BOARD_CLICK, false); }, "level.click"}),
    [](const ::testing::TestParamInfo<EventTrigger>& info) { return std::string(info.param.name); });

// One restart row. checkpoints has one letter per step, 'c' marking a checkpoint, and its length
// sets the step count.
struct Restart {
    const char* name;
    const char* checkpoints;  // one letter per step of six: c checkpoint
    int32_t completed;        // steps completed in order before the restart
    bool showNext;            // the next step is shown when restarting
    int32_t shown;            // index shown afterwards, -1 none
    int32_t last;             // last completed afterwards
};

class RestartTest : public TutorialTest, public ::testing::WithParamInterface<Restart> {};

// Example: with "-c-c--" and 5 steps completed, step 5 is shown. The restart goes back to the
// checkpoint at 3 and leaves last at 2. A checkpoint at index 0 is never used, and without one the
// shown step stays.
TEST_P(RestartTest, FromCheckpoint) {
    const Restart& r = GetParam();
    std::string xml = "<t>";
    for (const char* c = r.checkpoints; *c; ++c)
        xml += std::string("<s open=\"o\" compleat=\"c\" checkpoint=\"") + (*c == 'c' ? "true" : "false") + "\"/>";
    LoadSteps((xml + "</t>").c_str());
    for (int32_t i = 0; i < r.completed; ++i) {
        Runner().StartStep(i);
        Runner().CompleteCurrentStep();
    }
    if (r.showNext) Runner().StartStep(r.completed);
    Runner().RestartFromCheckpoint();
    EXPECT_EQ(Runner().GetCurrentIndex(), r.shown);
    EXPECT_EQ(Runner().GetLastIndex(), r.last);
}

INSTANTIATE_TEST_SUITE_P(Table, RestartTest,
                         ::testing::Values(Restart{"shown_step_back_to_checkpoint", "-c----", 4, true, 1, 0},
                                           Restart{"none_after_last", "-c----", 3, false, 1, 0},
                                           Restart{"nearest_checkpoint", "-c-c--", 5, true, 3, 2},
                                           Restart{"shown_checkpoint_looks_below_itself", "---c--", 3, true, 3, 2},
                                           Restart{"checkpoint_zero_never", "c-----", 4, true, 4, 3},
                                           Restart{"none", "------", 4, true, 4, 3},
                                           Restart{"at_start", "-c----", 0, false, -1, -1}),
                         [](const ::testing::TestParamInfo<Restart>& info) { return std::string(info.param.name); });

// Skip only blocks once the confirmation window exists. While it is blocked, the pointer handlers
// return false and let input pass on. Answer 0 unblocks with no events; answer 1 completes the
// shown step and finishes.
TEST_F(TutorialTest, SkipAsksTheConfirmationAndFollowsItsAnswer) {
    Runner().StartStepOrFinish(0);
    events.Take();
    // Without the window nothing blocks and nothing is skipped.
    EXPECT_FALSE(Bridge().OnSkipRequested());
    EXPECT_FALSE(Runner().IsBlocked());

    // A modal confirmation window named tutorial_skip, the window OnSkipRequested looks for.
    AddWindow("G_WINDOW_CONFIRM", "tutorial_skip", "_modal=\"true\"");
    EXPECT_FALSE(Bridge().OnSkipRequested());
    EXPECT_TRUE(Runner().IsBlocked());
    EXPECT_NE(Windows()->FindVisible("tutorial_skip"), nullptr);
    // Blocked: input passes on.
    EXPECT_FALSE(Runner().OnPointerDown(1));
    EXPECT_FALSE(Runner().OnPointerUp());
    EXPECT_FALSE(Runner().OnPointerMove());
    Bridge().OnSkipAnswer(0);
    EXPECT_FALSE(Runner().IsBlocked());
    EXPECT_EQ(events.Take(), Strings{});
    EXPECT_FALSE(player->HasPassedTutorial());

    Bridge().OnSkipRequested();
    Bridge().OnSkipAnswer(1);
    EXPECT_EQ(events.Take(), (Strings{"done 0", "finished"}));
    EXPECT_TRUE(player->HasPassedTutorial());
    EXPECT_FALSE(Runner().IsBlocked());
}

// The step's button sits at 500,500 while the pointer goes down and up at 0,0. The release is not
// taken, and step 0 stays shown.
TEST_F(TutorialTest, ReleaseOffTheSkipControlIsNotTaken) {
    LoadSteps(
        R"(<t><s open="o" compleat="c"><GUI><BUTTON5 ID="3" TEXTURE="none.png"><POSITION>500 500</POSITION></BUTTON5></GUI></s></t>)");
    Runner().StartStep(0);
    input.mousePosition = VS_POINTi{0, 0};
    input.keyStates[1] = VCInput::kPressed;
    Runner().OnPointerDown(1);
    input.keyStates[1] = VCInput::kReleased;
    EXPECT_FALSE(Runner().OnPointerUp());
    EXPECT_EQ(Runner().GetCurrentIndex(), 0);
}

// Without a current profile the runner starts nothing and marks nothing; a deleted profile is
// never read again.
TEST_F(TutorialTest, RunsOnlyForTheCurrentProfile) {
    // With no current player, neither index 0 nor 9 raises any event. Nine lies past this file's
    // four steps.
    gcGame* game = gcGameGlobals::GetGame();
    game->SetCurrentPlayer(nullptr);
    Runner().StartStepOrFinish(0);
    Runner().StartStepOrFinish(9);
    EXPECT_EQ(events.Take(), Strings{});

    game->SetCurrentPlayer(player);
    Runner().StartStepOrFinish(0);
    EXPECT_EQ(events.Take(), (Strings{"begin 0"}));
    // player is cleared so nothing later in the test reaches the removed profile. The calls that
    // follow must raise neither "begin 1" nor "finished".
    ASSERT_TRUE(gcGameGlobals::GetPlayerManager()->RemovePlayer(u"tester"));
    player = nullptr;
    Trigger("click.a.1");
    Runner().StartStepOrFinish(9);
    Runner().CompleteAndFinish();
    const Strings seen = events.Take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "finished"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "begin 1"), 0);
    // The players screen then clears the current player: the freed profile is not touched.
    game->SetCurrentPlayer(nullptr);
}

// A switch hides the shown step the normal way: the gameplay, which locked its input for it,
// unlocks.
TEST_F(TutorialTest, SwitchingProfilesHidesTheShownStep) {
    // Steps 0 to 2 are empty. Step 3 enables add_deck, and level_block_input then blocks the add
    // deck's input. Switching to another player emits "hidden 3", the add deck is unblocked again,
    // and no step remains current.
    gcGame* game = gcGameGlobals::GetGame();
    LoadSteps(
        R"(<t><s/><s/><s/><s open="o" compleat="c"><enabled_elements><e name="add_deck"/></enabled_elements></s></t>)");
    Runner().StartStep(3);
    EXPECT_FALSE(Board().GetAddDeck().IsInputBlocked());
    gameplay->HandleCommand("level_block_input");
    EXPECT_TRUE(Board().GetAddDeck().IsInputBlocked());
    gPlayer_Solitaire* other = game->CreatePlayer(u"other");
    ASSERT_NE(other, nullptr);
    game->SetCurrentPlayer(other);
    EXPECT_EQ(events.Take(), (Strings{"begin 3", "hidden 3"}));
    EXPECT_FALSE(Board().GetAddDeck().IsInputBlocked());
    EXPECT_EQ(Runner().GetCurrentStep(), nullptr);
}

}  // namespace
