/*
 * Exercises the particle library end to end. Each test writes an XML effect description, parses it
 * with pugixml and passes the root to VCParticleLibrary::LoadXml. It then checks the built
 * effects, their systems and emitter descriptions, the repository use counts of textures and
 * fonts, and what the recording fake GPU received on draw. For each test the fixture points the
 * global AppRepository at a repository over a scratch folder, so texture lookups made by the
 * library find the files written in SetUp. UpdateAll steps by the global FrameDeltaSeconds, so
 * tests set it before updating, and a parameterised suite checks which atlas cell a sprite
 * particle is drawn from.
 */
#define STB_IMAGE_WRITE_STATIC  // private copy: other test files may carry their own
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <vector>

#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/ResourceRepository.h"
#include "gui/particles/ParticleLibrary.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"

namespace {

// A render device on the recording fake and a repository over a scratch data folder holding a
// 64x64 picture, a small font and its page.
class ParticleLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder named after the test, wiped first so files left by an
        // earlier run cannot satisfy a lookup.
        folder = std::filesystem::path(SOLITAIRE_BUILD_DIR) / "test-scratch" / "gui" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WritePng(folder / "spark.png", 64, 64);
        WritePng(folder / "digits.png", 32, 32);
        // The page defines only '1', '0' and '%', each advancing 5, which is exactly the glyph set
        // of the "100%" text used by the font effect test.
        std::ofstream(folder / "digits.xml") << R"(<font>
  <common lineHeight="10" base="8" scaleW="32" scaleH="32"/>
  <chars>
    <char id="49" x="0" y="0" width="4" height="8" xoffset="0" yoffset="0" xadvance="5"/>
    <char id="48" x="4" y="0" width="4" height="8" xoffset="0" yoffset="0" xadvance="5"/>
    <char id="37" x="8" y="0" width="4" height="8" xoffset="0" yoffset="0" xadvance="5"/>
  </chars>
</font>)";

        // A raw pointer to the fake is kept before ownership moves into the device, so tests can
        // read and clear its draw log. Init must answer 1, and the ASSERT stops the test if it
        // does not.
        auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
        gpu = fake.get();
        ASSERT_EQ(device.Init(std::move(fake), 0.1f, 0.0f), 1);
        // These are the same three steps, in the same order, as ServeFolder in the widget fixture:
        // the texture factory, then the data folder, then the mount.
        repository.SetTextureFactory(device.GetTextureFactory());
        repository.SetDataFolder(folder.string());
        repository.MountMain();
        // The global repository is saved and swapped, and TearDown puts the previous one back so
        // later suites do not keep a pointer to this fixture's repository.
        previous = AppRepository;
        AppRepository = &repository;
    }
    void TearDown() override { AppRepository = previous; }

    static void WritePng(const std::filesystem::path& path, int w, int h) {
        // Every byte is 0xFF, so the picture is opaque white RGBA with a row stride of w*4 bytes.
        std::vector<uint8_t> px(size_t(w) * h * 4, 0xFF);
        stbi_write_png(path.string().c_str(), w, h, 4, px.data(), w * 4);
    }

    // doc is a fixture member so the parsed nodes outlive this call while the library reads them.
    // A parse failure is reported, but the load is still attempted.
    bool Load(VCParticleLibrary& library, const char* xml) {
        EXPECT_TRUE(doc.load_string(xml));
        return library.LoadXml(doc.document_element());
    }

    // Answers -1 when the repository has no entry of that name, which keeps an absent file apart
    // from an unused one (0).
    int Uses(const char* name) {
        VCResourceEntry* entry = repository.GetEntry(name);
        return entry ? entry->GetUseCount() : -1;
    }

    std::filesystem::path folder;
    VCRenderDevice device;
    VNT::VCFakeGpuDevice* gpu = nullptr;
    VCResourceRepository repository;
    VCResourceRepository* previous = nullptr;
    pugi::xml_document doc;
};

// One effect that uses every element and attribute the loader reads, and
// ReadsTheWholeEffectVocabulary reads each value back. The texture's multyply attribute is what
// the test ties to the additive render state.
const char* kFull = R"(<fx>
  <effect name="win">
    <system type="sprite" name="stars" loop="1" position="100 200" emission_time="2.5"
            emission_delay="0.25" count_max="40" frame_count="4" row="2" col="2" frame_per_second="12"/>
    <emitter name="burst">
      <emission><direction value="90"/><spread value="30"/><per_second value="20"/></emission>
      <particle>
        <life_time min="1" max="2"/>
        <speed min="50" max="60"/>
        <acceleration min="-1" max="1"/>
        <acceleration_tangential min="180" max="90"/>
        <gravitation min="5" max="6"/>
        <size start_x="16" start_y="8" end_x="4" end_y="2" random="0.5"/>
        <angle min="10" max="20"/>
        <spin min="-30" max="30"/>
        <color start="0x80FF0000" end="FF00FF00" random="0.25"/>
      </particle>
    </emitter>
    <impact type="1" name="pull" attraction="250" position="5 6"/>
    <texture image="spark.png" multyply="1"/>
  </effect>
</fx>)";

TEST_F(ParticleLibraryTest, ReadsTheWholeEffectVocabulary) {
    VCParticleLibrary library;
    ASSERT_TRUE(Load(library, kFull));
    ASSERT_TRUE(library.Has("win"));
    VCParticles* effect = library.Get("win");
    ASSERT_NE(effect, nullptr);
    EXPECT_STREQ(effect->GetTypeName(), "sprite");
    const VNT::VC_APARTICLE_SYSTEM& s = *effect->GetSystem();
    EXPECT_EQ(s.GetName(), "stars");
    EXPECT_TRUE(s.GetLoop());
    EXPECT_FLOAT_EQ(effect->GetPosition().x, 100);
    EXPECT_FLOAT_EQ(effect->GetPosition().y, 200);
    EXPECT_FLOAT_EQ(s.GetEmissionTime(), 2.5f);
    EXPECT_FLOAT_EQ(s.GetEmissionDelay(), 0.25f);
    EXPECT_EQ(s.GetMaxParticles(), 40);
    EXPECT_EQ(s.GetFrameCount(), 4);
    EXPECT_EQ(s.GetRows(), 2);
    EXPECT_EQ(s.GetCols(), 2);
    EXPECT_EQ(s.GetFramesPerSecond(), 12);

    const VS_EMITTER_DESC d = s.GetEmitterDesc();
    EXPECT_EQ(d.name, "burst");
    EXPECT_FLOAT_EQ(d.direction, 90);
    EXPECT_FLOAT_EQ(d.spread, 30);
    EXPECT_FLOAT_EQ(d.perSecond, 20);
    EXPECT_FLOAT_EQ(d.lifeMax, 2);
    EXPECT_FLOAT_EQ(d.speedMin, 50);
    EXPECT_FLOAT_EQ(d.accelerationMin, -1);
    EXPECT_NEAR(d.tangentialMin, 3.14159265f, 1e-5f);  // degrees read as radians
    EXPECT_FLOAT_EQ(d.gravitationMax, 6);
    EXPECT_FLOAT_EQ(d.sizeStart.y, 8);
    EXPECT_FLOAT_EQ(d.sizeEnd.x, 4);
    EXPECT_FLOAT_EQ(d.sizeRandom, 0.5f);
    EXPECT_FLOAT_EQ(d.angleMax, 20);  // kept in degrees
    EXPECT_FLOAT_EQ(d.spinMin, -30);
    // A top byte of 0x80 in the start colour gives alpha 128/255. The end colour has no 0x prefix
    // and still parses, with green at full and red at zero.
    EXPECT_NEAR(d.colorStart.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(d.colorStart.r, 1.0f);
    EXPECT_FLOAT_EQ(d.colorEnd.g, 1.0f);
    EXPECT_FLOAT_EQ(d.colorEnd.r, 0.0f);
    EXPECT_FLOAT_EQ(d.colorRandom, 0.25f);

    // The impact of type 1 is built as a magnet, and the dynamic_cast proves it. The last check of
    // this group shows that the system holds the very same impact pointer.
    auto* magnet = dynamic_cast<VNT::VC_APARTICLE_IMPACT_MAGNET*>(effect->GetImpact());
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->name, "pull");
    EXPECT_FLOAT_EQ(magnet->GetAttraction(), 250);
    EXPECT_FLOAT_EQ(magnet->GetPosition().y, 6);
    EXPECT_EQ(s.GetImpact(), magnet);

    // The static_cast rests on the type name having been checked as "sprite" above.
    auto* sprite = static_cast<VCParticlesSprite*>(effect);
    EXPECT_TRUE(sprite->GetQuad().state & RS::kAdditive);
    EXPECT_EQ(sprite->GetTextureName(), "spark.png");
}

TEST_F(ParticleLibraryTest, BrokenEffectsAreSkippedAndTheRestLoads) {
    VCParticleLibrary library;
    // Of the nine entries only the first "twice" and "odd" load. A missing system, emitter,
    // texture, or font XML, an unknown system type, and an unreadable font XML each skip only
    // their own effect, and the load as a whole still succeeds.
    ASSERT_TRUE(Load(library, R"(<fx>
  <e name="no_system"><emitter/><texture image="spark.png"/></e>
  <e name="no_emitter"><system type="sprite"/><texture image="spark.png"/></e>
  <e name="unknown"><system type="smoke"/><emitter/><texture image="spark.png"/></e>
  <e name="no_texture"><system type="sprite"/><emitter/></e>
  <e name="no_font_xml"><system type="font"/><emitter/><font image="digits.png"/></e>
  <e name="missing_font"><system type="font"/><emitter/><font xml="nowhere.xml"/></e>
  <e name="twice"><system type="sprite" count_max="1"/><emitter/><texture image="spark.png"/></e>
  <e name="twice"><system type="sprite" count_max="2"/><emitter/><texture image="spark.png"/></e>
  <e name="odd"><system type="sprite" row="0" col="0" frame_count="0" count_max="-5"/><emitter/><texture/></e>
</fx>)"));
    EXPECT_EQ(library.Size(), 2u);
    ASSERT_TRUE(library.Has("twice"));
    EXPECT_EQ(library.Get("twice")->GetSystem()->GetMaxParticles(), 1);  // the first one stays
    // Zero rows, columns and frames are raised to 1, a negative count_max becomes 0, and an empty
    // texture element is accepted.
    const VNT::VC_APARTICLE_SYSTEM* odd = library.Get("odd")->GetSystem();
    EXPECT_EQ(odd->GetRows(), 1);
    EXPECT_EQ(odd->GetCols(), 1);
    EXPECT_EQ(odd->GetFrameCount(), 1);
    EXPECT_EQ(odd->GetMaxParticles(), 0);
    // A null node is rejected outright.
    EXPECT_FALSE(library.LoadXml(pugi::xml_node()));
    EXPECT_EQ(library.Get("nothing"), nullptr);
    library.Start("nothing");  // unknown names are ignored
}

TEST_F(ParticleLibraryTest, EmitterWithoutEmissionUsesDefaults) {
    VCParticleLibrary library;
    ASSERT_TRUE(Load(library, R"(<fx><e name="bare"><system type="sprite" count_max="2" loop="1"/>
        <emitter name="x"><particle><life_time min="5" max="5"/></particle></emitter><texture/></e></fx>)"));
    VCParticles* effect = library.Get("bare");
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->GetSystem()->GetEmitterDesc().lifeMax, 0.0f);  // particle part unread
    EXPECT_EQ(effect->GetSystem()->GetEmitterDesc().name, "x");
    EXPECT_EQ(effect->Start(), 1);
    // With a zero delta, one update still emits one particle. Its life of 0 is raised to the 0.001
    // s floor, matching the shortest-life case in the system tests.
    FrameDeltaSeconds = 0.0f;
    effect->Update();
    ASSERT_EQ(effect->GetSystem()->GetLiveCount(), 1);
    EXPECT_FLOAT_EQ(effect->GetSystem()->GetParticle(0).life, 0.001f);
}

TEST_F(ParticleLibraryTest, AtlasRegionShowsAQuarterAtTheStartSize) {
    VCParticleLibrary library;
    ASSERT_TRUE(Load(library, R"(<fx><e name="q"><system type="sprite"/>
        <emitter><emission/><particle><size start_x="20" start_y="10"/></particle></emitter>
        <texture image="spark.png" texX1="0" texY1="0" texX2="0.5" texY2="0.5"/></e></fx>)"));
    auto* sprite = static_cast<VCParticlesSprite*>(library.Get("q"));
    ASSERT_NE(sprite, nullptr);
    VCTexturedQuad& quad = sprite->GetQuad();
    // The quad takes the start size 20 x 10 from the particle element, not the size of the texture
    // region.
    EXPECT_FLOAT_EQ(quad.GetWidth(), 20);
    EXPECT_FLOAT_EQ(quad.GetHeight(), 10);
    // Vertex 2 carries the far corner (texX2, texY2) and vertex 0 the near corner.
    EXPECT_FLOAT_EQ(quad.storage[2].u, 0.5f);
    EXPECT_FLOAT_EQ(quad.storage[2].v, 0.5f);
    EXPECT_FLOAT_EQ(quad.storage[0].u, 0.0f);
    EXPECT_FLOAT_EQ(quad.transform->pivot.x, 10);  // hot spot 4

    // Restore swaps the default texture for the real 64x64 picture, and the atlas UVs must survive
    // the swap instead of being reset to the whole image.
    ASSERT_TRUE(sprite->Restore());
    EXPECT_FLOAT_EQ(quad.storage[2].u, 0.5f);  // the UVs stay on the real texture
    EXPECT_EQ(quad.texture->width, 64);
}

TEST_F(ParticleLibraryTest, StartStopAnswersAndRunningStartKeepsTheClock) {
    VCParticleLibrary library;
    ASSERT_TRUE(Load(library, R"(<fx><e name="once"><system type="sprite" count_max="10" emission_time="1"/>
        <emitter><emission><per_second value="10"/></emission><particle><life_time min="9" max="9"/></particle></emitter>
        <texture/></e></fx>)"));
    VCParticles* effect = library.Get("once");
    // Stop before any Start answers 0, and Start answers 1 when it actually starts the effect.
    EXPECT_EQ(effect->Stop(), 0);
    EXPECT_EQ(effect->Start(), 1);
    FrameDeltaSeconds = 0.25f;
    // Three steps of 0.25 s bring the clock to 0.75 s, still inside the 1 s emission_time.
    for (int i = 0; i < 3; ++i) library.UpdateAll();
    EXPECT_EQ(effect->Start(), 0);  // does not restart the emission clock
    library.UpdateAll();
    library.UpdateAll();  // 1.25 s: past the emission time
    // The non-looping system stops itself once the clock passes emission_time, so the following
    // Stop has nothing to do and answers 0.
    EXPECT_EQ(effect->GetSystem()->GetState(), VNT::VC_APARTICLE_SYSTEM::STOPPED);
    EXPECT_EQ(effect->Stop(), 0);
    // Starting by name through the library restarts the stopped effect, as Stop answering 1
    // proves.
    library.Start("once");
    EXPECT_EQ(effect->Stop(), 1);
}

TEST_F(ParticleLibraryTest, ReleaseAndRestoreGiveRepositoryUsesBack) {
    VCParticleLibrary library;
    ASSERT_TRUE(Load(library, R"(<fx>
      <e name="a"><system type="sprite"/><emitter/><texture image="spark.png"/></e>
      <e name="b"><system type="sprite"/><emitter/><texture image="missing.png"/></e></fx>)"));
    auto* a = static_cast<VCParticlesSprite*>(library.Get("a"));
    auto* b = static_cast<VCParticlesSprite*>(library.Get("b"));
    // Loading alone binds the device's default texture and takes no repository use. RestoreAll is
    // what acquires the real textures.
    VS_TEXTUREINFO* fallback = device.GetDefaultTextureInfo();
    EXPECT_EQ(a->GetQuad().texture, fallback);
    EXPECT_EQ(Uses("spark.png"), 0);

    library.RestoreAll();
    EXPECT_NE(a->GetQuad().texture, fallback);
    EXPECT_EQ(Uses("spark.png"), 1);
    EXPECT_TRUE(a->Restore());  // a real texture is kept, no second use
    EXPECT_EQ(Uses("spark.png"), 1);
    // b names a file that is not in the folder, so its Restore fails and it keeps the fallback
    // texture.
    EXPECT_FALSE(b->Restore());
    EXPECT_EQ(b->GetQuad().texture, fallback);

    // ReleaseAll gives the use back and rebinds the fallback. Release on b, which never held a
    // real texture, still answers true.
    library.ReleaseAll();
    EXPECT_EQ(Uses("spark.png"), 0);
    EXPECT_EQ(a->GetQuad().texture, fallback);
    EXPECT_TRUE(b->Release());

    // A second RestoreAll takes exactly one use again, so release and restore stay balanced.
    library.RestoreAll();
    EXPECT_EQ(Uses("spark.png"), 1);
    EXPECT_EQ(a->GetQuad().texture->width, 64);
}

// Updates before the draw, and the cell of the 2x2 grid the particle is then on.
struct GridFrameCase {
    // Count of UpdateAll calls at 0.1 s each before the draw.
    int updates;
    float u0, v0;  // top-left corner of the cell
};

// The parameterised suite reuses the library fixture, so each case gets its own scratch folder,
// device and repository.
class SpriteGridFrameTest : public ParticleLibraryTest, public ::testing::WithParamInterface<GridFrameCase> {};

TEST_P(SpriteGridFrameTest, EachParticleDrawsOnItsOwnFrame) {
    VCParticleLibrary library;
    // count_max 1 keeps a single particle, so exactly one quad is drawn. Start and end sizes are
    // both 8, so the width does not change with age.
    ASSERT_TRUE(Load(library, R"(<fx><e name="grid">
        <system type="sprite" count_max="1" loop="1" row="2" col="2" frame_count="4" frame_per_second="100"/>
        <emitter><emission><per_second value="100"/></emission><particle><life_time min="9" max="9"/>
          <size start_x="8" start_y="8" end_x="8" end_y="8"/></particle></emitter>
        <texture image="spark.png"/></e></fx>)"));
    auto* sprite = static_cast<VCParticlesSprite*>(library.Get("grid"));
    sprite->SetPosition(30, 40);
    library.Start("grid");
    FrameDeltaSeconds = 0.1f;
    for (int i = 0; i < GetParam().updates; ++i) library.UpdateAll();  // born on frame 0, then one on per update
    // The log is cleared after the updates so only this draw is counted, and Flush pushes the
    // batched quad to the fake.
    gpu->ClearLog();
    library.DrawAll();
    device.Flush();
    // One particle gives one draw of two triangles, which is 6 indices.
    ASSERT_EQ(gpu->draws.size(), 1u);
    EXPECT_EQ(gpu->draws[0].indexCount, 6);
    const VCTexturedQuad& quad = sprite->GetQuad();
    // The vertex UVs are reduced to their bounding box. In a 2x2 grid each cell is 0.5 wide and
    // high and frame f sits at column f%2 and row f/2, so frame 2 gives column 0, row 1 and a box
    // from (0, 0.5) to (0.5, 1).
    float uMin = 1, uMax = 0, vMin = 1, vMax = 0;
    for (const auto& vertex : quad.storage) {
        uMin = std::min(uMin, vertex.u), uMax = std::max(uMax, vertex.u);
        vMin = std::min(vMin, vertex.v), vMax = std::max(vMax, vertex.v);
    }
    EXPECT_FLOAT_EQ(uMin, GetParam().u0);
    EXPECT_FLOAT_EQ(uMax, GetParam().u0 + 0.5f);
    EXPECT_FLOAT_EQ(vMin, GetParam().v0);
    EXPECT_FLOAT_EQ(vMax, GetParam().v0 + 0.5f);
    EXPECT_FLOAT_EQ(quad.GetWidth(), 8.0f);
    EXPECT_FLOAT_EQ(quad.transform->position.x, 30.0f);
}

// Each case's test name is built from its update count, for example after_2_updates.
INSTANTIATE_TEST_SUITE_P(Frames, SpriteGridFrameTest,
                         ::testing::Values(GridFrameCase{1, 0.0f, 0.0f},   // newborn: frame 0, not the whole sheet
                                           GridFrameCase{2, 0.5f, 0.0f},   // frame 1: column 1, row 0
                                           GridFrameCase{3, 0.0f, 0.5f}),  // frame 2: column 0, row 1
                         [](const auto& info) { return "after_" + std::to_string(info.param.updates) + "_updates"; });

TEST_F(ParticleLibraryTest, FontEffectDrawsItsTextLiterally) {
    VCParticleLibrary library;
    ASSERT_TRUE(Load(library, R"(<fx>
      <e name="pair_font"><system type="font" count_max="2" loop="1"/>
        <emitter><emission><per_second value="100"/></emission><particle><life_time min="5" max="5"/></particle></emitter>
        <font xml="digits.xml" image="digits.png"/></e>
      <e name="sparks"><system type="sprite"/><emitter/><texture image="spark.png"/></e></fx>)"));
    EXPECT_EQ(library.GetFont("sparks"), nullptr);  // checked: not a text effect
    VCParticlesFont* font = library.GetFont("pair_font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Uses("digits.xml"), 0);  // the font XML was given back at once
    // The text mesh is already loaded even though the XML use was given back.
    EXPECT_TRUE(font->GetTextMesh().IsLoaded());

    // The first Restore acquires digits.png exactly once.
    EXPECT_TRUE(font->Restore());
    EXPECT_EQ(Uses("digits.png"), 1);
    EXPECT_FALSE(font->Restore());  // only while the default texture is bound

    // All four characters of "100%" are in the font page, so the last text draw yields four quads.
    font->SetText("100%");
    library.Start("pair_font");
    FrameDeltaSeconds = 0.1f;
    // Emission is at most one particle per update, so two 0.1 s steps at per_second 100 emit one
    // particle each and reach count_max 2.
    library.UpdateAll();
    library.UpdateAll();
    ASSERT_EQ(font->GetSystem()->GetLiveCount(), 2);
    library.DrawAll();
    EXPECT_EQ(font->GetTextMesh().GetLastQuadCount(), 4);  // '%' drawn as a glyph, not a directive

    // ReleaseAll returns the font page's use.
    library.ReleaseAll();
    EXPECT_EQ(Uses("digits.png"), 0);
}

}  // namespace
