#pragma once
// Connects the application's render-device slot to VCRenderDevice.
#include "core/Application.h"

// Create makes the device and its OpenGL context on the window (Init with near 0.1 and far 0);
// a failed Init deletes the device and gives null, which fails the application's init.
VS_RENDER_DEVICE_SLOT MakeRenderDeviceSlot();
