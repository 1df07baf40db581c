// Checks the images the build draws into the data folder: sizes, frame grids, alpha and a
// few telling pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "Art.h"
#include "png_file.h"

namespace {

// The prefix every image path below is joined to.
const std::string kData = std::string(SOLITAIRE_RESOURCES_DIR) + "/";

// A failed load is recorded but the empty file is still returned, so a caller's later ASSERT on
// the width ends the test.
PngFile LoadOrFail(const std::string& rel) {
    PngFile f;
    EXPECT_TRUE(f.Load(kData + rel)) << rel;
    return f;
}

struct Stats {
    int opaque = 0;
    double r = 0, g = 0, b = 0, sat = 0;
    // Weights 0.3, 0.59 and 0.11 on the mean channels.
    double Lum() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};

// Mean colour and saturation of the pixels with alpha > 200 in a rectangle.
Stats Measure(const PngFile& f, int x0, int y0, int w, int h) {
    Stats s;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = f.At(x, y);
            // Only pixels with alpha above 200 count; saturation is the gap between the largest
            // and smallest channel.
            if (p[3] <= 200) continue;
            ++s.opaque;
            s.r += p[0];
            s.g += p[1];
            s.b += p[2];
            s.sat += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        }
    // With no such pixels every mean stays 0 and nothing is divided.
    if (s.opaque) {
        s.r /= s.opaque;
        s.g /= s.opaque;
        s.b /= s.opaque;
        s.sat /= s.opaque;
    }
    return s;
}

struct Ink {
    int red = 0, dark = 0;
};

Ink CountInk(const PngFile& f, int x0, int y0, int w, int h) {
    Ink ink;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = f.At(x, y);
            if (p[3] <= 200) continue;
            // A pixel can count as red, dark or neither; light pixels and mid greys count as
            // neither.
            if (p[0] > 150 && p[1] < 100 && p[2] < 100) ++ink.red;
            if (p[0] < 80 && p[1] < 80 && p[2] < 90) ++ink.dark;
        }
    return ink;
}

// Alpha-weighted saturation of a whole image.
double Colourfulness(const PngFile& f) {
    double sum = 0, weight = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const uint8_t* p = f.At(x, y);
            // Each pixel's saturation is weighted by its alpha, so transparent pixels add nothing
            // and a fully transparent image gives 0.
            sum += p[3] * double(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
            weight += p[3];
        }
    return weight > 0 ? sum / weight : 0.0;
}

bool Transparent(const PngFile& f, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (f.Alpha(x, y) != 0) return false;
    return true;
}

// Compares the four bytes of each pixel with the same column in the first row.
bool SameColumnEverywhere(const PngFile& f, int x0, int w, int y0, int h) {
    // Every row equals the first: the piece repeats vertically without a seam.
    for (int y = y0 + 1; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (!std::equal(f.At(x, y), f.At(x, y) + 4, f.At(x, y0))) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Card atlases

class CardAtlas : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        atlas = LoadOrFail(GetParam());
        ASSERT_GT(atlas.w, 0);
        // Frames are 13 columns by 6 rows, 78 in all, sized by integer division.
        fw = atlas.w / 13;
        fh = atlas.h / 6;
    }
    // Frame 66, for example, is column 66 % 13 = 1 and row 66 / 13 = 5.
    int X(int frame) const { return (frame % 13) * fw; }
    int Y(int frame) const { return (frame / 13) * fh; }
    PngFile atlas;
    int fw = 0, fh = 0;
};

TEST_P(CardAtlas, IsAGridOfThirteenBySixEqualCardFrames) {
    EXPECT_EQ(atlas.w % 13, 0);
    EXPECT_EQ(atlas.h % 6, 0);
    EXPECT_GT(fh, fw) << "frames are portrait cards";
    EXPECT_GE(fw, 70) << "legible at the size a seven-row layout needs";
}

TEST_P(CardAtlas, FacesUseRedInkForHeartsAndDiamondsAndBlackInkOtherwise) {
    for (int value = 0; value < 52; ++value) {
        Ink ink = CountInk(atlas, X(value), Y(value), fw, fh);
        // Values 0 to 51 fill four suit rows; values 26 and up, rows 2 and 3, take red ink.
        bool red = value / 13 >= 2;
        SCOPED_TRACE("value " + std::to_string(value));
        // More than 30 pixels of the suit's ink and not one of the other ink.
        EXPECT_GT(red ? ink.red : ink.dark, 30);
        EXPECT_EQ(red ? ink.dark : ink.red, 0);
    }
}

TEST_P(CardAtlas, FacesAreInkOnlyAndDrawnOverTheFaceBase) {
    for (int value : {0, 8, 12, 22, 35, 51}) {
        // Blank card areas stay transparent so the base shows through.
        EXPECT_TRUE(Transparent(atlas, X(value), Y(value), fw, 4)) << value;
        Stats s = Measure(atlas, X(value), Y(value), fw, fh);
        // Under a third of a face frame is opaque: ink only.
        EXPECT_LT(s.opaque, fw * fh / 3) << value;
    }
    // The middle half of frame 65, the face base, must be fully opaque and light.
    Stats base = Measure(atlas, X(65) + fw / 4, Y(65) + fh / 4, fw / 2, fh / 2);
    EXPECT_EQ(base.opaque, (fw / 2) * (fh / 2)) << "the face base is an opaque card";
    EXPECT_GT(base.Lum(), 220.0);
    Stats special = Measure(atlas, X(66) + fw / 4, Y(66) + fh / 4, fw / 2, fh / 2);
    EXPECT_EQ(special.opaque, (fw / 2) * (fh / 2));
    EXPECT_GT(special.sat, base.sat + 10.0) << "the special base is tinted";
}

TEST_P(CardAtlas, HasThirteenOpaqueDistinctBacksUnlikeTheFaceBase) {
    std::vector<Stats> backs;
    for (int frame = 52; frame <= 64; ++frame) {
        // Frames 52 to 64 are the backs; each is sampled 14 pixels in from the sides and top, down
        // to 30 rows short of the frame's middle.
        Stats s = Measure(atlas, X(frame) + 14, Y(frame) + 14, fw - 28, fh / 2 - 30);
        EXPECT_EQ(s.opaque, (fw - 28) * (fh / 2 - 30)) << frame;
        EXPECT_LT(s.Lum(), 200.0) << "back " << frame << " must not look like a face";
        backs.push_back(s);
    }
    for (size_t i = 0; i < backs.size(); ++i)
        for (size_t j = i + 1; j < backs.size(); ++j) {
            // Sum of the differences of the mean channels; all 78 pairs of the 13 backs must
            // differ by more than 12.
            double d = std::fabs(backs[i].r - backs[j].r) + std::fabs(backs[i].g - backs[j].g) +
                       std::fabs(backs[i].b - backs[j].b);
            EXPECT_GT(d, 12.0) << "backs " << i << " and " << j << " look alike";
        }
}

TEST_P(CardAtlas, MarksSitInTheirFrames) {
    // Highlight glows beyond the card edge, where the face base has nothing.
    EXPECT_GT(atlas.Alpha(X(68) + 3, Y(68) + fh / 2), 100);
    EXPECT_LT(atlas.Alpha(X(65) + 3, Y(65) + fh / 2), 30);
    // Special back mark and bonus mark are overlays: mostly transparent, not empty.
    for (int frame : {67, 71}) {
        Stats s = Measure(atlas, X(frame), Y(frame), fw, fh);
        EXPECT_GT(s.opaque, 40) << frame;
        EXPECT_LT(s.opaque, fw * fh / 2) << frame;
    }
    Ink joker = CountInk(atlas, X(70), Y(70), fw, fh);
    EXPECT_GT(joker.red, 20);
    EXPECT_GT(joker.dark, 20);
    EXPECT_TRUE(Transparent(atlas, X(69), Y(69), fw, fh)) << "frame 69 is unused";
}

INSTANTIATE_TEST_SUITE_P(FaceSets, CardAtlas,
                         ::testing::Values("data/share/image/cards/cards_classic.png",
                                           "data/share/image/cards/cards_large.png"));

TEST(CardAtlases, TheTwoFaceSetsDifferOnlyInTheFaces) {
    PngFile classic = LoadOrFail("data/share/image/cards/cards_classic.png");
    PngFile large = LoadOrFail("data/share/image/cards/cards_large.png");
    ASSERT_EQ(classic.w, large.w);
    ASSERT_EQ(classic.h, large.h);
    const int fw = classic.w / 13, fh = classic.h / 6;
    auto frameEqual = [&](int n) {
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                int px = (n % 13) * fw + x, py = (n / 13) * fh + y;
                if (!std::equal(classic.At(px, py), classic.At(px, py) + 4, large.At(px, py))) return false;
            }
        return true;
    };
    // Frame 5, a face, differs between the sets, while a back (52) and the face base (65) are
    // identical.
    EXPECT_FALSE(frameEqual(5));
    EXPECT_TRUE(frameEqual(52));
    EXPECT_TRUE(frameEqual(65));
}

// ---------------------------------------------------------------------------------------------
// Widget strips

struct StripCase {
    const char* path;
    int frames;
};

class Strip : public ::testing::TestWithParam<StripCase> {};

TEST_P(Strip, SplitsIntoEqualFramesThatAreNotEmpty) {
    PngFile f = LoadOrFail(GetParam().path);
    const int n = GetParam().frames;
    ASSERT_GT(f.w, 0);
    // The width must split evenly into the frame count; only the first frame is checked for
    // pixels.
    EXPECT_EQ(f.w % n, 0);
    const int fw = f.w / n;
    // Frames used by the widgets carry pixels.
    Stats first = Measure(f, 0, 0, fw, f.h);
    EXPECT_GT(first.opaque, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gui, Strip,
    ::testing::Values(
        StripCase{"data/share/image/gui/button_large.png", 5}, StripCase{"data/share/image/gui/button_medium.png", 5},
        StripCase{"data/share/image/gui/button_small.png", 5},
        StripCase{"data/share/image/gui/button_gold_large.png", 5},
        StripCase{"data/share/image/gui/button_gold_medium.png", 5},
        StripCase{"data/share/image/gui/button_gold_small.png", 5},
        StripCase{"data/share/image/gui/button_close.png", 5}, StripCase{"data/share/image/gui/button_prev.png", 5},
        StripCase{"data/share/image/gui/button_next.png", 5}, StripCase{"data/share/image/gui/arrow_prev.png", 5},
        StripCase{"data/share/image/gui/arrow_next.png", 5}, StripCase{"data/share/image/gui/checkbox.png", 5},
        StripCase{"data/share/image/gui/page_dots.png", 2}, StripCase{"data/share/image/gui/progress_bar.png", 2},
        StripCase{"data/share/image/gui/progress_bar_small.png", 2},
        StripCase{"data/share/image/gui/slider_track.png", 2}, StripCase{"data/share/image/gui/slider13.png", 13},
        StripCase{"data/share/image/loading/loading_spinner.png", 4}));

class ButtonStrip : public ::testing::TestWithParam<const char*> {};

TEST_P(ButtonStrip, StatesLookDifferentAndDisabledIsGrey) {
    PngFile f = LoadOrFail(GetParam());
    const int fw = f.w / 5;
    Stats s[5];
    // Frames 0, 1, 2 and 4 are compared as normal, hover, pressed and disabled; frame 3 is not
    // checked.
    for (int i = 0; i < 5; ++i) s[i] = Measure(f, i * fw, 0, fw, f.h);
    EXPECT_NE(s[0].Lum(), s[1].Lum()) << "hover";
    EXPECT_NE(s[0].Lum(), s[2].Lum()) << "pressed";
    EXPECT_GT(s[1].Lum(), s[2].Lum()) << "hover is lighter than pressed";
    EXPECT_LT(s[4].sat, s[0].sat * 0.5) << "disabled";
}

INSTANTIATE_TEST_SUITE_P(Gui, ButtonStrip,
                         ::testing::Values("data/share/image/gui/button_medium.png",
                                           "data/share/image/gui/button_gold_small.png",
                                           "data/share/image/gui/button_undo.png",
                                           "data/share/image/gui/arrow_next.png"));

TEST(CheckboxStrip, CheckMarkIsAnOverlayAndTheLastFrameIsUnused) {
    PngFile f = LoadOrFail("data/share/image/gui/checkbox.png");
    // Frames are square; the box frame is opaque in its middle, frame 3 is clear at its corner but
    // carries the check mark, and frame 4 is empty.
    const int fs = f.w / 5;
    EXPECT_EQ(fs, f.h);
    // The box frames are opaque in the middle; the check mark frame is not a box.
    EXPECT_EQ(f.Alpha(fs / 2, fs / 2), 255);
    EXPECT_EQ(f.Alpha(3 * fs + 2, 2), 0);
    EXPECT_GT(Measure(f, 3 * fs, 0, fs, fs).opaque, 20);
    EXPECT_TRUE(Transparent(f, 4 * fs, 0, fs, fs));
}

TEST(ProgressImage, LeftHalfIsTheEmptyBarRightHalfTheFill) {
    for (const char* path : {"data/share/image/gui/progress_bar.png", "data/share/image/gui/slider_track.png"}) {
        PngFile f = LoadOrFail(path);
        const int hw = f.w / 2;
        // The empty bar must be more than half opaque and the fill at least 40 brighter.
        Stats empty = Measure(f, 0, 0, hw, f.h), fill = Measure(f, hw, 0, hw, f.h);
        EXPECT_GT(empty.opaque, hw * f.h / 2) << path;
        EXPECT_GT(fill.Lum(), empty.Lum() + 40) << path;
    }
}

TEST(PageDots, CurrentPageDotStandsOut) {
    PngFile f = LoadOrFail("data/share/image/gui/page_dots.png");
    const int s = f.w / 2;
    Stats cur = Measure(f, 0, 0, s, f.h), other = Measure(f, s, 0, s, f.h);
    // The current-page dot, the left half, carries more opaque pixels than the other dot.
    EXPECT_GT(cur.opaque, other.opaque);
}

TEST(Slider13, TrackAndFillRepeatAlongTheirLength) {
    PngFile f = LoadOrFail("data/share/image/gui/slider13.png");
    const int s = f.w / 13;
    EXPECT_EQ(s, f.h);
    // Frames 10 and 12 of the 13 square frames must repeat down their whole height.
    EXPECT_TRUE(SameColumnEverywhere(f, 10 * s, s, 0, f.h));
    EXPECT_TRUE(SameColumnEverywhere(f, 12 * s, s, 0, f.h));
    EXPECT_GT(Measure(f, 10 * s, 0, s, s).opaque, 0);
}

TEST(Switch, KnobFitsThePanelHeight) {
    PngFile panel = LoadOrFail("data/share/image/gui/switch_panel.png");
    PngFile knob = LoadOrFail("data/share/image/gui/switch_knob.png");
    EXPECT_EQ(knob.h, panel.h);
    EXPECT_LT(knob.w, panel.w / 2);
}

TEST(NineSlice, PiecesShareASizeAndEdgesRepeat) {
    // Nine pieces per style, named style_row_column with both counted from 1.
    for (const std::string style : {"panel9_dark", "panel9_cream"}) {
        PngFile p[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p[r][c] = LoadOrFail("data/share/image/gui/" + style + "_" + std::to_string(r + 1) + "_" +
                                     std::to_string(c + 1) + ".png");
        const int s = p[0][0].w;
        for (auto& row : p)
            for (auto& piece : row) EXPECT_EQ(piece.w, s);
        // Left and right edges repeat vertically, the centre in both directions.
        EXPECT_TRUE(SameColumnEverywhere(p[1][0], 0, s, 0, s)) << style;
        EXPECT_TRUE(SameColumnEverywhere(p[1][2], 0, s, 0, s)) << style;
        EXPECT_TRUE(SameColumnEverywhere(p[1][1], 0, s, 0, s)) << style;
        // The centre's alpha in its middle matches its corner's.
        EXPECT_EQ(p[1][1].Alpha(s / 2, s / 2), p[1][1].Alpha(0, 0));
        // Top and bottom edges repeat horizontally.
        for (int row : {0, 2})
            for (int y = 0; y < s; ++y)
                for (int x = 1; x < s; ++x)
                    ASSERT_TRUE(std::equal(p[row][1].At(x, y), p[row][1].At(x, y) + 4, p[row][1].At(0, y)))
                        << style << " edge " << row;
    }
}

// ---------------------------------------------------------------------------------------------
// Screens and icons

TEST(Screens, FullScreenImagesAreOpaqueAtTheLogicalSize) {
    std::vector<std::string> paths = {"data/share/image/title/title_background.jpg",
                                      "data/share/image/loading/loading_background.jpg"};
    // Backgrounds table_01 to table_08.
    for (int i = 1; i <= 8; ++i) paths.push_back("data/share/image/table/table_0" + std::to_string(i) + ".jpg");
    for (const std::string& path : paths) {
        PngFile f = LoadOrFail(path);
        EXPECT_EQ(f.w, 1024) << path;
        EXPECT_EQ(f.h, 768) << path;
        // Every pixel must have alpha above 200.
        EXPECT_EQ(Measure(f, 0, 0, f.w, f.h).opaque, f.w * f.h) << path;
    }
}

TEST(Screens, FadeTileIsOpaqueBlackAndEarsTile) {
    PngFile black = LoadOrFail("data/share/image/gui/black.png");
    for (int y = 0; y < black.h; ++y)
        for (int x = 0; x < black.w; ++x) ASSERT_EQ(black.At(x, y)[0] + black.At(x, y)[1] + black.At(x, y)[2], 0);
    EXPECT_EQ(Measure(black, 0, 0, black.w, black.h).opaque, black.w * black.h);
    PngFile tile = LoadOrFail("data/share/image/gui/ear_tile.png");
    EXPECT_EQ(Measure(tile, 0, 0, tile.w, tile.h).opaque, tile.w * tile.h);
    // The pattern wraps: the first column continues the last one.
    Stats first = Measure(tile, 0, 0, 1, tile.h), last = Measure(tile, tile.w - 1, 0, 1, tile.h);
    // The first and last columns' luminance within 6 of each other, so the tile repeats without a
    // visible seam.
    EXPECT_NEAR(first.Lum(), last.Lum(), 6.0);
    EXPECT_GT(LoadOrFail("data/share/image/gui/ear_line.png").w, 0);
}

TEST(Screens, LogosHaveTransparentSurroundings) {
    for (const char* path : {"data/share/image/title/logo.png", "data/share/image/loading/loading_logo.png"}) {
        PngFile f = LoadOrFail(path);
        EXPECT_EQ(f.Alpha(0, 0), 0) << path;
        EXPECT_EQ(f.Alpha(f.w - 1, f.h - 1), 0) << path;
        EXPECT_GT(Measure(f, 0, 0, f.w, f.h).opaque, f.w * f.h / 20) << path;
    }
}

TEST(Cursor, TipIsTheTopLeftCorner) {
    PngFile f = LoadOrFail("data/share/image/gui/cursor.png");
    EXPECT_EQ(f.w, 32);
    EXPECT_EQ(f.h, 32);
    // Opaque near the top-left tip, transparent at the other right-hand corners.
    EXPECT_GT(f.Alpha(2, 2), 200);
    EXPECT_EQ(f.Alpha(f.w - 1, 0), 0);
    EXPECT_EQ(f.Alpha(f.w - 1, f.h - 1), 0);
}

TEST(Spinner, TwelveFramesInAFourByThreeGridAllDifferent) {
    PngFile f = LoadOrFail("data/share/image/loading/loading_spinner.png");
    ASSERT_EQ(f.w % 4, 0);
    ASSERT_EQ(f.h % 3, 0);
    const int cw = f.w / 4, ch = f.h / 3;
    // Frames are compared by alpha alone; twelve distinct sets mean no two frames repeat.
    std::set<std::vector<uint8_t>> frames;
    for (int n = 0; n < 12; ++n) {
        std::vector<uint8_t> bytes;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) bytes.push_back(f.Alpha((n % 4) * cw + x, (n / 4) * ch + y));
        frames.insert(bytes);
    }
    EXPECT_EQ(frames.size(), 12u);
}

TEST(Trophies, EveryTrophyHasAnEarnedAndAGreyNotYetEarnedImage) {
    const char* names[] = {"reshuffle_01",  "reshuffle_03",  "joker_02",     "slots",    "mulligan",
                           "score_max_01",  "score_03",      "easy_all",     "hard_all", "packs_normal_02",
                           "packs_hard_03", "easy_score_01", "hard_score_03"};
    for (const char* name : names) {
        PngFile on = LoadOrFail(std::string("data/share/image/gui/trophy_") + name + ".png");
        PngFile off = LoadOrFail(std::string("data/share/image/gui/trophy_") + name + "_locked.png");
        EXPECT_EQ(on.w, off.w) << name;
        EXPECT_EQ(on.h, off.h) << name;
        // The earned image must be more than twice as colourful as the locked one, plus 5.
        EXPECT_GT(Colourfulness(on), Colourfulness(off) * 2.0 + 5.0) << name;
    }
}

TEST(ShopItems, EachItemHasASquarePicture) {
    for (const char* name : {"joker", "shuffle", "undo", "slot", "money", "money_2", "money_3", "sold_out"}) {
        PngFile f = LoadOrFail(std::string("data/share/image/gui/shop_") + name + ".png");
        EXPECT_EQ(f.w, 128) << name;
        EXPECT_EQ(f.h, 128) << name;
        // Each picture has a transparent top-left corner.
        EXPECT_EQ(f.Alpha(0, 0), 0) << name;
    }
}

TEST(ContactSheet, IsWrittenBesideTheData) {
    PngFile f;
    // The contact sheet sits in the build folder, not among the data images.
    ASSERT_TRUE(f.Load(std::string(SOLITAIRE_BUILD_DIR) + "/art/contact_sheet.png"));
    EXPECT_GT(f.w, 1000);
    EXPECT_GT(f.h, 1000);
}

// The same sources give the same bytes: a fresh drawing matches the file the build wrote.
TEST(Determinism, RedrawnAtlasMatchesTheBuiltFileByteForByte) {
    art::Fonts fonts;
    ASSERT_TRUE(fonts.Load("/usr/share/fonts/truetype/dejavu"));
    // Drawn twice from the system font folder: it must match the built file and the second drawing
    // byte for byte.
    std::vector<uint8_t> fresh = art::MakeCardAtlas(fonts, art::FaceStyle::Classic).EncodePng();
    EXPECT_EQ(fresh, ReadBytes(kData + "data/share/image/cards/cards_classic.png"));
    EXPECT_EQ(fresh, art::MakeCardAtlas(fonts, art::FaceStyle::Classic).EncodePng());
}

}  // namespace
