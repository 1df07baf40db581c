#pragma once
// The OpenAL sound device: opens the default output, sets up the listener and keeps the list of
// every sound created through it. One recursive lock, shared with the sounds, guards that list and
// every OpenAL call; the sound worker thread calls UpdateAll every 10 ms while a sound decoded
// whole plays, else every 50 ms.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <AL/alc.h>

#include "core/Application.h"

class VCSound;

class VCSoundDevice {
public:
    // Most OpenAL sources that sounds may hold at once.
    static constexpr int kMaxSources = 16;

    // Registers itself as the process-wide sound device and as the repository's sound factory.
    VCSoundDevice();
    // Gives back every listed sound's OpenAL objects (the sounds themselves stay), then closes
    // OpenAL. The list does not delete the sounds.
    ~VCSoundDevice();
    VCSoundDevice(const VCSoundDevice&) = delete;
    VCSoundDevice& operator=(const VCSoundDevice&) = delete;

    // Opens the default device and makes a context current; 1, or -1 when there is no device.
    // Takes over the device and context opened ahead, when there are.
    int Init();
    // Starts opening the default device and its context on a thread of its own, for the next
    // Init to take over (it waits for the thread); and closes them when no Init will.
    static void OpenAhead();
    static void DropOpenedAhead();

    // A new sound opened on bytes that the caller keeps alive for the sound's life; null when the
    // bytes are not an Ogg Vorbis stream this device can play.
    VCSound* CreateSound(const void* data, std::size_t size, int bufferCount, bool wholeDecode);
    // The same over bytes the sound takes and frees after its decoder.
    VCSound* CreateSound(std::vector<std::uint8_t> bytes, int bufferCount, bool wholeDecode);
    // Deletes a listed sound and removes it: 1; -1 when the sound is not listed.
    int DestroySound(VCSound* sound);
    // Worker periods: while a sound decoded whole plays (its end frees its source), and otherwise
    // (a streamed buffer lasts far longer; fewer wake-ups keep an idle game cheap).
    static constexpr uint32_t kEffectPeriodMs = 10;
    static constexpr uint32_t kQuietPeriodMs = 50;
    // One worker step of every listed sound, in list order; the milliseconds until the next.
    uint32_t UpdateAll();
    // Same, with an explicit elapsed time for the play clocks.
    uint32_t UpdateAll(float deltaSeconds);

    // The application's slot: creates the device, opens it, runs its worker step and deletes it.
    static VS_SOUND_DEVICE_SLOT MakeApplicationSlot();

    bool HasDevice() const { return m_device != nullptr; }
    std::size_t GetSoundCount() const;

    // The process-wide device (the last one constructed and not yet destroyed), or null.
    static VCSoundDevice* Instance();
    // The lock of the sound list and of every OpenAL call.
    static std::recursive_mutex& Lock();
    // OpenAL sources currently held by sounds.
    static int GetSourceCount();

private:
    friend class VCSound;
    // Sources held by sounds; changed only under the lock.
    static int s_sourceCount;

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    float m_listenerPosition[3] = {};
    float m_listenerVelocity[3] = {};
    float m_listenerOrientation[6] = {};  // "at" then "up"
    std::vector<VCSound*> m_sounds;       // not owned by the list
};
