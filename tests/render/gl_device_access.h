#pragma once
// What the OpenGL device keeps to itself, for tests.
#include <cstddef>

#include "platform/GlDevice.h"

namespace VNT {

class VCGlDeviceTestAccess {
public:
    // True when the shader program came from the program cache rather than the compiler.
    static bool ProgramFromCache(const VCGlDevice& device) { return device.programFromCache_; }
    // Released textures kept for a texture of the same size to take over.
    static size_t SpareTextures(const VCGlDevice& device) { return device.spares_.size(); }
};

}  // namespace VNT
