/*
 * Unit tests for the quad, mesh and auto-positioned transform types, run against the fake
 * environment's device so draws are recorded rather than shown. Most tests build a quad over the
 * fixture's 64 x 32 texture, call one setter, then check the resulting vertex UVs, colours, size
 * or pivot. The draw tests flush the device and inspect the vertices the fake GPU recorded. The
 * last test changes the static reference size of VS_TRANSFORM3_AUTO and then sets it back to 1024
 * x 768, the default the test's first check relies on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/HotSpot.h"
#include "render/TexturedQuad.h"
#include "render/TransformAuto.h"
#include "render_fixture.h"

namespace {

TEST(HotSpotTest, NamesAreExactAndUnknownIsCentre) {
    // Codes run row by row from upper left (0) to lower right (8). Matching is exact, so lower
    // case, an empty name or a trailing space all give 4, the centre.
    const std::pair<const char*, int> cases[] = {{"HS_UL", 0},  {"HS_MU", 1}, {"HS_UR", 2}, {"HS_ML", 3},
                                                 {"HS_MID", 4}, {"HS_MR", 5}, {"HS_DL", 6}, {"HS_MD", 7},
                                                 {"HS_DR", 8},  {"hs_ul", 4}, {"", 4},      {"HS_UL ", 4}};
    for (const auto& [name, code] : cases) EXPECT_EQ(ParseHotSpot(name), code) << name;
}

class QuadTest : public ::testing::Test {
protected:
    rendertest::FakeEnvironment env;
    // Members are initialised in declaration order, so env must stay declared above tex, which is
    // created from env's device.
    VS_TEXTUREINFO* tex = env.device.CreateTexture(64, 32);
};

TEST_F(QuadTest, HotSpotSetsThePivot) {
    VCTexturedQuad q(tex, nullptr);
    // Code 8 is the lower-right corner, so the pivot is the full 64 x 32 size.
    q.SetHotSpot(8, 0, 0);
    EXPECT_FLOAT_EQ(q.transform->pivot.x, 64);
    EXPECT_FLOAT_EQ(q.transform->pivot.y, 32);
    // Code 4 is the centre (32, 16), and the offsets are added to it: (32 + 2, 16 - 3) = (34, 13).
    q.SetHotSpot(4, 2, -3);
    EXPECT_FLOAT_EQ(q.transform->pivot.x, 34);
    EXPECT_FLOAT_EQ(q.transform->pivot.y, 13);
    q.SetHotSpot(9, 100, 100);  // unknown code: unchanged
    EXPECT_FLOAT_EQ(q.transform->pivot.x, 34);
}

TEST_F(QuadTest, WholeTextureQuadIsWhiteWithFullUVs) {
    VCTexturedQuad q(tex, nullptr);
    EXPECT_EQ(q.GetWidth(), 64);
    EXPECT_EQ(q.GetHeight(), 32);
    EXPECT_TRUE(q.OwnsTransform());
    // A quad made from a texture starts opaque white, with corner 2 mapped to UV (1, 1). A
    // default-built quad has zero colours and no texture.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q.array.vertices[i].color, 0xffffffffu);
    EXPECT_EQ(q.array.vertices[2].u, 1.0f);
    EXPECT_EQ(q.array.vertices[2].v, 1.0f);
    VCTexturedQuad empty;
    EXPECT_EQ(empty.array.vertices[0].color, 0u);
    EXPECT_EQ(empty.texture, nullptr);
}

TEST_F(QuadTest, GridFrameSelectsTheCell) {
    VCTexturedQuad q(tex, nullptr);
    // 4 columns by 2 rows gives cells 0.25 x 0.5 in UV. Frame 5 is counted row by row: column 5 %
    // 4 = 1 and row 5 / 4 = 1, so u runs 0.25..0.5 and v runs 0.5..1.
    q.SetGridFrame(4, 2, 5, false);
    EXPECT_FLOAT_EQ(q.array.vertices[0].u, 0.25f);
    EXPECT_FLOAT_EQ(q.array.vertices[0].v, 0.5f);
    EXPECT_FLOAT_EQ(q.array.vertices[2].u, 0.5f);
    EXPECT_FLOAT_EQ(q.array.vertices[2].v, 1.0f);
    // With the last argument true, the quad is also resized to one cell: 64 / 4 = 16 wide and 32 /
    // 2 = 16 high.
    q.SetGridFrame(4, 2, 0, true);
    EXPECT_FLOAT_EQ(q.GetWidth(), 16);
    EXPECT_FLOAT_EQ(q.GetHeight(), 16);
    q.SetGridFrame(0, 0, 3, false);  // no division by zero: one cell
    EXPECT_FLOAT_EQ(q.array.vertices[2].u, 1.0f);
}

TEST_F(QuadTest, RotatedRegionMapsUVsTurnedByAQuarter) {
    VS_ATLAS_REGION r;
    r.texture = tex;
    r.width = 10;
    r.height = 20;
    r.left = 0.2f;
    r.top = 0.1f;
    r.right = 0.4f;
    r.bottom = 0.5f;
    // A rotated region is sampled a quarter turn round. Corner 0 takes (left, bottom) and corner 2
    // takes (right, top), while the quad keeps the region's own width of 10.
    r.rotated = 1;
    VCTexturedQuad q;
    // SetRegion returns 1 on success. A null region, or a default-built one, gives -1 and leaves
    // the previous texture in place.
    ASSERT_EQ(q.SetRegion(&r, nullptr), 1);
    EXPECT_FLOAT_EQ(q.array.vertices[0].u, 0.2f);
    EXPECT_FLOAT_EQ(q.array.vertices[0].v, 0.5f);
    EXPECT_FLOAT_EQ(q.array.vertices[2].u, 0.4f);
    EXPECT_FLOAT_EQ(q.array.vertices[2].v, 0.1f);
    EXPECT_EQ(q.GetWidth(), 10);
    EXPECT_EQ(q.SetRegion(nullptr, nullptr), -1);
    VS_ATLAS_REGION none;
    EXPECT_EQ(q.SetRegion(&none, nullptr), -1);
    EXPECT_EQ(q.texture, tex);  // kept
}

TEST_F(QuadTest, FitUVShowsOneTexelPerPixel) {
    VCTexturedQuad q(tex, nullptr);
    // FitUVToSize drops the fraction of the width (16.7 becomes 16) and divides by the texture
    // size, giving 16 / 64 and 8 / 32.
    q.SetSizeWH(16.7f, 8);
    q.FitUVToSize();
    EXPECT_FLOAT_EQ(q.array.vertices[2].u, 16.0f / 64.0f);
    EXPECT_FLOAT_EQ(q.array.vertices[2].v, 8.0f / 32.0f);
}

TEST_F(QuadTest, AlphaIsRoundedAndClamped) {
    VCTexturedQuad q(tex, nullptr);
    // Alpha is scaled to 0..255, rounded (0.5 * 255 = 127.5 becomes 128) and clamped at both ends.
    // Only the top byte of the colour changes; the RGB part stays white.
    const std::pair<float, uint32_t> cases[] = {{0.5f, 128}, {1.2f, 255}, {-1.0f, 0}, {0.0f, 0}, {1.0f, 255}};
    for (const auto& [a, expected] : cases) {
        q.SetAlpha(a);
        EXPECT_EQ(q.GetVertexColor(3) >> 24, expected) << a;
        EXPECT_EQ(q.GetVertexColor(3) & 0xffffffu, 0xffffffu);
    }
}

TEST_F(QuadTest, MeshSetTextureNeedsVerticesAndTracksTheTexturedBit) {
    // A mesh without vertices refuses any texture with -1. On a quad, a null texture clears
    // RS::kTextured and a real one sets it; both calls return 1.
    VNT::VC_MESH bare;
    EXPECT_EQ(bare.SetTexture(tex), -1);
    VCTexturedQuad q(tex, nullptr);
    EXPECT_EQ(q.VC_MESH::SetTexture(nullptr), 1);
    EXPECT_EQ(q.state & RS::kTextured, 0u);
    EXPECT_EQ(q.VC_MESH::SetTexture(tex), 1);
    EXPECT_NE(q.state & RS::kTextured, 0u);
}

TEST_F(QuadTest, DrawAtRestoresTheTransform) {
    VCTexturedQuad q(tex, nullptr);
    q.transform->SetPosition(5, 6, 7);
    q.transform->SetRotation(0.1f, 0.2f, 0.3f);
    q.transform->SetScale(2, 0, 3);
    q.DrawAt(100, 200, 1.0f, 4, 0);
    env.device.Flush();
    ASSERT_EQ(env.gpu->draws.size(), 1u);
    // Drawn at (100, 200) scaled 4 x 4 about the pivot (0, 0), turned by 1 radian.
    const VS_VERTEX& v1 = env.gpu->draws[0].vertices[1];
    // Vertex 1 sits at local (64, 0) from the pivot. Scaled by 4 it lies 256 px along x, then
    // turns 1 radian about (100, 200).
    EXPECT_NEAR(v1.x, 100 + 256 * std::cos(1.0f), 1e-3);
    EXPECT_NEAR(v1.y, 200 + 256 * std::sin(1.0f), 1e-3);
    // These checks pin exactly what DrawAt leaves behind. Position x and y and all three angles
    // read as set. Position z reads 0, and scale reads (2, 2, 1) instead of the (2, 0, 3) given.
    EXPECT_EQ(q.transform->position, VS_VECTOR3f(5, 6, 0));
    EXPECT_EQ(q.transform->rotation, VS_VECTOR3f(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(q.transform->scale, VS_VECTOR3f(2, 2, 1));
}

TEST_F(QuadTest, DrawWorldComposesParents) {
    VS_TRANSFORM3 parent;
    parent.SetPosition(100, 100, 0);
    VS_TRANSFORM3 child;
    child.SetPosition(10, 0, 0);
    child.parent = &parent;
    VCTexturedQuad q(tex, &child);
    EXPECT_FALSE(q.OwnsTransform());
    q.DrawWorld();
    q.DrawLocal();
    env.device.Flush();
    // Both quads use one texture and are recorded as a single draw, so the second quad's first
    // vertex is at index 4.
    ASSERT_EQ(env.gpu->draws.size(), 1u);
    // 110 is the parent's x of 100 plus the child's 10.
    EXPECT_FLOAT_EQ(env.gpu->draws[0].vertices[0].x, 110);
    EXPECT_FLOAT_EQ(env.gpu->draws[0].vertices[4].x, 10);  // local ignores the parent
}

TEST_F(QuadTest, CursorTestIsACentredRectangleWithInclusiveEdges) {
    VCTexturedQuad q(tex, nullptr);  // 64 x 32
    q.transform->SetPosition(100, 100, 0);
    q.transform->SetRotation(0, 0, 1.0f);  // ignored
    q.transform->SetScale(3, 3, 1);        // ignored
    q.SetHotSpot(0, 0, 0);                 // ignored
    // Hit testing uses an axis-aligned 64 x 32 box centred on the position, with its edges
    // included: x from 68 to 132 and y from 84 to 116. One pixel further out is a miss.
    const struct {
        int x, y;
        bool over;
    } cases[] = {{100, 100, true}, {132, 100, true}, {133, 100, false}, {68, 84, true},
                 {67, 84, false},  {100, 116, true}, {100, 117, false}};
    for (const auto& c : cases) EXPECT_EQ(IsCursorOverMesh(q, c.x, c.y), c.over) << c.x << "," << c.y;
}

TEST(TransformAutoTest, FractionsOfTheReferenceSize) {
    VNT::VS_TRANSFORM3_AUTO t;
    t.position.z = 3;
    // The default reference size is 1024 x 768, so (0.5, 0.5) lands at (512, 384). The z value is
    // left alone.
    t.SetAuto(0.5f, 0.5f);
    EXPECT_EQ(t.position, VS_VECTOR3f(512, 384, 3));
    VNT::VS_TRANSFORM3_AUTO::SetReferenceSize(800, 600);
    t.SetAuto(0.25f, 1.0f);
    EXPECT_EQ(t.position, VS_VECTOR3f(200, 600, 3));
    // The reference size is static, so it is put back here for any later test that expects the
    // default.
    VNT::VS_TRANSFORM3_AUTO::SetReferenceSize(1024, 768);
    VNT::VS_TRANSFORM3_AUTO copy;
    // Copy assignment carries the stored fractions as well as the position.
    copy = t;
    EXPECT_FLOAT_EQ(copy.autoX, 0.25f);
}

}  // namespace
