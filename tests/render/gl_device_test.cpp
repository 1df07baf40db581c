// The OpenGL device's storage reuse: the vertex ring, orphaned every frame when the frame's
// batches fill it, and released large textures, taken over by a texture of the same size made
// in the next frame and deleted otherwise. Priming the pipeline before the first frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gl_device_access.h"
#include "platform/GlDevice.h"
#include "platform/RepeatFilterDevice.h"
#include "render/HotSpot.h"
#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"

namespace {

// The pictures are drawn in the top left kSide x kSide pixels of the device's surface.
constexpr int kSide = 64;

// A render device on a hidden GL device of the game's size.
struct GlTarget {
    VNT::VCGlDevice* gl = nullptr;
    VCRenderDevice device;

    bool Open() {
        auto made = VNT::VCGlDevice::CreateHidden(1024, 768);
        if (!made) return false;
        gl = made.get();
        return device.Init(std::move(made), 0.1f, 0.0f) == 1;
    }
    uint32_t PixelAt(const std::vector<uint8_t>& rgba, int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * kSide + x) * 4];
        return 0xff000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

VS_TEXTUREINFO* Filled(VCRenderDevice& device, int width, int height, uint32_t argb) {
    VS_TEXTUREINFO* texture = device.CreateTexture(width, height);
    const std::vector<uint32_t> pixels(size_t(width) * height, argb);
    texture->UploadPixels(pixels.data());
    return texture;
}

// A colour for every pixel of every frame, no two neighbours alike.
uint32_t ColourOf(int x, int y, int frame) {
    return 0xff000000u | uint32_t((x * 4 + frame * 40) & 0xff) << 16 | uint32_t((y * 4 + frame * 90) & 0xff) << 8 |
           uint32_t(((x ^ y) * 16 + frame * 70) & 0xff);
}

// Every pixel its own one-pixel quad: 16384 vertices a frame, two full batches, so each frame
// after the first starts in a fresh vertex store. A batch written over one still to be drawn, or
// drawn from the wrong place, shows as wrong pixels.
TEST(GlDeviceStorage, FramesThatFillTheVertexRingDrawEveryQuadWhereItIs) {
    GlTarget target;
    ASSERT_TRUE(target.Open()) << "no OpenGL 3.3 context";
    ASSERT_EQ(target.device.BeginFrame(), 1);
    VS_TEXTUREINFO* white = Filled(target.device, 1, 1, 0xffffffffu);
    target.device.EndFrame();
    std::vector<std::unique_ptr<VCTexturedQuad>> quads;
    for (int i = 0; i < kSide * kSide; ++i) {
        auto quad = std::make_unique<VCTexturedQuad>(white, nullptr);
        quad->SetSizeWH(1, 1);
        quad->SetHotSpot(HS_MID, 0, 0);
        quad->transform->SetPosition(float(i % kSide) + 0.5f, float(i / kSide) + 0.5f, 0);
        quads.push_back(std::move(quad));
    }
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(target.device.BeginFrame(), 1);
        target.device.SetClearColor(0xff000000u);
        target.device.ClearTarget();
        for (int i = 0; i < kSide * kSide; ++i) {
            quads[size_t(i)]->SetColor(ColourOf(i % kSide, i / kSide, frame));
            quads[size_t(i)]->DrawWorld();
        }
        target.device.Flush();
        const std::vector<uint8_t> rgba = target.gl->ReadPixels(0, 0, kSide, kSide);
        int wrong = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) wrong += target.PixelAt(rgba, x, y) != ColourOf(x, y, frame);
        EXPECT_EQ(wrong, 0) << "frame " << frame;
        target.device.EndFrame();
    }
}

// Draws a texture of one colour over the whole target and returns the centre pixel.
uint32_t DrawWhole(GlTarget& target, VS_TEXTUREINFO* texture) {
    VCTexturedQuad quad(texture, nullptr);
    quad.SetSizeWH(kSide, kSide);
    quad.SetHotSpot(HS_MID, 0, 0);
    quad.transform->SetPosition(kSide / 2, kSide / 2, 0);
    quad.DrawWorld();
    target.device.Flush();
    return target.PixelAt(target.gl->ReadPixels(0, 0, kSide, kSide), kSide / 2, kSide / 2);
}


TEST(GlDeviceStorage, AReleasedLargeTextureIsTakenOverBySameSizedOneInTheNextFrame) {
    GlTarget target;
    ASSERT_TRUE(target.Open()) << "no OpenGL 3.3 context";
    ASSERT_EQ(target.device.BeginFrame(), 1);
    VS_TEXTUREINFO* red = Filled(target.device, 512, 256, 0xffff0000u);
    EXPECT_EQ(DrawWhole(target, red), 0xffff0000u);
    target.device.ReleaseTexture(red);
    // Small textures are deleted at once; the large one waits.
    target.device.ReleaseTexture(Filled(target.device, 16, 16, 0xff00ff00u));
    EXPECT_EQ(VNT::VCGlDeviceTestAccess::SpareTextures(*target.gl), 1u);
    target.device.EndFrame();

    ASSERT_EQ(target.device.BeginFrame(), 1);
    // Another size leaves it; the same size takes it over and shows only its own pixels.
    VS_TEXTUREINFO* other = Filled(target.device, 256, 512, 0xff0000ffu);
    EXPECT_EQ(VNT::VCGlDeviceTestAccess::SpareTextures(*target.gl), 1u);
    VS_TEXTUREINFO* green = Filled(target.device, 512, 256, 0xff00ff00u);
    EXPECT_EQ(VNT::VCGlDeviceTestAccess::SpareTextures(*target.gl), 0u);
    EXPECT_EQ(DrawWhole(target, green), 0xff00ff00u);
    EXPECT_EQ(DrawWhole(target, other), 0xff0000ffu);
    target.device.ReleaseTexture(other);
    target.device.ReleaseTexture(green);
    target.device.EndFrame();
}

// Kept through the present after their release and deleted at the next frame, drawn or skipped
// as a repeat: an idle screen holds no released texture.
TEST(GlDeviceStorage, ReleasedTexturesGoWithTheNextFrameDrawnOrSkipped) {
    auto made = VNT::VCGlDevice::CreateHidden(kSide, kSide);
    ASSERT_TRUE(made) << "no OpenGL 3.3 context";
    VNT::VCGlDevice* gl = made.get();
    VNT::VCRepeatFilterDevice filter(std::move(made));
    const std::vector<uint32_t> pixels(512 * 512, 0xffffffffu);
    auto frame = [&filter](uint32_t clear) {
        filter.BeginFrame();
        filter.Clear(clear);
        filter.EndFrame();
        filter.Present();
    };
    auto release = [&] {
        const VNT::GpuTexture texture = filter.CreateTexture(512, 512);
        filter.UploadTexture(texture, pixels.data(), 512, 512, 512 * 4);
        filter.DestroyTexture(texture);
        EXPECT_EQ(VNT::VCGlDeviceTestAccess::SpareTextures(*gl), 1u);
    };
    for (const bool skipped : {false, true}) {
        SCOPED_TRACE(skipped ? "skipped" : "drawn");
        frame(0xff000000u);
        release();
        frame(0xff000000u);  // drawn: the textures changed
        EXPECT_EQ(VNT::VCGlDeviceTestAccess::SpareTextures(*gl), 1u);
        const long skippedBefore = filter.FramesSkipped();
        frame(skipped ? 0xff000000u : 0xff102030u);
        EXPECT_EQ(filter.FramesSkipped(), skippedBefore + (skipped ? 1 : 0));
        EXPECT_EQ(VNT::VCGlDeviceTestAccess::SpareTextures(*gl), 0u);
    }
}

// The game primes the device before its first frame; the prime's draw covers no pixel, and the
// draws after it (in the same vertex ring) show as without it.
TEST(GlDevicePrime, CoversNoPixelAndTheDrawsAfterItShowAsUsual) {
    GlTarget target;
    ASSERT_TRUE(target.Open()) << "no OpenGL 3.3 context";
    target.device.PrimePipeline();
    ASSERT_EQ(target.device.BeginFrame(), 1);
    target.device.SetClearColor(0xff336699u);
    target.device.ClearTarget();
    target.device.Flush();
    // Without blending, any pixel the prime covered would turn transparent black.
    target.gl->SetBlendEnabled(false);
    target.gl->Prime();
    target.gl->SetBlendEnabled(true);
    const int w = target.gl->SurfaceWidth(), h = target.gl->SurfaceHeight();
    const std::vector<uint8_t> rgba = target.gl->ReadPixels(0, 0, w, h);
    int changed = 0;
    for (size_t i = 0; i < size_t(w) * h; ++i)
        changed += rgba[i * 4] != 0x33 || rgba[i * 4 + 1] != 0x66 || rgba[i * 4 + 2] != 0x99;
    EXPECT_EQ(changed, 0);
    VS_TEXTUREINFO* red = Filled(target.device, 4, 4, 0xffff0000u);
    EXPECT_EQ(DrawWhole(target, red), 0xffff0000u);
    target.device.ReleaseTexture(red);
    target.device.EndFrame();
}

}  // namespace
