#pragma once
// One Ogg Vorbis sound over bytes held in memory: decoded whole into one OpenAL buffer the first
// time it plays (then the decoder, the PCM and the bytes it kept are freed), or streamed through a
// PCM buffer and two OpenAL buffers refilled while it plays.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

class VCSound {
public:
    // PCM buffer of a streamed sound, in bytes.
    static constexpr std::size_t kStreamBufferBytes = 48000;

    VCSound();
    ~VCSound();
    VCSound(const VCSound&) = delete;
    VCSound& operator=(const VCSound&) = delete;

    // Opens the decoder on the bytes (kept by the caller); 1, or -112 when they are not an Ogg
    // Vorbis stream of one or two channels.
    int Open(const void* data, std::size_t size, int bufferCount, bool wholeDecode);
    // Same, over bytes the sound keeps until it is destroyed.
    int Open(std::vector<std::uint8_t> bytes, int bufferCount, bool wholeDecode);

    // Starts the sound from the beginning. False when it started (or there is no context); true
    // when it was already playing or no source was free (then it stays stopped).
    bool Play();
    // Rewinds and gives the source back.
    void Stop();
    // Stop, then Play.
    bool Restart();
    // Holds a source, is marked playing and OpenAL reports the source playing.
    bool IsPlaying();
    // Marked playing (holds a source until it ends or is stopped).
    bool IsMarkedPlaying() const { return m_playing.load(); }
    // One worker step: feeds a stream, notices the end of the sound.
    void Update(float deltaSeconds);
    // Decodes the next block into the PCM buffer and uploads it; the byte count, 0 at the end of
    // the data, or the decoder's negative error.
    long FillBuffer(ALuint buffer);
    // Restarts a starved stream.
    void Resume();
    // Fetches the OpenAL error; on one stops the sound and answers true.
    bool CheckAlError();
    // Sets the gain (clamped to 0..1) of this and every later play; false when no source is
    // held at the moment.
    bool SetGain(float gain);
    float GetGain() const { return m_gain; }
    // Frees every OpenAL object (the device is going); the sound never plays again.
    void DetachFromDevice();

    ALuint GetSource() const { return m_source; }
    bool IsWholeDecoded() const { return m_wholeDecode; }
    int GetChannels() const { return m_channels; }
    // A whole sound is in its OpenAL buffer (it has played once); it keeps no PCM or bytes.
    bool IsWholeUploaded() const { return m_wholeUploaded; }
    long GetSampleRate() const { return m_sampleRate; }
    ALenum GetFormat() const { return m_format; }
    float GetPlayTime() const { return m_playTime; }
    std::size_t GetPcmBufferSize() const { return m_pcmBufferSize; }
    int GetBufferCount() const { return m_bufferCount; }

    // The decoder's reader over the sound's bytes (source is the sound).
    static std::size_t ReadCallback(void* ptr, std::size_t size, std::size_t count, void* source);
    // Moves the read position; -1 for an unknown origin or a position outside the data.
    static int SeekCallback(void* source, ogg_int64_t offset, int origin);
    static long TellCallback(void* source);
    static int CloseCallback(void* source);

private:
    bool AcquireSource();
    // The decoder over the bytes from their start; false when they are not Ogg Vorbis.
    bool OpenDecoder();
    void CloseDecoder();
    // Decodes a whole sound into its first buffer, then frees everything but that buffer.
    bool UploadWhole();
    void ReleaseSource();
    void DeleteStreamBuffers();

    // Owned bytes (when given) are destroyed after the decoder that reads them.
    std::vector<std::uint8_t> m_ownedBytes;
    std::size_t m_pcmBufferSize = 0;
    std::unique_ptr<OggVorbis_File> m_decoder;
    bool m_decoderOpen = false;
    int m_bufferCount = 1;
    std::vector<char> m_pcm;
    float m_playTime = 0.0f;
    vorbis_comment* m_comment = nullptr;
    vorbis_info* m_info = nullptr;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_dataSize = 0;
    std::size_t m_readPosition = 0;
    ALenum m_format = 0;
    long m_sampleRate = 0;
    ALuint m_source = 0;
    ALuint m_buffers[2] = {0, 0};
    bool m_buffersMade = false;
    bool m_wholeDecode = false;
    bool m_wholeUploaded = false;
    bool m_opened = false;
    int m_channels = 0;
    std::atomic<bool> m_playing{false};
    // Source gain, applied to every source the sound takes.
    float m_gain = 1.0f;
    // A stream whose data has all been queued; it stops once the source has played out.
    bool m_draining = false;
    ALCcontext* m_context = nullptr;
};
