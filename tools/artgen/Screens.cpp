// Full-screen art: title and loading screens, logos, spinner, table backgrounds, letterbox
// ears, the cursor and the black fade tile.

#include <cmath>
#include <cstdio>

#include "Art.h"

namespace art {
namespace {

constexpr int kScreenW = 1024, kScreenH = 768;

// Felt cloth: a lit centre, darker edges and a fine grain.
Image Felt(int w, int h, const RGBA& base, uint32_t seed) {
    Image img(w, h);
    // Light falls off with the square of the distance from a centre set 45% down the image. rmax
    // is the distance from that centre to a bottom corner, so the bottom corners reach d = 1.
    // Light runs from 0.14 at the centre to 0.14 - 0.5 = -0.36 there.
    const float cx = w * 0.5f, cy = h * 0.45f, rmax = std::hypot(w * 0.5f, h * 0.55f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float d = std::hypot(x - cx, y - cy) / rmax;
            float light = 0.14f - 0.5f * d * d;
            // A fine woven grain (regular, so it stays small in the file) over slow clouds.
            float weave = ((x + y) % 4 == 0 ? 0.012f : 0.f) - ((x - y + 4096) % 4 == 0 ? 0.012f : 0.f);
            // The grain adds two Noise layers to the weave: a broad one on a 90 px scale weighted
            // 0.08 and a fine one on a 17 px scale weighted 0.025. The different seed offsets keep
            // the two layers from lining up. In the weave term above, the +4096 keeps x - y
            // non-negative for heights up to 4097 rows, so % 4 never sees a negative operand.
            float grain = weave + (Noise(x / 90.f, y / 90.f, seed + 2) - 0.5f) * 0.08f +
                          (Noise(x / 17.f, y / 17.f, seed + 3) - 0.5f) * 0.025f;
            // Light and grain add into one offset for Shade, so every pixel comes from the single
            // base colour.
            img.Set(x, y, Shade(base, light + grain));
        }
    return img;
}

void GoldFrame(Image& img, float inset) {
    // The rectangle shrinks by inset on every side, so its width is Width() - 2 * inset. Its
    // corner radius is 5 larger than kRadius.
    Shape frame = RoundRect(inset, inset, img.Width() - 2 * inset, img.Height() - 2 * inset, kRadius + 5);
    Fill(img, Outline(frame, 1.2f), WithAlpha(pal::kGold, 0.7f));
    // A second, thinner and fainter line runs 5 px inside the first, giving a double rule.
    Fill(img, Outline(Grow(frame, -5.f), 0.5f), WithAlpha(pal::kGold, 0.4f));
}

void CornerSuits(Image& img, const Fonts& fonts, float inset, float alpha) {
    const char* suits[4] = {"\u2660", "\u2665", "\u2663", "\u2666"};
    Mask m[4];
    // Each suit glyph is rendered once at 34 px and reused for its corner.
    for (int i = 0; i < 4; ++i) m[i] = fonts.sans.Render(suits[i], 34.f);
    float w = static_cast<float>(img.Width()), h = static_cast<float>(img.Height());
    // The corners run top-left, top-right, bottom-left, bottom-right. This puts the spade at
    // top-left, the heart at top-right, the club at bottom-left and the diamond at bottom-right,
    // each inset by the same amount on both axes.
    const float pos[4][2] = {{inset, inset}, {w - inset, inset}, {inset, h - inset}, {w - inset, h - inset}};
    for (int i = 0; i < 4; ++i) DrawMaskCentred(img, m[i], pos[i][0], pos[i][1], WithAlpha(pal::kGold, alpha));
}

// A small card for the logo and the shop pictures: face up with a suit in the middle.
void MiniCard(Image& img, const Fonts& fonts, float cx, float cy, float w, float angle, const char* glyph,
              const RGBA& ink, const char* rank) {
    float h = w * 1.4f;
    // The corner radius scales with the card, so a 72 px wide card gets exactly kRadius. The
    // rounded rectangle is turned about the card's own centre.
    Shape card = Rotate(RoundRect(cx - w * 0.5f, cy - h * 0.5f, w, h, kRadius * w / 72.f), cx, cy, angle);
    DropShadow(img, card, w / 60.f);
    Fill(img, card, pal::kIvory);
    Fill(img, Outline(Grow(card, -0.5f), 0.6f), pal::kCardEdge);
    // Glyphs drawn upright on a turned card look fine at these angles; offset the index along the turn.
    Mask g = fonts.sans.Render(glyph, w * 0.55f);
    // The suit glyph is not turned with the card. It is only nudged down by 8% of the card's
    // width.
    DrawMaskCentred(img, g, cx, cy + w * 0.08f, ink);
    if (rank) {
        Mask r = fonts.sansBold.Render(rank, w * 0.3f);
        // The rank's offset from the centre (-0.32w, -0.36h) goes through a 2D rotation by angle,
        // so it stays in the turned card's top-left corner. At angle 0 with w = 64 the offset is
        // (-20.5, -32.3).
        float lx = -w * 0.32f, ly = -h * 0.36f;
        float c = std::cos(angle), s = std::sin(angle);
        DrawMaskCentred(img, r, cx + lx * c - ly * s, cy + lx * s + ly * c, ink);
    }
}

Image Logo(const Fonts& fonts, float scale) {
    // The picture size scales with the logo, so scale 0.75 gives 480 x 187.
    int w = static_cast<int>(640 * scale), h = static_cast<int>(250 * scale);
    Image img(w, h);
    // Fanned aces.
    const char* suits[4] = {"\u2660", "\u2665", "\u2663", "\u2666"};
    for (int i = 0; i < 4; ++i) {
        // For i = 0..3 the angles are -0.33, -0.11, 0.11 and 0.33 rad. cy drops by 6 * |i - 1.5|
        // times scale, so the outer cards sit 9 px lower and the inner ones 3 px lower, which
        // makes an arch. Odd i (heart, diamond) are inked red.
        float a = (i - 1.5f) * 0.22f;
        float cx = w * 0.5f + (i - 1.5f) * 34.f * scale, cy = 72.f * scale + std::fabs(i - 1.5f) * 6.f * scale;
        MiniCard(img, fonts, cx, cy, 64.f * scale, a, suits[i], (i % 2) ? pal::kRed : pal::kBlack, "A");
    }
    // Name: gold with a dark outline and the one drop shadow.
    Mask name = fonts.serifBold.Render("Tarnwel", 92.f * scale);
    // Dilating by at least 2 px gives the name a dark rim even at small scales. The shadow below
    // blurs this outline rather than the bare name.
    Mask outline = Dilate(name, static_cast<int>(std::max(2.f, 4.f * scale)));
    float nx = w * 0.5f - outline.w * 0.5f, ny = 118.f * scale;
    Mask shadow = Blur(outline, static_cast<int>(std::max(2.f, 4.f * scale)));
    // The shadow's net offset is -4 * scale in x and -1 * scale in y, because -4 + 3 = -1.
    DrawMask(img, shadow, nx - 4 * scale, ny - 4 * scale + 3 * scale, Hex(0x0A1216, 0.5f));
    DrawMask(img, outline, nx, ny, Hex(0x2A1A05));
    float top = ny, bottom = ny + outline.h;
    // d is half of what the dilation added to the width. The same d shifts the name in both x and
    // y to sit it inside its outline.
    int d = (outline.w - name.w) / 2;
    // The gradient spans the outline's full height, from top to bottom.
    DrawMask(img, name, nx + d, ny + d, VGradient(top, bottom, pal::kGoldLight, Hex(0xB97A22)));
    // Subtitle.
    Mask sub = fonts.sansBold.Render("SOLITAIRE", 30.f * scale, 9.f * scale);
    Mask subOutline = Dilate(sub, static_cast<int>(std::max(1.f, 2.f * scale)));
    // The subtitle starts 4 * scale below the outline. Its dark outline and its cream text share
    // one centre.
    float sy = ny + outline.h + 4 * scale;
    DrawMaskCentred(img, subOutline, w * 0.5f, sy + subOutline.h * 0.5f, Hex(0x0A1216, 0.85f));
    DrawMaskCentred(img, sub, w * 0.5f, sy + subOutline.h * 0.5f, pal::kCream);
    return img;
}

Image TitleBackground(const Fonts& fonts) {
    Image img = Felt(kScreenW, kScreenH, Hex(0x17553A), 11);
    // Faint large suits in a diagonal band.
    const char* suits[4] = {"\u2660", "\u2665", "\u2663", "\u2666"};
    // Fourteen suits cycle spade, heart, club, diamond. Hash01 with second arguments 0, 1 and 2
    // sets each suit's size, x jitter and y jitter. x steps 72 px from 40, and the base y falls 6
    // px per step, from 560 at i = 0 to 482 at i = 13, so the band climbs to the right.
    for (int i = 0; i < 14; ++i) {
        Mask m = fonts.sans.Render(suits[i % 4], 70.f + 24.f * Hash01(i, 0, 5));
        float x = 40.f + i * 72.f + 20.f * Hash01(i, 1, 5), y = 560.f + 150.f * Hash01(i, 2, 5) - i * 6.f;
        DrawMaskCentred(img, m, x, y, WithAlpha(pal::kWhite, 0.045f));
    }
    GoldFrame(img, 14.f);
    CornerSuits(img, fonts, 44.f, 0.55f);
    return img;
}

Image LoadingBackground(const Fonts& fonts) {
    // The loading screen uses the same frame and corners as the title, with another colour and
    // seed and fainter corner suits, and no suit band.
    Image img = Felt(kScreenW, kScreenH, Hex(0x1A3F55), 21);
    GoldFrame(img, 14.f);
    CornerSuits(img, fonts, 44.f, 0.45f);
    return img;
}

// Spinner: 12 frames in a 4 x 3 grid; a bright head runs round a ring of dots.
Image Spinner(int cell) {
    // Each frame is one cell of a 4 x 3 grid.
    Image img(cell * 4, cell * 3);
    const int dots = 12;
    for (int f = 0; f < 12; ++f) {
        // Frame f is centred in column f % 4 and row f / 4.
        float ox = (f % 4) * cell + cell * 0.5f, oy = (f / 4) * cell + cell * 0.5f;
        for (int i = 0; i < dots; ++i) {
            // Dot 0 sits at -π/2, which is the top in y-down image space. The dots then run
            // clockwise.
            float a = 2.f * static_cast<float>(M_PI) * i / dots - static_cast<float>(M_PI) / 2;
            // Age counts how far dot i is behind the head, which is the dot with i == f. The
            // double modulo keeps it non-negative: f = 2, i = 5 gives (-3 % 12 + 12) % 12 = 9.
            int age = ((f - i) % dots + dots) % dots;  // 0 = head
            // t falls from 1 at the head to 1/12 for the oldest dot. The radius runs from 0.085
            // down to about 0.053 of a cell, and alpha is 0.2 + 0.8t².
            float t = 1.f - age / static_cast<float>(dots);
            float r = cell * (0.05f + 0.035f * t);
            float x = ox + std::cos(a) * cell * 0.36f, y = oy + std::sin(a) * cell * 0.36f;
            Fill(img, Circle(x, y, r), WithAlpha(Mix(pal::kCream, pal::kGold, t), 0.2f + 0.8f * t * t));
        }
    }
    return img;
}

// One table's felt colour as a hex value, plus the seed for Felt's grain.
struct TableLook {
    uint32_t colour;
    uint32_t seed;
};

Image Table(const Fonts& fonts, const TableLook& look, int index) {
    Image img = Felt(kScreenW, kScreenH, Hex(look.colour), look.seed);
    // A quiet watermark suit in the middle and a thin inset line.
    const char* suits[4] = {"\u2660", "\u2665", "\u2663", "\u2666"};
    // index % 4 picks the watermark suit, so tables 1 and 5 share a spade.
    Mask m = fonts.sans.Render(suits[index % 4], 360.f);
    DrawMaskCentred(img, m, kScreenW * 0.5f, kScreenH * 0.5f, WithAlpha(pal::kWhite, 0.03f));
    // The frame is inset 10 px each side, so it is 20 px smaller than the screen on both axes.
    Shape frame = RoundRect(10, 10, kScreenW - 20.f, kScreenH - 20.f, kRadius + 5);
    Fill(img, Outline(frame, 0.8f), WithAlpha(pal::kGold, 0.35f));
    return img;
}

Image EarTile() {
    const int s = 64;
    Image img(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Diagonal lines repeat every 16 px along x + y and x - y. Since 64 is a multiple of
            // 16, the tile wraps without seams. The +64.5 keeps the fmod argument positive because
            // x - y is never below -63. The 0.5 samples pixel centres.
            float u = std::fmod(x + y + 0.5f, 16.f), v = std::fmod(x - y + 64.5f, 16.f);
            // A line is full where u or v equals 8 and fades to nothing 1 px either side. For
            // example, u = 7.5 gives 0.5.
            float line = std::max(Clamp01(1.f - std::fabs(u - 8.f)), Clamp01(1.f - std::fabs(v - 8.f)));
            // The colour reaches at most 80% of the way to the lighter navy, even at a line's
            // centre.
            img.Set(x, y, Mix(Hex(0x0F1824), Hex(0x1D2B3D), line * 0.8f));
        }
    return img;
}

Image EarLine() {
    // A solid 4 x 4 patch of kGoldDark.
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.Set(x, y, pal::kGoldDark);
    return img;
}

Image Cursor() {
    Image img(32, 32);
    // The arrow's tip is at (1.5, 1.5), so the hot spot is near the top-left pixel.
    Shape arrow = Polygon(
        {{1.5f, 1.5f}, {1.5f, 23.f}, {7.f, 17.5f}, {11.f, 26.5f}, {15.f, 24.8f}, {11.2f, 16.2f}, {18.5f, 16.2f}});
    DropShadow(img, arrow, 0.5f);
    // The ink shape is grown 0.8 px and the fill shrunk 0.6 px, which leaves an ink rim about 1.4
    // px wide.
    Fill(img, Grow(arrow, 0.8f), pal::kInk);
    Fill(img, Grow(arrow, -0.6f), VGradient(1, 26, pal::kIvory, pal::kGoldLight));
    return img;
}

Image Black() {
    // A solid opaque black 16 x 16 tile.
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.Set(x, y, Hex(0x000000));
    return img;
}

}  // namespace

void MakeScreens(const Fonts& fonts, Catalog& out) {
    out.Add(kTitleDir + "title_background.jpg", TitleBackground(fonts));
    out.Add(kTitleDir + "logo.png", Logo(fonts, 1.f));
    out.Add(kLoadingDir + "loading_background.jpg", LoadingBackground(fonts));
    out.Add(kLoadingDir + "loading_logo.png", Logo(fonts, 0.75f));
    // The same 64 px spinner strip is added twice, under the loading and the shop names.
    out.Add(kLoadingDir + "loading_spinner.png", Spinner(64));
    out.Add(kGuiDir + "shop_spinner.png", Spinner(64));
    // Eight table looks with seeds 31 to 38, so every table's grain differs.
    const TableLook tables[] = {{0x1D6A45, 31}, {0x1E4F7A, 32}, {0x6E1F2B, 33}, {0x4A2F6B, 34},
                                {0x165F63, 35}, {0x5B3A22, 36}, {0x4E5A22, 37}, {0x34404F, 38}};
    for (int i = 0; i < 8; ++i) {
        char name[32];
        // This builds the names table_01.jpg to table_08.jpg, which fit easily in 32 bytes.
        std::snprintf(name, sizeof name, "table_%02d.jpg", i + 1);
        out.Add(kTableDir + name, Table(fonts, tables[i], i));
    }
    out.Add(kGuiDir + "ear_tile.png", EarTile());
    out.Add(kGuiDir + "ear_line.png", EarLine());
    out.Add(kGuiDir + "cursor.png", Cursor());
    out.Add(kGuiDir + "black.png", Black());
}

}  // namespace art
