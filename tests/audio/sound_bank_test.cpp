/*
 * Checks the sound bank on the null OpenAL output. LoadXml turns a "sound" document into named
 * groups of entries, LoadGroup fetches each entry's sound through the resource repository and
 * UnloadGroup hands it back. Play and SetGroupVolume answer codes and reach OpenAL sources, and
 * Update steps the playlist through a group. Each fixture test owns one device, one repository
 * with the "test/sound" package mounted, and one bank that borrows that repository; teardown
 * checks that every sound the bank took went back. A last test loads the shipped sound set and
 * measures each file's decoded peak and length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "audio/Sound.h"
#include "audio/SoundBank.h"
#include "audio/SoundDevice.h"
#include "audio_fixture.h"
#include "core/ResourceRepository.h"

using namespace audiotest;

namespace {

// Repository paths are a package, a space, then the file name; UsesOf looks these up, so they must
// match the path attributes in the test XML exactly.
const char* const kShort = "test/sound tone_mono_02s.ogg";
const char* const kShortStereo = "test/sound tone_stereo_02s.ogg";
const char* const kLong = "test/sound tone_stereo_1s.ogg";

class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The null driver is only a default, so a driver already set in the environment wins; Init
        // must answer 1 before any sound can be made.
        DefaultToNullOutput();
        device = std::make_unique<VCSoundDevice>();
        ASSERT_EQ(device->Init(), 1);
        repository.SetDataFolder(SOLITAIRE_RESOURCES_DIR);
        ASSERT_EQ(repository.MountPackage("test/sound"), 1);
        // The bank keeps the repository pointer, so the repository must outlive it; declaring bank
        // after repository makes the implicit destruction order agree.
        bank = std::make_unique<VCSoundBank>(&repository);
    }

    // Order matters: unloading gives the sounds' uses back, resetting the bank drops its entries,
    // and only then does CollectGarbage free the unused sounds through the device, which is reset
    // last so those frees still find it. Tests that never loaded one of the three groups are fine
    // here, since UnloadGroup of an unknown group only answers 0.
    void TearDown() override {
        if (bank) {
            for (const char* group : {"music", "sounds", "fx"}) bank->UnloadGroup(group);
        }
        bank.reset();
        repository.CollectGarbage();
        EXPECT_EQ(device->GetSoundCount(), 0u) << "every sound went back through the repository";
        device.reset();
    }

    void Load(const std::string& xml) {
        // The document is a fixture member, so the parsed tree lives until teardown, past the
        // LoadXml call.
        ASSERT_TRUE(document.load_string(xml.c_str()));
        bank->LoadXml(document.child("sound"));
    }

    VCSound* SoundOf(const char* group, const char* name) {
        // Null when the group, the entry or the entry's loaded sound is missing, so a test can
        // tell an unloaded or unreadable entry from a loaded one.
        VCSoundGroup* g = bank->FindGroup(group);
        VCSoundEntry* e = g ? g->FindEntry(name) : nullptr;
        return e ? e->sound : nullptr;
    }

    float Gain(VCSound* sound) {
        // The raw OpenAL query is made under the device lock because a Worker thread may step the
        // same sources; -1 is what remains if the query writes nothing.
        std::lock_guard<std::recursive_mutex> lock(VCSoundDevice::Lock());
        float value = -1.0f;
        alGetSourcef(sound->GetSource(), AL_GAIN, &value);
        return value;
    }

    int UsesOf(const char* path) {
        // -1 marks a path the repository has no entry for, distinct from an entry with zero uses.
        VCResourceEntry* entry = repository.GetEntry(path);
        return entry ? entry->GetUseCount() : -1;
    }

    std::unique_ptr<VCSoundDevice> device;
    VCResourceRepository repository;
    std::unique_ptr<VCSoundBank> bank;
    pugi::xml_document document;
};

TEST_F(SoundBankTest, LoadXmlReadsGroupsAndEntriesWhateverTheirElementNames) {
    // Element names are ignored: "item", "whatever" and "x" entries all count, as do "anything"
    // and "group" groups, while the XML comment adds nothing. The second "click" replaces the
    // first whole, so its looped falls back to false although the first said "yes"; "Yes" reads as
    // true and a missing cnt_buffers gives 0.
    Load(R"(<sound>
        <group name="sounds">
            <item name="click" path="test/sound tone_mono_02s.ogg" streamed="1" cnt_buffers="3" looped="yes"/>
            <!-- a comment is not an entry -->
            <whatever name="swish" path="p2" streamed="false"/>
            <item name="bare"/>
            <item name="click" path="replaced" streamed="Yes" cnt_buffers="7"/>
        </group>
        <anything name="music"><x name="a" path="m" streamed="0" looped="true"/></anything>
        <group name="music"><x name="b" path="m2"/></group>
    </sound>)");

    VCSoundGroup* sounds = bank->FindGroup("sounds");
    ASSERT_NE(sounds, nullptr);
    // Three entries, click, swish and bare, with the duplicate click counted once.
    EXPECT_EQ(sounds->GetEntries().size(), 3u);
    EXPECT_FLOAT_EQ(sounds->GetVolume(), 1.0f);

    struct Case {
        const char* name;
        const char* path;
        bool streamed;
        int buffers;
        bool looped;
    };
    const Case cases[] = {
        {"click", "replaced", true, 7, false},
        {"swish", "p2", false, 0, false},
        {"bare", "", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VCSoundEntry* entry = sounds->FindEntry(c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->path, c.path);
        EXPECT_EQ(entry->streamed, c.streamed);
        EXPECT_EQ(entry->bufferCount, c.buffers);
        EXPECT_EQ(entry->looped, c.looped);
        // LoadXml only describes entries; no sound exists until LoadGroup.
        EXPECT_EQ(entry->sound, nullptr);
    }

    // The second "music" group replaced the first whole.
    VCSoundGroup* music = bank->FindGroup("music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->FindEntry("a"), nullptr);
    EXPECT_NE(music->FindEntry("b"), nullptr);
    EXPECT_EQ(bank->FindGroup("nothing"), nullptr);
}

TEST_F(SoundBankTest, StreamedValueAsksForAWholeDecode) {
    Load(R"(<sound><g name="sounds">
        <e name="whole" path="test/sound tone_mono_02s.ogg" streamed="1" cnt_buffers="4"/>
        <e name="stream" path="test/sound tone_stereo_1s.ogg" streamed="0"/>
        <e name="missing" path="test/sound nothing.ogg" streamed="1"/>
    </g></sound>)");
    // Here streamed="1" gives a wholly decoded sound with the stated buffer count and "0" one that
    // is not wholly decoded; an entry whose file is absent keeps a null sound.
    bank->LoadGroup("sounds");
    // Loading an unknown group is a no-op.
    bank->LoadGroup("no such group");

    ASSERT_NE(SoundOf("sounds", "whole"), nullptr);
    EXPECT_TRUE(SoundOf("sounds", "whole")->IsWholeDecoded());
    EXPECT_EQ(SoundOf("sounds", "whole")->GetBufferCount(), 4);
    ASSERT_NE(SoundOf("sounds", "stream"), nullptr);
    EXPECT_FALSE(SoundOf("sounds", "stream")->IsWholeDecoded());
    EXPECT_EQ(SoundOf("sounds", "missing"), nullptr);
    // Only the "whole" entry uses kShort, so one LoadGroup adds exactly one use.
    EXPECT_EQ(UsesOf(kShort), 1);
}

TEST_F(SoundBankTest, PlayAnswersMinusOneForWhatIsMissing) {
    Load(R"(<sound>
        <g name="sounds"><e name="ok" path="test/sound tone_mono_02s.ogg" streamed="1"/>
                         <e name="nofile" path="test/sound nothing.ogg"/></g>
        <g name="fx"><e name="unloaded" path="test/sound tone_mono_02s.ogg"/></g>
    </sound>)");
    bank->LoadGroup("sounds");

    struct Case {
        const char* group;
        const char* name;
        int result;
    };
    // -1 covers an unknown entry, an entry whose file failed to load, an entry of a group never
    // loaded ("fx", whose sound stays null) and an unknown group; only a loaded sound answers 1.
    const Case cases[] = {
        {"sounds", "ok", 1},    {"sounds", "absent", -1}, {"sounds", "nofile", -1},
        {"fx", "unloaded", -1}, {"nogroup", "ok", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "/" + c.name);
        EXPECT_EQ(bank->Play(c.group, c.name), c.result);
    }
    EXPECT_TRUE(SoundOf("sounds", "ok")->IsPlaying());
}

TEST_F(SoundBankTest, GroupVolumeReachesPlayingSources) {
    Load(R"(<sound><g name="sounds">
        <e name="a" path="test/sound tone_stereo_1s.ogg" streamed="1"/>
        <e name="b" path="test/sound tone_stereo_1s.ogg" streamed="0"/>
    </g></sound>)");
    bank->LoadGroup("sounds");
    // The volume is set before any source exists, yet the sound starts at gain 0.5, so the group
    // volume is applied when playing begins.
    EXPECT_EQ(bank->SetGroupVolume("sounds", 0.5f), 1);
    ASSERT_EQ(bank->Play("sounds", "a"), 1);
    ASSERT_EQ(bank->Play("sounds", "b"), 1);
    VCSound* a = SoundOf("sounds", "a");
    VCSound* b = SoundOf("sounds", "b");
    EXPECT_FLOAT_EQ(Gain(a), 0.5f) << "gain set before the sound started";

    struct Case {
        float volume;
        float gain;
    };
    // Volumes are clamped to 0..1 in the group and on each source: 50 gives 1 and -2 gives 0. The
    // wholly decoded and the other sound both follow, and volume 0 does not stop a sound already
    // playing.
    const Case cases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}, {50.0f, 1.0f}, {-2.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(bank->SetGroupVolume("sounds", c.volume), 1);
        EXPECT_FLOAT_EQ(bank->FindGroup("sounds")->GetVolume(), c.gain);
        EXPECT_FLOAT_EQ(Gain(a), c.gain);
        EXPECT_FLOAT_EQ(Gain(b), c.gain);
        EXPECT_TRUE(a->IsPlaying()) << "a silent group keeps playing";
    }
    // An unknown group answers -1.
    EXPECT_EQ(bank->SetGroupVolume("nogroup", 1.0f), -1);
}

TEST_F(SoundBankTest, SilentGroupAnswersOneAndPlaysNothing) {
    Load(R"(<sound><g name="sounds"><e name="a" path="test/sound tone_mono_02s.ogg" streamed="1"/></g></sound>)");
    bank->LoadGroup("sounds");
    bank->SetGroupVolume("sounds", 0.0f);
    // At volume 0, Play still answers 1 but starts nothing, so no source out of the shared pool is
    // taken.
    EXPECT_EQ(bank->Play("sounds", "a"), 1);
    EXPECT_FALSE(SoundOf("sounds", "a")->IsMarkedPlaying());
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
}

TEST_F(SoundBankTest, PlaylistGoesInNameOrderAndWraps) {
    Load(R"(<sound><g name="music">
        <e name="zeta" path="test/sound tone_mono_02s.ogg" streamed="1"/>
        <e name="alpha" path="test/sound tone_stereo_02s.ogg" streamed="0"/>
        <e name="mid" path="test/sound nothing.ogg"/>
    </g></sound>)");
    bank->LoadGroup("music");
    bank->SetGroupVolume("music", 0.0f);  // silent: every entry counts as stopped

    // Entries are taken in name order, not document order: alpha, mid, zeta. The run starts at
    // alpha although zeta comes first in the XML.
    EXPECT_EQ(bank->PlayPlaylist("music", 2.5f), 1);
    VCSoundGroup* music = bank->FindGroup("music");
    EXPECT_TRUE(bank->IsPlaylistRunning());
    EXPECT_TRUE(music->IsPlaylist());
    EXPECT_EQ(music->GetCurrentName(), "alpha");

    // Deltas below the interval only add up; reaching it advances once and restarts the timer.
    const struct {
        float delta;
        const char* current;
    } steps[] = {
        {1.0f, "alpha"}, {1.0f, "alpha"}, {0.5f, "mid"}, {2.4f, "mid"}, {0.1f, "zeta"}, {2.5f, "alpha"}, {3.0f, "mid"},
    };
    // Traced with interval 2.5: 1.0 and 2.0 stay on alpha, 2.5 moves to mid and sets the timer
    // back to 0, 2.4 stays, 2.5 moves to zeta, a single 2.5 wraps to alpha, and 3.0 moves on to
    // mid once. The entry "mid" has no sound yet still takes its turn.
    for (const auto& step : steps) {
        bank->Update(step.delta);
        EXPECT_EQ(music->GetCurrentName(), step.current) << "after a step of " << step.delta;
    }
    // The timer is reset to zero, not reduced by the interval: after the last 3.0 step it reads 0,
    // not 0.5.
    EXPECT_FLOAT_EQ(bank->GetPlaylistTimer(), 0.0f);
}

TEST_F(SoundBankTest, PlaylistWaitsForTheCurrentTrackToEnd) {
    Load(R"(<sound><g name="music">
        <e name="1" path="test/sound tone_mono_02s.ogg" streamed="1"/>
        <e name="2" path="test/sound tone_stereo_02s.ogg" streamed="0"/>
    </g></sound>)");
    bank->LoadGroup("music");
    // The worker stands in for the application's sound thread; it is what marks the first track
    // stopped once it ends.
    Worker worker(*device);
    ASSERT_EQ(bank->PlayPlaylist("music", 0.05f), 1);
    VCSoundGroup* music = bank->FindGroup("music");
    VCSound* first = SoundOf("music", "1");
    EXPECT_TRUE(first->IsMarkedPlaying());

    // The interval has passed, but the playlist stays on "1" while that track is still marked
    // playing.
    bank->Update(0.05f);
    EXPECT_EQ(music->GetCurrentName(), "1") << "still playing";

    // Once the 0.2 s track is marked stopped, the next Update moves on to "2" and starts it.
    ASSERT_TRUE(WaitFor([&] { return !first->IsMarkedPlaying(); }, 2000));
    bank->Update(0.05f);
    EXPECT_EQ(music->GetCurrentName(), "2");
    EXPECT_TRUE(SoundOf("music", "2")->IsMarkedPlaying());
}

TEST_F(SoundBankTest, PlaylistOfAMissingOrEmptyGroupStillRuns) {
    Load(R"(<sound><g name="empty"/></sound>)");
    // A missing group answers -1 yet still leaves the playlist running with the new interval; an
    // empty group also answers -1 and is not marked as a playlist.
    EXPECT_EQ(bank->PlayPlaylist("nogroup", 3.0f), -1);
    EXPECT_TRUE(bank->IsPlaylistRunning());
    EXPECT_FLOAT_EQ(bank->GetPlaylistInterval(), 3.0f);
    EXPECT_EQ(bank->PlayPlaylist("empty", 1.0f), -1);
    EXPECT_FALSE(bank->FindGroup("empty")->IsPlaylist());
    bank->Update(5.0f);  // nothing to advance, nothing breaks
}

TEST_F(SoundBankTest, UnloadGivesEverySoundBackToTheRepository) {
    Load(R"(<sound><g name="sounds">
        <e name="a" path="test/sound tone_mono_02s.ogg" streamed="1"/>
        <e name="b" path="test/sound tone_mono_02s.ogg" streamed="1"/>
        <e name="c" path="test/sound tone_stereo_1s.ogg"/>
    </g></sound>)");
    bank->LoadGroup("sounds");
    bank->LoadGroup("sounds");  // loaded entries are not loaded again
    // Entries a and b share one file, so its use count is 2 after two LoadGroup calls, not 4.
    EXPECT_EQ(UsesOf(kShort), 2);
    EXPECT_EQ(UsesOf(kLong), 1);
    // c is left playing, so the unload must also give its source back.
    ASSERT_EQ(bank->Play("sounds", "c"), 1);

    // UnloadGroup answers 0 for an unknown group and 1 for a known one.
    EXPECT_EQ(bank->UnloadGroup("nogroup"), 0);
    EXPECT_EQ(bank->UnloadGroup("sounds"), 1);
    EXPECT_EQ(UsesOf(kShort), 0);
    EXPECT_EQ(UsesOf(kLong), 0);
    // Uses drop at unload, but the sounds are freed only here, by the repository's garbage
    // collection.
    repository.CollectGarbage();
    EXPECT_EQ(device->GetSoundCount(), 0u);
    EXPECT_EQ(VCSoundDevice::GetSourceCount(), 0);
    // The entries forgot the freed sounds: playing them is refused instead of touching freed memory.
    EXPECT_EQ(bank->Play("sounds", "a"), -1);
    // Loading again fetches fresh sounds, after which Play answers 1.
    bank->LoadGroup("sounds");
    EXPECT_EQ(bank->Play("sounds", "a"), 1);
}

TEST_F(SoundBankTest, ReplacedEntriesAndGroupsGiveTheirSoundsBack) {
    Load(R"(<sound><g name="sounds">
        <e name="a" path="test/sound tone_mono_02s.ogg" streamed="1"/>
        <e name="b" path="test/sound tone_stereo_02s.ogg" streamed="1"/>
    </g></sound>)");
    bank->LoadGroup("sounds");
    ASSERT_EQ(UsesOf(kShort), 1);
    ASSERT_EQ(UsesOf(kShortStereo), 1);

    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(R"(<sound><g name="sounds"><e name="a" path="x"/></g></sound>)"));
    // A document with a group of the same name replaces that group whole: the old entries' uses
    // are given back, entry a now names an unloaded path, and b is gone.
    bank->LoadXml(again.child("sound"));
    EXPECT_EQ(UsesOf(kShort), 0);
    EXPECT_EQ(UsesOf(kShortStereo), 0);
    EXPECT_EQ(bank->FindGroup("sounds")->FindEntry("b"), nullptr);
}

}  // namespace

namespace {

// Peak sample of a whole Ogg Vorbis file, or -1 when it does not decode.
int PeakOf(const std::vector<std::uint8_t>& bytes, double* seconds) {
    VCSound reader;  // only its memory reader is used
    // Open answers 1 only for playable Vorbis; the read position is then set back to the start,
    // since Open may have moved it.
    if (reader.Open(bytes.data(), bytes.size(), 1, false) != 1) return -1;
    OggVorbis_File file;
    // VCSound's static callbacks take the reader as the datasource pointer, so libvorbisfile reads
    // the same bytes from memory.
    ov_callbacks callbacks{&VCSound::ReadCallback, &VCSound::SeekCallback, &VCSound::CloseCallback,
                           &VCSound::TellCallback};
    VCSound::SeekCallback(&reader, 0, SEEK_SET);
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) < 0) return -1;
    *seconds = ov_time_total(&file, -1);
    int peak = 0;
    char pcm[8192];
    int section = 0;
    long got;
    // ov_read is asked for little-endian (0), 16-bit (2), signed (1) samples; it answers the bytes
    // read, 0 at the end or a negative value on error, and either of the last two ends the loop.
    while ((got = ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &section)) > 0) {
        // Each byte pair forms one little-endian 16-bit sample of any channel; the peak is the
        // largest absolute value, so a loudest sample of -12000 gives 12000.
        for (long i = 0; i + 1 < got; i += 2)
            peak =
                std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(
                                   static_cast<std::uint8_t>(pcm[i]) | (static_cast<std::uint8_t>(pcm[i + 1]) << 8)))));
    }
    // ov_clear releases the decoder and calls the close callback on the reader.
    ov_clear(&file);
    return peak;
}

// The shipped "sound.xml" against the generated sound set: every entry loads, every sound the
// game plays by name is there, and each file is audible without clipping.
TEST(ShippedSoundSet, EveryEntryLoadsAndSoundsRight) {
    DefaultToNullOutput();
    VCSoundDevice device;
    ASSERT_EQ(device.Init(), 1);
    VCResourceRepository repository;
    repository.SetDataFolder(SOLITAIRE_RESOURCES_DIR);
    // The sound list lives in the "other" package and the files it names in the "sound" package,
    // so both must be mounted.
    ASSERT_EQ(repository.MountPackage("data/share/main/other"), 1);
    ASSERT_EQ(repository.MountPackage("data/share/sound"), 1);
    pugi::xml_document* xml = repository.GetXml("data/share/main/other sound.xml");
    ASSERT_NE(xml, nullptr);
    {
        // The bank is scoped so that its groups are unloaded and the bank is gone before the XML
        // is released and garbage is collected.
        VCSoundBank bank(&repository);
        bank.LoadXml(xml->child("sound"));
        bank.LoadGroup("music");
        bank.LoadGroup("sounds");

        for (const char* name : {"card_match", "card_fly", "card_select", "joker_use", "joker_click", "reshuffle_use",
                                 "multiplier", "btnclick", "success_purchase_open"}) {
            EXPECT_NE(bank.FindGroup("sounds")->FindEntry(name), nullptr) << name;
        }
        ASSERT_GE(bank.FindGroup("music")->GetEntries().size(), 2u);

        for (const char* group : {"music", "sounds"}) {
            for (const auto& [name, entry] : bank.FindGroup(group)->GetEntries()) {
                SCOPED_TRACE(std::string(group) + "/" + name);
                ASSERT_NE(entry->sound, nullptr);
                EXPECT_EQ(entry->sound->IsWholeDecoded(), std::string(group) == "sounds")
                    << "effects decode whole, music streams";
                std::string file = entry->path;
                // A repository path separates package and file with a space; turning every space
                // into '/' gives the file under the resources folder, e.g. "data/share/sound
                // x.ogg" becomes "data/share/sound/x.ogg".
                std::replace(file.begin(), file.end(), ' ', '/');
                double seconds = 0.0;
                int peak = PeakOf(ReadFile(std::string(SOLITAIRE_RESOURCES_DIR) + "/" + file), &seconds);
                // Above 3000 counts as audible and below 32000, just under the 16-bit limit of
                // 32767, as unclipped; effects must be shorter than 1.5 s and music shorter than
                // 60 s.
                EXPECT_GT(peak, 3000) << "audible";
                EXPECT_LT(peak, 32000) << "not clipped";
                EXPECT_GT(seconds, 0.03);
                EXPECT_LT(seconds, std::string(group) == "music" ? 60.0 : 1.5);
            }
        }
        bank.UnloadGroup("music");
        bank.UnloadGroup("sounds");
    }
    // The XML came from GetXml and is released before the collection, after which every sound is
    // freed and the device holds none.
    repository.ReleaseData(xml);
    repository.CollectGarbage();
    EXPECT_EQ(device.GetSoundCount(), 0u);
}

}  // namespace
