/*
 * VCFakeGpuDevice stands in for VIGpuDevice: each draw is stored with copies of the buffer
 * contents it used, texture creation can be made to fail once, and the reported surface size can
 * be changed at will.
 */
#pragma once
// A graphics device that draws nothing and records every call, for logic tests.
#include <array>
#include <string>
#include <vector>

#include "platform/GpuDevice.h"

namespace VNT {

class VCFakeGpuDevice final : public VIGpuDevice {
public:
    struct DrawCall {
        GpuPrimitive primitive;
        int vertexCount;
        int indexCount;
        int primitiveCount;
        // The texture bound when Draw ran.
        GpuTexture texture;
        std::vector<VS_VERTEX> vertices;  // the vertex buffer's first vertexCount entries
        std::vector<uint16_t> indices;    // the index buffer's first indexCount entries
    };
    struct TextureRecord {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;  // packed RGBA rows
        // Cleared by DestroyTexture; the record and its pixels are kept.
        bool alive = true;
    };

    VCFakeGpuDevice(int surfaceWidth = 1024, int surfaceHeight = 768);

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
    int SurfaceWidth() const override { return width_; }
    int SurfaceHeight() const override { return height_; }

    void SetSurfaceSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Only the next CreateTexture returns 0; later calls work again.
    void FailNextTextureCreation() { failCreate_ = true; }
    // Forgets the recorded calls (textures are kept).
    void ClearLog();

    // Recorded state.
    std::vector<DrawCall> draws;
    std::vector<std::string> stateLog;    // "blend 1", "additive 0", "filter 2", "address 1 0", "texture 3"
    std::vector<TextureRecord> textures;  // index = handle - 1
    // Counts of Present and Clear calls since construction or the last ClearLog.
    int presents = 0, clears = 0;
    uint32_t lastClearColor = 0;
    // The last values set, starting at the defaults shown; ClearLog leaves them.
    bool blend = true, additive = false, wrapU = false, wrapV = false;
    GpuFilter filter = GpuFilter::Linear;
    GpuTexture boundTexture = 0;
    // One matrix per GpuTransform value, all zeros until SetTransform writes it.
    std::array<std::array<float, 16>, 3> transforms{};

private:
    int width_, height_;
    bool failCreate_ = false;
    // Sized once to kMaxVertices and kMaxIndices; content stays between draws, so a draw copies
    // whatever was last written at each position.
    std::vector<VS_VERTEX> vbuf_;
    std::vector<uint16_t> ibuf_;
};

}  // namespace VNT
