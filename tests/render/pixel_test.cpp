// Draws through the real OpenGL device (headless) and reads the picture back.
#include <gtest/gtest.h>

#include <numbers>

#include "platform/GlDevice.h"
#include "platform/RepeatFilterDevice.h"
#include "render/TextMesh.h"
#include "render/TexturedQuad.h"
#include "render_fixture.h"
#include "support/render_device_access.h"

namespace {

// One colour read back from the framebuffer, one channel per field.
struct Rgb {
    int r, g, b;
};

void ExpectColour(Rgb got, Rgb want, const std::string& where) {
    // A tolerance of 2 per channel absorbs rounding in blending and sampling.
    EXPECT_NEAR(got.r, want.r, 2) << where;
    EXPECT_NEAR(got.g, want.g, 2) << where;
    EXPECT_NEAR(got.b, want.b, 2) << where;
}

class PixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hidden target is 1024 x 768, the size every pixel coordinate below assumes. A null
        // device means no OpenGL 3.3 context, and the test stops here.
        auto gl = VNT::VCGlDevice::CreateHidden(1024, 768);
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        // The raw pointer is taken before ownership moves into device, so pixels can be read
        // straight from the GL device afterwards.
        gl_ = gl.get();
        // Init returns 1 on success. A frame is begun here so each test can draw at once.
        ASSERT_EQ(device.Init(std::move(gl), 0.1f, 0.0f), 1);
        device.SetClearColor(0xff000000u);
        ASSERT_EQ(device.BeginFrame(), 1);
    }

    // A texture from ARGB words, rows packed.
    VS_TEXTUREINFO* Texture(int w, int h, std::vector<uint32_t> argb) {
        // argb must hold w * h words, row after row.
        VS_TEXTUREINFO* t = device.CreateTexture(w, h);
        t->UploadPixels(argb.data());
        return t;
    }

    Rgb At(int x, int y) {
        // Everything queued so far is flushed before the read; otherwise the pixel would miss
        // pending draws.
        device.Flush();
        const auto p = gl_->ReadPixels(x, y, 1, 1);
        // Only the first three bytes are used, as red, green and blue.
        return {p[0], p[1], p[2]};
    }

    VCRenderDevice device;
    VNT::VCGlDevice* gl_ = nullptr;
};

TEST_F(PixelTest, QuadLandsAroundItsHotSpot) {
    // A 1 x 1 red texture stretched to 32 x 32 and centred by hot spot 4 on (100, 200) covers x
    // 84..115 and y 184..215. The cases check each edge and the black pixel just beyond it.
    VCTexturedQuad q(Texture(1, 1, {0xffff0000u}), nullptr);
    q.SetSizeWH(32, 32);
    q.SetHotSpot(4, 0, 0);
    q.transform->SetPosition(100, 200, 0);
    q.DrawWorld();
    const struct {
        int x, y;
        Rgb c;
    } cases[] = {{100, 200, {255, 0, 0}}, {84, 184, {255, 0, 0}}, {115, 215, {255, 0, 0}}, {83, 200, {0, 0, 0}},
                 {116, 200, {0, 0, 0}},   {100, 183, {0, 0, 0}},  {100, 216, {0, 0, 0}}};
    for (const auto& c : cases) ExpectColour(At(c.x, c.y), c.c, std::to_string(c.x) + "," + std::to_string(c.y));
}

TEST_F(PixelTest, AlphaAndAdditiveBlending) {
    VS_TEXTUREINFO* white = Texture(1, 1, {0xffffffffu});
    VCTexturedQuad base(white, nullptr);
    base.SetSizeWH(50, 50);
    // Two opaque backgrounds, blue at x 10..59 and red at x 110..159. The same quad is drawn
    // twice, moved and recoloured between draws.
    base.SetColor(0xff0000ffu);  // opaque blue
    base.transform->SetPosition(10, 10, 0);
    base.DrawWorld();
    base.SetColor(0xffff0000u);  // opaque red
    base.transform->SetPosition(110, 10, 0);
    base.DrawWorld();

    VCTexturedQuad over(white, nullptr);
    over.SetSizeWH(50, 50);
    over.SetColor(0x80ffffffu);  // half white over blue
    over.transform->SetPosition(10, 10, 0);
    over.DrawWorld();
    VCTexturedQuad add(white, nullptr);
    add.SetSizeWH(50, 50);
    add.SetColor(0x8000ff00u);  // half green added to red
    add.SetAdditive(true);
    add.transform->SetPosition(110, 10, 0);
    add.DrawWorld();

    // Alpha blending mixes half white into blue, giving about 128 red, 128 green and full blue.
    // Additive blending adds half of green's 255 onto full red, giving (255, 128, 0).
    ExpectColour(At(30, 30), {128, 128, 255}, "alpha");
    ExpectColour(At(130, 30), {255, 128, 0}, "additive");
}

TEST_F(PixelTest, WrapAddressingRepeatsTheTexture) {
    // Two texels, white then black. A UV width of 2.5 across 100 px makes five 20 px stripes when
    // the texture repeats.
    VS_TEXTUREINFO* stripes = Texture(2, 1, {0xffffffffu, 0xff000000u});
    struct Case {
        uint32_t address;
        int expected[5];  // brightness at x = 10, 30, 50, 70, 90
    };
    // Address mode 3 repeats, so brightness alternates. Mode 0 does not repeat: after the first
    // white stripe, every sample is black.
    const Case cases[] = {{3, {255, 0, 255, 0, 255}}, {0, {255, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        VCTexturedQuad q(stripes, nullptr);
        // Starting from the default state, the filter bits are cleared and the address bits are
        // replaced by the case's mode.
        q.state = (RS::kDefault & ~RS::kFilterMask & ~RS::kAddressMask) | (c.address << RS::kAddressShift);
        q.SetSizeWH(100, 20);
        q.SetUVRect(0, 0, 2.5f, 1);
        q.transform->SetPosition(0, 300, 0);
        q.DrawWorld();
        // Each sample is taken at the centre of a 20 px stripe, on row 310, the middle of the 20
        // px tall quad placed at y 300.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(At(10 + 20 * i, 310).r, c.expected[i], 2) << "address " << c.address << " x " << 10 + 20 * i;
    }
}

TEST_F(PixelTest, CardTurnedPastAQuarterShowsItsMirroredBack) {
    // Left half red, right half blue.
    VCTexturedQuad card(Texture(2, 1, {0xffff0000u, 0xff0000ffu}), nullptr);
    // The filter bits are cleared, as in the wrap test.
    card.state = RS::kDefault & ~RS::kFilterMask;
    card.SetSizeWH(64, 96);
    // Centred on (512, 384), the 64 px card spans x 480..543, so x 500 falls in the red half and x
    // 524 in the blue half.
    card.SetHotSpot(4, 0, 0);
    card.transform->SetPosition(512, 384, 0);
    card.DrawWorld();
    ExpectColour(At(500, 384), {255, 0, 0}, "front left");
    ExpectColour(At(524, 384), {0, 0, 255}, "front right");
    // A new frame starts from the black clear colour, so the front view cannot linger into the
    // checks below.
    device.EndFrame();
    ASSERT_EQ(device.BeginFrame(), 1);
    // A turn of 0.75 pi about y leaves |cos| = 0.707 of the width, about 45 px, or 512 plus or
    // minus 22. That puts plus or minus 12 inside with the halves swapped, and plus or minus 30
    // outside.
    card.transform->SetRotation(0, 0.75f * std::numbers::pi_v<float>, 0);
    card.DrawWorld();
    // Nothing is culled: the back is drawn mirrored and narrowed to |cos| of the width.
    ExpectColour(At(500, 384), {0, 0, 255}, "back left");
    ExpectColour(At(524, 384), {255, 0, 0}, "back right");
    ExpectColour(At(512 - 30, 384), {0, 0, 0}, "outside left");
    ExpectColour(At(512 + 30, 384), {0, 0, 0}, "outside right");
}

TEST_F(PixelTest, TextLaysOutWithKerningAndAlignment) {
    // Glyph rectangles on an all-white page, so every quad is a solid block.
    pugi::xml_document doc;
    // The page is all white, so each glyph draws as a solid block of its width and height. Char 65
    // is 'A' and 86 is 'V', and only the pair A then V is kerned by -2.
    ASSERT_TRUE(doc.load_string(R"(<font><common lineHeight="20" scaleW="4" scaleH="4"/><chars>
        <char id="65" x="0" y="0" width="10" height="12" xoffset="1" yoffset="2" xadvance="10"/>
        <char id="86" x="0" y="0" width="10" height="12" xoffset="0" yoffset="2" xadvance="10"/></chars>
        <kernings><kerning first="65" second="86" amount="-2"/></kernings></font>)"));
    VS_TEXTUREINFO* page = Texture(4, 4, std::vector<uint32_t>(16, 0xffffffffu));
    VCTextMesh font;
    ASSERT_TRUE(font.Load(&doc, page, 8));
    // Alignment 4 centres the line both across and up and down on the given point.
    font.SetAlignment(4);
    font.Printf(512, 384, u"AV");
    // Centred: pen starts at -10; 'A' covers 503..512, 'V' (kerned) 510..519; rows 376..387.
    const struct {
        int x, y, v;
    } cases[] = {{502, 380, 0}, {503, 380, 255}, {519, 380, 255}, {520, 380, 0},
                 {510, 375, 0}, {510, 376, 255}, {510, 387, 255}, {510, 388, 0}};
    // Green is read, since every channel of the white glyphs is lit.
    for (const auto& c : cases) EXPECT_NEAR(At(c.x, c.y).g, c.v, 2) << c.x << "," << c.y;

    // Alignment 0 starts the pen at the given point. 'V' covers x 100..109 and row 605 lies inside
    // rows 602..613.
    font.SetAlignment(0);
    font.Printf(100, 600, u"VA");  // no kerning for this order: 'A' at pen 10 + 1
    EXPECT_NEAR(At(110, 605).g, 0, 2);
    EXPECT_NEAR(At(111, 605).g, 255, 2);
    EXPECT_NEAR(At(120, 605).g, 255, 2);
    EXPECT_NEAR(At(121, 605).g, 0, 2);
}

TEST_F(PixelTest, GeneratedFontDrawsInk) {
    // Loads the generated font and its page from the resources directory.
    const std::string dir = std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/font/";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir + "bold_32.xml").c_str()));
    VS_TEXTUREINFO* page = device.LoadTexture(dir + "bold_32.png");
    // The load must not have fallen back to the device's default texture.
    ASSERT_NE(page, device.GetDefaultTextureInfo());
    VCTextMesh font;
    ASSERT_TRUE(font.Load(&doc, page, 32));
    font.SetAlignment(0);
    // Four bars drawn from (200, 200). Row 215 must cross at least four lit pixels, and row 150,
    // above the text, none at all.
    font.Printf(200, 200, u"||||");
    device.Flush();
    const auto row = gl_->ReadPixels(200, 215, 200, 1);
    int lit = 0;
    // ReadPixels gives four bytes per pixel, so stepping by 4 looks at the red byte of each pixel.
    for (size_t i = 0; i < row.size(); i += 4) lit += row[i] > 128;
    EXPECT_GE(lit, 4);
    const auto above = gl_->ReadPixels(200, 150, 200, 1);
    for (size_t i = 0; i < above.size(); i += 4) ASSERT_EQ(above[i], 0);
}

// A texture made or filled between two frames changes no texture the frames draw with: the first
// batch of the next frame reuses the texture the last one ended with and still shows it, on the
// plain device and behind the repeat filter (whose frames that repeat are skipped), frame after frame.
struct BetweenFrames {
    const char* name;
    bool repeatFilter;
    // What is done between the warm-up frames and the checked ones: a new blank texture, a new
    // filled texture, or new pixels in an existing texture that the frames never draw.
    enum { Made, MadeAndFilled, Refilled } change;
};

// Lets gtest print each parameter by its name field.
void PrintTo(const BetweenFrames& c, std::ostream* os) { *os << c.name; }

class TextureBetweenFramesTest : public ::testing::TestWithParam<BetweenFrames> {
protected:
    void SetUp() override {
        auto gl = VNT::VCGlDevice::CreateHidden(1024, 768);
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        gl_ = gl.get();
        // The stack is built inside out: the GL device, optionally wrapped by the filter, is then
        // handed to device. gl_ still points at the GL device for reads.
        std::unique_ptr<VNT::VIGpuDevice> top = std::move(gl);
        if (GetParam().repeatFilter) top = std::make_unique<VNT::VCRepeatFilterDevice>(std::move(top));
        ASSERT_EQ(device.Init(std::move(top), 0.1f, 0.0f), 1);
        device.SetClearColor(0xff000000u);
    }

    // Creates a 1 x 1 texture of the given colour.
    VS_TEXTUREINFO* Filled(uint32_t argb) {
        VS_TEXTUREINFO* t = device.CreateTexture(1, 1);
        t->UploadPixels(&argb);
        return t;
    }

    // One frame of a red quad; with `read`, the frame is sent at once and the quad's centre read.
    Rgb RedFrame(VS_TEXTUREINFO* red, bool read) {
        // -1 in every channel marks a frame that was not read.
        Rgb seen{-1, -1, -1};
        EXPECT_EQ(device.BeginFrame(), 1);
        VCTexturedQuad q(red, nullptr);
        q.SetSizeWH(40, 40);
        q.transform->SetPosition(20, 20, 0);
        q.DrawWorld();
        if (read) {
            // DrawFrameNow sends the queued frame before EndFrame, so the pixel read belongs to
            // this frame.
            VCRenderDeviceTestAccess::DrawFrameNow(device);
            const auto p = gl_->ReadPixels(40, 40, 1, 1);
            seen = {p[0], p[1], p[2]};
        }
        device.EndFrame();
        return seen;
    }

    VCRenderDevice device;
    VNT::VCGlDevice* gl_ = nullptr;
};

TEST_P(TextureBetweenFramesTest, TheNextFrameStillDrawsWithTheTextureItReuses) {
    // other is never drawn; it exists so that Refilled changes a texture the frames do not use.
    VS_TEXTUREINFO* red = Filled(0xffff0000u);
    VS_TEXTUREINFO* other = Filled(0xff0000ffu);
    // Two identical red frames before the change, so the first frame after it repeats the last one
    // drawn.
    RedFrame(red, false);
    RedFrame(red, false);
    switch (GetParam().change) {
        case BetweenFrames::Made:
            device.CreateTexture(1, 1);
            break;
        case BetweenFrames::MadeAndFilled:
            Filled(0xff00ff00u);
            break;
        case BetweenFrames::Refilled: {
            const uint32_t green = 0xff00ff00u;
            other->UploadPixels(&green);
            break;
        }
    }
    // The counters are taken after the change, so only the two frames that follow are counted.
    const long presented = device.GetFramesPresented(), skipped = device.GetFramesSkipped();
    RedFrame(red, false);
    RedFrame(red, false);
    if (GetParam().repeatFilter) {
        EXPECT_EQ(device.GetFramesPresented(), presented + 1) << "the frame after the change is drawn";
        EXPECT_EQ(device.GetFramesSkipped(), skipped + 1) << "the one after it repeats it";
    }
    // Read frames are always drawn. Each must show red from the red texture, whatever texture the
    // change made or filled.
    for (int frame = 0; frame < 3; ++frame)
        ExpectColour(RedFrame(red, true), {255, 0, 0}, "frame " + std::to_string(frame));
}

// Every kind of change, on the plain device and behind the filter: six cases, named in output by
// their name field.
INSTANTIATE_TEST_SUITE_P(Devices, TextureBetweenFramesTest,
                         ::testing::Values(BetweenFrames{"Made", false, BetweenFrames::Made},
                                           BetweenFrames{"MadeAndFilled", false, BetweenFrames::MadeAndFilled},
                                           BetweenFrames{"Refilled", false, BetweenFrames::Refilled},
                                           BetweenFrames{"MadeBehindTheFilter", true, BetweenFrames::Made},
                                           BetweenFrames{"MadeAndFilledBehindTheFilter", true,
                                                         BetweenFrames::MadeAndFilled},
                                           BetweenFrames{"RefilledBehindTheFilter", true, BetweenFrames::Refilled}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
