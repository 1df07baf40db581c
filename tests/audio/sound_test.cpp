/*
 * Exercises VCSound and VCSoundDevice directly on OpenAL's null output. It covers which bytes Open
 * refuses, the format and PCM buffer size it reads, the in-memory reader behind libvorbisfile's
 * callbacks, and how sounds take sources from and give them back to a pool of sixteen. A Worker
 * thread calls UpdateAll like the application's sound thread, so sounds that reach their end get
 * stopped and their sources freed, and each raw OpenAL query is made under the device's recursive
 * lock. Later cases cover the device going before its sounds, an output opened ahead on another
 * thread, and a run without any output device.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <AL/alc.h>

#include "audio/Sound.h"
#include "audio/SoundDevice.h"
#include "audio_fixture.h"

using namespace audiotest;

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        DefaultToNullOutput();
        // A fresh device per test; resetting it in teardown also brings the static source count
        // back to 0, as DeviceGoingFirstLeavesSoundsSafeToDelete shows.
        device = std::make_unique<VCSoundDevice>();
        ASSERT_EQ(device->Init(), 1);
    }
    void TearDown() override { device.reset(); }

    // Reads one integer property of the sound's current source under the device lock, here the
    // queued-buffer count or the attached buffer.
    ALint SourceInt(VCSound* sound, ALenum what) {
        std::lock_guard<std::recursive_mutex> lock(VCSoundDevice::Lock());
        ALint value = 0;
        alGetSourcei(sound->GetSource(), what, &value);
        return value;
    }

    std::unique_ptr<VCSoundDevice> device;
};

TEST_F(SoundTest, BytesThatAreNotPlayableVorbisAreRefused) {
    std::vector<std::uint8_t> real = Fixture("tone_mono_02s.ogg");
    ASSERT_GT(real.size(), 200u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Five kinds of bad input, each tried whole and streamed: nothing, plain text, zeros, a Vorbis
    // file cut after 40 bytes, and a valid file with three channels. Open answers -112 for all of
    // them, and CreateSound answers null without listing a sound.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"zeros", std::vector<std::uint8_t>(4096, 0)},
        {"first page only", std::vector<std::uint8_t>(real.begin(), real.begin() + 40)},
        {"three channels", Fixture("tone_3ch_01s.ogg")},
    };
    for (const Case& c : cases) {
        for (bool whole : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (whole ? " whole" : " streamed"));
            VCSound sound;
            EXPECT_EQ(sound.Open(c.bytes.data(), c.bytes.size(), 2, whole), -112);
            EXPECT_EQ(device->CreateSound(c.bytes, 2, whole), nullptr);
        }
    }
    EXPECT_EQ(device->GetSoundCount(), 0u);
}

TEST_F(SoundTest, OpenReadsTheFormatAndSizesThePcmBuffer) {
    struct Case {
        const char* file;
        bool whole;
        int channels;
        long rate;
        ALenum format;
        std::size_t pcmBytes;
    };
    // Whole sounds size the buffer for the entire decode: 0.5 s mono at 22050 Hz is 11025 frames
    // of 2 bytes, and 1 s stereo at 44100 Hz is 44100 frames of 4 bytes. Streamed sounds get 48000
    // bytes whatever the format.
    const Case cases[] = {
        {"tone_mono_05s.ogg", true, 1, 22050, AL_FORMAT_MONO16, 11025 * 2},
        {"tone_stereo_1s.ogg", true, 2, 44100, AL_FORMAT_STEREO16, 44100 * 4},
        {"tone_stereo_1s.ogg", false, 2, 44100, AL_FORMAT_STEREO16, 48000},
        {"tone_mono_02s.ogg", false, 1, 44100, AL_FORMAT_MONO16, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.whole ? " whole" : " streamed"));
        VCSound* sound = device->CreateSound(Fixture(c.file), 3, c.whole);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetChannels(), c.channels);
        EXPECT_EQ(sound->GetSampleRate(), c.rate);
        EXPECT_EQ(sound->GetFormat(), c.format);
        EXPECT_EQ(sound->GetPcmBufferSize(), c.pcmBytes);
        EXPECT_EQ(sound->GetBufferCount(), 3);
        EXPECT_EQ(device->DestroySound(sound), 1);
    }
}

TEST_F(SoundTest, ReaderStaysInsideTheData) {
    std::vector<std::uint8_t> bytes = Fixture("tone_mono_02s.ogg");
    VCSound sound;
    ASSERT_EQ(sound.Open(bytes.data(), bytes.size(), 1, false), 1);
    const auto size = static_cast<ogg_int64_t>(bytes.size());

    struct Case {
        ogg_int64_t from;
        ogg_int64_t offset;
        int origin;
        int result;
        ogg_int64_t position;  // after the seek
    };
    // The position stays within 0..size: a seek that would leave it, or an unknown origin (42),
    // answers -1 and leaves the position unchanged. From 10, SEEK_CUR by -10 reaches 0 but by -11
    // is refused and stays at 10; SEEK_END counts back from the size, so -4 lands at size - 4 and
    // +1 is refused.
    const Case cases[] = {
        {0, 10, SEEK_SET, 0, 10},    {10, 5, SEEK_CUR, 0, 15},  {10, -10, SEEK_CUR, 0, 0},
        {10, -11, SEEK_CUR, -1, 10}, {0, 0, SEEK_END, 0, size}, {0, -4, SEEK_END, 0, size - 4},
        {7, 1, SEEK_END, -1, 7},     {7, -1, SEEK_SET, -1, 7},  {7, size + 1, SEEK_SET, -1, 7},
        {7, 0, 42, -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " offset " << c.offset << " origin " << c.origin);
        // Each case first sets its start position with an absolute seek.
        ASSERT_EQ(VCSound::SeekCallback(&sound, c.from, SEEK_SET), 0);
        EXPECT_EQ(VCSound::SeekCallback(&sound, c.offset, c.origin), c.result);
        EXPECT_EQ(VCSound::TellCallback(&sound), c.position);
    }

    // A read near the end copies only what is left, then nothing.
    char out[100];
    ASSERT_EQ(VCSound::SeekCallback(&sound, -10, SEEK_END), 0);
    // ReadCallback's count is in elements of the given size, 1 here, so its answer of 10 is also
    // bytes; the position then sits exactly at size.
    EXPECT_EQ(VCSound::ReadCallback(out, 1, sizeof out, &sound), 10u);
    EXPECT_EQ(std::memcmp(out, bytes.data() + bytes.size() - 10, 10), 0);
    EXPECT_EQ(VCSound::ReadCallback(out, 1, sizeof out, &sound), 0u);
    EXPECT_EQ(VCSound::TellCallback(&sound), size);
}

TEST_F(SoundTest, PlayStartsOnceAndStopGivesTheSourceBack) {
    // Wholly decoded and streamed sounds must behave alike at the source level.
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "streamed");
        VCSound* sound = device->CreateSound(Fixture("tone_stereo_1s.ogg"), 2, whole);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_FALSE(sound->Play()) << "false means started";
        EXPECT_TRUE(sound->IsPlaying());
        EXPECT_EQ(VCSoundDevice::GetSourceCount(), 1);
        if (!whole) {
            EXPECT_EQ(SourceInt(sound, AL_BUFFERS_QUEUED), 2) << "both buffers filled and queued";
        }
        // A second Play answers true and takes no second source; Restart answers false and still
        // holds just one.
        EXPECT_TRUE(sound->Play()) << "already playing";
        EXPECT_EQ(VCSoundDevice::GetSourceCount(), 1);
        EXPECT_FALSE(sound->Restart());
        EXPECT_TRUE(sound->IsPlaying());
        EXPECT_EQ(VCSoundDevice::GetSourceCount(), 1);

        // Stop gives the source back at once: the sound holds 0 and the shared count drops.
        sound->Stop();
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_FALSE(sound->IsMarkedPlaying());
        EXPECT_EQ(sound->GetSource(), 0u);
        EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
        sound->Stop();  // stopping a stopped sound changes nothing
        EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
        EXPECT_EQ(device->DestroySound(sound), 1);
    }
}

TEST_F(SoundTest, WholeSoundDecodesWhenFirstPlayedAndKeepsOnlyItsBuffer) {
    VCSound* sound = device->CreateSound(Fixture("tone_stereo_1s.ogg"), 2, true);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->IsWholeUploaded()) << "nothing is decoded before the sound plays";
    // AL_BUFFER names the buffer attached to the source; its AL_SIZE in bytes is compared with the
    // PCM buffer size Open computed.
    const auto bufferBytes = [&] {
        std::lock_guard<std::recursive_mutex> lock(VCSoundDevice::Lock());
        ALint size = 0;
        alGetBufferi(ALuint(SourceInt(sound, AL_BUFFER)), AL_SIZE, &size);
        return std::size_t(size);
    };
    // On the second play the buffer is already uploaded and still the same size.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play == 0 ? "first play" : "second play");
        EXPECT_FALSE(sound->Play());
        EXPECT_TRUE(sound->IsWholeUploaded());
        EXPECT_EQ(bufferBytes(), sound->GetPcmBufferSize()) << "the whole sound is in its buffer";
        EXPECT_EQ(sound->GetChannels(), 2);
        sound->Stop();
    }
    EXPECT_EQ(device->DestroySound(sound), 1);
}

TEST_F(SoundTest, SeventeenSoundsShareSixteenSources) {
    std::vector<std::uint8_t> bytes = Fixture("tone_stereo_1s.ogg");
    std::vector<VCSound*> sounds;
    for (int i = 0; i < 17; ++i) {
        // Even indexes are whole and odd ones streamed, so the limit of sixteen holds for both
        // kinds.
        sounds.push_back(device->CreateSound(bytes.data(), bytes.size(), 1, i % 2 == 0));
        ASSERT_NE(sounds.back(), nullptr);
    }
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(sounds[i]->Play());
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 16);

    VCSound* last = sounds[16];
    EXPECT_TRUE(last->Play()) << "no source free: not started";
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 16);
    EXPECT_FALSE(last->IsMarkedPlaying()) << "a sound without a source is not marked playing";
    EXPECT_EQ(last->GetSource(), 0u);

    // Freeing one source lets Restart on the waiting sound take it, bringing the count back to 16.
    sounds[3]->Stop();
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 15);
    EXPECT_FALSE(last->Restart());
    EXPECT_TRUE(last->IsPlaying());
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 16);

    // Destroying a sound that never played leaves the count alone; a playing one gives back.
    VCSound* idle = device->CreateSound(bytes.data(), bytes.size(), 1, true);
    EXPECT_EQ(device->DestroySound(idle), 1);
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 16);
    // Each playing sound gives its source back as it is destroyed, ending at 0.
    for (VCSound* sound : sounds) EXPECT_EQ(device->DestroySound(sound), 1);
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
    EXPECT_EQ(device->GetSoundCount(), 0u);
}

TEST_F(SoundTest, DestroyingAnUnlistedSoundIsRefused) {
    VCSound stranger;
    // DestroySound only accepts sounds the device created: a VCSound on the stack and null both
    // answer -1.
    EXPECT_EQ(device->DestroySound(&stranger), -1);
    EXPECT_EQ(device->DestroySound(nullptr), -1);
}

TEST_F(SoundTest, SoundsThatReachTheirEndAreStoppedByTheWorker) {
    struct Case {
        const char* file;
        bool whole;
        int minMs;
        int maxMs;
    };
    // Time from Play to the worker marking the sound stopped: a 0.2 s whole sound must finish
    // within 150-600 ms and a 1 s stream within 900-1600 ms, leaving room for the worker's 10 ms
    // step and the 5 ms polling.
    const Case cases[] = {
        {"tone_mono_02s.ogg", true, 150, 600},
        {"tone_stereo_1s.ogg", false, 900, 1600},
    };
    Worker worker(*device);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.whole ? " whole" : " streamed"));
        VCSound* sound = device->CreateSound(Fixture(c.file), 2, c.whole);
        ASSERT_NE(sound, nullptr);
        // The whole sound plays twice to show it can start again after the worker stopped it.
        for (int round = 0; round < (c.whole ? 2 : 1); ++round) {
            auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(sound->Play());
            ASSERT_TRUE(WaitFor([&] { return !sound->IsMarkedPlaying(); }, 3000));
            auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            EXPECT_GE(ms, c.minMs);
            EXPECT_LE(ms, c.maxMs);
            EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
            EXPECT_EQ(sound->GetSource(), 0u);
        }
        EXPECT_EQ(device->DestroySound(sound), 1);
    }
}

TEST_F(SoundTest, StreamDestroyedWhilePlayingFreesItsSourceAndBuffers) {
    Worker worker(*device);
    VCSound* sound = device->CreateSound(Fixture("tone_stereo_1s.ogg"), 2, false);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    // The pause lets the worker step the stream a few times before the destroy.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ALuint source = sound->GetSource();
    ASSERT_NE(source, 0u);
    EXPECT_EQ(device->DestroySound(sound), 1);
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
    std::lock_guard<std::recursive_mutex> lock(VCSoundDevice::Lock());
    // False shows the destroy deleted the OpenAL source, not only let go of it.
    EXPECT_FALSE(alIsSource(source));
}

TEST_F(SoundTest, GainIsKeptForLaterPlaysAndClamped) {
    VCSound* sound = device->CreateSound(Fixture("tone_mono_02s.ogg"), 1, true);
    ASSERT_NE(sound, nullptr);
    // With no source, SetGain answers false, but the gain is kept and applied once Play takes a
    // source.
    EXPECT_FALSE(sound->SetGain(0.25f)) << "no source yet";
    sound->Play();
    auto gain = [&] {
        std::lock_guard<std::recursive_mutex> lock(VCSoundDevice::Lock());
        float value = -1.0f;
        alGetSourcef(sound->GetSource(), AL_GAIN, &value);
        return value;
    };
    EXPECT_FLOAT_EQ(gain(), 0.25f);
    // With a source it answers true and clamps to 0..1: 50 becomes 1 and -3 becomes 0.
    EXPECT_TRUE(sound->SetGain(50.0f));
    EXPECT_FLOAT_EQ(gain(), 1.0f);
    EXPECT_TRUE(sound->SetGain(-3.0f));
    EXPECT_FLOAT_EQ(gain(), 0.0f);
    EXPECT_EQ(device->DestroySound(sound), 1);
}

TEST_F(SoundTest, DeviceGoingFirstLeavesSoundsSafeToDelete) {
    VCSound* sound = device->CreateSound(Fixture("tone_stereo_1s.ogg"), 2, false);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 1);
    // Destroying the device while a sound plays frees the source and clears the instance; the
    // sound itself stays allocated and is deleted directly afterwards.
    device.reset();
    EXPECT_EQ(VCSoundDevice::Instance(), nullptr);
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->Play()) << "no context: never plays";
    delete sound;
}

// The output opened on another thread while the window is made: the device made later takes it
// over (the context it made is current); opened and not taken, it is closed.
TEST(SoundDeviceAhead, OpenedOnAnotherThreadIsTakenOverByInitOrDropped) {
    audiotest::DefaultToNullOutput();
    VCSoundDevice::OpenAhead();
    VCSoundDevice::OpenAhead();  // already opening: once
    {
        VCSoundDevice device;
        // Init takes over the output opened ahead instead of opening another.
        ASSERT_EQ(device.Init(), 1);
        EXPECT_TRUE(device.HasDevice());
        EXPECT_NE(alcGetCurrentContext(), nullptr);
        VCSound* sound = device.CreateSound(Fixture("tone_mono_02s.ogg"), 2, false);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->Play()) << "false means started";
        EXPECT_TRUE(sound->IsPlaying());
        sound->Stop();
        EXPECT_EQ(device.DestroySound(sound), 1);
    }
    // With the device gone, no context is current any more.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    VCSoundDevice::OpenAhead();
    // An output opened ahead and never taken by a device is closed here.
    VCSoundDevice::DropOpenedAhead();
    VCSoundDevice::DropOpenedAhead();  // nothing left: harmless
    VCSoundDevice device;
    EXPECT_EQ(device.Init(), 1);  // opens its own
}

// Without an output device the game runs silent: sounds still open and every call is harmless.
TEST(SoundNoDevice, RunsSilentWithoutAnOutput) {
    // The threadsafe style runs the body in a freshly started child, so the changed ALSOFT_DRIVERS
    // and the failed open stay out of this process; each exit code names the step that failed, and
    // 0 means all held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Init answers -1 without an output, yet CreateSound still gives a sound; Play answers false
    // without marking it playing, and UpdateAll, Stop and DestroySound all go through.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "nonexistent", 1);
            VCSoundDevice device;
            if (device.Init() != -1 || device.HasDevice()) std::exit(2);
            VCSound* sound = device.CreateSound(Fixture("tone_mono_02s.ogg"), 2, false);
            if (!sound) std::exit(3);
            if (sound->Play() || sound->IsMarkedPlaying() || sound->IsPlaying()) std::exit(4);
            device.UpdateAll(0.01f);
            sound->Stop();
            if (device.DestroySound(sound) != 1) std::exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
