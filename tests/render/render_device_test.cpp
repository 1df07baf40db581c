/*
 * Tests VCRenderDevice against a recording fake GPU, reading back the fake's draw list, state log,
 * texture store and counters. The tests cover how draws are merged into batches and flushed, how
 * state words reach the device, the order of frame calls, and the texture paths: default, release,
 * upload layout, creation on other threads, and images decoded only when first drawn or ahead on
 * other threads. VCRenderDeviceTestAccess installs a hook at named texture steps, and a Gate holds
 * one thread there while the other thread runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/Callback.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"
#include "support/render_device_access.h"
#include "support/tga_file.h"

namespace {

// Every test starts inside an open frame, with two 8x8 textures and an emptied fake log.
class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer is taken before ownership moves into the device, so it stays usable for
        // as long as the device lives.
        auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
        gpu = fake.get();
        ASSERT_EQ(device.Init(std::move(fake), 0.1f, 0.0f), 1);
        ASSERT_EQ(device.BeginFrame(), 1);
        // Cleared after the frame opens, so the logs hold only what the test itself causes; texA
        // and texB are made after this.
        gpu->ClearLog();
        texA = device.CreateTexture(8, 8);
        texB = device.CreateTexture(8, 8);
    }

    // A quad of n vertices (n multiple of 4) drawn with indices, or n vertices without.
    void Draw(VS_TEXTUREINFO* tex, VS_RENDER_STATE word, int vertices, bool indexed) {
        // Vertex contents do not matter here; only the texture, the state word and the counts
        // decide batching.
        std::vector<VS_VERTEX> v(static_cast<size_t>(vertices));
        std::vector<uint16_t> idx;
        // Each quad q adds two triangles over its own four vertices: q = 1 gives 4,5,6,4,6,7.
        if (indexed)
            for (int q = 0; q < vertices / 4; ++q)
                for (uint16_t k : {0, 1, 2, 0, 2, 3}) idx.push_back(uint16_t(q * 4 + k));
        // A plain mesh passes no index array and a count of 0.
        device.DrawMesh(v.data(), tex, &word, vertices, indexed ? idx.data() : nullptr, int(idx.size()));
    }

    VCRenderDevice device;
    VNT::VCFakeGpuDevice* gpu = nullptr;
    VS_TEXTUREINFO* texA = nullptr;
    VS_TEXTUREINFO* texB = nullptr;
};

// Draws with the same texture and word join the pending batch; a different texture sends that
// batch as one draw of 8 vertices, 12 indices and 4 triangles.
TEST_F(RenderDeviceTest, SameTextureAndWordMakeOneDrawAnotherTextureFlushes) {
    Draw(texA, RS::kDefault, 4, true);
    Draw(texA, RS::kDefault, 4, true);
    EXPECT_TRUE(gpu->draws.empty());
    Draw(texB, RS::kDefault, 4, true);
    ASSERT_EQ(gpu->draws.size(), 1u);
    EXPECT_EQ(gpu->draws[0].texture, texA->texture);
    EXPECT_EQ(gpu->draws[0].vertexCount, 8);
    EXPECT_EQ(gpu->draws[0].indexCount, 12);
    EXPECT_EQ(gpu->draws[0].primitiveCount, 4);
    // The second quad's indices are offset by the first quad's vertices.
    EXPECT_EQ(gpu->draws[0].indices[6], 4);
    // texB's quad stays pending until it is flushed.
    device.Flush();
    ASSERT_EQ(gpu->draws.size(), 2u);
    EXPECT_EQ(gpu->draws[1].texture, texB->texture);
}

// 8188 + 4 = 8192 fills the vertex buffer exactly without a flush; another 4 would make 8196, so
// the full 8192 go out first and the new quad starts the next batch.
TEST_F(RenderDeviceTest, VertexCapacityFlushesOnlyPastTheBuffer) {
    Draw(texA, RS::kDefault, 8188, true);
    Draw(texA, RS::kDefault, 4, true);  // exactly 8192 pending
    EXPECT_TRUE(gpu->draws.empty());
    EXPECT_EQ(device.GetPendingVertices(), 8192);
    Draw(texA, RS::kDefault, 4, true);  // 8196 would not fit
    ASSERT_EQ(gpu->draws.size(), 1u);
    EXPECT_EQ(gpu->draws[0].vertexCount, 8192);
    EXPECT_EQ(device.GetPendingVertices(), 4);
}

// 20000 indices over only 2 vertices: the first call fits, but the second would need 40000, so the
// first is flushed while the vertex count is still 4.
TEST_F(RenderDeviceTest, IndexCapacityFlushesToo) {
    // Lines with many indices per vertex: the index buffer fills before the vertex buffer.
    const VS_RENDER_STATE lines = (RS::kDefault & ~RS::kPrimitiveMask) | (1u << RS::kPrimitiveShift);
    std::vector<VS_VERTEX> v(2);
    std::vector<uint16_t> idx(20000);
    // Alternating 0 and 1 makes each index pair one line between the two vertices.
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint16_t(i & 1);
    device.DrawMesh(v.data(), texA, &lines, 2, idx.data(), 20000);
    device.DrawMesh(v.data(), texA, &lines, 2, idx.data(), 20000);
    ASSERT_EQ(gpu->draws.size(), 1u);
    EXPECT_EQ(gpu->draws[0].indexCount, 20000);
    EXPECT_EQ(device.GetPendingIndices(), 20000);
}

// An indexed and a plain mesh with the same texture and word still give two draws.
TEST_F(RenderDeviceTest, IndexedAndPlainMeshesNeverShareABatch) {
    Draw(texA, RS::kDefault, 4, true);
    Draw(texA, RS::kDefault, 6, false);
    device.Flush();
    ASSERT_EQ(gpu->draws.size(), 2u);
    EXPECT_EQ(gpu->draws[0].indexCount, 6);
    EXPECT_EQ(gpu->draws[1].indexCount, 0);
    EXPECT_EQ(gpu->draws[1].primitiveCount, 2);  // six plain vertices are two triangles
}

// 12000 vertices exceed the 8192 a batch holds, so the mesh is split; the pieces must stay within
// both limits and add up to 3000 quads x 2 = 6000 triangles, and 9000 plain vertices to 9000 / 3 =
// 3000.
TEST_F(RenderDeviceTest, OversizedMeshesAreDrawnInPieces) {
    // 3000 indexed quads: 12000 vertices, 18000 indices.
    Draw(texA, RS::kDefault, 12000, true);
    device.Flush();
    int triangles = 0;
    for (const auto& d : gpu->draws) {
        EXPECT_LE(d.vertexCount, VCRenderDevice::kMaxVertices);
        EXPECT_LE(d.indexCount, VCRenderDevice::kMaxIndices);
        triangles += d.primitiveCount;
    }
    EXPECT_EQ(triangles, 6000);
    gpu->ClearLog();
    Draw(texA, RS::kDefault, 9000, false);
    device.Flush();
    triangles = 0;
    for (const auto& d : gpu->draws) triangles += d.primitiveCount;
    EXPECT_EQ(triangles, 3000);
}

TEST_F(RenderDeviceTest, Bit18NeitherFlushesNorApplies) {
    Draw(texA, RS::kDefault, 4, true);
    // Cleared after the first draw, so any state the second draw applied would show here.
    gpu->stateLog.clear();
    Draw(texA, RS::kDefault | RS::kAntialias, 4, true);
    EXPECT_TRUE(gpu->draws.empty());
    EXPECT_TRUE(gpu->stateLog.empty());
    EXPECT_FALSE(device.ApplyRenderState(RS::kDefault | RS::kAntialias));
}

TEST_F(RenderDeviceTest, StateChangesFromTheResetWordToTheStartWord) {
    // No draw has run since the frame opened, so the cache still holds the word the reset left.
    ASSERT_EQ(device.GetCachedState(), RS::kAfterReset);
    const VCCamera2D* before = device.GetCurrentCamera();
    EXPECT_TRUE(device.ApplyRenderState(RS::kDefault));
    // Blend groups agree; filter 0 -> 3; camera bit cleared; addressing applied.
    EXPECT_EQ(gpu->stateLog, (std::vector<std::string>{"filter 2", "address 0 0"}));
    // Applying the word replaces the current camera object.
    EXPECT_NE(device.GetCurrentCamera(), before);
    EXPECT_EQ(device.GetCachedState(), RS::kDefault);
}

// Each row applies from, clears the log, applies to and compares the log; addressing is logged in
// every row, while blend, additive and filter appear only when their group changed.
TEST_F(RenderDeviceTest, StateGroupsApplyWhatChanged) {
    struct Case {
        VS_RENDER_STATE from, to;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {RS::kDefault, RS::kDefault | RS::kAdditive, {"additive 1", "address 0 0"}},
        {RS::kDefault, RS::kDefault | RS::kBlendOff, {"blend 0", "address 0 0"}},
        {RS::kDefault, RS::kDefault & ~RS::kAlphaBlend, {"blend 0", "address 0 0"}},
        {RS::kDefault, (RS::kDefault & ~RS::kFilterMask) | (2u << 4), {"filter 1", "address 0 0"}},
        {RS::kDefault, (RS::kDefault & ~RS::kFilterMask) | (1u << 4), {"filter 0", "address 0 0"}},
        {(RS::kDefault & ~RS::kFilterMask), (RS::kDefault & ~RS::kFilterMask) | (1u << 4), {"address 0 0"}},
        {RS::kDefault, (RS::kDefault & ~RS::kFilterMask) | (9u << 4), {"address 0 0"}},
        {RS::kDefault, RS::kDefault | (3u << 15), {"address 1 1"}},
        {RS::kDefault, RS::kDefault | (1u << 15), {"address 1 0"}},
        {RS::kDefault, RS::kDefault | (2u << 15), {"address 0 1"}},
    };
    for (const Case& c : cases) {
        // Applying from first sets the cache to a known word whatever the previous row left
        // behind.
        device.ApplyRenderState(c.from);
        gpu->stateLog.clear();
        EXPECT_TRUE(device.ApplyRenderState(c.to));
        // The failure message prints both words in hex to identify the row.
        EXPECT_EQ(gpu->stateLog, c.log) << std::hex << c.from << " -> " << c.to;
    }
}

// BeginFrame gives -1 while a frame is open; EndFrame gives 0 when it closes one and -1 when none
// is open; a good BeginFrame clears once.
TEST_F(RenderDeviceTest, FramesRefuseWrongOrder) {
    EXPECT_EQ(device.BeginFrame(), -1);  // already open from SetUp
    EXPECT_EQ(device.EndFrame(), 0);
    EXPECT_EQ(device.EndFrame(), -1);
    EXPECT_EQ(device.BeginFrame(), 1);
    EXPECT_EQ(gpu->clears, 1);
    EXPECT_EQ(gpu->lastClearColor, 0xff444444u);
}

// EndFrame sends the pending batch before it presents.
TEST_F(RenderDeviceTest, EndFrameFlushesAndPresents) {
    Draw(texA, RS::kDefault, 4, true);
    EXPECT_EQ(device.EndFrame(), 0);
    EXPECT_EQ(gpu->draws.size(), 1u);
    EXPECT_EQ(gpu->presents, 1);
}

// Scale 2 and then offset (100, 50): vertex (10, 0) gives x = 10*2 + 100 = 120 and vertex (0, 10)
// gives y = 10*2 + 50 = 70.
TEST_F(RenderDeviceTest, VerticesAreTransformedByTheModelMatrix) {
    VS_TRANSFORM3 t;
    t.SetPosition(100, 50, 0);
    t.SetScale(2, 2, 1);
    device.SetModelTransform(t);
    VS_VERTEX v[3];
    v[1].SetPosition(10, 0, 0);
    v[2].SetPosition(0, 10, 0);
    VS_RENDER_STATE word = RS::kDefault;
    device.DrawMesh(v, texA, &word, 3, nullptr, 0);
    device.Flush();
    ASSERT_EQ(gpu->draws.size(), 1u);
    EXPECT_FLOAT_EQ(gpu->draws[0].vertices[1].x, 120.0f);
    EXPECT_FLOAT_EQ(gpu->draws[0].vertices[2].y, 70.0f);
}

TEST_F(RenderDeviceTest, UntexturedWordBindsNoTexture) {
    // With the textured bit cleared the draw binds handle 0 even though texA is passed.
    Draw(texA, RS::kDefault & ~RS::kTextured, 4, true);
    device.Flush();
    ASSERT_EQ(gpu->draws.size(), 1u);
    EXPECT_EQ(gpu->draws[0].texture, 0u);
}

// Empty paths, missing files and unreadable bytes all give the shared 16-wide default texture,
// which refuses release with -1 and stays registered.
TEST_F(RenderDeviceTest, TexturesReleaseAndDefault) {
    VS_TEXTUREINFO* def = device.GetDefaultTextureInfo();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->width, 16);
    EXPECT_EQ(device.LoadTexture(""), def);
    EXPECT_EQ(device.LoadTexture("/nonexistent/file.png"), def);
    const uint8_t junk[] = {1, 2, 3};
    EXPECT_EQ(device.LoadTextureFromMemory(junk, sizeof junk), def);
    EXPECT_EQ(device.ReleaseTexture(def), -1);
    EXPECT_TRUE(device.HasTexture(def));
    EXPECT_EQ(device.ReleaseTexture(nullptr), -1);
    EXPECT_EQ(device.ReleaseTexture(texA), 1);
    // A released texture leaves the device's set, so destroying it afterwards reports false.
    EXPECT_FALSE(device.DestroyTexture(texA));  // no longer in the set
    // The default texture is transparent black.
    const auto& pixels = gpu->textures[def->texture - 1].pixels;
    for (uint8_t b : pixels) ASSERT_EQ(b, 0);
}

// Destroying a texture that the pending batch samples first sends that batch, so the draw still
// uses the old handle and the destroy is logged last.
TEST_F(RenderDeviceTest, DestroyingTheBatchTextureFlushesFirst) {
    Draw(texA, RS::kDefault, 4, true);
    // Read before the destroy, since texA is not used after it.
    const VNT::GpuTexture handle = texA->texture;
    EXPECT_TRUE(device.DestroyTexture(texA));
    ASSERT_EQ(gpu->draws.size(), 1u);
    EXPECT_EQ(gpu->draws[0].texture, handle);
    ASSERT_GE(gpu->stateLog.size(), 1u);
    EXPECT_EQ(gpu->stateLog.back(), "destroy " + std::to_string(handle));
}

// A pitch of 12 bytes is three 32-bit words per row of two pixels; each ARGB word becomes bytes
// R,G,B,A, so 0x80112233 gives 11 22 33 80 and the second row starts at word 3, giving 02 03 04
// 01.
TEST_F(RenderDeviceTest, UploadHonoursRowPitchAndColourOrder) {
    VS_TEXTUREINFO* t = device.CreateTexture(2, 2);
    // Rows three words apart; the third word of each row is padding.
    const uint32_t argb[] = {0x80112233, 0xff445566, 0xdeadbeef, 0x01020304, 0x05060708, 0xdeadbeef};
    t->UploadPixels(argb, 12);
    const auto& p = gpu->textures[t->texture - 1].pixels;
    const std::vector<uint8_t> expected = {0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xff,
                                           0x02, 0x03, 0x04, 0x01, 0x06, 0x07, 0x08, 0x05};
    EXPECT_EQ(p, expected);
}

// A draw uploads its own texture first; the others made meanwhile wait for the next frame's start
// (after the textures released in this frame, whose storage they may take over).
TEST_F(RenderDeviceTest, TexturesFromAnotherThreadUploadBeforeTheirDrawOrAtTheNextFrame) {
    VS_TEXTUREINFO* t = nullptr;
    VS_TEXTUREINFO* other = nullptr;
    // Textures made off the main thread get a record but no device handle.
    std::thread loader([&] {
        t = device.CreateTexture(4, 4);
        other = device.CreateTexture(4, 4);
    });
    loader.join();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(t->texture, 0u);  // nothing touched the device off the main thread
    Draw(t, RS::kDefault, 4, true);
    device.Flush();
    ASSERT_EQ(gpu->draws.size(), 1u);
    EXPECT_NE(t->texture, 0u);
    EXPECT_EQ(gpu->draws[0].texture, t->texture);
    // other is not drawn, so it is not uploaded before the frame changes.
    EXPECT_EQ(other->texture, 0u);
    EXPECT_EQ(device.EndFrame(), 0);
    EXPECT_EQ(device.BeginFrame(), 1);
    EXPECT_NE(other->texture, 0u);

    std::thread releaser([&] { EXPECT_EQ(device.ReleaseTexture(t), 1); });
    releaser.join();
    // The log size is taken here, so the destroy must come from this frame change.
    const size_t before = gpu->stateLog.size();
    EXPECT_EQ(device.EndFrame(), 0);
    EXPECT_EQ(device.BeginFrame(), 1);
    ASSERT_GT(gpu->stateLog.size(), before);
    // rfind with position 0 tests only for the prefix.
    EXPECT_EQ(gpu->stateLog.back().rfind("destroy", 0), 0u);
}

// A PNG that names its size and holds no pixel data: the header reads, the decode fails.
std::vector<uint8_t> HeaderOnlyPng(int w, int h) {
    // Signature, then the header chunk's length 13 and its type.
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int v : {w, h})
        for (int shift : {24, 16, 8, 0}) b.push_back(uint8_t(v >> shift));
    for (uint8_t v : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);  // RGBA8, then a CRC nobody checks
    return b;
}

// Images made from repository bytes keep only their size and bytes until a draw or RealizeTexture
// decodes them; decoding on another thread leaves the upload to the main thread's next draw.
TEST_F(RenderDeviceTest, RepositoryTexturesDecodeWhenFirstDrawnOrOnAnotherThread) {
    VITextureFactory* factory = device.GetTextureFactory();
    const auto colour = [](int x, int y) { return x == 0 && y == 0 ? 0xff112233u : 0x80445566u; };
    const std::vector<uint8_t> tga = testsupport::TgaBytes(3, 2, colour);
    const size_t texturesBefore = gpu->textures.size();

    // Made: the image's size is known, nothing is decoded or sent to the device.
    VS_TEXTUREINFO* t = factory->CreateTextureFromMemory(tga.data(), tga.size());
    ASSERT_NE(t, device.GetDefaultTextureInfo());
    EXPECT_EQ(t->width, 3);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(t->texture, 0u);
    // Only the file's bytes are held, nothing decoded.
    EXPECT_EQ(device.InspectTexture(t).bytes, tga.size()) << "only the file's bytes are held";
    EXPECT_EQ(device.CountDeferredTextures(), 1);
    EXPECT_EQ(gpu->textures.size(), texturesBefore);

    // Drawn: decoded and uploaded before the draw that samples it; no copy stays behind.
    Draw(texA, RS::kDefault, 4, true);
    Draw(t, RS::kDefault, 4, true);
    device.Flush();
    ASSERT_NE(t->texture, 0u);
    ASSERT_EQ(gpu->draws.size(), 2u);
    EXPECT_EQ(gpu->draws[1].texture, t->texture);
    const std::vector<uint8_t> p = gpu->textures[t->texture - 1].pixels;  // a copy: more textures come
    ASSERT_EQ(p.size(), 3u * 2u * 4u);
    // Same R,G,B,A order as uploads: 0xff112233 gives 11 22 33 ff, and the pixels after (0,0) give
    // 44 55 66 80.
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0xff, 0x44, 0x55, 0x66, 0x80}));
    EXPECT_EQ(device.InspectTexture(t).bytes, 0u);
    EXPECT_EQ(device.CountDeferredTextures(), 0);

    // Realized on another thread: decoded there, uploaded by the main thread before the next draw.
    VS_TEXTUREINFO* u = factory->CreateTextureFromMemory(tga.data(), tga.size());
    std::thread loader([&] { EXPECT_TRUE(device.RealizeTexture(u)); });
    loader.join();
    // A decode on another thread does not touch the device.
    EXPECT_EQ(u->texture, 0u);
    EXPECT_FALSE(device.RealizeTexture(u));  // nothing left to decode
    Draw(u, RS::kDefault, 4, true);
    device.Flush();
    ASSERT_NE(u->texture, 0u);
    // The pixels match those decoded on the main thread.
    EXPECT_EQ(gpu->textures[u->texture - 1].pixels, p);

    // Bytes that are no image give the default texture; an image whose data cannot be decoded
    // draws as the default texture does, at its own size.
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_EQ(factory->CreateTextureFromMemory(junk, sizeof junk), device.GetDefaultTextureInfo());
    const std::vector<uint8_t> broken = HeaderOnlyPng(64, 32);
    VS_TEXTUREINFO* b = factory->CreateTextureFromMemory(broken.data(), broken.size());
    ASSERT_NE(b, device.GetDefaultTextureInfo());
    EXPECT_EQ(b->width, 64);
    Draw(b, RS::kDefault, 4, true);
    device.Flush();
    // An image that cannot be decoded draws with the default texture's handle.
    EXPECT_EQ(gpu->draws.back().texture, device.GetDefaultTextureInfo()->texture);

    // New pixels replace an image not decoded yet; one given back undecoded costs the device nothing.
    VS_TEXTUREINFO* r = factory->CreateTextureFromMemory(tga.data(), tga.size());
    const uint32_t white[6] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    r->UploadPixels(white);
    Draw(r, RS::kDefault, 4, true);
    device.Flush();
    // 3 x 2 pixels x 4 bytes = 24 bytes, all 0xff.
    EXPECT_EQ(gpu->textures[r->texture - 1].pixels, std::vector<uint8_t>(24, 0xff));
    VS_TEXTUREINFO* unused = factory->CreateTextureFromMemory(tga.data(), tga.size());
    const size_t made = gpu->textures.size();
    EXPECT_EQ(device.ReleaseTexture(unused), 1);
    // Releasing an image that was never decoded creates no device texture.
    EXPECT_EQ(gpu->textures.size(), made);
}

// Six large images are made deferred; the first is decoded by its draw, the remaining ones are
// decoded ahead on other threads, one of them is released mid-decode, and each draw waits for its
// own image.
TEST_F(RenderDeviceTest, TexturesDecodedAheadOnOtherThreadsAreWaitedForByTheirDrawAndRelease) {
    VITextureFactory* factory = device.GetTextureFactory();
    const auto colour = [](int x, int y) { return 0xff000000u | uint32_t(x * 7 + y * 13) * 0x010203u; };
    const std::vector<uint8_t> large = testsupport::TgaBytes(512, 384, colour);
    const std::vector<uint8_t> small = testsupport::TgaBytes(3, 2, colour);
    std::vector<VS_TEXTUREINFO*> ahead;
    for (int i = 0; i < 6; ++i) ahead.push_back(factory->CreateTextureFromMemory(large.data(), large.size()));
    VS_TEXTUREINFO* left = factory->CreateTextureFromMemory(small.data(), small.size());
    VS_TEXTUREINFO* drawnFirst = ahead[0];
    Draw(drawnFirst, RS::kDefault, 4, true);
    device.Flush();  // decoded here, on the main thread: nothing left to decode ahead
    const std::vector<uint8_t> expected = gpu->textures[drawnFirst->texture - 1].pixels;
    // 512 x 384 x 4 = 786432 bytes.
    ASSERT_EQ(expected.size(), 512u * 384u * 4u);

    device.RealizeTexturesAhead(ahead);
    device.RealizeTexturesAhead(ahead);  // those claimed already are not decoded twice
    // Given back while its decode may still run: the record outlives the decoding thread.
    EXPECT_EQ(device.ReleaseTexture(ahead[5]), 1);
    // Removed from the list so the loop below never draws the released texture.
    ahead.pop_back();
    // Drawn at once: each draw waits for its picture, which is uploaded before it.
    for (size_t i = 1; i < ahead.size(); ++i) {
        Draw(ahead[i], RS::kDefault, 4, true);
        device.Flush();
        ASSERT_NE(ahead[i]->texture, 0u);
        EXPECT_EQ(gpu->draws.back().texture, ahead[i]->texture);
        EXPECT_EQ(gpu->textures[ahead[i]->texture - 1].pixels, expected);
        EXPECT_FALSE(device.InspectTexture(ahead[i]).decoding);
        EXPECT_EQ(device.InspectTexture(ahead[i]).bytes, 0u);
    }
    // One not asked for stays deferred.
    EXPECT_TRUE(device.InspectTexture(left).deferred);
    EXPECT_EQ(left->texture, 0u);
    // Only left remains deferred; the released texture no longer counts.
    EXPECT_EQ(device.CountDeferredTextures(), 1);
    // The decoding threads end and are joined at the next frame.
    EXPECT_EQ(device.EndFrame(), 0);
    EXPECT_EQ(device.BeginFrame(), 1);
}

// Where a test holds a thread: Reach() waits there until Open(), or half a second at most, so a
// thread the device itself waits for is not held forever.
class Gate {
public:
    // Marks the point as reached and wakes WaitReached, then waits for Open; after 500 ms the
    // thread simply goes on.
    void Reach() {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::milliseconds(500), [this] { return open; });
    }
    // Returns false if no thread reached the point within 10 s.
    bool WaitReached() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return reached; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false, open = false;
};

// The decoding threads against the main thread, each held at the point where the other could come
// between two of its steps.
class TextureThreadRaceTest : public RenderDeviceTest {
protected:
    // Opens the gate so a decoder held in Reach returns, joins it, then removes the hook before
    // the fixture's device goes away.
    void TearDown() override {
        decoded.Open();
        if (decoder.joinable()) decoder.join();
        VCRenderDeviceTestAccess::SetTextureHook(device, nullptr);
    }
    VS_TEXTUREINFO* Deferred() {
        // A 3x2 all-red image made deferred from its bytes.
        const auto red = [](int, int) { return 0xffff0000u; };
        const std::vector<uint8_t> tga = testsupport::TgaBytes(3, 2, red);
        return device.GetTextureFactory()->CreateTextureFromMemory(tga.data(), tga.size());
    }
    void Decode(VS_TEXTUREINFO* t) {
        // One decoder thread at a time; it is joined by the test or in TearDown.
        decoder = std::thread([this, t] { device.RealizeTexture(t); });
    }
    std::vector<uint8_t> DrawnPixels(VS_TEXTUREINFO* t) {
        Draw(t, RS::kDefault, 4, true);
        device.Flush();
        // An empty result means nothing was drawn or the draw was untextured.
        if (gpu->draws.empty() || gpu->draws.back().texture == 0) return {};
        return gpu->textures[gpu->draws.back().texture - 1].pixels;
    }

    Gate decoded;
    std::thread decoder;
};

// The decoder is held just after decoding; when the flush reaches the Readying step the hook
// releases and joins it, so the decode finishes in the middle of the flush and its red pixels
// (255,0,0,255 six times) must still reach the draw.
TEST_F(TextureThreadRaceTest, ADecodeEndingWhileItsDrawFlushesIsUploadedBeforeTheDraw) {
    VS_TEXTUREINFO* t = Deferred();
    VCRenderDeviceTestAccess::SetTextureHook(device, [&](TextureStep step, VS_TEXTUREINFO* which) {
        if (which != t) return;
        if (step == TextureStep::Decoded) decoded.Reach();
        if (step == TextureStep::Readying && decoder.joinable()) {
            decoded.Open();
            decoder.join();
        }
    });
    Decode(t);
    // The decode must be held before the draw starts.
    ASSERT_TRUE(decoded.WaitReached());
    const std::vector<uint8_t> pixels = DrawnPixels(t);
    EXPECT_NE(t->texture, 0u);
    EXPECT_EQ(gpu->draws.back().texture, t->texture) << "drawn with its picture, not untextured";
    EXPECT_EQ(pixels, std::vector<uint8_t>({255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
                                            255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}));
}

// During UploadPixels, the Replacing step starts a decode and holds it at Decoded; the white
// pixels given must win over that decode.
TEST_F(TextureThreadRaceTest, NewPixelsWinOverADecodeThatStartsAsTheyAreGiven) {
    VS_TEXTUREINFO* t = Deferred();
    bool started = false;
    VCRenderDeviceTestAccess::SetTextureHook(device, [&](TextureStep step, VS_TEXTUREINFO* which) {
        if (which != t) return;
        if (step == TextureStep::Decoded) decoded.Reach();
        // started makes the hook start only one decoder.
        if (step == TextureStep::Replacing && !started) {
            started = true;
            Decode(t);
            decoded.WaitReached();
        }
    });
    const uint32_t white[6] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    t->UploadPixels(white);
    // The decode may end only after the new pixels are in.
    decoded.Open();
    ASSERT_TRUE(started);
    decoder.join();
    // Draws after a frame change, where deferred work has settled.
    EXPECT_EQ(device.EndFrame(), 0);
    EXPECT_EQ(device.BeginFrame(), 1);
    EXPECT_EQ(DrawnPixels(t), std::vector<uint8_t>(24, 0xff)) << "the older picture came back";
}

// Requesting the first mode causes no reset; requesting the second calls the reset hook once and
// sets the logical width.
TEST_F(RenderDeviceTest, DisplayModeResetsOnlyOnChange) {
    int resets = 0;
    VCCallback::Replace(
        HookDeviceReset,
        [](void* arg) -> int32_t {
            // arg is the address of resets.
            ++*static_cast<int*>(arg);
            return 1;
        },
        &resets);
    device.SetDisplayMode(1024, 768, false, false);
    EXPECT_EQ(resets, 0);
    device.SetDisplayMode(800, 600, false, false);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(device.GetLogicalWidth(), 800);
    VCCallback::Destroy(HookDeviceReset);
}

// Without a device or a default texture the device refuses to start, so the application's init fails.
TEST(RenderDeviceInitTest, FailsWithoutADeviceOrDefaultTexture) {
    {
        VCRenderDevice device;
        // Without a device, Init fails and no frame can open.
        EXPECT_EQ(device.Init(std::unique_ptr<VNT::VIGpuDevice>(), 0.1f, 0.0f), -1);
        EXPECT_EQ(device.BeginFrame(), -1);
    }
    {
        auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
        // The default texture's creation fails, so Init fails and leaves no default texture.
        fake->FailNextTextureCreation();
        VCRenderDevice device;
        EXPECT_EQ(device.Init(std::move(fake), 0.1f, 0.0f), -1);
        EXPECT_EQ(device.GetDefaultTextureInfo(), nullptr);
    }
    // Neither failed device remains registered as the instance.
    EXPECT_EQ(VCRenderDevice::Instance(), nullptr);
}

}  // namespace
