#pragma once
// OpenGL 3.3 core implementation of the graphics device.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/GpuDevice.h"

struct SDL_Window;

namespace VNT {

class VCGlDevice final : public VIGpuDevice {
public:
    // Makes a GL context on a window created with SDL_WINDOW_OPENGL; null when that fails.
    static std::unique_ptr<VCGlDevice> Create(SDL_Window* window);
    // Makes its own hidden window of the given size (tools, tests, benchmarks).
    static std::unique_ptr<VCGlDevice> CreateHidden(int width, int height);
    ~VCGlDevice() override;

    GpuTexture CreateTexture(int width, int height) override;
    bool UploadTexture(GpuTexture tex, const void* rgba, int width, int height, int pitch) override;
    void DestroyTexture(GpuTexture tex) override;
    bool WriteVertices(int first, const VS_VERTEX* v, int count) override;
    bool WriteIndices(int first, const uint16_t* idx, int count) override;
    void SetBlendEnabled(bool on) override;
    void SetAdditive(bool on) override;
    void SetFilter(GpuFilter f) override;
    void SetAddressing(bool wrapU, bool wrapV) override;
    void BindTexture(GpuTexture tex) override;
    void SetTransform(GpuTransform which, const float m[16]) override;
    void Draw(GpuPrimitive prim, int vertexCount, int indexCount, int primitiveCount) override;
    bool BeginFrame() override;
    bool Clear(uint32_t argb) override;
    void EndFrame() override;
    void Present() override;
    void FrameSkipped() override;
    void Prime() override;
    int SurfaceWidth() const override;
    int SurfaceHeight() const override;

    void SetSwapInterval(int interval);
    // Reads the back buffer, rows top first, RGBA8.
    std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) const;
    // Blocks until the GPU has finished everything submitted.
    void Finish();
    SDL_Window* Window() const { return window_; }
    bool HasAnisotropy() const { return maxAniso_ > 1.0f; }

private:
    // Tests read where the program came from and the textures kept for reuse.
    friend class VCGlDeviceTestAccess;

    VCGlDevice() = default;
    bool Setup();
    bool BuildProgram();
    void BindForUpload(unsigned tex);

    SDL_Window* window_ = nullptr;
    bool ownsWindow_ = false;
    void* context_ = nullptr;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, sampler_ = 0, white_ = 0;
    int mvpLocation_ = -1;
    bool programFromCache_ = false;
    float world_[16], view_[16], proj_[16];
    bool mvpDirty_ = true;
    float maxAniso_ = 1.0f;
    // Two full batches: small batches fill it many to a store before it is orphaned, and its
    // store stays small enough to come from the heap, where an orphaned store is reused.
    static constexpr int kRingVertices = kMaxVertices * 2;
    static constexpr int kRingIndices = kMaxIndices * 2;
    int vertexBase_ = 0, vertexNext_ = 0, indexBase_ = 0, indexNext_ = 0;
    GpuFilter filter_ = GpuFilter::Linear;
    bool additive_ = false;

    // The sizes of the textures made here, for the spares below.
    struct Size {
        int width, height;
    };
    std::unordered_map<unsigned, Size> sizes_;
    // Large textures released in this frame or the one before: a texture of the same size made
    // meanwhile (the next screen's picture) takes one over instead of fresh storage, which the
    // driver would allocate and clear. The rest are deleted at the next present but one.
    struct Spare {
        unsigned texture;
        Size size;
        int presentsLeft;
    };
    std::vector<Spare> spares_;
    void DeleteSpares(bool all);
};

}  // namespace VNT
