#pragma once
// The application object: creates and deletes the engine singletons, runs the paced update and
// draw loop, and owns the sound worker thread. The game reaches it through the hook slots.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Callback.h"
#include "core/FrameTimer.h"
#include "core/ValueTypes.h"

class VCInput;
class VCPlatformWindow;
class VCRenderDevice;        // engine/render
class VCSoundDevice;         // engine/audio
class VCResourceRepository;  // core/ResourceRepository.h
class VCPropertyMap;
class VCThread;

// How the application makes and drives the render device. Filled by the game's entry before
// Init; the render layer supplies the functions (core cannot see its class).
struct VS_RENDER_DEVICE_SLOT {
    // A new device initialised on the window (OpenGL context made current); null on failure.
    std::function<VCRenderDevice*(VCPlatformWindow& window)> create;
    std::function<void(VCRenderDevice*, int32_t width, int32_t height, bool fullscreen, bool desktopResolution)>
        setDisplayMode;
    // 1 when a frame was begun and may be drawn; anything else skips the draw step.
    std::function<int32_t(VCRenderDevice*)> beginFrame;
    std::function<void(VCRenderDevice*)> endFrame;
    // Releases the device and deletes it.
    std::function<void(VCRenderDevice*)> destroy;
};

// How the application makes and drives the sound device; filled like the render slot.
struct VS_SOUND_DEVICE_SLOT {
    std::function<VCSoundDevice*()> create;
    // 1 when an output device was opened.
    std::function<int32_t(VCSoundDevice*)> init;
    // One worker step over every sound on the sound thread; returns the milliseconds until the
    // next step.
    std::function<uint32_t(VCSoundDevice*)> updateAll;
    // Closes the device and deletes it.
    std::function<void(VCSoundDevice*)> destroy;
    // Optional: starts opening the output early, for the device made later to take over; and
    // closes what was opened when no device came to take it.
    std::function<void()> openAhead;
    std::function<void()> dropAhead;
};

struct VS_APP_SETTINGS {
    bool fullscreen = false;
    bool desktopResolution = false;
    // The loop runs while set; clearing it ends the loop after the current step.
    std::atomic<bool> running{false};
    std::string title = "VantRIX Game";
    std::string name = "VantRIX";
    VS_POINTi desktopSize;
    int32_t width = 1024;
    int32_t height = 768;
    int32_t drawsPerSecond = 0;
    // Target draw steps per second; 0 = unlimited.
    int32_t drawRate = 60;
    int32_t updatesPerSecond = 0;
    // Target update steps per second; 0 = unlimited.
    int32_t updateRate = 0;
};

class VCApplication : public VS_APP_SETTINGS {
public:
    static constexpr const char* kNoSoundCaption = "Warning";
    static constexpr const char* kNoSoundText =
        "No sound device has been detected. The game will continue without audio.";

    // The one application object.
    static VCApplication& Instance();
    // Stores the entry in HookMain and the default close hook in HookCloseRequested.
    static void SetEntryHook(VCCallback::Function entry);
    // Ends the process at once with the entry's failed result (kEntryResultFailed), so the
    // status of the failure kind recorded, else 1.
    static int32_t DefaultCloseHook(void*);

    VCApplication();
    ~VCApplication();
    VCApplication(const VCApplication&) = delete;
    VCApplication& operator=(const VCApplication&) = delete;

    void SetRenderDeviceSlot(VS_RENDER_DEVICE_SLOT slot) { m_renderSlot = std::move(slot); }
    const VS_RENDER_DEVICE_SLOT& GetRenderDeviceSlot() const { return m_renderSlot; }
    void SetSoundDeviceSlot(VS_SOUND_DEVICE_SLOT slot) { m_soundSlot = std::move(slot); }

    // Creates input, window, render device, frame timer, sound device and repository, then
    // fires HookInit and returns its result. -1 when the window or the render device cannot be
    // made (init stops there).
    int32_t Init(const std::string& title);
    // The main loop; returns at once without input or render device.
    void Run();
    // True when the step ran, false when the limiter skipped it.
    bool UpdateStep();
    void DrawStep();
    // Ticks the limiter clock; true (after sleeping the rest of the slot) when this update step
    // must be skipped.
    bool LimitUpdateRate();
    // Stores the mode and applies it to the window and the device when it changed; from another
    // thread the change waits for the main thread's next pump.
    void SetVideoMode(int32_t width, int32_t height, bool fullscreen, bool desktopResolution);
    // Stops the sound thread and deletes the singletons; returns 1.
    int32_t Shutdown();
    // One update step and, when it ran, one draw step; -109 when not running.
    static int32_t RunOneFrame(void* application);
    // Gives back one use of the repository entry whose loaded object (texture, XML, bytes) is
    // the argument; returns 0.
    static int32_t ReleaseResourceCallback(void* object);
    static uint32_t SoundThreadProc(void* application);

    float drawAccumulator = 0.0f;
    float updateAccumulator = 0.0f;
    VCFrameTimer limiterClock;
    int32_t drawCount = 0;
    int32_t updateCount = 0;
    VCThread* soundThread = nullptr;

private:
    VS_RENDER_DEVICE_SLOT m_renderSlot;
    VS_SOUND_DEVICE_SLOT m_soundSlot;
    // Frame time not yet handed to a draw step (draws skipped by the draw rate).
    float m_undrawnSeconds = 0.0f;
};

// Reads the arguments (the program path included): "-key value" stores text, "-key" followed
// by another key stores true, a key left waiting at the end is dropped, other arguments are
// ignored. Returns the dropped key, for a word to the player.
std::optional<std::string> ReadCommandLine(int argc, const char* const* argv, VCPropertyMap& map);

// Ends the process with the code at once, once the program has written its files and closed its
// devices: what the libraries would still tear down (the graphics driver's threads and memory
// above all) only frees what the system takes back, and keeps a closed game alive for a
// noticeable part of a second. Under a sanitizer it returns the code, so the leak check runs.
int EndProcess(int code);

// Fires HookMain as the program and ends the process with the status of its result (EndProcess).
// While it runs, ProcessEndsAfterRun answers true: the after-loop teardown may then end the
// process itself as soon as the files are written; the devices, the window and the memory are
// the system's to free, faster than their teardown (with its thread joins) frees them on a busy
// machine. An entry fired any other way (a test) returns to its caller.
int RunEntryAsProgram();
bool ProcessEndsAfterRun();

extern VCApplication* ApplicationInstance;
extern VCInput* AppInput;
extern VCPlatformWindow* AppWindow;
extern VCRenderDevice* AppRenderDevice;
extern VCFrameTimer* AppFrameTimer;
extern VCSoundDevice* AppSoundDevice;
extern VCResourceRepository* AppRepository;
extern VCPropertyMap* CommandLineMap;
