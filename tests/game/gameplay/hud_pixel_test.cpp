// The shipped HUD drawn on the real OpenGL context (headless) in a scripted state and read back:
// the undo button's face enabled and disabled, the multiplier bar's frame, the bonus bar's fill, a
// floating gain and the bowling panel's throw numbers, compared with the generated pictures and
// with earlier frames. The pictures are written to build/art/.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>

#include "game/gameplay/hud_fixture.h"
#include "platform/GlDevice.h"
#include "platform/Image.h"

namespace hudtest {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// One frame read back, RGBA rows top first.
struct Shot {
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * kWidth + size_t(x)) * 4]; }
    // Pixels of the box [x0, x1) × [y0, y1) that differ from the other shot by more than a few levels.
    int Differing(const Shot& other, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(At(x, y)[c] - other.At(x, y)[c]) > 8) {
                        ++n;
                        break;
                    }
        return n;
    }
};

// A texel of a generated picture blended over the cleared background, as the screen shows it.
struct Texel {
    int rgb[3];
};

class HudPixelTest : public HudShippedTest {
protected:
    void SetUp() override {
        auto gl = VNT::VCGlDevice::CreateHidden(kWidth, kHeight);
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        glDevice = gl.get();
        drawingDevice = std::move(gl);
        HudShippedTest::SetUp();
    }

    // The edition's HUD activated and shown, its slides over.
    void ShowShippedHud(const std::string& edition) {
        StartShipped(edition);
        ActivateHudWindows(Hud());
        ShowAll();
        Tick(1.0f / 60.0f, 60);
        const Shot empty = Draw();
        for (int c = 0; c < 3; ++c) background[c] = empty.At(kWidth / 2, kHeight / 2)[c];
    }

    Shot Draw() {
        Shot shot;
        EXPECT_EQ(device.BeginFrame(), 1);
        Hud()->Draw();
        device.Flush();
        glDevice->Finish();
        shot.rgba = glDevice->ReadPixels(0, 0, kWidth, kHeight);
        device.EndFrame();
        return shot;
    }

    static void Save(const Shot& shot, const char* name) {
        const fs::path folder = fs::path(SOLITAIRE_BUILD_DIR) / "art";
        fs::create_directories(folder);
        stbi_write_png((folder / name).string().c_str(), kWidth, kHeight, 4, shot.rgba.data(), kWidth * 4);
    }

    static VNT::VCImage Art(const char* name) {
        VNT::VCImage image;
        EXPECT_TRUE(
            VNT::VCImage::DecodeFile(std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/image/gui/" + name, image))
            << name;
        return image;
    }

    Texel Expected(const VNT::VCImage& image, int x, int y) const {
        const uint8_t* t = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
        Texel out{};
        for (int c = 0; c < 3; ++c) out.rgb[c] = (t[c] * t[3] + background[c] * (255 - t[3]) + 127) / 255;
        return out;
    }
    static bool Near(const uint8_t* screen, const Texel& texel) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(screen[c] - texel.rgb[c]) > 3) return false;
        return true;
    }
    static bool Near(const Texel& a, const Texel& b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.rgb[c] - b.rgb[c]) > 3) return false;
        return true;
    }

    void FirePairs(int count, bool special) {
        for (int i = 0; i < count; ++i)
            Dispatcher().FireCardPair(EV_PAIR_REMOVED, false, NewCard(special), NewCard(special));
    }

    VNT::VCGlDevice* glDevice = nullptr;
    uint8_t background[3] = {};  // the cleared screen, where no panel draws
};

TEST_F(HudPixelTest, ShippedHudShowsItsStateOnScreen) {
    ShowShippedHud("standard");
    const Shot first = Draw();

    // Undo: a 72 × 72 face of five frames around (988, 700); frame 0 enabled, frame 4 disabled.
    const VNT::VCImage undo = Art("button_undo.png");
    ASSERT_EQ(undo.width, 5 * 72);
    const int faceX = 36 - 20, faceY = 36;
    ASSERT_FALSE(Near(Expected(undo, faceX, faceY), Expected(undo, 4 * 72 + faceX, faceY)));
    SetCounter("player_undo_amount", 1);
    EXPECT_TRUE(Near(Draw().At(988 - 20, 700), Expected(undo, faceX, faceY)));
    SetCounter("player_undo_amount", 0);
    EXPECT_TRUE(Near(Draw().At(988 - 20, 700), Expected(undo, 4 * 72 + faceX, faceY)));

    // Multiplier bar: ten frames stacked, top-left at (20, 730); 0.55 shows frame 5.
    const VNT::VCImage bar = Art("hud_multiplier_bar.png");
    const int frameHeight = bar.height / 10;
    SetLevelFloat("multipler_percent", 0.55f);
    const Shot multiplied = Draw();
    // Checked where the frame is flat across three columns, away from the edges filtering blends.
    const int row = frameHeight / 2;
    auto texel = [&](int frame, int x) { return Expected(bar, x, frame * frameHeight + row); };
    int lit = 0, dark = 0;  // columns where frame 5 differs from frames 4 and 6
    for (int x = 1; x + 1 < bar.width; ++x) {
        const Texel five = texel(5, x);
        if (!Near(five, texel(5, x - 1)) || !Near(five, texel(5, x + 1))) continue;
        EXPECT_TRUE(Near(multiplied.At(20 + x, 730 + row), five)) << "bar column " << x;
        lit += Near(five, texel(4, x)) ? 0 : 1;
        dark += Near(five, texel(6, x)) ? 0 : 1;
    }
    EXPECT_GT(lit, 5);
    EXPECT_GT(dark, 5);

    // Bonus bar, 200 wide around (412, 52): three removals of five fill 60 % of it. The gameplay pays
    // for them too: the money's gains float one after another until the queue is empty.
    FirePairs(3, false);
    Tick(0.1f, 30);
    // Money: a rise of 30 floats "+30" from (90, 100) to (90, 60) in 0.8 s.
    SetCounter("player_money", 100);
    Tick(0.1f, 10);
    const Shot before = Draw();
    SetCounter("player_money", 130);
    Tick(0.0f);  // the new movers join their list
    Tick(0.4f);
    const Shot floating = Draw();
    Save(floating, "hud_screenshot.png");
    Tick(0.1f, 10);
    const Shot after = Draw();

    EXPECT_GT(floating.Differing(first, 412 - 100 + 30, 39, 412 - 100 + 90, 47), 40) << "filled part";
    EXPECT_EQ(floating.Differing(first, 412 + 100 - 16, 39, 412 + 100 - 6, 47), 0) << "empty part";
    EXPECT_GT(floating.Differing(after, 90, 76, 150, 92), 30) << "the gain halfway up";
    EXPECT_EQ(floating.Differing(after, 90, 96, 150, 124), 0) << "nothing left at the start";
    EXPECT_EQ(after.Differing(before, 90, 80, 200, 130), 0) << "the gain's label hidden again";
}

TEST_F(HudPixelTest, BowlingPanelPrintsEachThrowOnItsPin) {
    ShowShippedHud("bowling");
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    Tick(1.0f / 60.0f, 60);
    Frame();
    const Shot start = Draw();
    // Three pairs of pins, the stock runs out, one pin in the second throw: "6" and "1".
    for (int id : {3, 4, 5, 6, 7, 8}) ClickId(id);
    for (int i = 0; i < 3; ++i) Command("level_take_from_add_deck");  // 2, 2, then the empty stock
    ClickId(1);
    ClickId(11);
    Frame();
    ASSERT_EQ(Board().Throws(), std::vector<int32_t>{6});
    const Shot thrown = Draw();
    Save(thrown, "hud_screenshot_bowling.png");
    // Dark numbers on the light pins, the first centred at (20, 484) and one shift of 84 below: "0"
    // at the start, then "6" and "1". The boxes lie inside the pins' bellies.
    auto dark = [](const Shot& shot, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto c = shot.At(x, y);
                n += c[0] < 0x60 && c[1] < 0x60 && c[2] < 0x60 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(dark(start, 12, 476, 28, 492), 10) << "0";
    EXPECT_EQ(dark(start, 12, 560, 28, 576), 0) << "no second throw yet";
    EXPECT_GT(thrown.Differing(start, 12, 476, 28, 492), 10) << "0 became 6";
    EXPECT_GT(dark(thrown, 12, 560, 28, 576), 10) << "1";
    EXPECT_GT(start.Differing(thrown, 6, 150, 24, 410), 10) << "the pin bar shows the pins down";
}

}  // namespace
}  // namespace hudtest
