// The sound device in the application's start-up: the warning without an output device, the
// worker step and the shutdown order. Each case runs in a child process with its own OpenAL
// driver choice.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundDevice.h"
#include "audio_fixture.h"
#include "core/Application.h"
#include "core/Callback.h"
#include "core/FrameTimer.h"
#include "core/ResourceRepository.h"
#include "platform/MessageSink.h"

using namespace audiotest;

namespace {

// Starts the application with the given OpenAL driver and checks the messages and the device.
[[noreturn]] void StartWithDriver(const char* driver, bool expectDevice) {
    setenv("ALSOFT_DRIVERS", driver, 1);
    std::vector<std::pair<std::string, std::string>> messages;
    SetMessageCapture(
        [&](const std::string& caption, const std::string& text) { messages.emplace_back(caption, text); });
    int code = 0;
    {
        VCApplication app;
        app.SetSoundDeviceSlot(VCSoundDevice::MakeApplicationSlot());
        app.Init("audio");
        if (!AppSoundDevice || !AppRepository) std::exit(20);
        if (AppSoundDevice->HasDevice() != expectDevice) code = 21;
        if (expectDevice && !messages.empty()) code = 22;
        if (!expectDevice &&
            (messages.size() != 1 || messages[0].first != "Warning" ||
             messages[0].second != "No sound device has been detected. The game will continue without audio."))
            code = 23;

        // The game goes on: a sound loads through the repository and playing it is harmless.
        AppRepository->SetDataFolder(SOLITAIRE_RESOURCES_DIR);
        if (AppRepository->MountPackage("test/sound") != 1) std::exit(24);
        VCSound* sound = AppRepository->GetSound("test/sound tone_mono_02s.ogg", 2, true);
        if (!sound)
            code = 25;
        else
            sound->Play();
        // The repository still holds the sound when the device goes (as after a shutdown
        // without unloading): the sound is freed later through the repository, safely.
        app.Shutdown();
        if (AppSoundDevice || VCSoundDevice::Instance()) code = 26;
    }
    SetMessageCapture(nullptr);
    std::exit(code);
}

class ApplicationSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ApplicationSoundTest, MissingOutputShowsTheWarningAndRunsSilent) {
    EXPECT_EXIT(StartWithDriver("nonexistent", false), ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationSoundTest, WorkingOutputOpensWithoutAMessage) {
    EXPECT_EXIT(StartWithDriver("null", true), ::testing::ExitedWithCode(0), "");
}

TEST(ApplicationSoundSlot, WorkerStepUpdatesTheDeviceSounds) {
    DefaultToNullOutput();
    VS_SOUND_DEVICE_SLOT slot = VCSoundDevice::MakeApplicationSlot();
    VCSoundDevice* device = slot.create();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(VCSoundDevice::Instance(), device);
    ASSERT_EQ(slot.init(device), 1);
    VCSound* sound = device->CreateSound(Fixture("tone_mono_02s.ogg"), 2, true);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    // The worker steps often while an effect plays and seldom once nothing does.
    EXPECT_EQ(slot.updateAll(device), VCSoundDevice::kEffectPeriodMs);
    ASSERT_TRUE(WaitFor(
        [&] {
            slot.updateAll(device);
            return !sound->IsMarkedPlaying();
        },
        2000))
        << "the worker step noticed the end of the sound";
    EXPECT_EQ(slot.updateAll(device), VCSoundDevice::kQuietPeriodMs);
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
    EXPECT_EQ(device->DestroySound(sound), 1);
    slot.destroy(device);
    EXPECT_EQ(VCSoundDevice::Instance(), nullptr);
}

// The main loop (whose frame timer writes the frame time) runs frames beside the real sound
// worker while a streamed sound plays. Meant for the ThreadSanitizer pass: no value the worker
// reads may be written by the main thread unsynchronised.
VCApplication* gThreadsApp = nullptr;
int gThreadsFrames = 0;
int gThreadsFake = 0;

int32_t ThreadsInit(void*) { return 1; }

int32_t ThreadsFrame(void*) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker steps every 10 ms
    if (++gThreadsFrames == 100) gThreadsApp->running = false;
    return 1;
}

TEST(SoundWorkerThreads, FramesRunBesideTheWorkerWithAStreamPlaying) {
    DefaultToNullOutput();
    VCApplication app;
    gThreadsApp = &app;
    gThreadsFrames = 0;
    VS_RENDER_DEVICE_SLOT render;
    render.create = [](VCPlatformWindow&) { return reinterpret_cast<VCRenderDevice*>(&gThreadsFake); };
    render.beginFrame = [](VCRenderDevice*) { return 1; };
    app.SetRenderDeviceSlot(render);
    app.SetSoundDeviceSlot(VCSoundDevice::MakeApplicationSlot());
    app.drawRate = 0;
    app.updateRate = 0;
    HookInit = VCCallback::Create(&ThreadsInit);
    HookUpdate = VCCallback::Create(&ThreadsFrame);
    ASSERT_EQ(app.Init("threads"), 1);
    ASSERT_NE(AppSoundDevice, nullptr);
    ASSERT_TRUE(AppSoundDevice->HasDevice());

    AppRepository->SetDataFolder(SOLITAIRE_RESOURCES_DIR);
    ASSERT_EQ(AppRepository->MountPackage("test/sound"), 1);
    VCSound* stream = AppRepository->GetSound("test/sound tone_mono_02s.ogg", 2, false);
    ASSERT_NE(stream, nullptr);
    stream->Play();
    app.Run();
    EXPECT_EQ(gThreadsFrames, 100);
    EXPECT_GT(stream->GetPlayTime(), 0.0f) << "the worker fed the stream's play clock";

    EXPECT_EQ(app.Shutdown(), 1);
    VCCallback::Destroy(HookInit);
    VCCallback::Destroy(HookUpdate);
}

}  // namespace
