#pragma once
// Helpers of the audio tests: fixture bytes, a worker that updates the sounds like the
// application's sound thread, and a reader for OpenAL Soft's wave-file output.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/SoundDevice.h"

namespace audiotest {

// The tests expect the null output unless a test picks another; the test runner normally sets it.
inline void DefaultToNullOutput() { setenv("ALSOFT_DRIVERS", "null", 0); }

inline std::string FixturePath(const std::string& name) {
    return std::string(SOLITAIRE_RESOURCES_DIR) + "/test/sound/" + name;
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::uint8_t> Fixture(const std::string& name) { return ReadFile(FixturePath(name)); }

// Calls UpdateAll every 10 ms with a 10 ms delta until destroyed.
class Worker {
public:
    explicit Worker(VCSoundDevice& device)
        : m_thread([this, &device] {
              while (!m_stop.load()) {
                  device.UpdateAll(0.01f);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~Worker() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Polls until the condition holds or the time is up; the condition's last answer.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// 16-bit PCM read back from a wave file.
struct WaveData {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;  // interleaved
    bool ok = false;
};

inline WaveData ReadWave(const std::string& path) {
    WaveData wave;
    std::vector<std::uint8_t> bytes = ReadFile(path);
    auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8)); };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") return wave;
    std::size_t at = 12;
    int bits = 0;
    while (at + 8 <= bytes.size()) {
        std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        std::uint32_t size = u32(at + 4);
        std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            wave.channels = static_cast<int>(u16(body + 2));
            wave.rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
        } else if (id == "data") {
            // The size field may not be final while the device runs: read to the end.
            std::size_t end = bytes.size();
            for (std::size_t i = body; i + 1 < end; i += 2) wave.samples.push_back(static_cast<std::int16_t>(u16(i)));
            wave.ok = bits == 16 && wave.channels > 0 && wave.rate > 0;
            return wave;
        }
        at = body + size + (size & 1);
    }
    return wave;
}

// Stretches of sound in the wave, in seconds; quieter gaps shorter than minGap join stretches.
inline std::vector<double> SoundStretches(const WaveData& wave, int threshold = 150, double minGap = 0.03) {
    std::vector<double> stretches;
    const std::size_t frames = wave.samples.size() / wave.channels;
    const std::size_t gapFrames = static_cast<std::size_t>(minGap * wave.rate);
    bool inside = false;
    std::size_t first = 0, last = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        bool loud = false;
        for (int c = 0; c < wave.channels; ++c)
            loud = loud || std::abs(wave.samples[f * wave.channels + c]) > threshold;
        if (!loud) continue;
        if (inside && f - last > gapFrames) {
            stretches.push_back(static_cast<double>(last + 1 - first) / wave.rate);
            inside = false;
        }
        if (!inside) {
            inside = true;
            first = f;
        }
        last = f;
    }
    if (inside) stretches.push_back(static_cast<double>(last + 1 - first) / wave.rate);
    return stretches;
}

// Points OpenAL Soft at its wave-file output (16-bit stereo 44.1 kHz) for this process. Must run
// before the process's first OpenAL call.
inline void UseWaveOutput(const std::string& configPath, const std::string& wavePath) {
    std::ofstream config(configPath);
    config << "[general]\n"
              "drivers=wave\n"
              "frequency=44100\n"
              "channels=stereo\n"
              "sample-type=int16\n"
              "[wave]\n"
              "file="
           << wavePath << "\n";
    config.close();
    setenv("ALSOFT_CONF", configPath.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

inline std::string ScratchPath(const std::string& name) {
    return std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch/" + name;
}

}  // namespace audiotest
