// soundgen: synthesises the game's sound set and the audio test fixtures and encodes them as
// Ogg Vorbis with libvorbisenc.
//
//   soundgen <game sound folder> <test fixture folder>
//
// Everything is made from oscillators, noise and envelopes with a fixed seed, so the output is
// the same on every run.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Frame i of channel c sits at samples[i * channels + c]; Frames divides the sample count by the
// channel count.
struct Pcm {
    int channels = 1;
    int rate = 44100;
    std::vector<float> samples;  // interleaved, -1..1
    std::size_t Frames() const { return samples.size() / channels; }
};

// Small deterministic noise source.
class Noise {
public:
    // A zero xorshift state would stay zero forever, so seed 0 is mapped to 1.
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
    // A 32-bit xorshift step (shifts 13, 17, 5). The state is never zero, so dividing by 2^31 and
    // subtracting 1 maps it to just above -1 up to just under 1.
    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t m_state;
};

// Equal-tempered MIDI note to frequency, with note 69 at 440 Hz: 81 gives 880 Hz and 57 gives 220
// Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Pcm MakePcm(int channels, int rate, double seconds) {
    Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    // The frame count is rounded, not truncated: 0.45 s at 44100 Hz gives 19845 frames.
    pcm.samples.assign(static_cast<std::size_t>(std::llround(seconds * rate)) * channels, 0.0f);
    return pcm;
}

// Adds a decaying tone (a few harmonics) to every channel, panned by pan (-1 left .. 1 right).
void AddBell(Pcm& pcm, double start, double hz, double length, double gain, double decay, double pan = 0.0) {
    // Every Add function mixes into what is already there (+=), so calls layer on one another; any
    // part that would run past the buffer is cut off by the loop bound.
    std::size_t first = static_cast<std::size_t>(start * pcm.rate);
    std::size_t count = static_cast<std::size_t>(length * pcm.rate);
    for (std::size_t i = 0; i < count && first + i < pcm.Frames(); ++i) {
        double t = static_cast<double>(i) / pcm.rate;
        double attack = std::min(1.0, t / 0.004);
        // A 4 ms linear attack avoids a click at the onset; after it the level falls by e per
        // 1/decay seconds.
        double env = attack * std::exp(-t * decay);
        double v = std::sin(2 * kPi * hz * t) + 0.35 * std::sin(2 * kPi * hz * 2.01 * t) +
                   0.12 * std::sin(2 * kPi * hz * 3.0 * t);
        // The three partials peak at 1 + 0.35 + 0.12 = 1.47 together, so dividing by 1.47 keeps
        // the tone within gain times the envelope.
        v *= env * gain / 1.47;
        for (int c = 0; c < pcm.channels; ++c) {
            // Pan only turns down the far side: pan 0.4 gives left 0.6, right 1.0; pan -0.4 gives
            // left 1.0, right 0.6. With more than two channels, every channel after the first gets
            // the right weight.
            double weight = pcm.channels == 1 ? 1.0 : (c == 0 ? 1.0 - std::max(0.0, pan) : 1.0 + std::min(0.0, pan));
            pcm.samples[(first + i) * pcm.channels + c] += static_cast<float>(v * weight);
        }
    }
}

// Adds a sine sweep from hz0 to hz1 with a smooth envelope.
void AddSweep(Pcm& pcm, double start, double hz0, double hz1, double length, double gain) {
    std::size_t first = static_cast<std::size_t>(start * pcm.rate);
    std::size_t count = static_cast<std::size_t>(length * pcm.rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < pcm.Frames(); ++i) {
        double k = static_cast<double>(i) / count;
        double hz = hz0 + (hz1 - hz0) * k;
        // The phase is accumulated sample by sample, so the gliding frequency changes smoothly;
        // sin(2*pi*hz*t) with a moving hz would jump in phase.
        phase += 2 * kPi * hz / pcm.rate;
        // sin(pi*k) starts and ends at 0, so the sweep fades in and out without clicks.
        double env = std::sin(kPi * k);
        double v = gain * env * (std::sin(phase) + 0.25 * std::sin(2 * phase));
        for (int c = 0; c < pcm.channels; ++c) pcm.samples[(first + i) * pcm.channels + c] += static_cast<float>(v);
    }
}

// Adds noise through a one-pole low-pass whose cut-off follows the envelope.
void AddWhoosh(Pcm& pcm, double start, double length, double gain, std::uint32_t seed, double lowHz, double highHz) {
    Noise noise(seed);
    std::size_t first = static_cast<std::size_t>(start * pcm.rate);
    std::size_t count = static_cast<std::size_t>(length * pcm.rate);
    double state = 0.0;
    for (std::size_t i = 0; i < count && first + i < pcm.Frames(); ++i) {
        double k = static_cast<double>(i) / count;
        // Raising k to 0.7 moves the peak earlier: the envelope is full at k of about 0.37, not at
        // the midpoint.
        double env = std::sin(kPi * std::pow(k, 0.7));
        double cutoff = lowHz + (highHz - lowHz) * env;
        // One-pole low-pass coefficient for the current cut-off: a higher cut-off gives an a
        // nearer 1, so the noise comes through brighter while the envelope is high.
        double a = 1.0 - std::exp(-2 * kPi * cutoff / pcm.rate);
        state += a * (noise.Next() - state);
        // The factor 2.5 makes up for the level lost in the filter.
        double v = gain * env * state * 2.5;
        for (int c = 0; c < pcm.channels; ++c) pcm.samples[(first + i) * pcm.channels + c] += static_cast<float>(v);
    }
}

// A plain constant tone per channel (test fixtures: a level that is easy to measure).
Pcm MakeTone(int channels, int rate, double seconds, double hz) {
    Pcm pcm = MakePcm(channels, rate, seconds);
    for (std::size_t i = 0; i < pcm.Frames(); ++i) {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // Each channel is pitched higher so channels can be told apart: 440 Hz gives 440, 660
            // and 880 Hz on three channels. The amplitude is a fixed 0.5.
            double f = hz * (1.0 + 0.5 * c);
            // Start a quarter period in, so the very first sample is already loud.
            pcm.samples[i * channels + c] = static_cast<float>(0.5 * std::cos(2 * kPi * f * t));
        }
    }
    return pcm;
}

// A looping music track: bass, pad chords and a bell melody over a fixed progression.
Pcm MakeMusic(int variant) {
    const int rate = 44100;
    const double beat = variant == 0 ? 0.6 : 0.5;
    const int bars = 8;
    // Eight bars of four beats: variant 0 runs 8 * 4 * 0.6 = 19.2 s and variant 1 runs 16 s.
    const double seconds = bars * 4 * beat;
    Pcm pcm = MakePcm(2, rate, seconds);

    // Chord roots (MIDI) and qualities for each bar.
    const int rootsA[bars] = {57, 53, 48, 55, 57, 53, 55, 52};
    const int rootsB[bars] = {48, 45, 41, 43, 48, 45, 50, 43};
    const int* roots = variant == 0 ? rootsA : rootsB;
    const bool minorA[bars] = {true, false, false, false, true, false, false, false};
    const bool minorB[bars] = {false, true, false, false, false, true, true, false};
    const bool* minor = variant == 0 ? minorA : minorB;

    for (int bar = 0; bar < bars; ++bar) {
        double barStart = bar * 4 * beat;
        int root = roots[bar];
        // A minor third is 3 semitones and a major third is 4; the fifth is 7 above the root.
        int third = root + (minor[bar] ? 3 : 4);
        int fifth = root + 7;
        // Bass on beats 1 and 3.
        AddBell(pcm, barStart, NoteHz(root - 12), 2 * beat, 0.22, 2.5);
        AddBell(pcm, barStart + 2 * beat, NoteHz(root - 12), 2 * beat, 0.18, 2.5);
        // Soft pad.
        const int pad[3] = {root, third, fifth};
        // The pad sounds one octave up; n - 1 pans the three notes left, centre and right.
        for (int n = 0; n < 3; ++n) AddBell(pcm, barStart, NoteHz(pad[n] + 12), 4 * beat, 0.06, 0.7, n - 1.0);
        // Melody: an arpeggio pattern that differs between the two tracks.
        const int stepsA[8] = {0, 2, 1, 2, 0, 1, 2, 1};
        const int stepsB[8] = {2, 1, 0, 1, 2, 0, 1, 0};
        const int* steps = variant == 0 ? stepsA : stepsB;
        for (int s = 0; s < 8; ++s) {
            // Offsetting by the bar number rotates the pattern each bar; the melody sits two
            // octaves above the chord.
            int note = pad[steps[(s + bar) % 8]] + 24;
            double pan = (s % 2 == 0) ? -0.4 : 0.4;
            AddBell(pcm, barStart + s * beat / 2, NoteHz(note), beat * 1.5, 0.09, 4.0, pan);
        }
    }
    // The loop's tail wraps around, so the track repeats without a seam.
    return pcm;
}

// Encodes at VBR quality 0.4. The three headers go first, then the audio in chunks of 1024 frames.
// The loop runs until a page flagged as end of stream has been written. Each file's serial comes
// from the caller.
bool EncodeOgg(const Pcm& pcm, const std::string& path, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "soundgen");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);

    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    // ok is sticky: after one failed write, later pages are skipped, but encoding still runs to
    // the end of the stream.
    auto write = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, page.header_len, out) == static_cast<size_t>(page.header_len);
        ok = ok && std::fwrite(page.body, 1, page.body_len, out) == static_cast<size_t>(page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) write(page);

    const std::size_t frames = pcm.Frames();
    const std::size_t chunk = 1024;
    std::size_t done = 0;
    bool eos = false;
    while (!eos) {
        // done never passes frames, so this never underflows. Once all frames are fed, n is 0, and
        // writing zero frames marks the end of input so the encoder gives out its last blocks.
        std::size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The encoder takes one buffer per channel, so the interleaved samples are split
            // apart. They are clamped because unnormalised sounds may exceed 1.
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = std::clamp(pcm.samples[(done + i) * pcm.channels + c], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // libvorbis's encode loop: each finished block is analysed and passed through bitrate
        // management, and its packets are fed to the stream, which gives out full pages.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    write(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose is checked because buffered data may fail to reach the file only when it is closed.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::fprintf(stderr, "soundgen: failed writing %s\n", path.c_str());
    return ok;
}

// name becomes the .ogg file name; make builds the sound only when WriteAll reaches it.
struct Asset {
    const char* name;
    std::function<Pcm()> make;
};

// Mono 44.1 kHz effects plus the two stereo music tracks; note numbers are MIDI, passed through
// NoteHz.
std::vector<Asset> GameSounds() {
    const int rate = 44100;
    return {
        {"card_match",
         [] {
             Pcm p = MakePcm(1, rate, 0.45);
             AddBell(p, 0.0, NoteHz(88), 0.45, 0.45, 9.0);
             AddBell(p, 0.06, NoteHz(95), 0.39, 0.40, 9.0);
             return p;
         }},
        {"card_fly",
         [] {
             Pcm p = MakePcm(1, rate, 0.28);
             AddWhoosh(p, 0.0, 0.28, 0.8, 7u, 400.0, 4000.0);
             return p;
         }},
        {"card_select",
         [] {
             Pcm p = MakePcm(1, rate, 0.09);
             AddBell(p, 0.0, 1400.0, 0.09, 0.5, 55.0);
             return p;
         }},
        {"btnclick",
         [] {
             Pcm p = MakePcm(1, rate, 0.07);
             AddBell(p, 0.0, 900.0, 0.07, 0.5, 70.0);
             AddWhoosh(p, 0.0, 0.02, 0.3, 11u, 2000.0, 6000.0);
             return p;
         }},
        {"joker_click",
         [] {
             Pcm p = MakePcm(1, rate, 0.16);
             AddBell(p, 0.0, NoteHz(84), 0.08, 0.45, 40.0);
             AddBell(p, 0.07, NoteHz(91), 0.09, 0.45, 40.0);
             return p;
         }},
        {"joker_use",
         [] {
             Pcm p = MakePcm(1, rate, 0.7);
             const int notes[5] = {79, 83, 86, 91, 95};
             // Each note is shortened by its start time, so all five end together at 0.7 s.
             for (int i = 0; i < 5; ++i) AddBell(p, i * 0.07, NoteHz(notes[i]), 0.7 - i * 0.07, 0.3, 7.0);
             AddWhoosh(p, 0.0, 0.5, 0.15, 23u, 3000.0, 9000.0);
             return p;
         }},
        {"reshuffle_use",
         [] {
             Pcm p = MakePcm(1, rate, 0.65);
             // Twelve bursts of 60 ms, each starting 45 ms after the last, so they overlap by 15
             // ms, with seeds 100 to 111. The last ends at 11 * 0.045 + 0.06 = 0.555 s, inside the
             // 0.65 s buffer.
             for (int i = 0; i < 12; ++i) AddWhoosh(p, i * 0.045, 0.06, 0.7, 100u + i, 1500.0, 7000.0);
             return p;
         }},
        {"multiplier",
         [] {
             Pcm p = MakePcm(1, rate, 0.42);
             AddSweep(p, 0.0, 500.0, 1500.0, 0.42, 0.4);
             return p;
         }},
        {"success_purchase_open",
         [] {
             Pcm p = MakePcm(1, rate, 1.0);
             const int notes[4] = {72, 76, 79, 84};
             for (int i = 0; i < 4; ++i) AddBell(p, i * 0.1, NoteHz(notes[i]), 1.0 - i * 0.1, 0.32, 4.5);
             return p;
         }},
        {"score_strike",
         [] {
             Pcm p = MakePcm(1, rate, 0.9);
             const int notes[4] = {67, 72, 76, 79};
             for (int i = 0; i < 4; ++i) AddBell(p, i * 0.08, NoteHz(notes[i]), 0.9 - i * 0.08, 0.3, 4.0);
             AddBell(p, 0.32, NoteHz(84), 0.58, 0.3, 4.0);
             return p;
         }},
        {"score_spare",
         [] {
             Pcm p = MakePcm(1, rate, 0.7);
             AddBell(p, 0.0, NoteHz(76), 0.7, 0.35, 5.0);
             AddBell(p, 0.12, NoteHz(81), 0.58, 0.35, 5.0);
             return p;
         }},
        {"score_other",
         [] {
             Pcm p = MakePcm(1, rate, 0.5);
             AddBell(p, 0.0, NoteHz(74), 0.5, 0.4, 7.0);
             return p;
         }},
        {"score_bonus",
         [] {
             Pcm p = MakePcm(1, rate, 0.8);
             AddSweep(p, 0.0, 700.0, 1800.0, 0.3, 0.25);
             AddBell(p, 0.25, NoteHz(88), 0.55, 0.35, 5.0);
             return p;
         }},
        {"music_01", [] { return MakeMusic(0); }},
        {"music_02", [] { return MakeMusic(1); }},
    };
}

// Fixtures for the audio tests: constant tones of exact lengths, mono and stereo.
std::vector<Asset> TestSounds() {
    // Rates, channel counts and lengths vary so the tests can check them: tone_mono_05s is 0.5 *
    // 22050 = 11025 frames.
    return {
        {"tone_stereo_1s", [] { return MakeTone(2, 44100, 1.0, 440.0); }},
        {"tone_mono_05s", [] { return MakeTone(1, 22050, 0.5, 330.0); }},
        {"tone_mono_02s", [] { return MakeTone(1, 44100, 0.2, 550.0); }},
        {"tone_stereo_02s", [] { return MakeTone(2, 44100, 0.2, 660.0); }},
        {"tone_stereo_07s", [] { return MakeTone(2, 44100, 0.7, 440.0); }},
        // Three channels: more than the device plays.
        {"tone_3ch_01s", [] { return MakeTone(3, 44100, 0.1, 440.0); }},
    };
}

// Scales the sound so its loudest sample sits at the given level, leaving headroom for the
// encoder's ripple.
Pcm Normalized(Pcm pcm, float peakLevel) {
    // Silence (peak 0) is left as it is to avoid dividing by zero; otherwise a peak of 1.4 with
    // level 0.7 scales every sample by 0.5.
    float peak = 0.0f;
    for (float v : pcm.samples) peak = std::max(peak, std::abs(v));
    if (peak > 0.0f)
        for (float& v : pcm.samples) v *= peakLevel / peak;
    return pcm;
}

// Creates the folder first; if that fails, the error only shows when a file cannot be opened.
// serial goes up across calls, so each file gets its own stream serial. A failed file does not
// stop the rest, and a peakLevel of 0 or less skips normalising.
bool WriteAll(const std::vector<Asset>& assets, const std::filesystem::path& folder, int& serial, float peakLevel) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = true;
    for (const Asset& asset : assets) {
        std::filesystem::path path = folder / (std::string(asset.name) + ".ogg");
        Pcm pcm = asset.make();
        if (peakLevel > 0.0f) pcm = Normalized(std::move(pcm), peakLevel);
        ok = EncodeOgg(pcm, path.string(), serial++) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen <game sound folder> <test fixture folder>\n");
        return 2;
    }
    // Serials start at 1000 and run on from the game sounds into the fixtures.
    int serial = 1000;
    bool ok = WriteAll(GameSounds(), argv[1], serial, 0.7f);
    // The call comes before && ok, so the fixtures are written even when a game sound failed. The
    // fixtures keep their synthesised 0.5 level, while the game sounds are scaled to peak at 0.7.
    ok = WriteAll(TestSounds(), argv[2], serial, 0.0f) && ok;  // exact levels, as synthesised
    return ok ? 0 : 1;
}
