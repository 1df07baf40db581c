// What really reaches the output, measured in OpenAL Soft's wave-file output. Each case runs
// in a child process, because OpenAL reads its configuration once per process.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundDevice.h"
#include "audio_fixture.h"

using namespace audiotest;

namespace {

enum class Scenario {
    StreamTwice,     // a 1.0 s stereo stream played to its end, then again
    WholeMono,       // a 0.5 s mono sound decoded whole
    StarvedStream,   // a 1.0 s stream whose updates pause long enough to run dry
    StarvedNearEnd,  // a 0.7 s stream that runs dry while only its last, short buffer is left
};

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs in the child: plays the scenario into the wave file, then exits.
[[noreturn]] void PlayIntoWave(Scenario scenario, const std::string& wavePath) {
    UseWaveOutput(wavePath + ".conf", wavePath);
    int code = 0;
    {
        VCSoundDevice device;
        if (device.Init() != 1) std::exit(10);
        const bool whole = scenario == Scenario::WholeMono;
        const char* file = whole                                  ? "tone_mono_05s.ogg"
                           : scenario == Scenario::StarvedNearEnd ? "tone_stereo_07s.ogg"
                                                                  : "tone_stereo_1s.ogg";
        VCSound* sound = device.CreateSound(Fixture(file), 2, whole);
        if (!sound) std::exit(11);
        auto waitEnd = [&] {
            if (!WaitFor([&] { return !sound->IsMarkedPlaying(); }, 4000)) code = 12;
        };
        Sleep(150);
        if (scenario == Scenario::StarvedStream || scenario == Scenario::StarvedNearEnd) {
            sound->Play();
            Sleep(50);
            device.UpdateAll(0.01f);                                 // the play clock runs, as after normal updates
            Sleep(scenario == Scenario::StarvedStream ? 800 : 700);  // no refills: both buffers play out
            Worker worker(device);
            waitEnd();
        } else {
            Worker worker(device);
            sound->Play();
            waitEnd();
            if (scenario == Scenario::StreamTwice) {
                Sleep(200);
                sound->Play();
                waitEnd();
            }
        }
        Sleep(150);
        device.DestroySound(sound);
    }
    std::exit(code);
}

class WaveOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    std::vector<double> Run(Scenario scenario, const std::string& name) {
        const std::string wavePath = ScratchPath(name + ".wav");
        std::remove(wavePath.c_str());
        EXPECT_EXIT(PlayIntoWave(scenario, wavePath), ::testing::ExitedWithCode(0), "");
        WaveData wave = ReadWave(wavePath);
        EXPECT_TRUE(wave.ok) << wavePath;
        if (!wave.ok) return {};
        EXPECT_EQ(wave.rate, 44100);
        return SoundStretches(wave);
    }
};

constexpr double kTolerance = 0.020;

TEST_F(WaveOutputTest, StreamPlaysItsWholeLengthAndRestartsFromTheBeginning) {
    std::vector<double> stretches = Run(Scenario::StreamTwice, "stream_twice");
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_NEAR(stretches[0], 1.0, kTolerance);
    EXPECT_NEAR(stretches[1], 1.0, kTolerance);
}

TEST_F(WaveOutputTest, WholeDecodedMonoSoundPlaysItsFullLength) {
    std::vector<double> stretches = Run(Scenario::WholeMono, "whole_mono");
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_NEAR(stretches[0], 0.5, kTolerance);
}

TEST_F(WaveOutputTest, StarvedStreamResumesWithFreshDataOnly) {
    std::vector<double> stretches = Run(Scenario::StarvedStream, "starved");
    ASSERT_EQ(stretches.size(), 2u) << "played, ran dry, resumed";
    double total = std::accumulate(stretches.begin(), stretches.end(), 0.0);
    EXPECT_NEAR(total, 1.0, 2 * kTolerance) << "no buffer is played twice";
}

// Two full buffers (0.544 s) play out during the stall; the one update after it refills the
// last 0.156 s and finds no more data. The stream still restarts and plays to its end.
TEST_F(WaveOutputTest, StreamStarvedNearItsEndStillPlaysItsLastBuffer) {
    std::vector<double> stretches = Run(Scenario::StarvedNearEnd, "starved_near_end");
    ASSERT_EQ(stretches.size(), 2u) << "played, ran dry, resumed; first stretch "
                                    << (stretches.empty() ? 0.0 : stretches[0]) << " s";
    EXPECT_NEAR(std::accumulate(stretches.begin(), stretches.end(), 0.0), 0.70, 2 * kTolerance);
}

}  // namespace
