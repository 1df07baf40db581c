// Card atlases: 52 faces, 13 backs and the marks, in one 13 x 6 grid; the stock and slot piles;
// the previews of the options window, cut from the atlases.

#include <array>
#include <cmath>

#include "Art.h"

namespace art {
namespace {

// Indexed by suit = value / 13, so values 0–12 are spades, 13–25 clubs, 26–38 hearts and 39–51
// diamonds. DrawBack also indexes it with design % 4 to pick its medallion's suit.
const char* const kSuitGlyph[4] = {"\u2660", "\u2663", "\u2665", "\u2666"};  // spades clubs hearts diamonds
// Indexed by rank = value % 13, lowest rank first, so rank 8 is "10" (the one RankMask handles
// apart) and rank 12 is the ace.
const char* const kRankText[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

// Suits 0 and 1 (spades, clubs) get black ink; suits 2 and 3 get red.
RGBA SuitColour(int suit) { return suit >= 2 ? pal::kRed : pal::kBlack; }

// The body sits kCardMargin in from the frame's top-left corner, which leaves room around it for
// DropShadow and the highlight glow.
Shape CardBody(float ox, float oy) { return RoundRect(ox + kCardMargin, oy + kCardMargin, kCardW, kCardH, kRadius); }

float Frac(float v) { return v - std::floor(v); }

// Anti-aliased line of a periodic pattern: 1 on the line, 0 away from it.
float Lines(float v, float period, float width) {
    // f is the position within one period, 0 on a line; d is the distance in pixels to the nearest
    // line. Example: period 8, width 1.6, v = 8.5 gives f = 0.0625, d = 0.5 and a result of 0.8 +
    // 0.5 − 0.5 = 0.8. At v = 10, d = 2 and the result clamps to 0.
    float f = Frac(v / period);
    float d = std::min(f, 1.f - f) * period;
    return Clamp01(width * 0.5f + 0.5f - d);
}

// ---------------------------------------------------------------------------------------------
// Face base (plain and special)

void DrawFaceBase(Image& img, float ox, float oy, bool special) {
    // The shadow is drawn first so that the body covers its inner part. Plain faces get their own
    // gradient and one thin edge. Special faces (cell 66) get another gradient, a gold rim, and a
    // second, fainter ring 3.5 px inside it.
    Shape body = CardBody(ox, oy);
    DropShadow(img, body, 0.5f);
    float top = oy + kCardMargin, bottom = top + kCardH;
    if (!special) {
        Fill(img, body, VGradient(top, bottom, pal::kIvory, Hex(0xF0EADB)));
        Fill(img, Outline(Grow(body, -0.5f), 0.6f), pal::kCardEdge);
        return;
    }
    Fill(img, body, VGradient(top, bottom, Hex(0xFFF5D8), Hex(0xF6DFA4)));
    Fill(img, Outline(Grow(body, -0.8f), 0.9f), pal::kGoldDark);
    Fill(img, Outline(Grow(body, -3.5f), 0.5f), WithAlpha(pal::kGold, 0.9f));
}

// ---------------------------------------------------------------------------------------------
// Backs

struct BackDesign {
    uint32_t base, pattern;
};
// Holds one colour pair per back design, indexed by the same design number 0–12 that BackPattern
// switches on. base fills the panel, and pattern is mixed in by the pattern strength.
const std::array<BackDesign, 13> kBacks = {{
    {0x1C3D6E, 0x3A6CB0},
    {0x8E1B24, 0xC0404A},
    {0x1E5B3A, 0x3C8E5C},
    {0x4A2A6E, 0x7650AC},
    {0x12606A, 0x2A97A3},
    {0xA0601A, 0xD5963A},
    {0x22262E, 0xC9A14A},
    {0xB04A24, 0xDD7A48},
    {0x2A6FA8, 0x5A9CD4},
    {0x6B1E3A, 0x9A3E62},
    {0x4D5A1C, 0x8A9A3A},
    {0x3E4C5E, 0x71839C},
    {0xA8435E, 0xD67A92},
}};

// Pattern strength 0..1 at (u, v) inside the inner panel of size (w, h).
float BackPattern(int design, float u, float v, float w, float h) {
    // u and v are pixel offsets from the panel's top-left corner. Every case returns a strength in
    // 0..1, which DrawBack uses as the mix factor between the design's base and pattern colours.
    const float pi = static_cast<float>(M_PI);
    switch (design) {
        case 0:  // lattice
            return std::max(Lines(u + v, 8.f, 1.6f), Lines(u - v, 8.f, 1.6f));
        case 1: {  // fine lattice with dots in the cells
            float l = std::max(Lines(u + v, 10.f, 1.2f), Lines(u - v, 10.f, 1.2f));
            float cu = Frac((u + v) / 10.f) - 0.5f, cv = Frac((u - v) / 10.f) - 0.5f;
            return std::max(l, Clamp01(1.6f - std::hypot(cu, cv) * 10.f));
        }
        case 2: {  // polka dots
            // Odd rows are shifted by half the 7 px period so that the dots stagger. A dot is at
            // full strength within 1.6 px of its cell centre and gone at 2.6 px.
            float row = std::floor(v / 7.f);
            float uu = u + (static_cast<int>(row) % 2) * 3.5f;
            float du = Frac(uu / 7.f) - 0.5f, dv = Frac(v / 7.f) - 0.5f;
            return Clamp01(2.6f - std::hypot(du, dv) * 7.f);
        }
        case 3: {  // argyle
            // du and dv are 0 at a cell's centre and 1 at its edge, so du + dv < 1 marks the
            // diamond inside each 16 x 20 cell. The lines of slope 1.25 then trace a diagonal grid
            // over the diamonds.
            float du = std::fabs(Frac(u / 16.f) - 0.5f) * 2.f, dv = std::fabs(Frac(v / 20.f) - 0.5f) * 2.f;
            float inside = du + dv < 1.f ? 0.55f : 0.f;
            return std::max(inside, 0.9f * std::max(Lines(u * 1.25f + v, 20.f, 1.f), Lines(u * 1.25f - v, 20.f, 1.f)));
        }
        case 4:  // waves
            return Lines(v + 2.2f * std::sin(u * 0.55f), 6.f, 2.2f);
        case 5: {  // sunburst
            // The angle about the panel centre is split into 16 rays. A pixel stays at 0 until it
            // is 0.22 of a ray away from a ray border, and reaches full strength from 0.345 on.
            float a = std::atan2(v - h * 0.5f, u - w * 0.5f);
            float f = Frac(a * 16.f / (2.f * pi));
            return Clamp01((std::min(f, 1.f - f) - 0.22f) * 8.f);
        }
        case 6: {  // small checker in gold
            int c = (static_cast<int>(std::floor(u / 5.f)) + static_cast<int>(std::floor(v / 5.f))) & 1;
            return c ? 0.35f : 0.f;
        }
        case 7:  // diagonal stripes
            return Lines(u + v, 7.f, 3.f);
        case 8: {  // concentric frames
            // This is the Chebyshev distance, normalised to 0 at the centre and 1 at the panel
            // edge. Multiplying by 40 with period 4 puts a rectangular frame every 0.1 of the way
            // out.
            float d = std::max(std::fabs(u - w * 0.5f) / (w * 0.5f), std::fabs(v - h * 0.5f) / (h * 0.5f));
            return Lines(d * 40.f, 4.f, 1.6f);
        }
        case 9: {  // fish scales
            // Each 6 px row holds arcs of radius 5 centred on the row's top edge every 10 px, with
            // alternate rows shifted by half. The result is 1 within 0.3 px of radius 5 and 0
            // beyond 1.3 px.
            float row = std::floor(v / 6.f);
            float uu = u + (static_cast<int>(row) % 2) * 5.f;
            float cu = (Frac(uu / 10.f) - 0.5f) * 10.f, cv = Frac(v / 6.f) * 6.f;
            float d = std::hypot(cu, cv);
            return Clamp01(1.3f - std::fabs(d - 5.f));
        }
        case 10: {  // star field
            // There is one star per 8 px cell, placed at 0.2 + 0.6 × Hash01 of the cell on each
            // axis, with seeds 7 and 9. Each star is a thin cross reaching 2.8 px out, plus a
            // round core fading out at 1.8 px.
            int cx = static_cast<int>(std::floor(u / 8.f)), cy = static_cast<int>(std::floor(v / 8.f));
            float jx = (cx + 0.2f + 0.6f * Hash01(cx, cy, 7)) * 8.f, jy = (cy + 0.2f + 0.6f * Hash01(cx, cy, 9)) * 8.f;
            float du = std::fabs(u - jx), dv = std::fabs(v - jy);
            float star = Clamp01(1.2f - std::min(du, dv) * 1.2f) * Clamp01(2.8f - std::max(du, dv));
            return std::max(star, Clamp01(1.8f - std::hypot(du, dv)));
        }
        case 11: {  // interlocking rings
            // Two grids of radius-5 rings 10 px apart, the second offset by half a period on both
            // axes, so the rings cross their neighbours. The nearer ring decides the strength.
            float cu = (Frac(u / 10.f) - 0.5f) * 10.f, cv = (Frac(v / 10.f) - 0.5f) * 10.f;
            float cu2 = (Frac(u / 10.f + 0.5f) - 0.5f) * 10.f, cv2 = (Frac(v / 10.f + 0.5f) - 0.5f) * 10.f;
            float r1 = std::fabs(std::hypot(cu, cv) - 5.f), r2 = std::fabs(std::hypot(cu2, cv2) - 5.f);
            return Clamp01(1.2f - std::min(r1, r2));
        }
        default: {  // plaid
            // Design 12 and any larger number fall here. Thick bands every 12 px in each direction
            // add 0.6 each, giving 1.2 where they cross before the clamp; the thin lines run half
            // a period off the bands.
            float a = Lines(u, 12.f, 4.f) * 0.6f, b = Lines(v, 12.f, 4.f) * 0.6f;
            float thin = std::max(Lines(u + 6.f, 12.f, 1.f), Lines(v + 6.f, 12.f, 1.f));
            return Clamp01(a + b + thin * 0.8f);
        }
    }
}

// Nothing here depends on the face style, so both atlases get identical backs. The design picks
// the colours, the pattern and the medallion's suit; for example, design 5 shows clubs.
void DrawBack(Image& img, const Fonts& fonts, float ox, float oy, int design) {
    Shape body = CardBody(ox, oy);
    DropShadow(img, body, 0.5f);
    Fill(img, body, pal::kIvory);
    Fill(img, Outline(Grow(body, -0.5f), 0.6f), pal::kCardEdge);
    // The inner panel is inset 4 px on every side of the body, with a corner radius 3 smaller.
    const float ix = ox + kCardMargin + 4, iy = oy + kCardMargin + 4, iw = kCardW - 8, ih = kCardH - 8;
    Shape inner = RoundRect(ix, iy, iw, ih, kRadius - 3);
    RGBA base = Hex(kBacks[design].base), pattern = Hex(kBacks[design].pattern);
    Fill(img, inner, [&](float x, float y) {
        float u = x - ix, v = y - iy;
        RGBA c = Mix(base, pattern, BackPattern(design, u, v, iw, ih));
        // Soft vignette toward the edges.
        float ex = std::fabs(u / iw - 0.5f) * 2.f, ey = std::fabs(v / ih - 0.5f) * 2.f;
        // ex and ey run from 0 at the panel centre to 1 at its edges. The larger of the two feeds
        // Smooth(0.6, 1, …), which Shade scales to at most a 0.25 darkening.
        return Shade(c, -0.25f * Smooth(0.6f, 1.f, std::max(ex, ey)));
    });
    Fill(img, Outline(Grow(inner, -1.5f), 0.6f), WithAlpha(pal::kIvory, 0.7f));
    // Medallion in the centre.
    float cx = ox + kCardFrameW * 0.5f, cy = oy + kCardFrameH * 0.5f;
    // The medallion disc is a darker shade of the design's base, with an ivory ring just inside
    // it.
    Fill(img, Circle(cx, cy, 12.5f), Shade(base, -0.2f));
    Fill(img, Outline(Circle(cx, cy, 12.f), 0.9f), pal::kIvory);
    Mask glyph = fonts.sans.Render(kSuitGlyph[design % 4], 17.f);
    DrawMaskCentred(img, glyph, cx, cy, pal::kIvory);
}

// ---------------------------------------------------------------------------------------------
// Faces

// Centred glyph, upside down when flipped.
void Glyph(Image& img, const Font& font, const std::string& text, float em, float cx, float cy, const RGBA& c,
           bool flipped = false, float spacing = 0.f) {
    // The flipped glyph is the same mask turned 180 degrees, centred on the same point as the
    // upright one.
    Mask m = font.Render(text, em, spacing);
    if (flipped) m = Rotate180(m);
    DrawMaskCentred(img, m, cx, cy, c);
}

// Rank mask; "10" is drawn narrower so that it fits the index column.
Mask RankMask(const Fonts& fonts, int rank, float em) {
    // Rank 8 is "10", drawn in the condensed bold font at 86% of the size with negative spacing of
    // 8% of the em so the two digits fit the index column. Example: em 23 gives size 19.78 and
    // spacing −1.84.
    if (rank == 8) return fonts.condensedBold.Render("10", em * 0.86f, -em * 0.08f);
    return fonts.sansBold.Render(kRankText[rank], em);
}

struct Pip {
    float x, y;
};

// Returns pip centres relative to the body's top-left corner, for counts 2 to 10 (rank + 2), using
// columns L, M, R and rows T, C, B plus extra rows for counts 7–10. Any count not listed, 10
// included, gets the ten-pip layout.
std::vector<Pip> PipLayout(int count) {
    const float L = 27, M = 36, R = 45, T = 21, B = 79, C = 50;
    switch (count) {
        case 2:
            return {{M, T}, {M, B}};
        case 3:
            return {{M, T}, {M, C}, {M, B}};
        case 4:
            return {{L, T}, {R, T}, {L, B}, {R, B}};
        case 5:
            return {{L, T}, {R, T}, {M, C}, {L, B}, {R, B}};
        case 6:
            return {{L, T}, {R, T}, {L, C}, {R, C}, {L, B}, {R, B}};
        case 7:
            return {{L, T}, {R, T}, {M, 35.5f}, {L, C}, {R, C}, {L, B}, {R, B}};
        case 8:
            return {{L, T}, {R, T}, {M, 35.5f}, {L, C}, {R, C}, {M, 64.5f}, {L, B}, {R, B}};
        case 9:
            return {{L, T}, {R, T}, {L, 40.3f}, {R, 40.3f}, {M, C}, {L, 59.7f}, {R, 59.7f}, {L, B}, {R, B}};
        default:
            return {{L, T},     {R, T},     {M, 30.7f}, {L, 40.3f}, {R, 40.3f},
                    {L, 59.7f}, {R, 59.7f}, {M, 69.3f}, {L, B},     {R, B}};
    }
}

void DrawClassicFace(Image& img, const Fonts& fonts, float ox, float oy, int value) {
    // Example: value 18 gives rank 5 ("7") and suit 1 (clubs), drawn in black ink.
    const int rank = value % 13, suit = value / 13;
    const RGBA ink = SuitColour(suit);
    const float x0 = ox + kCardMargin, y0 = oy + kCardMargin;
    // Corner indices: rank over suit, top left and (turned) bottom right.
    Mask r = RankMask(fonts, rank, 23.f);
    Mask s = fonts.sans.Render(kSuitGlyph[suit], 17.f);
    // The index column is centred 10 px in from the body's left edge, with the suit 2 px under the
    // rank.
    const float colX = x0 + 10.f;
    DrawMask(img, r, colX - r.w * 0.5f, y0 + 4, ink);
    DrawMask(img, s, colX - s.w * 0.5f, y0 + 4 + r.h + 2, ink);
    // The bottom-right index is the top-left one turned 180 degrees. Its rank ends 4 px above the
    // body's bottom, and its suit sits 2 px above the rank, on a column 10 px in from the right.
    Mask rf = Rotate180(r), sf = Rotate180(s);
    const float colX2 = x0 + kCardW - 10.f, yb = y0 + kCardH - 4;
    DrawMask(img, rf, colX2 - r.w * 0.5f, yb - r.h, ink);
    DrawMask(img, sf, colX2 - s.w * 0.5f, yb - r.h - 2 - s.h, ink);

    // Rank 12 is the ace; the spade ace gets a larger pip (54 against 48).
    if (rank == 12) {  // ace: one large pip
        Glyph(img, fonts.sans, kSuitGlyph[suit], suit == 0 ? 54.f : 48.f, x0 + 36, y0 + 50, ink);
        return;
    }
    // Ranks 9, 10 and 11 (J, Q, K) get a tinted panel and a figure glyph chosen by rank. The
    // figure is drawn upright above the centre line and turned below it, with a small suit on the
    // line.
    if (rank >= 9) {  // court cards: a framed panel with the figure twice
        Shape panel = RoundRect(x0 + 20, y0 + 12, 32, 76, 4);
        Fill(img, panel, WithAlpha(Mix(ink, pal::kGold, 0.35f), 0.16f));
        Fill(img, Outline(Grow(panel, -0.5f), 0.6f), ink);
        const char* figure = rank == 9 ? "\u265E" : rank == 10 ? "\u265B" : "\u265A";
        Glyph(img, fonts.sans, figure, 26.f, x0 + 36, y0 + 31, ink);
        Glyph(img, fonts.sans, figure, 26.f, x0 + 36, y0 + 69, ink, true);
        Fill(img, Segment(x0 + 23, y0 + 50, x0 + 49, y0 + 50, 0.4f), WithAlpha(ink, 0.6f));
        Glyph(img, fonts.sans, kSuitGlyph[suit], 12.f, x0 + 36, y0 + 50, ink);
        return;
    }
    // The ten (rank 8) uses a smaller pip so that all ten fit. Both masks are rendered once and
    // reused for every position.
    const Mask pip = fonts.sans.Render(kSuitGlyph[suit], rank == 8 ? 16.f : 18.f);
    const Mask pipFlipped = Rotate180(pip);
    for (const Pip& p : PipLayout(rank + 2)) {
        // Pips centred below y = 51 are drawn turned; the centre row at 50 stays upright.
        const Mask& m = p.y > 51 ? pipFlipped : pip;
        DrawMaskCentred(img, m, x0 + p.x, y0 + p.y, ink);
    }
}

void DrawLargeFace(Image& img, const Fonts& fonts, float ox, float oy, int value) {
    const int rank = value % 13, suit = value / 13;
    const RGBA ink = SuitColour(suit);
    const float x0 = ox + kCardMargin, y0 = oy + kCardMargin;
    // Large print shows only the top-left index, at bigger sizes, plus one big suit in the lower
    // right.
    Mask r = RankMask(fonts, rank, 39.f);
    Mask s = fonts.sans.Render(kSuitGlyph[suit], 34.f);
    const float colX = x0 + 17.f;
    // The left edge is clamped to x0 + 3. A rank mask wider than 28 px, such as "10" can be, is
    // therefore shifted right rather than reaching past that edge.
    DrawMask(img, r, std::max(x0 + 3.f, colX - r.w * 0.5f), y0 + 4, ink);
    DrawMask(img, s, colX - s.w * 0.5f, y0 + 4 + r.h + 3, ink);
    // Big suit in the lower right.
    Glyph(img, fonts.sans, kSuitGlyph[suit], 54.f, x0 + 48, y0 + 75, ink);
}

// ---------------------------------------------------------------------------------------------
// Marks

void DrawSpecialBackMark(Image& img, float ox, float oy) {
    // The mark is drawn on an empty cell and stays a separate layer, which ComposedCards puts over
    // a back.
    float cx = ox + kCardFrameW * 0.5f, cy = oy + kCardFrameH * 0.5f;
    Glow(img, Circle(cx, cy, 15.f), 6.f, WithAlpha(pal::kGoldLight, 0.55f));
    Fill(img, Circle(cx, cy, 15.f), Radial(cx, cy - 4, 18.f, pal::kGoldLight, pal::kGoldDark));
    Fill(img, Outline(Circle(cx, cy, 14.5f), 0.8f), Hex(0x6E4712));
    // The star's shadow is the same star moved 1 px down, filled before the ivory star.
    Shape star = Star(cx, cy + 0.5f, 10.5f, 4.5f, 5, 0.f);
    Fill(img, Shift(star, 0.f, 1.f), WithAlpha(Hex(0x5A3A0E), 0.6f));
    Fill(img, star, pal::kIvory);
    // Gold corners on the back so a special card is seen even when covered.
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the right side and bit 1 the bottom, so the four stars sit 11 px in
        // from each corner of the body.
        float x = ox + kCardMargin + (i & 1 ? kCardW - 11.f : 11.f),
              y = oy + kCardMargin + (i & 2 ? kCardH - 11.f : 11.f);
        Fill(img, Star(x, y, 6.f, 2.6f, 5, 0.f), pal::kGold);
        Fill(img, Outline(Star(x, y, 6.f, 2.6f, 5, 0.f), 0.4f), Hex(0x6E4712));
    }
}

void DrawHighlight(Image& img, float ox, float oy) {
    // The glow is kCardMargin wide, the same space CardBody leaves between the frame corner and
    // the body.
    Shape body = CardBody(ox, oy);
    Glow(img, body, kCardMargin, WithAlpha(Hex(0xFFD84A), 0.95f));
    Fill(img, Outline(body, 1.2f), Hex(0xFFE98A));
}

}  // namespace

// Shared by the joker face and by ShopJoker. The six points are 60 degrees apart, the first at
// angle −π/2 − turn. Each point is a quadrilateral from the centre through two inner points at
// ±0.55 rad to the tip; even points are red and odd ones black. A gold dot is drawn on each tip,
// and the hub is drawn last over the centre.
void DrawJesterStar(Image& img, float cx, float cy, float tip, float inner, float dot, float hub, float turn) {
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(M_PI) * i / 3.f - static_cast<float>(M_PI) / 2 - turn;
        float tx = cx + tip * std::cos(a), ty = cy + tip * std::sin(a);
        float lx = cx + inner * std::cos(a - 0.55f), ly = cy + inner * std::sin(a - 0.55f);
        float rx = cx + inner * std::cos(a + 0.55f), ry = cy + inner * std::sin(a + 0.55f);
        Fill(img, Polygon({{lx, ly}, {tx, ty}, {rx, ry}, {cx, cy}}), i % 2 ? pal::kBlack : pal::kRed);
        Fill(img, Circle(tx, ty, dot), pal::kGold);
    }
    Fill(img, Circle(cx, cy, hub), Radial(cx, cy - 2, hub + 1.f, pal::kGoldLight, pal::kGoldDark));
}

namespace {

void DrawJokerFace(Image& img, const Fonts& fonts, float ox, float oy, FaceStyle style) {
    const float x0 = ox + kCardMargin, y0 = oy + kCardMargin, cx = x0 + kCardW * 0.5f, cy = y0 + kCardH * 0.5f;
    const bool large = style == FaceStyle::LargePrint;
    // The star is centred on the body. The word is red at the top and turned, in black, at the
    // bottom; large print raises its size from 11 to 13 and moves both words 1 px toward the
    // centre.
    DrawJesterStar(img, cx, cy, 24.f, 8.f, 2.6f, 8.f, 0.f);
    Mask word = fonts.sansBold.Render("JOKER", large ? 13.f : 11.f, 0.5f);
    DrawMaskCentred(img, word, cx, y0 + 11 + (large ? 1 : 0), pal::kRed);
    DrawMaskCentred(img, Rotate180(word), cx, y0 + kCardH - 11 - (large ? 1 : 0), pal::kBlack);
}

void DrawBonusMark(Image& img, const Fonts& fonts, float ox, float oy) {
    // The badge is centred 11 px in from the body's top-right corner, and its two rounded bars
    // form a plus.
    const float cx = ox + kCardMargin + kCardW - 11.f, cy = oy + kCardMargin + 11.f;
    DropShadow(img, Circle(cx, cy, 9.5f), 0.4f);
    Fill(img, Circle(cx, cy, 9.5f), Radial(cx - 2, cy - 3, 12.f, pal::kGoldLight, pal::kGold));
    Fill(img, Outline(Circle(cx, cy, 9.f), 0.9f), pal::kGoldDark);
    Fill(img, RoundRect(cx - 5.5f, cy - 1.4f, 11.f, 2.8f, 1.2f), Hex(0x2F7A3F));
    Fill(img, RoundRect(cx - 1.4f, cy - 5.5f, 2.8f, 11.f, 1.2f), Hex(0x2F7A3F));
}

}  // namespace

Image MakeCardAtlas(const Fonts& fonts, FaceStyle style) {
    // Cell n sits at column n % kAtlasColumns and row n / kAtlasColumns. Cells 0–51 are faces by
    // value and 52–64 backs by design. Cell 65 is the plain face base, 66 the special base, 67 the
    // special back mark, 68 the highlight, 70 the joker and 71 the bonus mark. Nothing is drawn
    // into cell 69 here.
    Image atlas(kAtlasColumns * kCardFrameW, kAtlasRows * kCardFrameH);
    auto origin = [](int n, float& ox, float& oy) {
        ox = static_cast<float>((n % kAtlasColumns) * kCardFrameW);
        oy = static_cast<float>((n / kAtlasColumns) * kCardFrameH);
    };
    float ox, oy;
    // Faces are drawn without a body; ComposedCards stacks them on cell 65. Of everything in the
    // atlas, only the faces and the joker depend on the style.
    for (int v = 0; v < 52; ++v) {
        origin(v, ox, oy);
        if (style == FaceStyle::Classic)
            DrawClassicFace(atlas, fonts, ox, oy, v);
        else
            DrawLargeFace(atlas, fonts, ox, oy, v);
    }
    for (int b = 0; b < 13; ++b) {
        origin(52 + b, ox, oy);
        DrawBack(atlas, fonts, ox, oy, b);
    }
    origin(65, ox, oy);
    DrawFaceBase(atlas, ox, oy, false);
    origin(66, ox, oy);
    DrawFaceBase(atlas, ox, oy, true);
    origin(67, ox, oy);
    DrawSpecialBackMark(atlas, ox, oy);
    origin(68, ox, oy);
    DrawHighlight(atlas, ox, oy);
    origin(70, ox, oy);
    DrawJokerFace(atlas, fonts, ox, oy, style);
    origin(71, ox, oy);
    DrawBonusMark(atlas, fonts, ox, oy);
    return atlas;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Piles: the places of the stock and the reserve slots, one card frame each, drawn under the
// cards (and seen when the pile is empty).

// A card-shaped hollow in the felt: darker inside, a thin light rim.
Shape PileHollow(Image& img, const RGBA& rim) {
    // A pile image is a single frame, so the body is placed at origin 0, 0. The body is returned
    // so that callers can draw further rings inside it.
    Shape body = CardBody(0, 0);
    Fill(img, body, WithAlpha(Shade(pal::kFelt, -0.55f), 0.45f));
    Fill(img, Outline(Grow(body, -0.6f), 0.7f), rim);
    return body;
}

Image PileStock(const Fonts& fonts) {
    Image img(kCardFrameW, kCardFrameH);
    PileHollow(img, WithAlpha(pal::kIvory, 0.75f));
    // Three card edges fanned inside: the stock deals from here.
    const float cx = kCardFrameW * 0.5f, cy = kCardFrameH * 0.5f;
    // i − 1 runs through −1, 0 and 1, so each outline steps 4 px right and 3 px up and grows more
    // opaque: 0.35, 0.5, then 0.65.
    for (int i = 0; i < 3; ++i) {
        Shape card = RoundRect(cx - 13.f + 4.f * (i - 1), cy - 19.f - 3.f * (i - 1), 26.f, 38.f, 3.f);
        Fill(img, Outline(card, 0.6f), WithAlpha(pal::kIvory, 0.35f + 0.15f * i));
    }
    Mask glyph = fonts.sans.Render(kSuitGlyph[0], 13.f);
    DrawMaskCentred(img, glyph, cx + 4.f, cy - 3.f, WithAlpha(pal::kIvory, 0.65f));
    return img;
}

Image PileSlot(const Fonts& fonts) {
    Image img(kCardFrameW, kCardFrameH);
    Shape body = PileHollow(img, WithAlpha(pal::kGoldLight, 0.8f));
    Fill(img, Outline(Grow(body, -4.5f), 0.45f), WithAlpha(pal::kGold, 0.45f));
    // The four suits in a diamond: any card may land here.
    const float cx = kCardFrameW * 0.5f, cy = kCardFrameH * 0.5f;
    // These offsets put the suits 13 px above and below the centre and 12 px left and right of it,
    // in kSuitGlyph order.
    const float dx[4] = {0.f, -12.f, 12.f, 0.f}, dy[4] = {-13.f, 0.f, 0.f, 13.f};
    for (int s = 0; s < 4; ++s) {
        Mask glyph = fonts.sans.Render(kSuitGlyph[s], 14.f);
        DrawMaskCentred(img, glyph, cx + dx[s], cy + dy[s], WithAlpha(pal::kGoldLight, 0.55f));
    }
    return img;
}

// Options previews, cut from an atlas: three faces fanned left to right, or one back.
Image FrameOf(const Image& atlas, int n) {
    // Uses the same cell arithmetic as the origin lambda in MakeCardAtlas.
    return atlas.Crop((n % kAtlasColumns) * kCardFrameW, (n / kAtlasColumns) * kCardFrameH, kCardFrameW, kCardFrameH);
}

Image FacesFan(const Image& atlas) {
    constexpr int kStep = 40;
    // Each card is shifted 40 px, so the image is one frame wide plus two steps. Each later card
    // covers the right part of the one before it.
    Image img(kCardFrameW + 2 * kStep, kCardFrameH);
    // In suit terms these are clubs, diamonds and spades.
    const int values[] = {18, 50, 12};      // a seven, a king and an ace
    const Image base = FrameOf(atlas, 65);  // the card body the faces are drawn on
    for (int i = 0; i < 3; ++i) {
        img.Draw(base, i * kStep, 0);
        img.Draw(FrameOf(atlas, values[i]), i * kStep, 0);
    }
    return img;
}

}  // namespace

void MakeCards(const Fonts& fonts, Catalog& out) {
    // Both atlases are built in full first. The previews below must be cut before the atlases are
    // moved into the catalog at the end.
    Image classic = MakeCardAtlas(fonts, FaceStyle::Classic);
    Image large = MakeCardAtlas(fonts, FaceStyle::LargePrint);
    out.Add(kGuiDir + "options_faces_0.png", FacesFan(classic));
    out.Add(kGuiDir + "options_faces_1.png", FacesFan(large));
    // Backs do not depend on the style, so the option backs come from the classic atlas only.
    // kOptionsBacks must not exceed the 13 designs, or the crop reaches cell 65 and beyond.
    for (int b = 0; b < kOptionsBacks; ++b)
        out.Add(kGuiDir + "options_back_" + std::to_string(b) + ".png", FrameOf(classic, 52 + b));
    out.Add(kCardsDir + "cards_classic.png", std::move(classic));
    out.Add(kCardsDir + "cards_large.png", std::move(large));
    out.Add(kCardsDir + "pile_stock.png", PileStock(fonts));
    out.Add(kCardsDir + "pile_slot.png", PileSlot(fonts));
}

}  // namespace art
