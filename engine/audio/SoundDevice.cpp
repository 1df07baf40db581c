#include "audio/SoundDevice.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include "audio/Sound.h"
#include "core/FrameTimer.h"
#include "core/ResourceRepository.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

VCSoundDevice* g_soundDevice = nullptr;

// The repository's sound factory. It outlives every device, so an entry that still holds a
// sound after the device has gone can free it safely.
class SoundFactory final : public VISoundFactory {
public:
    VCSound* CreateSoundFromMemory(std::vector<std::uint8_t> bytes, int bufferCount, bool streamed) override {
        VCSoundDevice* device = VCSoundDevice::Instance();
        if (!device) return nullptr;
        // The "streamed" value of the data asks for a whole decode when set.
        return device->CreateSound(std::move(bytes), bufferCount, streamed);
    }

    void DestroySound(VCSound* sound) override {
        if (!sound) return;
        VCSoundDevice* device = VCSoundDevice::Instance();
        if (device && device->DestroySound(sound) == 1) return;
        delete sound;  // not listed (its device is gone): it was detached from OpenAL already
    }
};

SoundFactory& Factory() {
    static SoundFactory factory;
    return factory;
}

// No effect sends: the sounds use none, and every voice would keep room for them.
constexpr ALCint kContextAttributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};

// The output opened ahead of the device that takes it over.
struct OpenedAhead {
    std::mutex lock;
    std::thread opening;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

OpenedAhead& Ahead() {
    static OpenedAhead ahead;
    return ahead;
}

// Waits for the opening thread and hands over what it opened (nulls when nothing was).
void TakeOpenedAhead(ALCdevice*& device, ALCcontext*& context) {
    OpenedAhead& ahead = Ahead();
    std::lock_guard<std::mutex> lock(ahead.lock);
    if (ahead.opening.joinable()) ahead.opening.join();
    device = std::exchange(ahead.device, nullptr);
    context = std::exchange(ahead.context, nullptr);
}

}  // namespace

int VCSoundDevice::s_sourceCount = 0;

std::recursive_mutex& VCSoundDevice::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

VCSoundDevice* VCSoundDevice::Instance() { return g_soundDevice; }

int VCSoundDevice::GetSourceCount() {
    Guard lock(Lock());
    return s_sourceCount;
}

VCSoundDevice::VCSoundDevice() {
    Lock();  // the lock exists before any sound or worker uses it
    g_soundDevice = this;
    SetDefaultSoundFactory(&Factory());
}

VCSoundDevice::~VCSoundDevice() {
    {
        Guard lock(Lock());
        for (VCSound* sound : m_sounds) sound->DetachFromDevice();
        m_sounds.clear();
        m_sounds.shrink_to_fit();
        if (m_device) {
            alcMakeContextCurrent(nullptr);
            if (m_context) alcDestroyContext(m_context);
            alcCloseDevice(m_device);
        }
        m_context = nullptr;
        m_device = nullptr;
    }
    // The factory stays registered: it outlives every device and frees the sounds that
    // repository entries still hold after the device has gone.
    if (g_soundDevice == this) g_soundDevice = nullptr;
}

void VCSoundDevice::OpenAhead() {
    OpenedAhead& ahead = Ahead();
    std::lock_guard<std::mutex> lock(ahead.lock);
    if (ahead.opening.joinable() || ahead.device) return;
    ahead.opening = std::thread([&ahead] {
        ALCdevice* device = alcOpenDevice(nullptr);
        ALCcontext* context = device ? alcCreateContext(device, kContextAttributes) : nullptr;
        // Published when the thread is joined, under the lock.
        ahead.device = device;
        ahead.context = context;
    });
}

void VCSoundDevice::DropOpenedAhead() {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    TakeOpenedAhead(device, context);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
}

int VCSoundDevice::Init() {
    Guard lock(Lock());
    if (m_device) return 1;
    TakeOpenedAhead(m_device, m_context);
    if (!m_device) m_device = alcOpenDevice(nullptr);
    if (!m_device) return -1;
    if (!m_context) m_context = alcCreateContext(m_device, kContextAttributes);
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        if (m_context) alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        return -1;
    }

    const float position[3] = {1.0f, 1.0f, 1.0f};
    const float velocity[3] = {0.0f, 0.0f, 0.0f};
    const float orientation[6] = {1.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    std::copy(std::begin(position), std::end(position), m_listenerPosition);
    std::copy(std::begin(velocity), std::end(velocity), m_listenerVelocity);
    std::copy(std::begin(orientation), std::end(orientation), m_listenerOrientation);
    alListenerfv(AL_POSITION, m_listenerPosition);
    alListenerfv(AL_VELOCITY, m_listenerVelocity);
    alListenerfv(AL_ORIENTATION, m_listenerOrientation);
    alGetError();
    return 1;
}

VCSound* VCSoundDevice::CreateSound(const void* data, std::size_t size, int bufferCount, bool wholeDecode) {
    auto* sound = new VCSound();
    if (sound->Open(data, size, bufferCount, wholeDecode) != 1) {
        delete sound;
        return nullptr;
    }
    Guard lock(Lock());
    m_sounds.push_back(sound);
    return sound;
}

VCSound* VCSoundDevice::CreateSound(std::vector<std::uint8_t> bytes, int bufferCount, bool wholeDecode) {
    auto* sound = new VCSound();
    if (sound->Open(std::move(bytes), bufferCount, wholeDecode) != 1) {
        delete sound;
        return nullptr;
    }
    Guard lock(Lock());
    m_sounds.push_back(sound);
    return sound;
}

int VCSoundDevice::DestroySound(VCSound* sound) {
    Guard lock(Lock());
    auto it = std::find(m_sounds.begin(), m_sounds.end(), sound);
    if (it == m_sounds.end()) return -1;
    m_sounds.erase(it);
    delete sound;
    return 1;
}

uint32_t VCSoundDevice::UpdateAll() { return UpdateAll(FrameDeltaSeconds); }

uint32_t VCSoundDevice::UpdateAll(float deltaSeconds) {
    if (!m_device) return kQuietPeriodMs;
    Guard lock(Lock());
    bool effectPlaying = false;
    for (VCSound* sound : m_sounds) {
        sound->Update(deltaSeconds);
        effectPlaying = effectPlaying || (sound->IsWholeDecoded() && sound->IsMarkedPlaying());
    }
    return effectPlaying ? kEffectPeriodMs : kQuietPeriodMs;
}

std::size_t VCSoundDevice::GetSoundCount() const {
    Guard lock(Lock());
    return m_sounds.size();
}

VS_SOUND_DEVICE_SLOT VCSoundDevice::MakeApplicationSlot() {
    VS_SOUND_DEVICE_SLOT slot;
    slot.create = [] { return new VCSoundDevice(); };
    slot.init = [](VCSoundDevice* device) { return device->Init(); };
    slot.updateAll = [](VCSoundDevice* device) { return device->UpdateAll(); };
    slot.destroy = [](VCSoundDevice* device) { delete device; };
    slot.openAhead = &VCSoundDevice::OpenAhead;
    slot.dropAhead = &VCSoundDevice::DropOpenedAhead;
    return slot;
}
