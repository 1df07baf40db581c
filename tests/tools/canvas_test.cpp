// The rasteriser and the PNG and JPEG writers under the image generators.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Canvas.h"
#include "png_file.h"

namespace {

using art::Image;

TEST(PngEncoding, RoundTripsThroughADecoder) {
    struct Case {
        int w, h;
    };
    // One pixel, odd sizes and a single 64-pixel row; alpha takes 0, 0.5 and 1 across the pixels
    // through (x + y) % 3 / 2.
    for (Case c : {Case{1, 1}, Case{3, 2}, Case{17, 9}, Case{64, 1}}) {
        Image img(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                img.Set(x, y, {x / float(c.w), y / float(c.h), ((x * 7 + y * 3) % 5) / 4.f, ((x + y) % 3) / 2.f});
        PngFile back;
        ASSERT_TRUE(back.LoadMemory(img.EncodePng())) << c.w << "x" << c.h;
        ASSERT_EQ(back.w, c.w);
        ASSERT_EQ(back.h, c.h);
        // The decoded bytes must equal the image's own 8-bit bytes exactly, so the PNG path loses
        // nothing, transparent pixels included.
        EXPECT_EQ(back.px, img.ToRGBA8()) << c.w << "x" << c.h;
    }
}

// Opaque pictures (the full-screen backgrounds) are stored as JPEG: close to what was drawn, one-pixel
// lines included, and never when a pixel has any transparency.
TEST(JpegEncoding, KeepsAnOpaquePictureCloseAndRefusesTransparency) {
    Image img(64, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) img.Set(x, y, {0.1f + x / 128.f, 0.4f - y / 160.f, 0.25f, 1.f});
    // The gold line has red 0xD4 = 212, while the gradient's red at x = 30 is 0.1 + 30/128 ≈ 0.33,
    // about 85, which the edge check below relies on.
    for (int x = 4; x < 60; ++x) img.Set(x, 20, art::Hex(0xD4B060));  // a thin gold line
    PngFile back;
    ASSERT_TRUE(back.LoadMemory(img.EncodeJpeg()));
    ASSERT_EQ(back.w, 64);
    ASSERT_EQ(back.h, 40);
    const std::vector<uint8_t> drawn = img.ToRGBA8();
    int worst = 0;
    long total = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const int error = std::abs(int(drawn[i]) - int(back.px[i]));
        worst = std::max(worst, error);
        total += error;
    }
    // Bounds on the largest single-channel error and the mean error over all bytes.
    EXPECT_LE(worst, 24) << "a little ringing beside the line";
    EXPECT_LE(double(total) / drawn.size(), 2.0);
    EXPECT_EQ(back.At(30, 20)[0] > 180 && back.At(30, 19)[0] < 120, true) << "the line keeps its edge";

    // One half-transparent pixel is enough: encoding yields no bytes and Write reports false.
    img.Set(63, 39, {0.f, 0.f, 0.f, 0.5f});
    EXPECT_TRUE(img.EncodeJpeg().empty());
    EXPECT_FALSE(img.Write(testing::TempDir() + "half_transparent.jpg"));
}

TEST(Fill, CoversTheInsideFullyAndLeavesTheOutsideAlone) {
    Image img(40, 30);
    // The pixel checks below fit a left edge at 10.5: pixel 9 empty, pixel 10 partly covered, and
    // (11, 5) cut away by the rounded corner of radius 6.
    art::Fill(img, art::RoundRect(10.5f, 5, 20, 20, 6), art::Hex(0xFF0000));
    EXPECT_FLOAT_EQ(img.Get(20, 15).a, 1.f);
    EXPECT_FLOAT_EQ(img.Get(20, 15).r, 1.f);
    EXPECT_FLOAT_EQ(img.Get(5, 15).a, 0.f);
    EXPECT_FLOAT_EQ(img.Get(11, 5).a, 0.f) << "the rounded corner is cut";
    EXPECT_FLOAT_EQ(img.Get(9, 15).a, 0.f);
    float edge = img.Get(10, 15).a;  // pixel straddling the left edge is partly covered
    EXPECT_GT(edge, 0.2f);
    EXPECT_LT(edge, 0.8f);
}

TEST(Blend, SourceOverKeepsStraightColours) {
    Image img(1, 1);
    // Blue at 0.5 over nothing gives alpha 0.5; red at 0.5 over that gives alpha 0.5 + 0.5 × 0.5 =
    // 0.75, red 0.5 / 0.75 = 2/3 and blue 0.25 / 0.75 = 1/3, with colours kept unpremultiplied.
    img.Blend(0, 0, art::Hex(0x0000FF), 0.5f);
    img.Blend(0, 0, art::Hex(0xFF0000), 0.5f);
    art::RGBA c = img.Get(0, 0);
    EXPECT_NEAR(c.a, 0.75f, 1e-5);
    EXPECT_NEAR(c.r, 2.f / 3.f, 1e-5);
    EXPECT_NEAR(c.b, 1.f / 3.f, 1e-5);
}

TEST(Utf8, DecodesOneToThreeByteSequencesAndSkipsBrokenOnes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> cps;
    };
    // A three-byte sequence cut short at the end is dropped whole, and a stray 0xFF byte is
    // skipped without losing the next character.
    const Case cases[] = {
        {"A1", {'A', '1'}},   {"\xC3\xA9", {0xE9}}, {"\xE2\x99\xA0\xE2\x99\xA5", {0x2660, 0x2665}},
        {"x\xE2\x99", {'x'}},  // truncated at the end
        {"\xFFz", {'z'}},
    };
    for (const Case& c : cases) EXPECT_EQ(art::DecodeUtf8(c.text), c.cps) << c.text;
}

TEST(FontRender, SuitGlyphsExistAndAreTrimmedToTheirInk) {
    art::Font font;
    ASSERT_TRUE(font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    for (uint32_t cp : {0x2660u, 0x2663u, 0x2665u, 0x2666u}) EXPECT_TRUE(font.HasGlyph(cp)) << cp;
    // Rendering trims the mask to the glyph's ink, so ink reaches both row 0 and column 0; an
    // empty string gives a mask 0 wide.
    art::Mask m = font.Render("\u2665", 40.f);
    ASSERT_GT(m.w, 10);
    ASSERT_GT(m.h, 10);
    float top = 0, left = 0;
    for (int x = 0; x < m.w; ++x) top = std::max(top, m.At(x, 0));
    for (int y = 0; y < m.h; ++y) left = std::max(left, m.At(0, y));
    EXPECT_GT(top, 0.f);
    EXPECT_GT(left, 0.f);
    EXPECT_EQ(font.Render("", 20.f).w, 0);
}

}  // namespace
