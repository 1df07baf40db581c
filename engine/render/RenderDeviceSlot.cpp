/*
 * Fills the slot with captureless lambdas that forward to a VCRenderDevice which create allocates
 * with new and destroy deletes.
 */
#include "render/RenderDeviceSlot.h"

#include "core/PlatformWindow.h"
#include "render/RenderDevice.h"

VS_RENDER_DEVICE_SLOT MakeRenderDeviceSlot() {
    VS_RENDER_DEVICE_SLOT slot;
    slot.create = [](VCPlatformWindow& window) -> VCRenderDevice* {
        auto* device = new VCRenderDevice();
        // Any Init result other than 1 counts as failure.
        if (device->Init(window.GetHandle(), 0.1f, 0.0f) != 1) {
            delete device;
            return nullptr;
        }
        return device;
    };
    slot.setDisplayMode = [](VCRenderDevice* d, int32_t w, int32_t h, bool fs, bool desktop) {
        d->SetDisplayMode(w, h, fs, desktop);
    };
    slot.beginFrame = [](VCRenderDevice* d) -> int32_t { return d->BeginFrame(); };
    // EndFrame's result is dropped; beginFrame passes its result on.
    slot.endFrame = [](VCRenderDevice* d) { d->EndFrame(); };
    slot.destroy = [](VCRenderDevice* d) { delete d; };
    return slot;
}
