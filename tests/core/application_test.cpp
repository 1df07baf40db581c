/*
 * Tests the application core in five groups: a table of command lines parsed into a property map,
 * the default entry and close hooks, the main loop run on an injected clock, a real offscreen
 * window with fake render and sound device slots, and the per-frame input pump. Hooks and device
 * slots are plain functions or capture-less lambdas, so they report through the globals gLoop and
 * gInit, which each fixture's SetUp points at fresh state before Run or Init. TearDown calls
 * Shutdown, destroys the hook callbacks and restores the event source or message capture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Application.h"
#include "core/Callback.h"
#include "core/ExitStatus.h"
#include "core/Input.h"
#include "core/PlatformWindow.h"
#include "core/PropertyMap.h"
#include "platform/Clock.h"
#include "platform/EventSource.h"
#include "platform/MessageSink.h"

namespace {

// ---- command line ----

struct CommandLineCase {
    // Printed by PrintTo, so a failing case is named by this label in the test output.
    const char* what;
    std::vector<const char*> args;  // after the program path
    // Keys that must hold exactly this text after parsing.
    std::vector<std::pair<std::string, std::string>> texts;
    // Keys that must read true through GetBool; a key followed directly by another key, as "-a
    // -b", becomes such a flag.
    std::vector<std::string> trueKeys;
    // Expected number of entries in the whole map, which catches stray words or dropped keys being
    // stored.
    size_t size;
    const char* dropped = nullptr;  // the key left without a value
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.what; }

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// Each case prepends a program path as argv[0], so the table lists only real arguments.
TEST_P(CommandLine, Table) {
    const CommandLineCase& c = GetParam();
    std::vector<const char*> argv{"/opt/game/solitaire"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    VCPropertyMap map;
    const std::optional<std::string> dropped = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), map);
    EXPECT_EQ(map.Size(), c.size) << c.what;
    EXPECT_EQ(dropped, c.dropped ? std::optional<std::string>(c.dropped) : std::nullopt) << c.what;
    for (const auto& [key, text] : c.texts) {
        ASSERT_TRUE(map.Has(key)) << c.what << ": " << key;
        EXPECT_EQ(map.Get(key).GetText(), text) << c.what << ": " << key;
    }
    for (const std::string& key : c.trueKeys) {
        ASSERT_TRUE(map.Has(key)) << c.what << ": " << key;
        EXPECT_TRUE(map.Get(key).GetBool()) << c.what << ": " << key;
    }
}

// Worked examples: "mixed" yields level=P, x=true (the next word is a key), y=2, so 3 entries; in
// "a negative number is a key", "-5" ends level as a flag and starts key "5" with value v; a
// trailing key with no value is returned as dropped and not stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(CommandLineCase{"no arguments", {}, {}, {}, 0},
                      CommandLineCase{"key then key", {"-a", "-b"}, {}, {"a"}, 1, "b"},
                      CommandLineCase{"a key without its value", {"-level"}, {}, {}, 0, "level"},
                      CommandLineCase{"value then stray word", {"-level", "x", "y"}, {{"level", "x"}}, {}, 1},
                      CommandLineCase{"word before any key", {"A", "-k", "B"}, {{"k", "B"}}, {}, 1},
                      CommandLineCase{
                          "mixed", {"-level", "P", "-x", "-y", "2"}, {{"level", "P"}, {"y", "2"}}, {"x"}, 3},
                      CommandLineCase{"a negative number is a key", {"-level", "-5", "v"}, {{"5", "v"}}, {"level"}, 2},
                      CommandLineCase{"lone dash is the empty key", {"-", "v"}, {{"", "v"}}, {}, 1}));

// SetEntryHook wraps the given function in HookMain and also fills HookCloseRequested with
// DefaultCloseHook.
TEST(Application, EntryHookRunsWithTheDefaultCloseHook) {
    VCApplication::SetEntryHook([](void*) -> int32_t { return 100500; });
    ASSERT_NE(HookMain, nullptr);
    ASSERT_NE(HookCloseRequested, nullptr);
    EXPECT_EQ(HookCloseRequested->function, &VCApplication::DefaultCloseHook);
    EXPECT_EQ(VCCallback::Invoke(HookMain), 100500);
    VCCallback::Destroy(HookMain);
    // After Destroy, invoking HookMain gives -108, the same value Init returns when no init hook
    // is set.
    EXPECT_EQ(VCCallback::Invoke(HookMain), -108);  // what main returns without an entry
    // Destroyed so that no later test inherits the close hook that SetEntryHook installed.
    VCCallback::Destroy(HookCloseRequested);
}

TEST(ApplicationDeathTest, DefaultCloseHookEndsTheProcess) {
    // DefaultCloseHook ends the process, so it runs in a gtest child process and only its exit
    // status is checked.
    EXPECT_EXIT(VCApplication::DefaultCloseHook(nullptr), ::testing::ExitedWithCode(EXIT_STATUS_FAILED), "");
}

// ---- the loop, on an injected clock ----

class TestClock final : public VIClock {
public:
    // Time moves only through SleepMs and the hook costs, so every pacing result is deterministic.
    uint32_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override {
        ++sleeps;
        now += ms == 0 ? 1 : ms;  // a zero sleep still yields a tick
    }
    // Tests measure against gLoop.startMs, so only differences from this starting value matter.
    uint32_t now = 50000;
    // Counts SleepMs calls; the unlimited-rate test requires it to stay zero.
    int sleeps = 0;
};

// State shared between the loop fixture and the hook functions, which receive only a void* and so
// read and write this global.
struct LoopRecord {
    TestClock* clock = nullptr;
    VCApplication* app = nullptr;
    // Milliseconds each update or draw call adds to the clock, standing for the time that work
    // takes.
    uint32_t updateCostMs = 0;
    uint32_t drawCostMs = 0;
    // Once this many milliseconds have passed since startMs, the draw hook clears running to end
    // Run.
    uint32_t stopAtMs = 0;
    int updates = 0;
    int draws = 0;
    int begins = 0;
    int ends = 0;
    // Sum of the FrameDeltaSeconds each draw saw, compared with wallAtLastDraw to check the game
    // clock against the wall clock.
    double drawnSeconds = 0.0;
    double wallAtLastDraw = 0.0;
    uint32_t startMs = 0;
    bool clearRunningInUpdate = false;
    int beforeLoop = 0;
    int afterLoop = 0;
};

LoopRecord gLoop;
// Only its address is used, as a non-null AppRenderDevice for the loop tests.
int gFakeDevice = 0;

int32_t LoopUpdate(void*) {
    ++gLoop.updates;
    gLoop.clock->now += gLoop.updateCostMs;
    if (gLoop.clearRunningInUpdate) gLoop.app->running = false;
    return 1;
}

int32_t LoopDraw(void*) {
    ++gLoop.draws;
    // FrameDeltaSeconds is the value the fixture's VCFrameTimer was built on, so this reads the
    // delta the loop computed for this draw.
    gLoop.drawnSeconds += FrameDeltaSeconds;
    gLoop.wallAtLastDraw = (gLoop.clock->now - gLoop.startMs) / 1000.0;
    gLoop.clock->now += gLoop.drawCostMs;
    // Checked after adding the draw's cost, so the draw that crosses stopAtMs is the last one
    // counted.
    if (gLoop.clock->now - gLoop.startMs >= gLoop.stopAtMs) gLoop.app->running = false;
    return 1;
}

int32_t LoopBefore(void*) {
    ++gLoop.beforeLoop;
    return 1;
}

int32_t LoopAfter(void*) {
    ++gLoop.afterLoop;
    return 1;
}

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous source is kept and restored in TearDown.
        previousSource = SetEventSource(&events);
        app = std::make_unique<VCApplication>();
        gLoop = LoopRecord{};
        gLoop.clock = &clock;
        gLoop.app = app.get();
        gLoop.startMs = clock.now;
        VS_RENDER_DEVICE_SLOT render;
        render.beginFrame = [](VCRenderDevice*) {
            ++gLoop.begins;
            return 1;
        };
        render.endFrame = [](VCRenderDevice*) { ++gLoop.ends; };
        app->SetRenderDeviceSlot(render);
        // The singletons are set directly instead of through Init; Shutdown in TearDown clears
        // them, as the init test checks for the same globals.
        AppInput = new VCInput;
        AppFrameTimer = new VCFrameTimer(&FrameDeltaSeconds);
        AppRenderDevice = reinterpret_cast<VCRenderDevice*>(&gFakeDevice);
        HookUpdate = VCCallback::Create(&LoopUpdate);
        HookDraw = VCCallback::Create(&LoopDraw);
        HookBeforeLoop = VCCallback::Create(&LoopBefore);
        HookAfterLoop = VCCallback::Create(&LoopAfter);
    }

    void TearDown() override {
        app->Shutdown();
        for (VCCallback** slot : {&HookUpdate, &HookDraw, &HookBeforeLoop, &HookAfterLoop}) VCCallback::Destroy(*slot);
        SetEventSource(previousSource);
    }

    TestClock clock;
    // Declared after clock, so it is destroyed first while clock still exists.
    VCScopedClock scoped{clock};
    VCQueuedEventSource events;
    VIEventSource* previousSource = nullptr;
    std::unique_ptr<VCApplication> app;
};

// Rates are calls per second, 0 meaning unlimited; costs are milliseconds per call; the draw count
// must land in [minDraws, maxDraws].
struct PacingCase {
    const char* what;
    int updateRate, drawRate;
    uint32_t updateCostMs, drawCostMs;
    uint32_t seconds;
    int minDraws, maxDraws;
};

void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.what; }

class LoopPacing : public LoopTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(LoopPacing, DrawnTimeMatchesWallTime) {
    const PacingCase& c = GetParam();
    app->updateRate = c.updateRate;
    app->drawRate = c.drawRate;
    gLoop.updateCostMs = c.updateCostMs;
    gLoop.drawCostMs = c.drawCostMs;
    gLoop.stopAtMs = c.seconds * 1000;
    // Returns once the draw hook clears running at stopAtMs.
    app->Run();

    EXPECT_EQ(gLoop.beforeLoop, 1);
    EXPECT_EQ(gLoop.afterLoop, 1);
    // The game's clock (the deltas its draw hook sees) keeps step with the wall clock.
    EXPECT_NEAR(gLoop.drawnSeconds, gLoop.wallAtLastDraw, 1.0 / 60.0) << c.what;
    EXPECT_GE(gLoop.draws, c.minDraws) << c.what;
    EXPECT_LE(gLoop.draws, c.maxDraws) << c.what;
    // Never more draws than executed updates, each draw framed by the device.
    EXPECT_LE(gLoop.draws, gLoop.updates);
    EXPECT_EQ(gLoop.begins, gLoop.draws);
    EXPECT_EQ(gLoop.ends, gLoop.draws);
}

// Worked bounds: at 60/60 for 10 s at most 600 draws; with 1+25 ms per turn about 10000/26 ≈ 384
// turns fit; 3+9 ms fits in a 16.7 ms slot, so about 300 in 5 s; 30 draws per second for 5 s gives
// about 150.
INSTANTIATE_TEST_SUITE_P(Cases, LoopPacing,
                         ::testing::Values(PacingCase{"light frames at 60/60", 60, 60, 0, 2, 10, 570, 601},
                                           PacingCase{"frames slower than the rate", 60, 60, 1, 25, 10, 370, 400},
                                           PacingCase{"uneven work", 60, 60, 3, 9, 5, 280, 301},
                                           PacingCase{"unlimited updates, paced draws", 0, 60, 1, 2, 5, 280, 301},
                                           PacingCase{"updates faster than draws", 120, 30, 0, 1, 5, 140, 151}));

// With both rates 0 nothing paces the loop, so only the 1 ms update cost moves the clock and each
// update is followed by a draw until 200 ms pass.
TEST_F(LoopTest, UnlimitedUpdateRateNeverSleeps) {
    app->updateRate = 0;
    app->drawRate = 0;
    gLoop.updateCostMs = 1;
    gLoop.stopAtMs = 200;
    app->Run();
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(gLoop.updates, gLoop.draws);
}

// Running is cleared inside the first update, so that turn's draw is skipped while the after-loop
// hook still runs once.
TEST_F(LoopTest, ClearingRunningInUpdatePreventsThatTurnsDraw) {
    app->updateRate = 0;
    gLoop.clearRunningInUpdate = true;
    app->Run();
    EXPECT_EQ(gLoop.updates, 1);
    EXPECT_EQ(gLoop.draws, 0);
    EXPECT_EQ(gLoop.afterLoop, 1);
}

// Without a render device Run returns before even the before-loop hook.
TEST_F(LoopTest, RunWithoutRenderDeviceReturnsAtOnce) {
    AppRenderDevice = nullptr;
    app->Run();
    EXPECT_EQ(gLoop.beforeLoop, 0);
    EXPECT_EQ(gLoop.afterLoop, 0);
    EXPECT_EQ(gLoop.updates, 0);
}

// Count 59 at rate 60 means this step completes the second; the 0.02 s over the second is
// discarded instead of carried, and the per-second figure becomes 60.
TEST_F(LoopTest, UpdateRollOverDropsTimeBeyondTheSecond) {
    app->updateRate = 60;
    app->updateCount = 59;
    app->updateAccumulator = 1.02f;
    EXPECT_TRUE(app->UpdateStep());
    EXPECT_EQ(app->updatesPerSecond, 60);
    EXPECT_EQ(app->updateAccumulator, 0.0f);
    EXPECT_EQ(app->updateCount, 0);
    // The next second starts from 0: the first slot is a whole sixtieth away, slept in one go up
    // to the next whole millisecond.
    uint32_t before = clock.now;
    // One sixtieth is 16.67 ms, rounded up to 17 ms and taken as a single sleep, and this step
    // returns false.
    EXPECT_FALSE(app->UpdateStep());
    EXPECT_EQ(clock.now - before, 17u);
    EXPECT_EQ(clock.sleeps, 1);
}

// A negative beginFrame skips the draw and its endFrame, while the update still runs; RunOneFrame
// returns 1 while running and -109 once it is cleared.
TEST_F(LoopTest, DeviceThatCannotBeginSkipsTheDrawButNotTheUpdate) {
    VS_RENDER_DEVICE_SLOT lost;
    lost.beginFrame = [](VCRenderDevice*) { return -110; };
    lost.endFrame = [](VCRenderDevice*) { ++gLoop.ends; };
    app->SetRenderDeviceSlot(lost);
    app->updateRate = 0;
    app->drawRate = 0;
    app->running = true;
    for (int i = 0; i < 5; ++i) {
        // No hook cost moves the clock here, so each frame advances it by hand.
        clock.now += 10;
        EXPECT_EQ(VCApplication::RunOneFrame(app.get()), 1);
    }
    EXPECT_EQ(gLoop.updates, 5);
    EXPECT_EQ(gLoop.draws, 0);
    EXPECT_EQ(gLoop.ends, 0);
    app->running = false;
    EXPECT_EQ(VCApplication::RunOneFrame(app.get()), -109);
}

// One queued key-down: the first update pumps it and the key reads pressed; the second update,
// with no new event, reads state 2 for the same key.
TEST_F(LoopTest, KeysArePumpedOncePerUpdate) {
    app->updateRate = 0;
    app->drawRate = 0;
    app->running = true;
    events.Push(VCQueuedEventSource::KeyDown(SDLK_SPACE));
    EXPECT_TRUE(app->UpdateStep());
    EXPECT_TRUE(AppInput->IsKeyPressed(' '));
    EXPECT_TRUE(app->UpdateStep());
    EXPECT_EQ(AppInput->GetState(' '), 2);
}

// ---- init, shutdown and the device slots (real window, offscreen) ----

struct InitRecord {
    std::vector<std::string> order;
    bool windowAtRender = false;
    bool timerAtRender = true;
    bool timerAtSound = false;
    bool repositoryAtSound = true;
    bool allAtInit = false;
    int renderDestroyed = 0;
    int soundDestroyed = 0;
    int displayModes = 0;
    // Atomic because the sound worker thread increments it while the main thread reads it.
    std::atomic<int> soundUpdates{0};
    int32_t soundInitResult = 1;
    bool renderFails = false;
    // Returned by the init hook; the order test expects Init to pass this value through.
    int32_t initResult = 7;
    std::vector<std::pair<std::string, std::string>> messages;
    // The sound output opened ahead: before the window, and dropped when no device took it.
    bool windowAtOpenAhead = true;
    int openedAhead = 0;
    int droppedAhead = 0;
};

// The slot lambdas capture nothing, so they reach the fixture's record through this pointer, which
// SetUp sets and TearDown clears.
InitRecord* gInit = nullptr;
int gRenderObject = 0;
int gSoundObject = 0;

int32_t RecordInit(void*) {
    gInit->order.push_back("init hook");
    // True only if every singleton and hook exists by the time the init hook runs.
    gInit->allAtInit = AppInput && AppWindow && AppRenderDevice && AppFrameTimer && AppSoundDevice && AppRepository &&
                       HookFrameStep && HookReleaseResource;
    return gInit->initResult;
}

class InitTest : public ::testing::Test {
protected:
    void SetUp() override {
        gInit = &record;
        // Messages are recorded instead of shown, so a warning can be checked.
        SetMessageCapture(
            [](const std::string& caption, const std::string& text) { gInit->messages.emplace_back(caption, text); });
        VS_RENDER_DEVICE_SLOT render;
        render.create = [](VCPlatformWindow& window) -> VCRenderDevice* {
            gInit->order.push_back("render");
            // Requires a window with a handle that is already published as AppWindow.
            gInit->windowAtRender = window.GetHandle() != nullptr && AppWindow == &window;
            gInit->timerAtRender = AppFrameTimer != nullptr;
            return gInit->renderFails ? nullptr : reinterpret_cast<VCRenderDevice*>(&gRenderObject);
        };
        render.setDisplayMode = [](VCRenderDevice*, int32_t, int32_t, bool, bool) { ++gInit->displayModes; };
        render.beginFrame = [](VCRenderDevice*) { return 1; };
        render.destroy = [](VCRenderDevice* d) {
            EXPECT_EQ(d, reinterpret_cast<VCRenderDevice*>(&gRenderObject));
            // Checks that the device is destroyed while the window still exists.
            EXPECT_NE(AppWindow, nullptr);  // the device goes before the window
            ++gInit->renderDestroyed;
        };
        VS_SOUND_DEVICE_SLOT sound;
        sound.create = []() -> VCSoundDevice* {
            gInit->order.push_back("sound");
            gInit->timerAtSound = AppFrameTimer != nullptr;
            gInit->repositoryAtSound = AppRepository != nullptr;
            return reinterpret_cast<VCSoundDevice*>(&gSoundObject);
        };
        sound.init = [](VCSoundDevice*) { return gInit->soundInitResult; };
        sound.updateAll = [](VCSoundDevice*) -> uint32_t {
            ++gInit->soundUpdates;
            return 10;
        };
        sound.destroy = [](VCSoundDevice*) { ++gInit->soundDestroyed; };
        sound.openAhead = [] {
            ++gInit->openedAhead;
            // Records whether the window existed when the sound output was opened ahead.
            gInit->windowAtOpenAhead = AppWindow != nullptr;
        };
        sound.dropAhead = [] { ++gInit->droppedAhead; };
        app.SetRenderDeviceSlot(render);
        app.SetSoundDeviceSlot(sound);
        HookInit = VCCallback::Create(&RecordInit);
    }

    void TearDown() override {
        app.Shutdown();
        VCCallback::Destroy(HookInit);
        VCCallback::Destroy(HookDraw);
        SetMessageCapture(nullptr);
        gInit = nullptr;
    }

    InitRecord record;
    VCApplication app;
};

// Expected order: sound output opened ahead before the window, render device before the frame
// timer, sound device after the timer but before the repository, then the init hook with
// everything in place.
TEST_F(InitTest, CreatesSingletonsInOrderThenReturnsTheInitHooksResult) {
    EXPECT_EQ(app.Init("Order"), 7);
    EXPECT_EQ(record.order, (std::vector<std::string>{"render", "sound", "init hook"}));
    EXPECT_EQ(record.openedAhead, 1);
    EXPECT_FALSE(record.windowAtOpenAhead);
    EXPECT_EQ(record.droppedAhead, 0);
    EXPECT_TRUE(record.windowAtRender);
    EXPECT_FALSE(record.timerAtRender);
    EXPECT_TRUE(record.timerAtSound);
    EXPECT_FALSE(record.repositoryAtSound);
    EXPECT_TRUE(record.allAtInit);
    EXPECT_EQ(record.displayModes, 1);
    EXPECT_TRUE(record.messages.empty());
    EXPECT_EQ(app.title, "Order");
    EXPECT_EQ(app.desktopSize, GetScreenSize());

    // Shutdown returns 1, destroys each device once and leaves every singleton and hook null.
    EXPECT_EQ(app.Shutdown(), 1);
    EXPECT_EQ(record.renderDestroyed, 1);
    EXPECT_EQ(record.soundDestroyed, 1);
    for (void* p :
         {static_cast<void*>(AppInput), static_cast<void*>(AppWindow), static_cast<void*>(AppRenderDevice),
          static_cast<void*>(AppFrameTimer), static_cast<void*>(AppSoundDevice), static_cast<void*>(AppRepository),
          static_cast<void*>(HookFrameStep), static_cast<void*>(HookReleaseResource)})
        EXPECT_EQ(p, nullptr);
}

TEST_F(InitTest, EmptyInitHookGivesMinus108) {
    VCCallback::Destroy(HookInit);
    EXPECT_EQ(app.Init(""), -108);
}

TEST_F(InitTest, FailedRenderDeviceFailsInit) {
    record.renderFails = true;
    // Init stops right after the failed render device, so neither the frame timer nor the sound
    // device nor the init hook follows.
    EXPECT_LT(app.Init("No device"), 0);
    EXPECT_EQ(AppRenderDevice, nullptr);
    EXPECT_EQ(AppFrameTimer, nullptr);
    EXPECT_EQ(record.order, (std::vector<std::string>{"render"}));  // init stopped there
    EXPECT_EQ(record.droppedAhead, record.openedAhead);             // what was opened early is closed
}

TEST_F(InitTest, FailedWindowFailsInit) {
    std::string previous = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    // An unknown video driver makes window creation fail; the old value is put back right after
    // Init.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    int32_t result = app.Init("No window");
    setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    EXPECT_LT(result, 0);
    EXPECT_TRUE(record.order.empty());  // neither devices nor the init hook
    EXPECT_EQ(record.openedAhead, 1);
    EXPECT_EQ(record.droppedAhead, 1);
    EXPECT_EQ(AppRenderDevice, nullptr);
}

TEST_F(InitTest, MissingSoundDeviceWarnsAndGoesOn) {
    // A failing sound init does not fail Init: one warning is recorded and the init hook still
    // runs and supplies the result.
    record.soundInitResult = -1;
    EXPECT_EQ(app.Init("Silent"), 7);
    ASSERT_EQ(record.messages.size(), 1u);
    EXPECT_EQ(record.messages[0].first, "Warning");
    EXPECT_EQ(record.messages[0].second, "No sound device has been detected. The game will continue without audio.");
    EXPECT_EQ(record.order.back(), "init hook");
}

int32_t DrawUntilSoundUpdated(void*) {
    // Reaches the app through ApplicationInstance because the hook gets no app; it stops the loop
    // once the worker has updated sound twice.
    if (gInit->soundUpdates.load() >= 2) ApplicationInstance->running = false;
    return 1;
}

TEST_F(InitTest, SoundWorkerUpdatesDuringTheLoopAndStopsWithIt) {
    ApplicationInstance = &app;
    app.updateRate = 0;
    app.drawRate = 0;
    HookDraw = VCCallback::Create(&DrawUntilSoundUpdated);
    ASSERT_EQ(app.Init("Sound"), 7);
    app.Run();
    ApplicationInstance = nullptr;
    EXPECT_GE(record.soundUpdates.load(), 2);
    // After Run the worker thread is gone, and the count staying put over 30 ms shows no update
    // runs after the loop.
    EXPECT_EQ(app.soundThread, nullptr);
    int after = record.soundUpdates.load();
    SleepMs(30);
    EXPECT_EQ(record.soundUpdates.load(), after);
}

TEST_F(InitTest, SetVideoModeTouchesWindowAndDeviceOnlyOnChange) {
    ASSERT_EQ(app.Init("Modes"), 7);
    int modes = record.displayModes;
    // Passing the current mode changes nothing, so the device's display mode is not set again.
    app.SetVideoMode(app.width, app.height, app.fullscreen, app.desktopResolution);
    EXPECT_EQ(record.displayModes, modes);
    app.SetVideoMode(800, 600, false, false);
    EXPECT_EQ(record.displayModes, modes + 1);
    EXPECT_EQ(AppWindow->width, 800);
    EXPECT_EQ(AppWindow->height, 600);

    // From another thread the change waits for the main thread's pump.
    std::thread([this] { app.SetVideoMode(1024, 768, false, false); }).join();
    EXPECT_EQ(record.displayModes, modes + 1);
    EXPECT_EQ(AppWindow->width, 800);
    VCInput::PumpMessages(AppInput, AppWindow);
    EXPECT_EQ(record.displayModes, modes + 2);
    EXPECT_EQ(AppWindow->width, 1024);
}

}  // namespace
