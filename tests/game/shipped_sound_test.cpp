// The shipped sounds: every sound name the code and the data play is an entry of "sound.xml",
// every entry's file decodes to sound, and the music plays, measured on OpenAL Soft's wave-file
// output in a child process (OpenAL reads its configuration once per process).
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundBank.h"
#include "audio/SoundDevice.h"
#include "audio/audio_fixture.h"
#include "core/ResourceRepository.h"
#include "source_scan.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSoundList = "data/share/main/other/sound.xml";

// Group -> entry names of the shipped "sound.xml".
std::map<std::string, std::set<std::string>> SoundEntries() {
    std::map<std::string, std::set<std::string>> groups;
    pugi::xml_document document;
    document.load_file((fs::path(SOLITAIRE_RESOURCES_DIR) / kSoundList).c_str());
    for (pugi::xml_node group : document.child("sound").children())
        for (pugi::xml_node item : group.children())
            groups[group.attribute("name").value()].insert(item.attribute("name").value());
    return groups;
}

// Sound names the game's code plays: literal names handed to the calls that play a sound.
std::map<std::string, std::string> CodeSoundNames() {
    return gametest::ScanSources(
        {"game", "engine"},
        std::regex(R"re((?:PlaySound|PlayUISound)\(\s*"([^"]+)"\s*\)|Play\(\s*"sounds"\s*,\s*"([^"]+)"\s*\))re"));
}

// Sound names the data plays: every attribute "sound" or "..._sound" of the data tree's XML.
std::map<std::string, std::string> DataSoundNames() {
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOLITAIRE_SOURCE_DIR) / "Resources")) {
        if (entry.path().extension() != ".xml") continue;
        pugi::xml_document document;
        if (!document.load_file(entry.path().c_str())) continue;
        for (pugi::xpath_node found : document.select_nodes("//@*")) {
            const std::string attribute = found.attribute().name();
            const bool names_sound =
                attribute == "sound" ||
                (attribute.size() > 6 && attribute.compare(attribute.size() - 6, 6, "_sound") == 0);
            if (names_sound && *found.attribute().value())
                names.emplace(found.attribute().value(), entry.path().filename());
        }
    }
    return names;
}

TEST(ShippedSounds, EveryNameTheCodeAndTheDataPlayIsASound) {
    const std::set<std::string> sounds = SoundEntries()["sounds"];
    const std::map<std::string, std::string> code = CodeSoundNames();
    const std::map<std::string, std::string> data = DataSoundNames();
    for (const char* played : {"card_match", "card_fly", "joker_use", "multiplier"})
        EXPECT_TRUE(code.count(played)) << "the search for played names misses \"" << played << "\"";
    EXPECT_TRUE(data.count("btnclick"));
    std::string missing;
    for (const auto* names : {&code, &data})
        for (const auto& [name, where] : *names)
            if (!sounds.count(name)) missing += "\n  \"" + name + "\" (" + where + ")";
    EXPECT_TRUE(missing.empty()) << "played but not in the group \"sounds\" of sound.xml:" << missing;
}

// Decodes the whole file: its seconds, or -1 on a decoding error; peak is the loudest sample.
double DecodeSeconds(const fs::path& path, int& peak) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return -1;
    const long rate = ov_info(&file, -1)->rate;
    const int channels = ov_info(&file, -1)->channels;
    long frames = 0;
    peak = 0;
    std::vector<char> buffer(16384);
    int section = 0;
    for (;;) {
        const long got = ov_read(&file, buffer.data(), int(buffer.size()), 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            ov_clear(&file);
            return -1;
        }
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        for (long i = 0; i < got / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        frames += got / 2 / channels;
    }
    ov_clear(&file);
    return double(frames) / double(rate);
}

// Every entry names a file of the data tree that decodes whole to a sound that is not silent,
// and the engine opens it as the bank loads it (whole or streamed, with its buffer count).
TEST(ShippedSounds, EveryEntryDecodes) {
    audiotest::DefaultToNullOutput();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((fs::path(SOLITAIRE_RESOURCES_DIR) / kSoundList).c_str()));
    VCSoundDevice device;
    ASSERT_EQ(device.Init(), 1);
    int entries = 0;
    for (pugi::xml_node group : document.child("sound").children())
        for (pugi::xml_node item : group.children()) {
            ++entries;
            std::string path = item.attribute("path").value();
            const size_t blank = path.find(' ');
            if (blank != std::string::npos) path[blank] = '/';
            const fs::path file = fs::path(SOLITAIRE_RESOURCES_DIR) / path;
            int peak = 0;
            const double seconds = DecodeSeconds(file, peak);
            EXPECT_GT(seconds, 0.05) << item.attribute("name").value() << ": " << file;
            EXPECT_GT(peak, 1000) << item.attribute("name").value() << " is silent";
            VCSound* sound =
                device.CreateSound(audiotest::ReadFile(file.string()), item.attribute("cnt_buffers").as_int(),
                                   item.attribute("streamed").as_bool());
            EXPECT_NE(sound, nullptr) << item.attribute("name").value();
            if (sound) device.DestroySound(sound);
        }
    EXPECT_GE(entries, 10);
}

constexpr double kPlaySeconds = 0.6;

// Runs in the child: the bank of the shipped "sound.xml" plays each music entry for a while,
// with a pause between them, into the wave file.
[[noreturn]] void PlayMusicIntoWave(const std::string& wavePath) {
    audiotest::UseWaveOutput(wavePath + ".conf", wavePath);
    int code = 0;
    {
        VCSoundDevice device;
        if (device.Init() != 1) std::exit(10);
        VCResourceRepository repository;
        repository.SetDataFolder(std::string(SOLITAIRE_RESOURCES_DIR) + "/");
        repository.Mount("data/share/sound");
        pugi::xml_document document;
        document.load_file((fs::path(SOLITAIRE_RESOURCES_DIR) / kSoundList).c_str());
        VCSoundBank bank(&repository);
        bank.LoadXml(document.child("sound"));
        bank.LoadGroup("music");
        VCSoundGroup* music = bank.FindGroup("music");
        if (!music || music->GetEntries().empty()) std::exit(11);
        audiotest::Worker worker(device);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (const auto& [name, entry] : music->GetEntries()) {
            if (bank.Play("music", name) != 1) code = 12;
            std::this_thread::sleep_for(std::chrono::milliseconds(int(kPlaySeconds * 1000)));
            if (entry->sound) entry->sound->Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
        bank.UnloadGroup("music");
    }
    std::exit(code);
}

TEST(ShippedSounds, MusicPlaysOnTheOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const size_t tracks = SoundEntries()["music"].size();
    ASSERT_GE(tracks, 2u) << "music for the menus and for the levels";
    const std::string wavePath = audiotest::ScratchPath("shipped_music.wav");
    fs::create_directories(fs::path(wavePath).parent_path());
    std::remove(wavePath.c_str());
    EXPECT_EXIT(PlayMusicIntoWave(wavePath), ::testing::ExitedWithCode(0), "");
    const audiotest::WaveData wave = audiotest::ReadWave(wavePath);
    ASSERT_TRUE(wave.ok) << wavePath;
    // The pauses between the tracks part the stretches; quieter moments inside a track do not.
    const std::vector<double> stretches = audiotest::SoundStretches(wave, 60, 0.25);
    ASSERT_EQ(stretches.size(), tracks) << ::testing::PrintToString(stretches);
    // The output is mixed on OpenAL's own thread in real time, so a busy machine stretches or
    // shortens what lands in the file; each track still plays for a good part of its time and
    // stops when asked.
    for (double seconds : stretches) {
        EXPECT_GE(seconds, kPlaySeconds / 2);
        EXPECT_LE(seconds, kPlaySeconds + 0.5);
    }
}

}  // namespace
