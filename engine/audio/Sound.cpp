#include "audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "audio/SoundDevice.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Largest PCM a whole decode may allocate (about 25 minutes of 44.1 kHz stereo); a header that
// claims more is not trusted.
constexpr ogg_int64_t kMaxWholePcmBytes = 256ll * 1024 * 1024;

// Largest block asked of the decoder at once; a multiple of every frame size.
constexpr int kDecodeChunk = 65536;

}  // namespace

VCSound::VCSound() = default;

VCSound::~VCSound() {
    {
        Guard lock(VCSoundDevice::Lock());
        ReleaseSource();
        DeleteStreamBuffers();
        m_playing = false;
    }
    if (m_decoderOpen) ov_clear(m_decoder.get());
    m_decoderOpen = false;
    m_decoder.reset();
    // m_ownedBytes goes last, after the decoder that read it.
}

std::size_t VCSound::ReadCallback(void* ptr, std::size_t size, std::size_t count, void* source) {
    auto* self = static_cast<VCSound*>(source);
    if (size == 0 || count == 0 || self->m_readPosition >= self->m_dataSize) return 0;
    std::size_t left = self->m_dataSize - self->m_readPosition;
    std::size_t want = count > left / size ? left : size * count;
    std::memcpy(ptr, self->m_data + self->m_readPosition, want);
    self->m_readPosition += want;
    return want;
}

int VCSound::SeekCallback(void* source, ogg_int64_t offset, int origin) {
    auto* self = static_cast<VCSound*>(source);
    ogg_int64_t base = 0;
    switch (origin) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<ogg_int64_t>(self->m_readPosition);
            break;
        case SEEK_END:
            base = static_cast<ogg_int64_t>(self->m_dataSize);
            break;
        default:
            return -1;
    }
    // Positions outside the data are refused and leave the reader where it was.
    if ((offset > 0 && base > std::numeric_limits<ogg_int64_t>::max() - offset)) return -1;
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(self->m_dataSize)) return -1;
    self->m_readPosition = static_cast<std::size_t>(target);
    return 0;
}

long VCSound::TellCallback(void* source) { return static_cast<long>(static_cast<VCSound*>(source)->m_readPosition); }

int VCSound::CloseCallback(void*) { return 0; }

bool VCSound::OpenDecoder() {
    m_readPosition = 0;
    m_decoder = std::make_unique<OggVorbis_File>();
    ov_callbacks callbacks{&VCSound::ReadCallback, &VCSound::SeekCallback, &VCSound::CloseCallback,
                           &VCSound::TellCallback};
    if (ov_open_callbacks(this, m_decoder.get(), nullptr, 0, callbacks) < 0) {
        m_decoder.reset();
        return false;
    }
    m_decoderOpen = true;
    return true;
}

void VCSound::CloseDecoder() {
    if (m_decoderOpen) ov_clear(m_decoder.get());
    m_decoderOpen = false;
    m_decoder.reset();
    m_info = nullptr;
    m_comment = nullptr;
}

int VCSound::Open(std::vector<std::uint8_t> bytes, int bufferCount, bool wholeDecode) {
    if (m_decoderOpen || m_opened) return -109;
    m_ownedBytes = std::move(bytes);
    return Open(m_ownedBytes.data(), m_ownedBytes.size(), bufferCount, wholeDecode);
}

int VCSound::Open(const void* data, std::size_t size, int bufferCount, bool wholeDecode) {
    if (m_decoderOpen || m_opened) return -109;
    m_bufferCount = bufferCount;
    m_data = static_cast<const std::uint8_t*>(data);
    m_dataSize = data ? size : 0;
    m_readPosition = 0;
    m_wholeDecode = wholeDecode;

    if (!OpenDecoder()) return -112;

    m_comment = ov_comment(m_decoder.get(), -1);
    m_info = ov_info(m_decoder.get(), -1);
    auto fail = [this] {
        CloseDecoder();
        return -112;
    };
    if (!m_info || m_info->channels < 1 || m_info->channels > 2 || m_info->rate <= 0) return fail();
    m_channels = m_info->channels;
    m_format = m_info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    m_sampleRate = m_info->rate;

    if (m_wholeDecode) {
        ogg_int64_t frames = ov_pcm_total(m_decoder.get(), -1);
        if (frames < 0) return fail();
        ogg_int64_t bytes = frames * m_info->channels * 2;
        if (frames > kMaxWholePcmBytes || bytes > kMaxWholePcmBytes) return fail();
        m_pcmBufferSize = static_cast<std::size_t>(bytes);
    } else {
        m_pcmBufferSize = kStreamBufferBytes;
        m_pcm.assign(m_pcmBufferSize, 0);
    }

    Guard lock(VCSoundDevice::Lock());
    m_context = alcGetCurrentContext();
    if (m_context && m_wholeDecode) {
        alGetError();
        alGenBuffers(2, m_buffers);
        if (alGetError() != AL_NO_ERROR) {
            m_buffers[0] = m_buffers[1] = 0;
            m_context = nullptr;  // a sound without buffers never plays
        } else {
            m_buffersMade = true;
        }
    }
    // A whole sound decodes when it first plays; until then it keeps only its bytes.
    if (m_wholeDecode) CloseDecoder();
    m_opened = true;
    return 1;
}

bool VCSound::UploadWhole() {
    Guard lock(VCSoundDevice::Lock());
    if (m_wholeUploaded) return true;
    if (!m_buffersMade || (!m_decoderOpen && !OpenDecoder())) return false;
    m_pcm.assign(m_pcmBufferSize, 0);
    const long got = FillBuffer(m_buffers[0]);
    std::vector<char>().swap(m_pcm);
    CloseDecoder();
    if (got < 0 || CheckAlError()) return false;  // the next play tries again
    // The buffer holds the sound now: nothing else is needed to play it again.
    std::vector<std::uint8_t>().swap(m_ownedBytes);
    m_data = nullptr;
    m_dataSize = m_readPosition = 0;
    m_wholeUploaded = true;
    return true;
}

long VCSound::FillBuffer(ALuint buffer) {
    Guard lock(VCSoundDevice::Lock());  // the worker and the main thread share the decoder
    if (!m_decoderOpen) return -1;
    std::size_t filled = 0;
    while (filled < m_pcm.size()) {
        int bitstream = 0;
        int want = static_cast<int>(std::min<std::size_t>(m_pcm.size() - filled, kDecodeChunk));
        long got = ov_read(m_decoder.get(), m_pcm.data() + filled, want, 0 /* little-endian */, 2 /* 16-bit */,
                           1 /* signed */, &bitstream);
        if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (got < 0) return got;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    alBufferData(buffer, m_format, m_pcm.data(), static_cast<ALsizei>(filled), static_cast<ALsizei>(m_sampleRate));
    return static_cast<long>(filled);
}

bool VCSound::AcquireSource() {
    if (VCSoundDevice::s_sourceCount >= VCSoundDevice::kMaxSources) return false;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) return false;
    m_source = source;
    ++VCSoundDevice::s_sourceCount;
    return true;
}

void VCSound::ReleaseSource() {
    if (!m_source) return;
    if (m_context) {
        alSourceStop(m_source);
        alDeleteSources(1, &m_source);
    }
    m_source = 0;
    --VCSoundDevice::s_sourceCount;
}

void VCSound::DeleteStreamBuffers() {
    if (!m_buffersMade) return;
    if (m_context) alDeleteBuffers(2, m_buffers);
    m_buffers[0] = m_buffers[1] = 0;
    m_buffersMade = false;
}

bool VCSound::Play() {
    if (!m_context) return false;
    Guard lock(VCSoundDevice::Lock());
    if (m_playing) return true;
    if (m_wholeDecode && !UploadWhole()) return false;
    if (!AcquireSource()) return true;  // every source is taken: the sound stays stopped and can be played later
    m_playing = true;
    m_draining = false;
    m_playTime = 0.0f;
    alSourcef(m_source, AL_GAIN, m_gain);

    if (m_wholeDecode) {
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffers[0]));
    } else {
        alGenBuffers(2, m_buffers);
        if (CheckAlError()) return false;
        m_buffersMade = true;
        // Both buffers are filled before they are queued.
        for (ALuint buffer : m_buffers) {
            long got = FillBuffer(buffer);
            if (got > 0) {
                alSourceQueueBuffers(m_source, 1, &buffer);
            } else {
                if (got == 0) m_draining = true;
                break;
            }
        }
    }
    if (CheckAlError()) return false;
    alSourcePlay(m_source);
    CheckAlError();
    return false;
}

void VCSound::Stop() {
    Guard lock(VCSoundDevice::Lock());
    if (!m_context || !m_source) return;
    if (m_decoderOpen) ov_pcm_seek(m_decoder.get(), 0);
    ReleaseSource();
    if (!m_wholeDecode) DeleteStreamBuffers();
    alGetError();
    m_playing = false;
    m_draining = false;
}

bool VCSound::Restart() {
    Guard lock(VCSoundDevice::Lock());
    Stop();
    return Play();
}

bool VCSound::IsPlaying() {
    Guard lock(VCSoundDevice::Lock());
    if (!m_source || !m_playing || !m_context) return false;
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void VCSound::Resume() {
    Guard lock(VCSoundDevice::Lock());
    if (!m_playing || !m_source || m_playTime == 0.0f) return;
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(m_source);
}

bool VCSound::CheckAlError() {
    Guard lock(VCSoundDevice::Lock());
    if (alGetError() == AL_NO_ERROR) return false;
    Stop();
    return true;
}

void VCSound::Update(float deltaSeconds) {
    Guard lock(VCSoundDevice::Lock());
    if (!m_context || !m_source || !m_playing) return;

    ALint state = 0;
    if (m_wholeDecode) {
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) Stop();  // played out: the source goes back
        return;
    }

    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // Every processed buffer is refilled, so a starved stream resumes with fresh data.
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (CheckAlError()) return;
        if (m_draining) continue;
        long got = FillBuffer(buffer);
        if (got > 0)
            alSourceQueueBuffers(m_source, 1, &buffer);
        else if (got == 0)
            m_draining = true;  // the data has ended; what is queued still plays
        // A decode error leaves the buffer out of the queue.
        if (CheckAlError()) return;
    }

    if (m_draining) {
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            // Stopped with a buffer still queued: the source ran dry in a stall and this update
            // queued the last data (every buffer a stopped source played is unqueued above). It
            // restarts; a source with nothing queued has played everything.
            ALint queued = 0;
            alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
            if (queued == 0) {
                Stop();
                return;
            }
            alSourcePlay(m_source);
            if (CheckAlError()) return;
        }
    } else {
        Resume();
    }
    m_playTime += deltaSeconds;
}

bool VCSound::SetGain(float gain) {
    Guard lock(VCSoundDevice::Lock());
    m_gain = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
    if (!m_source || !m_context) return false;
    alSourcef(m_source, AL_GAIN, m_gain);
    alGetError();
    return true;
}

void VCSound::DetachFromDevice() {
    Guard lock(VCSoundDevice::Lock());
    ReleaseSource();
    DeleteStreamBuffers();
    alGetError();
    m_playing = false;
    m_draining = false;
    m_context = nullptr;
}
