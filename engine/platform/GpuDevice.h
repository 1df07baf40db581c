#pragma once
// The graphics device the renderer draws through: textures, one dynamic vertex buffer,
// one 16-bit index buffer, a handful of state groups and three transforms.
#include <cstddef>
#include <cstdint>

// One vertex as the renderer stores it: position, normal, packed ARGB colour, texture coordinates.
struct VS_VERTEX {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    uint32_t color = 0;
    float u = 0, v = 0;

    void SetPosition(float px, float py, float pz) {
        x = px;
        y = py;
        z = pz;
    }
    void SetColor(uint32_t argb) { color = argb; }
    void SetUV(float tu, float tv) {
        u = tu;
        v = tv;
    }
};
static_assert(sizeof(VS_VERTEX) == 36, "vertex layout is 36 bytes");

namespace VNT {

using GpuTexture = uint32_t;  // 0 is "no texture"

enum class GpuPrimitive : uint8_t { Points, Lines, Triangles };
enum class GpuFilter : uint8_t { Point, Linear, Anisotropic };
enum class GpuTransform : uint8_t { World, View, Projection };

class VIGpuDevice {
public:
    static constexpr int kMaxVertices = 8192;
    static constexpr int kMaxIndices = (kMaxVertices - 2) * 3;  // 24570

    virtual ~VIGpuDevice() = default;

    // Textures: RGBA8 pixels, rows `pitch` bytes apart.
    virtual GpuTexture CreateTexture(int width, int height) = 0;
    virtual bool UploadTexture(GpuTexture tex, const void* rgba, int width, int height, int pitch) = 0;
    virtual void DestroyTexture(GpuTexture tex) = 0;

    // Dynamic buffers; `first` counts elements, not bytes.
    virtual bool WriteVertices(int first, const VS_VERTEX* v, int count) = 0;
    virtual bool WriteIndices(int first, const uint16_t* idx, int count) = 0;

    // State groups.
    virtual void SetBlendEnabled(bool on) = 0;
    virtual void SetAdditive(bool on) = 0;  // destination ONE instead of 1 - source alpha
    virtual void SetFilter(GpuFilter f) = 0;
    virtual void SetAddressing(bool wrapU, bool wrapV) = 0;
    virtual void BindTexture(GpuTexture tex) = 0;                          // 0 = untextured (colour only)
    virtual void SetTransform(GpuTransform which, const float m[16]) = 0;  // row-major, row vectors

    virtual void Draw(GpuPrimitive prim, int vertexCount, int indexCount, int primitiveCount) = 0;

    // Frame.
    virtual bool BeginFrame() = 0;
    virtual bool Clear(uint32_t argb) = 0;
    virtual void EndFrame() = 0;
    virtual void Present() = 0;
    // A frame ended without drawing: it showed what the last present showed.
    virtual void FrameSkipped() {}
    // Outside a frame: a draw that covers no pixel in the current state, so that a driver that
    // builds its shaders at the first draw (a software rasteriser) does it now, not in a frame.
    virtual void Prime() {}

    // Size of the surface drawn to, in pixels.
    virtual int SurfaceWidth() const = 0;
    virtual int SurfaceHeight() const = 0;
};

}  // namespace VNT
