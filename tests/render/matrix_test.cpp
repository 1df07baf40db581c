/*
 * These tests check the transform math: the order in which a composed transform and a matrix
 * product apply their parts, which way rotations turn, how perspective maps depth, and where the
 * 2D camera's eye sits. The remaining tests follow the chain from world points to window pixels,
 * including the letterbox bars. Those device tests run on a fake GPU device of a chosen surface
 * size, so no graphics context is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/FakeGpuDevice.h"
#include "render/Camera2D.h"
#include "render/RenderDevice.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(MatrixTest, ComposeTransformMovesPivotScalesRotatesThenPlaces) {
    VS_TRANSFORM3 t;
    t.SetPosition(100, 50, 0);
    t.SetRotation(0, 0, kPi / 2);
    t.SetScale(2, 2, 1);
    t.SetPivot(10, 0, 0);
    VS_MATRIX4f m;
    // The pivot (10,0,0) lands on the position (100,50). The point one unit right of the pivot is
    // scaled to 2, then a quarter turn about z takes it to (0,2), and it lands at (100,52).
    m.ComposeTransform(t);
    const VS_VECTOR3f a = m.TransformPoint(10, 0, 0);
    const VS_VECTOR3f b = m.TransformPoint(11, 0, 0);
    EXPECT_NEAR(a.x, 100, 1e-4);
    EXPECT_NEAR(a.y, 50, 1e-4);
    EXPECT_NEAR(b.x, 100, 1e-4);
    EXPECT_NEAR(b.y, 52, 1e-4);
}

TEST(MatrixTest, MultiplyAppliesTheArgumentFirst) {
    const VS_MATRIX4f translate = VS_MATRIX4f::Translation(5, 0, 0);
    const VS_MATRIX4f scale = VS_MATRIX4f::Scaling(3, 3, 3);
    VS_MATRIX4f out;
    translate.Multiply(out, scale);  // S x T
    const VS_VECTOR3f p = out.TransformPoint(1, 1, 0);
    EXPECT_FLOAT_EQ(p.x, 8);  // scaled to 3, then moved by 5
    EXPECT_FLOAT_EQ(p.y, 3);
}

TEST(MatrixTest, RotationsFollowTheLeftHandedRowVectorConvention) {
    struct Case {
        VS_MATRIX4f m;
        float in[3], out[3];
    };
    // Each quarter turn carries one axis onto the next: x to y about z, y to z about x, and z to x
    // about y.
    const Case cases[] = {
        {VS_MATRIX4f::RotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {VS_MATRIX4f::RotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {VS_MATRIX4f::RotationY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
        // Yaw pi and roll pi turn y and z around and keep x.
        {VS_MATRIX4f::RotationYawPitchRoll(kPi, 0, kPi), {1, 2, 3}, {1, -2, -3}},
    };
    for (const Case& c : cases) {
        const VS_VECTOR3f p = c.m.TransformPoint(c.in[0], c.in[1], c.in[2]);
        EXPECT_NEAR(p.x, c.out[0], 1e-5);
        EXPECT_NEAR(p.y, c.out[1], 1e-5);
        EXPECT_NEAR(p.z, c.out[2], 1e-5);
    }
}

TEST(MatrixTest, RotateXYZSkipsZeroAnglesAndAppliesZFirst) {
    VS_MATRIX4f m;
    m.RotateXYZ(0, 0, 0);
    // The test i % 5 == 0 picks indexes 0, 5, 10 and 15, the diagonal of a 4x4 identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
    VS_MATRIX4f r;
    r.RotateXYZ(kPi / 2, 0, kPi / 2);
    // (1,0,0) -> z turn -> (0,1,0) -> x turn -> (0,0,1)
    const VS_VECTOR3f p = r.TransformPoint(1, 0, 0);
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 1, 1e-5);
}

TEST(MatrixTest, PerspectiveMapsNearAndFarToZeroAndOne) {
    const VS_MATRIX4f p = VS_MATRIX4f::PerspectiveFovLH(kPi / 4, 1.0f, 0.1f, 100.0f);
    EXPECT_NEAR(p.TransformPoint(0, 0, 0.1f).z, 0.0f, 1e-5);
    EXPECT_NEAR(p.TransformPoint(0, 0, 100.0f).z, 1.0f, 1e-5);
    EXPECT_NEAR(p.at(1, 1), 1.0f / std::tan(kPi / 8), 1e-5);
}

TEST(MatrixTest, CameraEyeSitsOverTheScreenCentre) {
    VCCamera2D cam(1024, 768);
    EXPECT_FLOAT_EQ(cam.eye.x, 512);
    EXPECT_FLOAT_EQ(cam.eye.y, 384);
    EXPECT_NEAR(cam.eye.z, 927.06f, 0.01f);
    const VS_VECTOR3f p = cam.GetView().TransformPoint(512, 384, 0);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_NEAR(p.z, -cam.eye.z, 1e-2);
}

struct ChainCase {
    int surfaceW, surfaceH;
    float scale, offsetX, offsetY;
};

class ChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, WorldPointsLandOnWindowPixels) {
    // The expected pixel is the offset plus the world coordinate times the scale, allowed to be
    // off by half a pixel.
    const ChainCase c = GetParam();
    VCRenderDevice device;
    ASSERT_EQ(device.Init(std::make_unique<VNT::VCFakeGpuDevice>(c.surfaceW, c.surfaceH), 0.1f, 0.0f), 1);
    ASSERT_EQ(device.BeginFrame(), 1);
    device.ApplyRenderState(RS::kDefault);  // the clear-bit camera, as sprites use it
    // The samples include 1024 and 768, one past the last world pixel, so the far edges of the
    // picture are checked too.
    for (float x : {0.0f, 1.0f, 300.5f, 512.0f, 1023.0f, 1024.0f})
        for (float y : {0.0f, 17.0f, 384.0f, 767.0f, 768.0f}) {
            const VS_POINTf p = device.WorldToSurface(x, y);
            EXPECT_NEAR(p.x, c.offsetX + x * c.scale, 0.5f) << x << "," << y;
            EXPECT_NEAR(p.y, c.offsetY + y * c.scale, 0.5f) << x << "," << y;
        }
}

// The scale is the smaller of the width and height ratios. For 1280x1024 that is 1.25, so 768
// becomes 960 and leaves (1024-960)/2 = 32 above and below. For 1920x1080 it is 1.40625, so 1024
// becomes 1440 and leaves (1920-1440)/2 = 240 on each side.
INSTANTIATE_TEST_SUITE_P(Surfaces, ChainTest,
                         ::testing::Values(ChainCase{1024, 768, 1.0f, 0.0f, 0.0f},
                                           // Taller window: bars above and below.
                                           ChainCase{1280, 1024, 1.25f, 0.0f, 32.0f},
                                           // Wider window: bars left and right.
                                           ChainCase{1920, 1080, 1.40625f, 240.0f, 0.0f}));

TEST(MatrixTest, LetterboxScalesTheWiderAxis) {
    VCRenderDevice device;
    ASSERT_EQ(device.Init(std::make_unique<VNT::VCFakeGpuDevice>(1920, 1080), 0.1f, 0.0f), 1);
    // On 1920x1080 the picture is 1440 wide, and 1440/1920 = 0.75 narrows x, while the height
    // fills the surface and keeps a factor of 1.
    EXPECT_FLOAT_EQ(device.GetLetterbox().at(0, 0), 0.75f);
    EXPECT_FLOAT_EQ(device.GetLetterbox().at(1, 1), 1.0f);
}

}  // namespace
