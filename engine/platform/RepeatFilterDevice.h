#pragma once
// A graphics device in front of another that holds back each frame's commands until the frame is
// presented, and draws and swaps only when they differ from those of the last presented frame:
// a frame that would show the same picture again costs no drawing and no swap. The state the
// frame starts from and the surface size are part of what is compared; any texture change, and
// a redraw request (exposure, a shown or resized window), makes the next frame draw.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/GpuDevice.h"

namespace VNT {

// Asks every repeat filter to draw its next frame whatever it holds (any thread).
void RequestRedraw();

class VCRepeatFilterDevice final : public VIGpuDevice {
public:
    explicit VCRepeatFilterDevice(std::unique_ptr<VIGpuDevice> target);

    // The device that draws.
    VIGpuDevice* Target() const { return target_.get(); }
    // Sends what the open frame has recorded so far to the target at once, and the rest of the
    // frame as it comes (so its pixels can be read before it ends); the frame is presented.
    void DrawNow();

    long FramesPresented() const { return presented_; }
    long FramesSkipped() const { return skipped_; }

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
    void Prime() override { target_->Prime(); }
    int SurfaceWidth() const override { return target_->SurfaceWidth(); }
    int SurfaceHeight() const override { return target_->SurfaceHeight(); }

private:
    // Every state group the commands can set, as the caller last set it.
    struct State {
        bool blend = true;
        bool additive = false;
        GpuFilter filter = GpuFilter::Linear;
        bool wrapU = false, wrapV = false;
        GpuTexture texture = 0;
        float transforms[3][16] = {};
        int surfaceWidth = 0, surfaceHeight = 0;
        bool known = false;  // false until the first frame: then every group is sent
        // Every group but `known`.
        bool operator==(const State& other) const;
    };
    enum class Op : uint8_t { Vertices, Indices, Blend, Additive, Filter, Addressing, Texture, Transform, Draw, Clear };

    // True while a frame is open and its commands are held back.
    bool Holding() const { return open_ && !passing_; }
    void Put(Op op, const void* data, size_t size);
    void Replay(const std::vector<uint8_t>& commands);
    // Brings the target's state groups to `wanted`.
    void SyncTarget(const State& wanted);
    // A texture changed: the pictures held so far are stale.
    void TextureChanged();

    std::unique_ptr<VIGpuDevice> target_;
    State state_;    // as the caller set it
    State applied_;  // as the target has it
    bool open_ = false;
    bool passing_ = false;
    State frameStart_;
    std::vector<uint8_t> frame_;
    bool frameComparable_ = true;
    State lastStart_;
    std::vector<uint8_t> last_;
    bool lastComparable_ = false;
    uint64_t redrawSeen_ = 0;
    long presented_ = 0, skipped_ = 0;
};

}  // namespace VNT
