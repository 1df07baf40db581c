// The game's entry until the full game lands: opens the window and runs the loop until the
// window is closed (or the process is asked to quit).
#include "audio/SoundDevice.h"
#include "core/Application.h"
#include "core/Callback.h"
#include "render/RenderDeviceSlot.h"

namespace {

int32_t EntryInit(void*) {
    ApplicationInstance->updateRate = 60;
    ApplicationInstance->drawRate = 60;
    return 1;
}

int32_t EntryClose(void*) {
    ApplicationInstance->running = false;
    return 1;
}

int32_t EntryMain(void*) {
    ApplicationInstance = &VCApplication::Instance();
    VCApplication& app = *ApplicationInstance;
    app.SetRenderDeviceSlot(MakeRenderDeviceSlot());
    app.SetSoundDeviceSlot(VCSoundDevice::MakeApplicationSlot());
    VCCallback::Replace(HookInit, &EntryInit);
    VCCallback::Replace(HookCloseRequested, &EntryClose);
    if (app.Init("Tarnwel Solitaire") < 0) return -100500;
    app.Run();
    app.Shutdown();
    VCCallback::Destroy(HookInit);
    VCCallback::Destroy(HookCloseRequested);
    VCCallback::Destroy(HookMain);
    return 100500;
}

const bool kRegistered = (VCApplication::SetEntryHook(&EntryMain), true);

}  // namespace
