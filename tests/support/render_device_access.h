#pragma once
// What only tests may do to a render device: send an open frame at once, and hold the threads
// of its texture work at named points.
#include <functional>

#include "render/RenderDevice.h"

class VCRenderDeviceTestAccess {
public:
    // Sends the open frame drawn so far to the graphics device (the frame will be presented), so
    // its pixels can be read; returns the device that draws.
    static VNT::VIGpuDevice* DrawFrameNow(VCRenderDevice& device) { return device.DrawFrameNow(); }
    // Threads decoding textures ahead that have not finished yet.
    static int DecodesInFlight(const VCRenderDevice& device) { return device.textures.decodesAhead_.load(); }
    // Called at each step on the thread that takes it; set while no texture work runs, empty to
    // remove.
    static void SetTextureHook(VCRenderDevice& device, std::function<void(TextureStep, VS_TEXTUREINFO*)> hook) {
        device.textures.testHook_ = std::move(hook);
    }
};
