#include "core/Application.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ExitStatus.h"
#include "core/Input.h"
#include "core/PlatformWindow.h"
#include "core/PropertyMap.h"
#include "core/ResourceRepository.h"
#include "core/Thread.h"
#include "platform/Clock.h"

VCApplication* ApplicationInstance = nullptr;
VCPlatformWindow* AppWindow = nullptr;
VCRenderDevice* AppRenderDevice = nullptr;
VCFrameTimer* AppFrameTimer = nullptr;
VCSoundDevice* AppSoundDevice = nullptr;
VCResourceRepository* AppRepository = nullptr;
VCPropertyMap* CommandLineMap = nullptr;

std::optional<std::string> ReadCommandLine(int argc, const char* const* argv, VCPropertyMap& map) {
    std::string pending;
    bool hasPending = false;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) continue;
        if (arg[0] == '-') {
            if (hasPending) map.SetBool(pending, true);
            pending = arg + 1;
            hasPending = true;
        } else if (hasPending) {
            map.SetStringValue(pending, arg);
            hasPending = false;
        }
    }
    if (hasPending) return pending;
    return std::nullopt;
}

int EndProcess(int code) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    std::fflush(nullptr);
    std::_Exit(code);
#endif
    return code;
}

namespace {
std::atomic<bool> gProcessEndsAfterRun{false};
}  // namespace

int RunEntryAsProgram() {
    gProcessEndsAfterRun = true;
    return EndProcess(ExitStatusFor(VCCallback::Invoke(HookMain)));
}

bool ProcessEndsAfterRun() { return gProcessEndsAfterRun; }

VCApplication& VCApplication::Instance() {
    static VCApplication application;
    return application;
}

VCApplication::VCApplication() = default;

VCApplication::~VCApplication() { VCThread::Terminate(soundThread); }

void VCApplication::SetEntryHook(VCCallback::Function entry) {
    VCCallback::Replace(HookMain, entry);
    VCCallback::Replace(HookCloseRequested, &VCApplication::DefaultCloseHook);
}

int32_t VCApplication::DefaultCloseHook(void*) { EndRunNow(kEntryResultFailed); }

int32_t VCApplication::Init(const std::string& titleText) {
    // Decoded images and file contents of a megabyte and more are mapped on their own, so their
    // pages go back to the system when freed after the upload; a sliding threshold would put them
    // in the loader thread's arena and keep them resident for the whole run.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    title = titleText;
    AppInput = new VCInput;

    // The sound output opens on a thread of its own while the window and the graphics device are
    // made (both mostly wait on the system: libraries, driver set-up, fresh memory); the sound
    // device takes it over when it is made below. Unused when the init stops before that.
    if (m_soundSlot.openAhead) m_soundSlot.openAhead();
    struct DropUnused {
        const VS_SOUND_DEVICE_SLOT& slot;
        ~DropUnused() {
            if (!AppSoundDevice && slot.dropAhead) slot.dropAhead();
        }
    } dropUnused{m_soundSlot};

    AppWindow = new VCPlatformWindow;
    AppWindow->width = width;
    AppWindow->height = height;
    if (AppWindow->Create(title) != 1 || !AppWindow->GetHandle()) return -1;
    desktopSize = StoreScreenSize();

    if (m_renderSlot.create) {
        AppRenderDevice = m_renderSlot.create(*AppWindow);
        if (!AppRenderDevice) {
            std::fprintf(stderr, "The render device could not be created.\n");
            RecordExitFailure(EXIT_STATUS_NO_DISPLAY);
            return -1;
        }
        if (m_renderSlot.setDisplayMode)
            m_renderSlot.setDisplayMode(AppRenderDevice, width, height, fullscreen, desktopResolution);
    }

    AppFrameTimer = new VCFrameTimer(&FrameDeltaSeconds);

    if (m_soundSlot.create) {
        AppSoundDevice = m_soundSlot.create();
        int32_t result = AppSoundDevice && m_soundSlot.init ? m_soundSlot.init(AppSoundDevice) : -1;
        if (result != 1) AppWindow->ShowMessageBox(kNoSoundCaption, kNoSoundText);
    }

    AppRepository = new VCResourceRepository;

    HookReleaseResource = VCCallback::Create(&VCApplication::ReleaseResourceCallback);
    HookFrameStep = VCCallback::Create(&VCApplication::RunOneFrame, nullptr, this);
    return VCCallback::Invoke(HookInit);
}

void VCApplication::Run() {
    if (!AppInput || !AppRenderDevice) return;
    if (!soundThread) soundThread = VCThread::Start(&VCApplication::SoundThreadProc, this);
    running = true;
    // The first frame draws with the first update rather than a draw period after the timer was
    // made: the window shows its first picture as soon as it can.
    if (drawRate != 0) drawAccumulator = std::max(drawAccumulator, 1.0f / static_cast<float>(drawRate));
    VCCallback::Invoke(HookBeforeLoop);
    while (running) {
        // A turn whose update is skipped draws nothing: drawing again would hand the game the
        // same frame time twice.
        if (!UpdateStep()) continue;
        if (!running) break;
        DrawStep();
    }
    // The worker stops with the loop, whether or not the game shuts the application down.
    VCThread::Terminate(soundThread);
    VCCallback::Invoke(HookAfterLoop);
}

bool VCApplication::LimitUpdateRate() {
    updateAccumulator += limiterClock.Tick();
    if (updateRate == 0) return false;
    float target = static_cast<float>(updateCount + 1) * (1.0f / static_cast<float>(updateRate));
    if (target > updateAccumulator) {
        // Up to the next whole millisecond: the clock counts whole milliseconds, so a shorter
        // sleep would wake before the slot and spin or sleep again for its last fraction.
        SleepMs(static_cast<uint32_t>(std::ceil((target - updateAccumulator) * 1000.0f)));
        return true;
    }
    return false;
}

bool VCApplication::UpdateStep() {
    if (LimitUpdateRate()) return false;
    ++updateCount;
    if (updateAccumulator >= 1.0f) {
        updatesPerSecond = updateCount;
        updateAccumulator = 0.0f;
        updateCount = 0;
    }
    if (AppFrameTimer) m_undrawnSeconds += AppFrameTimer->Tick();
    VCCallback::Invoke(HookUpdate);
    if (AppInput) {
        AppInput->BeginFrame();
        VCInput::PumpMessages(AppInput, AppWindow);
    }
    return true;
}

void VCApplication::DrawStep() {
    drawAccumulator += FrameDeltaSeconds;
    if (drawRate != 0 && static_cast<float>(drawCount + 1) * (1.0f / static_cast<float>(drawRate)) > drawAccumulator)
        return;  // the frame time waits for the next draw
    if (AppRenderDevice && m_renderSlot.beginFrame && m_renderSlot.beginFrame(AppRenderDevice) != 1) {
        // The game pauses while the device cannot draw; that time is not handed on.
        m_undrawnSeconds = 0.0f;
        return;
    }
    ++drawCount;
    if (drawAccumulator >= 1.0f) {
        drawsPerSecond = drawCount;
        drawAccumulator = 0.0f;
        drawCount = 0;
    }
    // The game's logic runs in the draw hook: it sees the time since the previous draw.
    FrameDeltaSeconds = m_undrawnSeconds;
    m_undrawnSeconds = 0.0f;
    VCCallback::Invoke(HookDraw);
    if (AppRenderDevice && m_renderSlot.endFrame) m_renderSlot.endFrame(AppRenderDevice);
}

void VCApplication::SetVideoMode(int32_t w, int32_t h, bool fs, bool desktop) {
    if (AppWindow && !AppWindow->IsMainThread()) {
        AppWindow->Post([this, w, h, fs, desktop] { SetVideoMode(w, h, fs, desktop); });
        return;
    }
    if (w == width && h == height && fs == fullscreen && desktop == desktopResolution) return;
    width = w;
    height = h;
    fullscreen = fs;
    desktopResolution = desktop;
    if (AppWindow) AppWindow->SetMode(w, h, fs, desktop);
    if (AppRenderDevice && m_renderSlot.setDisplayMode) m_renderSlot.setDisplayMode(AppRenderDevice, w, h, fs, desktop);
}

int32_t VCApplication::Shutdown() {
    VCThread::Terminate(soundThread);
    delete AppInput;
    AppInput = nullptr;
    if (AppRenderDevice) {
        if (m_renderSlot.destroy) m_renderSlot.destroy(AppRenderDevice);
        AppRenderDevice = nullptr;
    }
    delete AppWindow;
    AppWindow = nullptr;
    delete AppFrameTimer;
    AppFrameTimer = nullptr;
    if (AppSoundDevice) {
        if (m_soundSlot.destroy) m_soundSlot.destroy(AppSoundDevice);
        AppSoundDevice = nullptr;
    }
    delete AppRepository;
    AppRepository = nullptr;
    delete CommandLineMap;
    CommandLineMap = nullptr;
    VCCallback::Destroy(HookReleaseResource);
    VCCallback::Destroy(HookFrameStep);
    return 1;
}

int32_t VCApplication::RunOneFrame(void* application) {
    VCApplication& app = application ? *static_cast<VCApplication*>(application) : Instance();
    if (!app.running) return -109;
    if (app.UpdateStep()) {
        if (!app.running) return -109;
        app.DrawStep();
    }
    return 1;
}

int32_t VCApplication::ReleaseResourceCallback(void* object) {
    if (!AppRepository || !object) return 0;
    std::lock_guard<std::recursive_mutex> lock(AppRepository->GetMutex());
    VCResourceEntry* entry = AppRepository->FindEntryByData(object);
    if (!entry) return 0;
    switch (entry->GetKind()) {
        case RESOURCE_KIND_TEXTURE:
            AppRepository->ReleaseTexture(static_cast<VS_TEXTUREINFO*>(object));
            break;
        case RESOURCE_KIND_XML:
        case RESOURCE_KIND_DATA:
            AppRepository->ReleaseData(object);
            break;
        default:
            break;
    }
    return 0;
}

uint32_t VCApplication::SoundThreadProc(void* application) {
    auto* app = static_cast<VCApplication*>(application);
    while (!VCThread::CurrentStopRequested()) {
        uint32_t waitMs = 10;
        if (AppSoundDevice && app && app->m_soundSlot.updateAll) waitMs = app->m_soundSlot.updateAll(AppSoundDevice);
        if (VCThread::SleepOrStop(waitMs)) break;
    }
    return 0;
}
