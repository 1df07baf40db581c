// The repeat filter in front of a recording device, driven by the render device as the game
// drives it: a frame equal to the last presented one reaches the device not at all; any change
// of what a frame would show, of the state it starts from, of a texture or of the surface, and a
// redraw request, reaches it whole and in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FakeGpuDevice.h"
#include "platform/RepeatFilterDevice.h"
#include "render/RenderDevice.h"
#include "support/render_device_access.h"

namespace {

class RepeatFilterTest : public ::testing::Test {
public:
    void SetUp() override {
        auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
        gpu = fake.get();
        auto filter = std::make_unique<VNT::VCRepeatFilterDevice>(std::move(fake));
        this->filter = filter.get();
        ASSERT_EQ(device.Init(std::move(filter), 0.1f, 0.0f), 1);
        tex = device.CreateTexture(4, 4);
    }

    // One quad at x with the texture and word, inside a frame of its own or of the caller's.
    void Quad(float x, VS_RENDER_STATE word = RS::kDefault, VS_TEXTUREINFO* texture = nullptr) {
        VS_VERTEX v[4];
        for (int i = 0; i < 4; ++i) v[i].SetPosition(x + float(i % 2) * 10.0f, float(i / 2) * 10.0f, 0.0f);
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        device.DrawMesh(v, texture ? texture : tex, &word, 4, idx, 6);
    }
    void Frame(const std::function<void()>& draw) {
        ASSERT_EQ(device.BeginFrame(), 1);
        draw();
        device.EndFrame();
    }
    // Draws the picture until a frame of it is not presented (a frame that ends in another state
    // than it starts from makes the next one start elsewhere, so that one is drawn too).
    void Settle(const std::function<void()>& draw) {
        for (int i = 0; i < 3 && Seen(draw).first != 0; ++i) {
        }
    }
    // Presents and draws the device saw over one frame.
    std::pair<int, size_t> Seen(const std::function<void()>& draw) {
        const int presents = gpu->presents;
        const size_t draws = gpu->draws.size();
        Frame(draw);
        return {gpu->presents - presents, gpu->draws.size() - draws};
    }

    VCRenderDevice device;
    VNT::VCFakeGpuDevice* gpu = nullptr;
    VNT::VCRepeatFilterDevice* filter = nullptr;
    VS_TEXTUREINFO* tex = nullptr;
};

TEST_F(RepeatFilterTest, AFrameThatRepeatsTheLastPictureIsNeitherDrawnNorPresented) {
    const auto picture = [&] {
        Quad(0);
        Quad(50, RS::kDefault | RS::kAdditive);
    };
    EXPECT_EQ(Seen(picture), std::make_pair(1, size_t(2)));
    // The first frame ends additive but began otherwise: the second starts elsewhere.
    EXPECT_EQ(Seen(picture), std::make_pair(1, size_t(2)));
    const int clears = gpu->clears;
    EXPECT_EQ(Seen(picture), std::make_pair(0, size_t(0)));
    EXPECT_EQ(Seen(picture), std::make_pair(0, size_t(0)));
    EXPECT_EQ(gpu->clears, clears);
    EXPECT_EQ(filter->FramesPresented(), 2);
    EXPECT_EQ(filter->FramesSkipped(), 2);
    // The device still holds the state the render device believes set.
    EXPECT_TRUE(gpu->additive);
}

struct ChangeCase {
    const char* what;
    std::function<void(RepeatFilterTest&)> change;  // between the frames or as the second frame's picture
    bool changesPicture;                             // the second frame draws Quad(0) unless it does
};


TEST_F(RepeatFilterTest, EveryChangeOfWhatWouldBeShownIsDrawnAndPresented) {
    const std::vector<ChangeCase> cases = {
        {"a vertex moved", [](RepeatFilterTest& t) { t.Quad(1); }, true},
        {"another state word", [](RepeatFilterTest& t) { t.Quad(0, RS::kDefault | RS::kAdditive); }, true},
        {"another texture", [](RepeatFilterTest& t) { t.Quad(0, RS::kDefault, t.device.CreateTexture(2, 2)); }, true},
        {"one more mesh",
         [](RepeatFilterTest& t) {
             t.Quad(0);
             t.Quad(0, RS::kDefault | RS::kAdditive);
         },
         true},
        {"the clear colour", [](RepeatFilterTest& t) { t.device.SetClearColor(0xff102030u); }, false},
        {"the texture's pixels",
         [](RepeatFilterTest& t) { t.device.QueueUpload(t.tex, std::vector<uint8_t>(4 * 4 * 4, 0x7f)); }, false},
        {"a texture made and destroyed", [](RepeatFilterTest& t) { t.device.DestroyTexture(t.device.CreateTexture(1, 1)); },
         false},
        {"the surface size", [](RepeatFilterTest& t) { t.gpu->SetSurfaceSize(800, 600); }, false},
        {"a redraw request (window exposed)", [](RepeatFilterTest&) { VNT::RequestRedraw(); }, false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        gpu->SetSurfaceSize(1024, 768);
        device.SetClearColor(0xff000000u);
        Settle([&] { Quad(0); });
        ASSERT_EQ(Seen([&] { Quad(0); }).first, 0) << "settled before the change";
        if (c.changesPicture) {
            EXPECT_EQ(Seen([&] { c.change(*this); }).first, 1);
        } else {
            c.change(*this);
            EXPECT_EQ(Seen([&] { Quad(0); }), std::make_pair(1, size_t(1)));
        }
        // The first picture comes back to rest (after at most the frames that set states anew).
        int drawn = 0;
        while (drawn < 3 && Seen([&] { Quad(0); }).first != 0) ++drawn;
        EXPECT_LT(drawn, 3);
    }
}

TEST_F(RepeatFilterTest, AStateSetOutsideTheFramesIsPartOfWhatTheNextFrameStartsFrom) {
    // The frame ends with additive blending; a reset between frames sets it back off, so the
    // next frame, equal in its commands, starts elsewhere and is drawn.
    const auto picture = [&] { Quad(0, RS::kDefault | RS::kAdditive); };
    Settle(picture);
    ASSERT_EQ(Seen(picture).first, 0);
    device.ResetDevice();
    EXPECT_FALSE(gpu->additive);
    const auto seen = Seen(picture);
    EXPECT_EQ(seen.first, 1);
    ASSERT_EQ(seen.second, 1u);
    EXPECT_TRUE(gpu->additive);
}

TEST_F(RepeatFilterTest, ATextureChangedInsideAFrameComesAfterTheDrawsBeforeIt) {
    const auto again = [&] {
        Quad(0);
        Quad(20, RS::kDefault | RS::kAdditive);
        Quad(40);
    };
    Settle(again);
    ASSERT_EQ(device.BeginFrame(), 1);
    Quad(0);
    Quad(20, RS::kDefault | RS::kAdditive);
    const size_t before = gpu->draws.size();
    device.QueueUpload(tex, std::vector<uint8_t>(4 * 4 * 4, 0x40));
    EXPECT_EQ(gpu->draws.size(), before + 2) << "the draws made with the old pixels reached the device first";
    Quad(40);
    device.EndFrame();
    EXPECT_EQ(gpu->draws.size(), before + 3);
    // The frame after a change inside a frame is drawn too: its first draws now see new pixels.
    EXPECT_EQ(Seen(again).first, 1);
    EXPECT_EQ(Seen(again).first, 0);
}

TEST_F(RepeatFilterTest, DrawFrameNowSendsTheOpenFrameSoItsPixelsCanBeRead) {
    Frame([&] { Quad(0); });
    ASSERT_EQ(device.BeginFrame(), 1);
    Quad(0);
    const size_t before = gpu->draws.size();
    EXPECT_EQ(VCRenderDeviceTestAccess::DrawFrameNow(device), gpu);
    EXPECT_EQ(gpu->draws.size(), before + 1);
    device.EndFrame();
    EXPECT_EQ(filter->FramesPresented(), 2) << "a frame read is presented, equal or not";
}

}  // namespace
