// Widget strips: buttons, check boxes, switch, page dots, progress bars, nine-slice pieces,
// sliders, list box and line box textures.

#include <cmath>
#include <functional>

#include "Art.h"

namespace art {
namespace {

using Icon = std::function<void(Image&, float cx, float cy, float size, const RGBA& c)>;

// Colours for one button family: body, rim and the colour of the icon drawn on it.
struct ButtonStyle {
    RGBA base;
    RGBA rim;
    RGBA text;  // icon colour
};

const ButtonStyle kTealStyle{pal::kTeal, pal::kGold, pal::kCream};
const ButtonStyle kGoldStyle{Hex(0xC98E2A), Hex(0xFBE7AE), Hex(0x3A2506)};

// Five frames side by side: normal, hover, pressed, unused (as normal), disabled.
Image ButtonStrip(int fw, int fh, const ButtonStyle& st, bool round, const Icon& icon) {
    // The strip holds five frames, each fw wide, placed side by side at state * fw.
    Image strip(fw * 5, fh);
    for (int state = 0; state < 5; ++state) {
        Image f(fw, fh);
        const bool hover = state == 1, pressed = state == 2;
        // Pressing moves the body 2 px down. The shadow below also shrinks, so the button seems to
        // sink.
        const float press = pressed ? 2.f : 0.f;
        // The bottom 4 rows are left for the shadow. A round button's radius is min(fw, fh - 4) /
        // 2 - 4, so a 72 px button gets radius 30 centred at (36, 34). A rectangular body is inset
        // 4 px at the sides and 3 px at the top and is fh - 10 tall.
        Shape body = round ? Circle(fw * 0.5f, (fh - 4) * 0.5f + press, std::min(fw, fh - 4) * 0.5f - 4.f)
                           : RoundRect(4, 3 + press, fw - 8.f, fh - 10.f, kRadius);
        DropShadow(f, body, pressed ? 0.5f : 1.f);
        if (hover) Glow(f, body, 4.f, WithAlpha(st.rim, 0.35f));
        // The top and bottom shades per state are: normal 0.18 and -0.12, hover 0.3 and 0.05,
        // pressed -0.12 and -0.3.
        RGBA top = Shade(st.base, hover ? 0.3f : pressed ? -0.12f : 0.18f);
        RGBA bottom = Shade(st.base, hover ? 0.05f : pressed ? -0.3f : -0.12f);
        Fill(f, body, VGradient(body.box.y0, body.box.y1, top, bottom));
        // Upper sheen.
        Shape sheen = Intersect(
            Grow(body, -2.f), Shape{[&](float, float y) { return y - (body.box.y0 + body.box.y1) * 0.5f; }, body.box});
        Fill(f, sheen, WithAlpha(pal::kWhite, pressed ? 0.05f : 0.12f));
        Fill(f, Outline(Grow(body, -0.75f), 0.9f), hover ? Shade(st.rim, 0.3f) : st.rim);
        Fill(f, Outline(Grow(body, -2.6f), 0.5f), WithAlpha(pal::kWhite, 0.18f));
        if (icon) {
            float cx = (body.box.x0 + body.box.x1) * 0.5f, cy = (body.box.y0 + body.box.y1) * 0.5f;
            // The icon box's half-size is half the body's smaller side, so a 30 px round body
            // gives an icon size of 30.
            float size = std::min(body.box.x1 - body.box.x0, body.box.y1 - body.box.y0) * 0.5f;
            // Each icon is drawn twice: first a 35% black copy 1 px lower as its shadow, then the
            // styled icon on top.
            icon(f, cx, cy + 1.f, size, WithAlpha(Hex(0x000000), 0.35f));
            icon(f, cx, cy, size, st.text);
        }
        // Only state 4 is greyed and faded, after everything is drawn. State 3 looks exactly like
        // state 0.
        if (state == 4) {
            f.Desaturate(0.85f, 0.1f);
            f.Fade(0.65f);
        }
        strip.Draw(f, state * fw, 0);
    }
    return strip;
}

// ---------------------------------------------------------------------------------------------
// Icons, drawn in a box of half-size s around (cx, cy).

Icon GlyphIcon(const Font& font, std::string text, float scale) {
    // The font is captured by reference, so it must outlive the returned Icon. The text is
    // captured by value. The glyph height is the icon size times scale.
    return [&font, text, scale](Image& img, float cx, float cy, float s, const RGBA& c) {
        Mask m = font.Render(text, s * scale);
        DrawMaskCentred(img, m, cx, cy, c);
    };
}

void IconClose(Image& img, float cx, float cy, float s, const RGBA& c) {
    // Two strokes cross at the centre, reaching 0.42 s along each diagonal.
    float d = s * 0.42f, w = s * 0.11f;
    Fill(img, Unite(Segment(cx - d, cy - d, cx + d, cy + d, w), Segment(cx - d, cy + d, cx + d, cy - d, w)), c);
}

Icon Chevron(bool next) {
    return [next](Image& img, float cx, float cy, float s, const RGBA& c) {
        // k flips the chevron's direction. For next, the arms start at cx - 0.18s and meet at the
        // tip cx + 0.216s; prev mirrors this.
        float d = s * 0.36f, k = next ? 1.f : -1.f, w = s * 0.12f;
        float x0 = cx - k * d * 0.5f, x1 = cx + k * d * 0.6f;
        Fill(img, Unite(Segment(x0, cy - d, x1, cy, w), Segment(x1, cy, x0, cy + d, w)), c);
    };
}

void IconPause(Image& img, float cx, float cy, float s, const RGBA& c) {
    float h = s * 0.42f, w = s * 0.14f, gap = s * 0.17f;
    // Each bar is 2w wide, and the bars are 2 * gap apart, one on each side of cx.
    Fill(img, RoundRect(cx - gap - w * 2, cy - h, w * 2, h * 2, w * 0.6f), c);
    Fill(img, RoundRect(cx + gap, cy - h, w * 2, h * 2, w * 0.6f), c);
}

void IconPlay(Image& img, float cx, float cy, float s, const RGBA& c) {
    float d = s * 0.42f;
    // The triangle is shifted so its tip is at cx + d and its back edge at cx - 0.7d.
    Fill(img, Polygon({{cx - d * 0.7f, cy - d}, {cx + d, cy}, {cx - d * 0.7f, cy + d}}), c);
}

void IconMenu(Image& img, float cx, float cy, float s, const RGBA& c) {
    float d = s * 0.4f, w = s * 0.09f;
    // Three strokes sit at -0.75d, 0 and +0.75d from cy.
    for (int i = -1; i <= 1; ++i) Fill(img, Segment(cx - d, cy + i * d * 0.75f, cx + d, cy + i * d * 0.75f, w), c);
}

void IconUndo(Image& img, float cx, float cy, float s, const RGBA& c) {
    float r = s * 0.36f, w = s * 0.1f;
    Shape ring = Outline(Circle(cx + s * 0.05f, cy + s * 0.06f, r), w);
    // The cut covers the ring's lower-left quarter, from the ring's centre leftwards and
    // downwards. This leaves a three-quarter arc that is open at lower left.
    Shape cut = Polygon(
        {{cx - s, cy + s * 0.06f}, {cx + s * 0.05f, cy + s * 0.06f}, {cx + s * 0.05f, cy + s}, {cx - s, cy + s}});
    Fill(img, Subtract(ring, cut), c);
    // The arrowhead sits at the left end of the arc and points down, with its apex at ay + 0.24s.
    float ax = cx + s * 0.05f - r, ay = cy + s * 0.1f;
    Fill(img, Polygon({{ax - s * 0.24f, ay - s * 0.1f}, {ax + s * 0.24f, ay - s * 0.1f}, {ax, ay + s * 0.24f}}), c);
}

void IconShuffle(Image& img, float cx, float cy, float s, const RGBA& c) {
    float d = s * 0.4f, w = s * 0.085f;
    // Two strokes cross from the left side to the right side. Their right ends are at cy ± 0.55d.
    Fill(img, Segment(cx - d, cy - d * 0.55f, cx + d * 0.55f, cy + d * 0.55f, w), c);
    Fill(img, Segment(cx - d, cy + d * 0.55f, cx + d * 0.55f, cy - d * 0.55f, w), c);
    // An arrowhead on each stroke's right end points right, with its tip at cx + 1.05d.
    for (int k : {-1, 1}) {
        float ty = cy + k * d * 0.55f;
        Fill(img, Polygon({{cx + d * 0.4f, ty - s * 0.17f}, {cx + d * 1.05f, ty}, {cx + d * 0.4f, ty + s * 0.17f}}), c);
    }
}

void IconCheck(Image& img, float cx, float cy, float s, const RGBA& c) {
    float w = s * 0.12f;
    Fill(img,
         Unite(Segment(cx - s * 0.38f, cy, cx - s * 0.1f, cy + s * 0.3f, w),
               Segment(cx - s * 0.1f, cy + s * 0.3f, cx + s * 0.42f, cy - s * 0.32f, w)),
         c);
}

void IconPlus(Image& img, float cx, float cy, float s, const RGBA& c) {
    float d = s * 0.38f, w = s * 0.1f;
    Fill(img, Unite(Segment(cx - d, cy, cx + d, cy, w), Segment(cx, cy - d, cx, cy + d, w)), c);
}

void IconMinus(Image& img, float cx, float cy, float s, const RGBA& c) {
    float d = s * 0.38f, w = s * 0.1f;
    // The minus matches the plus's horizontal stroke, so the two buttons line up.
    Fill(img, Segment(cx - d, cy, cx + d, cy, w), c);
}

void IconHome(Image& img, float cx, float cy, float s, const RGBA& c) {
    float d = s * 0.42f;
    // The roof is a triangle. The body below it is a rounded box with the door cut out.
    Fill(img, Polygon({{cx - d, cy - d * 0.05f}, {cx, cy - d}, {cx + d, cy - d * 0.05f}}), c);
    Fill(img,
         Subtract(RoundRect(cx - d * 0.7f, cy - d * 0.1f, d * 1.4f, d * 1.05f, 1.f),
                  RoundRect(cx - d * 0.2f, cy + d * 0.35f, d * 0.4f, d * 0.7f, 1.f)),
         c);
}

void IconSound(Image& img, float cx, float cy, float s, const RGBA& c) {
    float d = s * 0.4f;
    Fill(img,
         Polygon({{cx - d, cy - d * 0.35f},
                  {cx - d * 0.45f, cy - d * 0.35f},
                  {cx + d * 0.1f, cy - d * 0.9f},
                  {cx + d * 0.1f, cy + d * 0.9f},
                  {cx - d * 0.45f, cy + d * 0.35f},
                  {cx - d, cy + d * 0.35f}}),
         c);
    // Each wave is a ring with everything left of cx + 0.35d removed, so only its right-hand arc
    // remains. The radii are 0.55d and 0.95d.
    for (float r : {d * 0.55f, d * 0.95f}) {
        Shape arc =
            Subtract(Outline(Circle(cx + d * 0.1f, cy, r), s * 0.055f),
                     Polygon({{cx - s, cy - s}, {cx + d * 0.35f, cy - s}, {cx + d * 0.35f, cy + s}, {cx - s, cy + s}}));
        Fill(img, arc, c);
    }
}

// ---------------------------------------------------------------------------------------------

Image CheckboxStrip(int fs) {
    // The states are: 0 to 2, the box as normal, hover and pressed; 3, the tick alone with no box;
    // 4, nothing drawn into its frame.
    Image strip(fs * 5, fs);
    for (int state = 0; state < 5; ++state) {
        Image f(fs, fs);
        // The margin is 16% of the frame, about 7.7 px for the 48 px checkbox.
        const float m = fs * 0.16f;
        if (state <= 2) {
            const float press = state == 2 ? 1.5f : 0.f;
            Shape box = RoundRect(m, m - 1 + press, fs - 2 * m, fs - 2 * m, kRadius - 2);
            DropShadow(f, box, state == 2 ? 0.4f : 0.7f);
            if (state == 1) Glow(f, box, 4.f, WithAlpha(pal::kGold, 0.4f));
            RGBA top = state == 2 ? Shade(pal::kCream, -0.12f) : pal::kIvory;
            Fill(f, box, VGradient(box.box.y0, box.box.y1, top, Shade(pal::kCream, -0.06f)));
            // Inner shadow at the top edge of the well.
            Fill(f,
                 Intersect(Outline(Grow(box, -2.f), 1.5f),
                           Shape{[&](float, float y) { return y - box.box.y0 - 5.f; }, box.box}),
                 WithAlpha(pal::kInk, 0.12f));
            Fill(f, Outline(Grow(box, -0.9f), 1.1f), state == 1 ? pal::kGold : pal::kTealDark);
        } else if (state == 3) {
            // The tick sits slightly above the middle at 0.47 fs, with a size of 0.575 fs. Its
            // shadow is offset (1, 1.5).
            float cx = fs * 0.5f, cy = fs * 0.47f, s = fs * 0.5f;
            IconCheck(f, cx + 1, cy + 1.5f, s * 1.15f, WithAlpha(Hex(0x000000), 0.3f));
            IconCheck(f, cx, cy, s * 1.15f, Hex(0x23884A));
        }
        strip.Draw(f, state * fs, 0);
    }
    return strip;
}

Image SwitchPanel(const Fonts& fonts, int w, int h) {
    Image img(w, h);
    // The radius is half the pill's height, so both ends are fully round.
    Shape pill = RoundRect(2, 4, w - 4.f, h - 8.f, (h - 8) * 0.5f);
    // The left half is grey and the right half green. Each darkens by up to 0.25 toward the pill's
    // bottom.
    Fill(img, pill, [&](float x, float y) {
        RGBA left = Hex(0x6B6F73), right = pal::kGreen;
        RGBA c = x < w * 0.5f ? left : right;
        return Shade(c, -0.25f * Clamp01((y - 4) / (h - 8.f)));
    });
    // The inner ring above y = 10 is darkened to show a shadow along the top.
    Fill(img, Intersect(Outline(Grow(pill, -2.f), 1.5f), Shape{[&](float, float y) { return y - 10.f; }, pill.box}),
         WithAlpha(Hex(0x000000), 0.25f));
    Fill(img, Outline(Grow(pill, -0.8f), 1.f), pal::kTealDark);
    // The cross is centred on the left quarter and the tick on the right quarter.
    DrawMaskCentred(img, fonts.sansBold.Render("\u2715", h * 0.42f), w * 0.25f, h * 0.5f,
                    WithAlpha(pal::kIvory, 0.85f));
    DrawMaskCentred(img, fonts.sansBold.Render("\u2713", h * 0.5f), w * 0.75f, h * 0.5f, pal::kIvory);
    return img;
}

Image SwitchKnob(int s) {
    Image img(s, s);
    // The knob is raised 1 px and inset 3 px to leave room for its drop shadow.
    Shape knob = Circle(s * 0.5f, s * 0.5f - 1, s * 0.5f - 3);
    DropShadow(img, knob, 0.6f);
    Fill(img, knob, Radial(s * 0.45f, s * 0.35f, s * 0.6f, pal::kIvory, Shade(pal::kCream, -0.1f)));
    Fill(img, Outline(Grow(knob, -0.6f), 0.8f), pal::kGoldDark);
    return img;
}

Image PageDots(int s) {
    // Two cells side by side: the larger gold current dot on the left and the smaller faded dot on
    // the right.
    Image img(s * 2, s);
    Shape cur = Circle(s * 0.5f, s * 0.5f, s * 0.32f);
    Glow(img, cur, 3.f, WithAlpha(pal::kGold, 0.4f));
    Fill(img, cur, Radial(s * 0.42f, s * 0.4f, s * 0.4f, pal::kGoldLight, pal::kGold));
    Fill(img, Outline(cur, 0.6f), pal::kGoldDark);
    Shape other = Circle(s * 1.5f, s * 0.5f, s * 0.24f);
    Fill(img, other, WithAlpha(pal::kCream, 0.55f));
    Fill(img, Outline(other, 0.5f), WithAlpha(pal::kInk, 0.4f));
    return img;
}

// Two halves side by side: the empty bar, then the same bar filled.
Image ProgressBar(int hw, int h, const RGBA& fill) {
    Image img(hw * 2, h);
    for (int half = 0; half < 2; ++half) {
        float ox = static_cast<float>(half * hw);
        // Each half is inset 1 px and has a radius of half its height.
        Shape bar = RoundRect(ox + 1, 1, hw - 2.f, h - 2.f, (h - 2) * 0.5f);
        if (half == 0) {
            Fill(img, bar, VGradient(1, h - 1.f, Hex(0x0E1A1F, 0.85f), Hex(0x24343B, 0.85f)));
            Fill(img, Outline(Grow(bar, -0.7f), 0.9f), pal::kGoldDark);
        } else {
            // The filled half holds only the fill, shrunk 2.5 px, without the track or its rim.
            Shape in = Grow(bar, -2.5f);
            Fill(img, in, VGradient(in.box.y0, in.box.y1, Shade(fill, 0.35f), Shade(fill, -0.15f)));
            // Only the part above 45% of the height gets the white highlight.
            Fill(img, Intersect(Grow(in, -1.5f), Shape{[&](float, float y) { return y - h * 0.45f; }, in.box}),
                 WithAlpha(pal::kWhite, 0.25f));
        }
    }
    return img;
}

// A 3 x 3 grid of pieces cut from one framed panel; edges and centre repeat cleanly.
void NineSlice(Catalog& out, const std::string& name, const RGBA& body, const RGBA& border, float bodyAlpha) {
    // The 72 px panel's box is inset 8 px, so its border and shadow fall inside the outer pieces.
    // Pieces are named name_row_col with 1-based indices; for example, _2_3 is the 24 px crop at
    // (48, 24).
    const int p = 24;
    Image panel(p * 3, p * 3);
    Shape box = RoundRect(8, 8, p * 3 - 16.f, p * 3 - 16.f, kRadius);
    DropShadow(panel, box, 1.f);
    Fill(panel, box, WithAlpha(body, bodyAlpha));
    Fill(panel, Outline(Grow(box, -1.f), 1.2f), border);
    Fill(panel, Outline(Grow(box, -5.f), 0.5f), WithAlpha(border, 0.6f));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.Add(kGuiDir + name + "_" + std::to_string(r + 1) + "_" + std::to_string(c + 1) + ".png",
                    panel.Crop(c * p, r * p, p, p));
}

// Thirteen frames: minus (3 states), plus (3), knob (3), start cap, track, end cap, fill.
Image Slider13(int s) {
    // Frames run left to right at frame * s.
    Image strip(s * 13, s);
    const float t = s * 0.28f;  // bar thickness
    // State 2 moves both the circle and its icon down 1 px.
    auto button = [&](int frame, int state, bool plus) {
        Image f(s, s);
        Shape c = Circle(s * 0.5f, s * 0.5f - 1 + (state == 2 ? 1.f : 0.f), s * 0.5f - 4);
        DropShadow(f, c, 0.5f);
        RGBA base = Shade(pal::kTeal, state == 1 ? 0.2f : state == 2 ? -0.2f : 0.f);
        Fill(f, c, VGradient(c.box.y0, c.box.y1, Shade(base, 0.15f), Shade(base, -0.12f)));
        Fill(f, Outline(Grow(c, -0.6f), 0.8f), state == 1 ? pal::kGoldLight : pal::kGold);
        (plus ? IconPlus : IconMinus)(f, s * 0.5f, s * 0.5f - 1 + (state == 2 ? 1.f : 0.f), s * 0.5f, pal::kCream);
        strip.Draw(f, frame * s, 0);
    };
    // Each state draws three frames: minus at st, plus at 3 + st and the knob at 6 + st.
    for (int st = 0; st < 3; ++st) {
        button(st, st, false);
        button(3 + st, st, true);
        Image f(s, s);
        Shape k = Circle(s * 0.5f, s * 0.5f - 1, s * 0.5f - 5);
        DropShadow(f, k, 0.5f);
        RGBA base = Shade(pal::kGold, st == 1 ? 0.25f : st == 2 ? -0.2f : 0.f);
        Fill(f, k, Radial(s * 0.45f, s * 0.38f, s * 0.5f, Shade(base, 0.4f), Shade(base, -0.1f)));
        Fill(f, Outline(Grow(k, -0.6f), 0.8f), pal::kGoldDark);
        strip.Draw(f, (6 + st) * s, 0);
    }
    const float cy = s * 0.5f;
    // Caps: the rounded ends of a horizontal bar.
    for (int frame : {9, 11}) {
        float ox = frame * s;
        // Each cap bar is a full cell long and clipped to its own cell. Frame 9 keeps only the
        // left rounded end, which runs out to the right edge. Frame 11 keeps only the right end,
        // which starts past the left edge.
        Shape bar = frame == 9 ? RoundRect(ox + s * 0.5f - t * 0.5f, cy - t * 0.5f, s, t, t * 0.5f)
                               : RoundRect(ox - s * 0.5f + t * 0.5f, cy - t * 0.5f, s, t, t * 0.5f);
        Shape clip = RoundRect(ox, 0, s, s, 0);
        Fill(strip, Intersect(bar, clip), VGradient(cy - t * 0.5f, cy + t * 0.5f, Hex(0x0E1A1F), Hex(0x2A3B42)));
        Fill(strip, Intersect(Outline(Grow(bar, -0.5f), 0.6f), clip), pal::kGoldDark);
    }
    // Track and fill: vertical bars that repeat along their length.
    for (int frame : {10, 12}) {
        float ox = frame * s + s * 0.5f;
        bool fill = frame == 12;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                // d is the distance outside a band t wide centred across the cell, and it depends
                // on x only, so every row is the same. With s = 36 the band spans x = 12.96 to
                // 23.04.
                float d = std::fabs(x + 0.5f - (ox - frame * s)) - t * 0.5f;
                // Coverage ramps over one pixel at the band's edges, which gives an anti-aliased
                // border.
                float cov = Clamp01(0.5f - d);
                if (cov <= 0.f) continue;
                // k runs from 0 at the band's left edge to 1 at its right edge and drives the
                // colour gradient.
                float k = Clamp01((x + 0.5f - (ox - frame * s - t * 0.5f)) / t);
                RGBA c = fill ? Mix(Shade(pal::kGold, 0.3f), Shade(pal::kGold, -0.2f), k)
                              : Mix(Hex(0x0E1A1F), Hex(0x2A3B42), k);
                // The track, but not the fill, gets a gold rim where d lies between -0.9 and 0.3.
                if (!fill && std::fabs(d + 0.3f) < 0.6f) c = pal::kGoldDark;
                strip.Blend(frame * s + x, y, c, cov);
            }
    }
    return strip;
}

Image PanelImage(int w, int h, const RGBA& body, const RGBA& border, bool ribbon) {
    Image img(w, h);
    const float m = 12.f;
    // The box is raised 4 px inside a 12 px margin, which leaves more room below for the drop
    // shadow.
    Shape box = RoundRect(m, m - 4, w - 2 * m, h - 2 * m, kRadius + 3);
    DropShadow(img, box, 2.f);
    Fill(img, box, VGradient(box.box.y0, box.box.y1, Shade(body, 0.12f), Shade(body, -0.18f)));
    if (ribbon) {
        Shape band =
            Intersect(Grow(box, -6.f), Shape{[&](float, float y) { return y - (box.box.y0 + 62.f); }, box.box});
        Fill(img, band, WithAlpha(pal::kWhite, 0.07f));
        Fill(img, Segment(box.box.x0 + 20, box.box.y0 + 62, box.box.x1 - 20, box.box.y0 + 62, 0.6f),
             WithAlpha(border, 0.7f));
    }
    Fill(img, Outline(Grow(box, -1.2f), 1.6f), border);
    Fill(img, Outline(Grow(box, -6.f), 0.6f), WithAlpha(border, 0.55f));
    return img;
}

// A tile that is also a button: five panel frames side by side (normal, hover with a gold rim,
// pressed a shade darker, unused as normal, disabled greyed and faded).
Image TileStrip(int w, int h) {
    Image strip(w * 5, h);
    for (int state = 0; state < 5; ++state) {
        // The pressed frame is a shade darker, and the hover frame swaps the teal rim for gold.
        const RGBA body = state == 2 ? Shade(pal::kCream, -0.08f) : pal::kCream;
        Image f = PanelImage(w, h, body, state == 1 ? pal::kGold : pal::kTealDark, false);
        if (state == 4) {
            f.Desaturate(0.9f, 0.25f);
            f.Fade(0.7f);
        }
        strip.Draw(f, state * w, 0);
    }
    return strip;
}

Image ListBack(int w, int h) {
    Image img(w, h);
    // The box is 9 px shorter than the image, and the extra room below is for the shadow.
    Shape box = RoundRect(4, 3, w - 8.f, h - 9.f, kRadius);
    DropShadow(img, box, 1.f);
    Fill(img, box, VGradient(box.box.y0, box.box.y1, pal::kIvory, pal::kCream));
    Fill(img, Outline(Grow(box, -0.9f), 1.1f), pal::kTealDark);
    return img;
}

Image ListSelection(int w, int h) {
    Image img(w, h);
    Shape bar = RoundRect(1, 1, w - 2.f, h - 2.f, kRadius - 2);
    Fill(img, bar, VGradient(1, h - 1.f, WithAlpha(pal::kGoldLight, 0.95f), WithAlpha(pal::kGold, 0.95f)));
    Fill(img, Outline(Grow(bar, -0.5f), 0.6f), pal::kGoldDark);
    return img;
}

Image ListRow(int w, int h) {
    Image img(w, h);
    Fill(img, RoundRect(2, 1, w - 4.f, h - 2.f, kRadius - 2), WithAlpha(pal::kTeal, 0.06f));
    // A faint separator runs 1.5 px above the bottom, 10 px in from each side.
    Fill(img, Segment(10, h - 1.5f, w - 10.f, h - 1.5f, 0.5f), WithAlpha(pal::kTealDark, 0.35f));
    return img;
}

Image LineBox(int w, int h) {
    Image img(w, h);
    Shape box = RoundRect(4, 3, w - 8.f, h - 9.f, kRadius);
    DropShadow(img, box, 0.7f);
    Fill(img, box, pal::kIvory);
    Fill(img,
         Intersect(Outline(Grow(box, -2.f), 2.f), Shape{[&](float, float y) { return y - box.box.y0 - 6.f; }, box.box}),
         WithAlpha(pal::kInk, 0.12f));
    Fill(img, Outline(Grow(box, -0.9f), 1.1f), pal::kTealDark);
    return img;
}

// ---------------------------------------------------------------------------------------------
// In-level HUD pictures.

// Frames stacked top to bottom: frame i lights i of the bar's segments.
Image SegmentBar(int w, int h, int frames, const RGBA& lit) {
    Image strip(w, h * frames);
    // There is one segment fewer than frames (at least one), so frame 0 shows none lit and the
    // last frame shows all lit.
    const int segments = frames - 1 > 0 ? frames - 1 : 1;
    // Four pixels of padding each side plus the gaps are taken out first. With w = 180 and 10
    // frames: 9 segments, each (172 - 24) / 9 ≈ 16.4 px wide.
    const float gap = 3.f, sw = (w - 8.f - gap * (segments - 1)) / segments;
    for (int f = 0; f < frames; ++f) {
        Image img(w, h);
        Shape back = RoundRect(1, 1, w - 2.f, h - 2.f, h * 0.4f);
        Fill(img, back, WithAlpha(pal::kNavy, 0.85f));
        Fill(img, Outline(back, 0.8f), pal::kGold);
        for (int i = 0; i < segments; ++i) {
            Shape seg = RoundRect(4 + i * (sw + gap), 4, sw, h - 8.f, 2.f);
            // Segment i is lit in frame f only when i < f.
            if (i < f)
                Fill(img, seg, VGradient(4, h - 4.f, Shade(lit, 0.3f), Shade(lit, -0.2f)));
            else
                Fill(img, seg, WithAlpha(pal::kInk, 0.9f));
        }
        strip.Draw(img, 0, f * h);
    }
    return strip;
}

// One pin seen from the front.
Shape PinShape(float cx, float top, float h) {
    // u is a tenth of the height. The head circle has radius 1.3u, the belly ellipse is centred
    // 6.5u below the top, and a neck stroke joins them.
    const float u = h / 10.f;
    return Unite(Unite(Circle(cx, top + 1.3f * u, 1.3f * u), Ellipse(cx, top + 6.5f * u, 2.2f * u, 3.4f * u)),
                 Segment(cx, top + 2.f * u, cx, top + 4.f * u, 0.8f * u));
}

Image Pin(int w, int h, const RGBA& body) {
    Image img(w, h);
    // The pin fills the height with a 1 px margin at the top and bottom.
    Shape pin = PinShape(w * 0.5f, 1.f, h - 2.f);
    DropShadow(img, pin, 0.5f);
    Fill(img, pin, VGradient(0, float(h), Shade(body, 0.2f), Shade(body, -0.15f)));
    Fill(img, Segment(w * 0.5f - w * 0.25f, h * 0.33f, w * 0.5f + w * 0.25f, h * 0.33f, h * 0.03f), pal::kRed);
    Fill(img, Outline(pin, 0.6f), Shade(body, -0.5f));
    return img;
}

// A pin for a count printed on it: the picture's middle is the middle of the pin's belly, the
// widest part of the pin.
Image CountPin(int w, float pinHeight) {
    const float top = 1.f;
    // Belly is the ellipse's centre, 0.65 of the pin's height below top. Making the image 2 *
    // belly tall puts the belly at its middle: 80 gives belly 53 and a height of 106, with the
    // lower part left empty.
    const float belly = top + 0.65f * pinHeight;
    Image img(w, int(std::ceil(2.f * belly)));
    Shape pin = PinShape(w * 0.5f, top, pinHeight);
    DropShadow(img, pin, 0.5f);
    Fill(img, pin, VGradient(top, top + pinHeight, Shade(pal::kIvory, 0.2f), Shade(pal::kIvory, -0.15f)));
    Fill(img,
         Segment(w * 0.5f - w * 0.2f, top + 0.32f * pinHeight, w * 0.5f + w * 0.2f, top + 0.32f * pinHeight,
                 pinHeight * 0.03f),
         pal::kRed);
    Fill(img, Outline(pin, 0.6f), Shade(pal::kIvory, -0.5f));
    return img;
}

// A special card: a small gold card with a white star.
Image SpecialCard(int w, int h) {
    Image img(w, h);
    Shape card = RoundRect(3.f, 2.f, w - 6.f, h - 5.f, 5.f);
    DropShadow(img, card, 0.5f);
    Fill(img, card, VGradient(2.f, h - 3.f, pal::kGoldLight, pal::kGold));
    Fill(img, Star(w * 0.5f, h * 0.48f, w * 0.3f, w * 0.13f, 5, 0.f), pal::kWhite);
    Fill(img, Outline(card, 0.8f), pal::kGoldDark);
    return img;
}

// Frame n shows n of ten pins knocked (gold), the rest standing (white), in a column from the
// bottom up; one frame per column of the strip.
Image PinBar(int pw, int ph, int frames) {
    Image strip(pw * frames, ph * 10);
    const Image standing = Pin(pw, ph, pal::kIvory);
    const Image down = Pin(pw, ph, pal::kGold);
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < 10; ++i) strip.Draw(i < f ? down : standing, f * pw, (9 - i) * ph, i < f ? 1.f : 0.45f);
    return strip;
}

// A ring that grows and fades, one frame per column.
Image Pulse(int s, int frames) {
    Image strip(s * frames, s);
    for (int f = 0; f < frames; ++f) {
        Image img(s, s);
        // t runs from 1/frames to 1 and never reaches 0. With 6 frames, frame 0 has radius 0.203s,
        // stroke 2.58 and alpha 0.86, and the last frame has radius 0.47s, stroke 0.5 and alpha
        // 0.15.
        const float t = float(f + 1) / frames;
        Fill(img, Outline(Circle(s * 0.5f, s * 0.5f, s * (0.15f + 0.32f * t)), 2.5f * (1.2f - t)),
             WithAlpha(pal::kGoldLight, 1.f - t * 0.85f));
        strip.Draw(img, f * s, 0);
    }
    return strip;
}

// A star burst opening and turning, four columns by two rows.
Image WinBurst(int s) {
    Image strip(s * 4, s * 2);
    for (int f = 0; f < 8; ++f) {
        Image img(s, s);
        // Eight steps with t from 1/8 to 1, laid out as columns f % 4 and rows f / 4. The star
        // grows, turns by t * 0.8 and fades, and the white core fades from 0.85 to 0.4.
        const float t = (f + 1) / 8.f;
        Fill(img, Star(s * 0.5f, s * 0.5f, s * (0.2f + 0.28f * t), s * (0.1f + 0.1f * t), 8, t * 0.8f),
             WithAlpha(Mix(pal::kGoldLight, pal::kGold, t), 1.f - 0.5f * t));
        Fill(img, Circle(s * 0.5f, s * 0.5f, s * 0.12f), WithAlpha(pal::kWhite, 0.9f - 0.5f * t));
        strip.Draw(img, (f % 4) * s, (f / 4) * s);
    }
    return strip;
}

Image Spark(int s) {
    Image img(s, s);
    Fill(img, Star(s * 0.5f, s * 0.5f, s * 0.48f, s * 0.12f, 4, 0.f), WithAlpha(pal::kGoldLight, 0.95f));
    Fill(img, Circle(s * 0.5f, s * 0.5f, s * 0.14f), pal::kWhite);
    return img;
}

void MakeHud(Catalog& out) {
    out.Add(kGuiDir + "hud_multiplier_bar.png", SegmentBar(180, 22, 10, pal::kGreen));
    out.Add(kGuiDir + "hud_pulse.png", Pulse(64, 6));
    out.Add(kGuiDir + "hud_pin.png", CountPin(40, 80.f));
    out.Add(kGuiDir + "hud_special.png", SpecialCard(40, 54));
    out.Add(kGuiDir + "hud_pin_bar.png", PinBar(16, 28, 11));
    out.Add(kGuiDir + "hud_win.png", WinBurst(60));
    out.Add(kGuiDir + "hud_spark.png", Spark(24));
}

}  // namespace

void MakeWidgets(const Fonts& fonts, Catalog& out) {
    // Blank buttons (labels go on top) in three sizes, teal and gold.
    out.Add(kGuiDir + "button_large.png", ButtonStrip(280, 76, kTealStyle, false, nullptr));
    out.Add(kGuiDir + "button_medium.png", ButtonStrip(220, 64, kTealStyle, false, nullptr));
    out.Add(kGuiDir + "button_small.png", ButtonStrip(160, 56, kTealStyle, false, nullptr));
    out.Add(kGuiDir + "button_gold_large.png", ButtonStrip(280, 76, kGoldStyle, false, nullptr));
    out.Add(kGuiDir + "button_gold_medium.png", ButtonStrip(220, 64, kGoldStyle, false, nullptr));
    out.Add(kGuiDir + "button_gold_small.png", ButtonStrip(160, 56, kGoldStyle, false, nullptr));

    // Round buttons with a symbol.
    const int r = 72;
    // Pairs a button's file name with the icon drawn on it.
    struct Named {
        const char* name;
        Icon icon;
    };
    // The GlyphIcon entries hold references into fonts, which stays valid for the whole call.
    const Named icons[] = {
        {"close", IconClose},
        {"prev", Chevron(false)},
        {"next", Chevron(true)},
        {"pause", IconPause},
        {"play", IconPlay},
        {"menu", IconMenu},
        {"undo", IconUndo},
        {"shuffle", IconShuffle},
        {"help", GlyphIcon(fonts.sansBold, "?", 1.1f)},
        {"ok", IconCheck},
        {"plus", IconPlus},
        {"minus", IconMinus},
        {"home", IconHome},
        {"sound", IconSound},
        {"music", GlyphIcon(fonts.sans, "\u266B", 1.1f)},
        {"joker", GlyphIcon(fonts.sans, "\u2605", 1.15f)},
    };
    // Each entry becomes button_<name>.png, a round 72 px teal strip.
    for (const Named& n : icons)
        out.Add(kGuiDir + "button_" + std::string(n.name) + ".png", ButtonStrip(r, r, kTealStyle, true, n.icon));
    // Small page arrows for paged lists.
    out.Add(kGuiDir + "arrow_prev.png", ButtonStrip(56, 56, kGoldStyle, true, Chevron(false)));
    out.Add(kGuiDir + "arrow_next.png", ButtonStrip(56, 56, kGoldStyle, true, Chevron(true)));

    out.Add(kGuiDir + "checkbox.png", CheckboxStrip(48));
    out.Add(kGuiDir + "switch_panel.png", SwitchPanel(fonts, 100, 44));
    out.Add(kGuiDir + "switch_knob.png", SwitchKnob(44));
    out.Add(kGuiDir + "page_dots.png", PageDots(22));
    out.Add(kGuiDir + "progress_bar.png", ProgressBar(360, 30, pal::kGold));
    out.Add(kGuiDir + "progress_bar_small.png", ProgressBar(200, 18, pal::kGreen));
    NineSlice(out, "panel9_dark", pal::kNavy, pal::kGold, 0.94f);
    NineSlice(out, "panel9_cream", pal::kCream, pal::kTealDark, 1.f);
    out.Add(kGuiDir + "slider13.png", Slider13(36));
    out.Add(kGuiDir + "slider_track.png", ProgressBar(300, 20, pal::kGold));
    out.Add(kGuiDir + "slider_runner.png", SwitchKnob(32));
    out.Add(kGuiDir + "listbox_back.png", ListBack(380, 260));
    out.Add(kGuiDir + "listbox_select.png", ListSelection(360, 34));
    out.Add(kGuiDir + "listbox_row.png", ListRow(360, 34));
    out.Add(kGuiDir + "linebox.png", LineBox(360, 56));
    out.Add(kGuiDir + "popup_large.png", PanelImage(660, 480, pal::kNavy, pal::kGold, true));
    out.Add(kGuiDir + "popup_medium.png", PanelImage(500, 340, pal::kNavy, pal::kGold, true));
    out.Add(kGuiDir + "popup_small.png", PanelImage(420, 240, pal::kNavy, pal::kGold, false));
    out.Add(kGuiDir + "tutorial_bar.png", PanelImage(800, 110, pal::kNavy, pal::kGold, false));
    out.Add(kGuiDir + "popup_tile.png", PanelImage(200, 240, pal::kCream, pal::kTealDark, false));
    out.Add(kGuiDir + "shop_tile.png", PanelImage(290, 170, pal::kCream, pal::kTealDark, false));
    out.Add(kGuiDir + "pack_tile.png", TileStrip(200, 240));
    // Levels screen: a level tile is a button (its disabled frame shows a closed level), the pack's
    // title and score panels and the score rows.
    out.Add(kGuiDir + "level_tile.png", ButtonStrip(120, 120, kTealStyle, false, nullptr));
    out.Add(kGuiDir + "levels_banner.png", PanelImage(560, 100, pal::kNavy, pal::kGold, false));
    out.Add(kGuiDir + "levels_score.png", PanelImage(280, 110, pal::kNavy, pal::kGold, false));
    out.Add(kGuiDir + "levels_row.png", PanelImage(96, 128, pal::kCream, pal::kTealDark, false));
    MakeHud(out);
}

}  // namespace art
