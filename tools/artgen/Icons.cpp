// Trophy medals (earned and not yet earned), shop item pictures and the pack offers.

#include <cmath>

#include "Art.h"

namespace art {
namespace {

// Three tones of one metal. Light is used for highlights and the symbol's relief, mid for the
// inner field, and dark for the outer shading, the rings and the symbol itself.
struct Metal {
    RGBA light, mid, dark;
};
const Metal kBronze{Hex(0xF0B98A), Hex(0xB8733A), Hex(0x6A3A14)};
const Metal kSilver{Hex(0xF4F6FA), Hex(0xB9C0CA), Hex(0x5D6673)};
const Metal kGoldMetal{Hex(0xFBE7A6), Hex(0xE0A83E), Hex(0x7D5310)};

// s sets the lock's size. The shackle is a ring of radius 0.32 s with everything from its centre
// line down cut away, and two legs carry it down to cy. The body starts just above cy and is s
// wide and 0.75 s tall.
void Padlock(Image& img, float cx, float cy, float s) {
    Shape shackle = Subtract(Outline(Circle(cx, cy - s * 0.25f, s * 0.32f), s * 0.09f),
                             RoundRect(cx - s, cy - s * 0.25f, 2 * s, 2 * s, 0));
    Shape legs = Unite(Segment(cx - s * 0.32f, cy - s * 0.25f, cx - s * 0.32f, cy, s * 0.09f),
                       Segment(cx + s * 0.32f, cy - s * 0.25f, cx + s * 0.32f, cy, s * 0.09f));
    Shape body = RoundRect(cx - s * 0.5f, cy - s * 0.05f, s, s * 0.75f, s * 0.12f);
    DropShadow(img, body, 0.4f);
    Fill(img, Unite(shackle, legs), Hex(0x8A9099));
    Fill(img, body, VGradient(body.box.y0, body.box.y1, Hex(0xD9DDE3), Hex(0x7C838D)));
    Fill(img, Outline(Grow(body, -0.4f), 0.5f), Hex(0x3C424A));
    Fill(img, Circle(cx, cy + s * 0.28f, s * 0.09f), Hex(0x2A2F36));
}

// A medal on a ribbon with the category symbol struck into it.
Image Medal(const Fonts& fonts, const std::string& symbol, const RGBA& ribbon, const Metal& m, bool earned) {
    // The image is 96 x 96, and the disc is centred at 0.58 of the height so that the ribbon tails
    // fit above it.
    const int s = 96;
    Image img(s, s);
    const float cx = s * 0.5f, cy = s * 0.58f, r = 30.f;
    // Ribbon tails.
    Shape left = Polygon({{cx - 22, 4}, {cx - 6, 4}, {cx + 6, cy - 10}, {cx - 8, cy - 8}});
    Shape right = Polygon({{cx + 6, 4}, {cx + 22, 4}, {cx + 8, cy - 8}, {cx - 6, cy - 10}});
    // Each tail darkens toward the disc, the right one more than the left, and a cream stripe runs
    // down each.
    Fill(img, left, VGradient(4, cy, Shade(ribbon, 0.1f), Shade(ribbon, -0.3f)));
    Fill(img, right, VGradient(4, cy, Shade(ribbon, -0.05f), Shade(ribbon, -0.4f)));
    Fill(img, Segment(cx - 14, 4, cx - 1, cy - 9, 1.2f), WithAlpha(pal::kCream, 0.5f));
    Fill(img, Segment(cx + 14, 4, cx + 1, cy - 9, 1.2f), WithAlpha(pal::kCream, 0.5f));
    Shape disc = Circle(cx, cy, r);
    DropShadow(img, disc, 1.f);
    // The rim's light spot is up and to the left while the inner field's is down and to the right,
    // giving rim and field opposite shading.
    Fill(img, disc, Radial(cx - 8, cy - 10, r * 1.6f, m.light, m.dark));
    Shape inner = Circle(cx, cy, r - 5.f);
    Fill(img, inner, Radial(cx + 6, cy + 8, r * 1.4f, m.light, m.mid));
    Fill(img, Outline(inner, 0.7f), WithAlpha(m.dark, 0.8f));
    // Notched rim.
    for (int i = 0; i < 24; ++i) {
        // Places 24 dots at 15-degree steps, 2.5 px inside the rim.
        float a = 2.f * static_cast<float>(M_PI) * i / 24;
        Fill(img, Circle(cx + std::cos(a) * (r - 2.5f), cy + std::sin(a) * (r - 2.5f), 0.9f), WithAlpha(m.light, 0.7f));
    }
    Mask g = fonts.sansBold.Render(symbol, 30.f);
    // A symbol wider than 34 px is rendered again at a size scaled by 34 / width. Example: a glyph
    // 40 px wide is redrawn at 30 × 34 / 40 = 25.5.
    if (g.w > 34) g = fonts.sansBold.Render(symbol, 30.f * 34.f / g.w);
    // The symbol is drawn twice: a light copy offset 0.8 px right and 1.2 px down, then the dark
    // symbol on top of it.
    DrawMaskCentred(img, g, cx + 0.8f, cy + 1.2f, WithAlpha(m.light, 0.9f));
    DrawMaskCentred(img, g, cx, cy, m.dark);
    // A locked medal keeps the same shapes, greyed and faded, with a padlock of size 22 centred at
    // (74, 72).
    if (!earned) {
        img.Desaturate(1.f, 0.35f);
        img.Fade(0.75f);
        Padlock(img, s - 22.f, s - 24.f, 22.f);
    }
    return img;
}

struct TrophyKind {
    const char* name;
    const char* symbol;
    uint32_t ribbon;
    int tiers;  // 1: a single gold medal
};

// Three tiers yield trophy_<name>_01 to _03 in bronze, silver and gold; one tier yields
// trophy_<name> in gold. Every medal also gets a _locked version, so these twelve kinds make 28
// medals and 56 images.
const TrophyKind kTrophies[] = {
    {"reshuffle", "\u21C4", 0x2A6FA8, 3},
    {"joker", "\u2605", 0xB03A3A, 3},
    {"slots", "+", 0x3E8E5C, 1},
    {"mulligan", "\u21BA", 0x6C44A0, 1},
    {"score_max", "\u2716", 0xA0601A, 3},
    {"score", "$", 0x2F7A3F, 3},
    {"easy_all", "\u2713", 0x23717F, 1},
    {"hard_all", "\u265B", 0x8E1B24, 1},
    {"packs_normal", "\u2666", 0x1C3D6E, 3},
    {"packs_hard", "\u2660", 0x3E4C5E, 3},
    {"easy_score", "\u2665", 0xA8435E, 3},
    {"hard_score", "\u265A", 0x22262E, 3},
};

// ---------------------------------------------------------------------------------------------
// Shop pictures, 128 x 128.

Image Disc(const RGBA& c) {
    // This 128 x 128 round backdrop is shared by the shop pictures, which draw their item over it.
    Image img(128, 128);
    Shape d = Circle(64, 62, 54);
    DropShadow(img, d, 1.5f);
    Fill(img, d, Radial(50, 44, 80, Shade(c, 0.25f), Shade(c, -0.3f)));
    Fill(img, Outline(Grow(d, -1.f), 1.4f), pal::kGold);
    return img;
}

void Coin(Image& img, const Fonts& fonts, float cx, float cy, float r) {
    // The edge ellipse sits 0.18 r lower and is drawn first. The face drawn on top then leaves a
    // dark band below it, which shows as the coin's thickness.
    Shape edge = Ellipse(cx, cy + r * 0.18f, r, r * 0.55f);
    Fill(img, edge, pal::kGoldDark);
    Shape face = Ellipse(cx, cy, r, r * 0.55f);
    Fill(img, face, Radial(cx - r * 0.3f, cy - r * 0.2f, r * 1.3f, pal::kGoldLight, pal::kGold));
    Fill(img, Outline(Grow(face, -r * 0.12f), 0.6f), WithAlpha(pal::kGoldDark, 0.8f));
}

Image ShopMoney(const Fonts& fonts, int stacks) {
    Image img = Disc(pal::kTeal);
    // The x positions of the stacks are read from row stacks − 1 of xs, so stacks must be 1 to 3.
    const float xs[3][3] = {{64, 0, 0}, {50, 78, 0}, {38, 64, 90}};
    for (int s = 0; s < stacks; ++s) {
        // Coins are drawn bottom up, 7 px apart, each covering the one below. One stack has 6
        // coins; two stacks have 4 and 6; three stacks have 4, 6 and 4 at radius 13. Stack 1 also
        // stands 4 px higher.
        int height = 4 + (s % 2) * 2 + (stacks == 1 ? 2 : 0);
        float x = xs[stacks - 1][s];
        for (int i = 0; i < height; ++i)
            Coin(img, fonts, x, 92.f - i * 7.f - (s == 1 ? 4.f : 0.f), stacks == 3 ? 13.f : 16.f);
    }
    Mask d = fonts.sansBold.Render("$", 26.f);
    DrawMaskCentred(img, d, 64, 30, pal::kGoldLight);
    return img;
}

Image ShopJoker(const Fonts& fonts) {
    Image img = Disc(Hex(0x6B1E3A));
    float cx = 64, cy = 62, w = 56, h = 78;
    // The card is tilted by −0.15 rad about its centre, and the star is drawn with turn 0.15.
    Shape card = Rotate(RoundRect(cx - w / 2, cy - h / 2, w, h, kRadius), cx, cy, -0.15f);
    DropShadow(img, card, 1.f);
    Fill(img, card, pal::kIvory);
    Fill(img, Outline(Grow(card, -0.5f), 0.7f), pal::kCardEdge);
    DrawJesterStar(img, cx, cy, 22.f, 7.f, 2.5f, 7.f, 0.15f);
    return img;
}

Image ShopShuffle(const Fonts& fonts) {
    Image img = Disc(Hex(0x1E4F7A));
    const char* suits[3] = {"\u2660", "\u2665", "\u2663"};
    for (int i = 0; i < 3; ++i) {
        // i − 1 runs through −1, 0 and 1, placing cards at x 46, 64 and 82, tilted −0.35, 0 and
        // 0.35 rad, with the outer two 4 px lower. The middle card is drawn last, so it lies on
        // top; it carries the red heart.
        float a = (i - 1) * 0.35f, cx = 64 + (i - 1) * 18.f, cy = 60 + std::fabs(i - 1.f) * 4.f;
        Shape card = Rotate(RoundRect(cx - 20, cy - 28, 40, 56, kRadius * 0.6f), cx, cy, a);
        DropShadow(img, card, 0.7f);
        Fill(img, card, pal::kIvory);
        Fill(img, Outline(Grow(card, -0.5f), 0.6f), pal::kCardEdge);
        DrawMaskCentred(img, fonts.sans.Render(suits[i], 22.f), cx, cy, i == 1 ? pal::kRed : pal::kBlack);
    }
    // Crossing arrows below.
    float y = 100, w = 2.6f;
    // The two segments cross at (60, 100). The two triangles then put arrowheads on their right
    // ends, at y + 8 and y − 8.
    Fill(img, Segment(40, y - 8, 80, y + 8, w), pal::kGoldLight);
    Fill(img, Segment(40, y + 8, 80, y - 8, w), pal::kGoldLight);
    Fill(img, Polygon({{78, y + 1}, {90, y + 8}, {78, y + 15}}), pal::kGoldLight);
    Fill(img, Polygon({{78, y - 15}, {90, y - 8}, {78, y - 1}}), pal::kGoldLight);
    return img;
}

Image ShopUndo(const Fonts&) {
    Image img = Disc(Hex(0x4A2A6E));
    float cx = 66, cy = 66, r = 28, w = 7;
    // The polygon removes the quarter below and left of the centre, leaving a three-quarter ring
    // open at the lower left. The arrowhead sits at its left end, x = cx − r, and points down.
    Shape ring = Subtract(Outline(Circle(cx, cy, r), w), Polygon({{0, cy}, {cx, cy}, {cx, 128}, {0, 128}}));
    DropShadow(img, ring, 0.8f);
    Fill(img, ring, VGradient(cy - r, cy + r, pal::kGoldLight, pal::kGold));
    float ax = cx - r;
    Shape head = Polygon({{ax - 16, cy - 2}, {ax + 16, cy - 2}, {ax, cy + 18}});
    Fill(img, head, pal::kGold);
    Fill(img, Outline(head, 0.5f), pal::kGoldDark);
    return img;
}

Image ShopSlot(const Fonts& fonts) {
    Image img = Disc(pal::kFelt);
    float cx = 64, cy = 62, w = 52, h = 72;
    Shape slot = RoundRect(cx - w / 2, cy - h / 2, w, h, kRadius);
    Fill(img, slot, WithAlpha(Hex(0x000000), 0.25f));
    // Dashed outline.
    Shape ring = Outline(slot, 1.4f);
    Fill(img, ring, [&](float x, float y) {
        // The angle about the centre is split into 16 equal steps. a · 8 / π spans −8..8, and
        // adding 16 keeps it positive for fmod; the first 55% of each step is drawn. Example: a =
        // π/16 gives 16.5, whose fraction 0.5 is on.
        float a = std::atan2(y - cy, x - cx);
        float on = std::fmod(a * 8.f / static_cast<float>(M_PI) + 16.f, 1.f) < 0.55f ? 1.f : 0.f;
        return WithAlpha(pal::kCream, on);
    });
    Fill(img, Circle(cx, cy, 15), pal::kGold);
    Fill(img, Outline(Circle(cx, cy, 15), 0.8f), pal::kGoldDark);
    Fill(img, Unite(Segment(cx - 8, cy, cx + 8, cy, 2.4f), Segment(cx, cy - 8, cx, cy + 8, 2.4f)), Hex(0x2A1A05));
    return img;
}

Image SoldOut() {
    Image img(128, 128);
    // The ring and bar are united so that they cast a single shadow and are filled once as one
    // shape.
    Shape ring = Outline(Circle(64, 64, 44), 7.f);
    Shape bar = Rotate(RoundRect(22, 58, 84, 12, 3), 64, 64, static_cast<float>(M_PI) / 4);
    DropShadow(img, Unite(ring, bar), 1.f);
    Fill(img, Unite(ring, bar), WithAlpha(pal::kRed, 0.9f));
    return img;
}

// ---------------------------------------------------------------------------------------------
// Pack offers of the pack purchase window, 150 x 110: one pack alone, and a bundle of packs.

// A closed pack of cards: a card box seen from the front, with a suit on its face.
void CardBox(Image& img, const Fonts& fonts, float cx, float cy, float scale, float angle, const RGBA& colour,
             const char* suit, const RGBA& ink) {
    const float w = 48 * scale, h = 68 * scale;
    // The back is the same box moved 5 × scale right and up and shaded darker. It is drawn before
    // the box so that it shows behind it as depth, and both are rotated by angle about the centre.
    Shape back = Rotate(RoundRect(cx - w / 2 + 5 * scale, cy - h / 2 - 5 * scale, w, h, kRadius * 0.6f), cx, cy, angle);
    Shape box = Rotate(RoundRect(cx - w / 2, cy - h / 2, w, h, kRadius * 0.6f), cx, cy, angle);
    DropShadow(img, box, 0.8f);
    Fill(img, back, Shade(colour, -0.35f));
    Fill(img, box, VGradient(cy - h / 2, cy + h / 2, Shade(colour, 0.2f), Shade(colour, -0.15f)));
    Fill(img, Outline(Grow(box, -3.f), 0.8f), pal::kGoldLight);
    // The label ellipse turns with the box, but the suit glyph is drawn upright.
    Shape label = Rotate(Ellipse(cx, cy, 15 * scale, 19 * scale), cx, cy, angle);
    Fill(img, label, pal::kIvory);
    DrawMaskCentred(img, fonts.sans.Render(suit, 24.f * scale), cx, cy, ink);
}

Image PackOffer(const Fonts& fonts) {
    Image img(150, 110);
    CardBox(img, fonts, 72, 58, 1.35f, -0.08f, pal::kTeal, "\u2660", pal::kBlack);
    return img;
}

Image PackOfferBundle(const Fonts& fonts) {
    Image img(150, 110);
    // The side boxes tilt outward by ±0.22 rad. The centre box is drawn last and 6 px higher, so
    // it covers them; a gold star sits at the top right.
    CardBox(img, fonts, 42, 60, 1.f, -0.22f, Hex(0x8E1B24), "\u2665", pal::kRed);
    CardBox(img, fonts, 108, 60, 1.f, 0.22f, Hex(0x1C3D6E), "\u2663", pal::kBlack);
    CardBox(img, fonts, 75, 54, 1.f, 0.f, pal::kTeal, "\u2660", pal::kBlack);
    Shape star = Star(124, 20, 15, 7, 5, 0.f);
    DropShadow(img, star, 0.5f);
    Fill(img, star, Radial(120, 16, 20, pal::kGoldLight, pal::kGold));
    Fill(img, Outline(star, 0.6f), pal::kGoldDark);
    return img;
}

}  // namespace

void MakeIcons(const Fonts& fonts, Catalog& out) {
    for (const TrophyKind& t : kTrophies) {
        for (int tier = 1; tier <= t.tiers; ++tier) {
            // Single-tier kinds always use gold; otherwise tiers 1, 2 and 3 give bronze, silver
            // and gold.
            const Metal& m = t.tiers == 1 ? kGoldMetal : tier == 1 ? kBronze : tier == 2 ? kSilver : kGoldMetal;
            std::string base = kGuiDir + "trophy_" + t.name + (t.tiers == 1 ? "" : "_0" + std::to_string(tier));
            out.Add(base + ".png", Medal(fonts, t.symbol, Hex(t.ribbon), m, true));
            out.Add(base + "_locked.png", Medal(fonts, t.symbol, Hex(t.ribbon), m, false));
        }
    }
    out.Add(kGuiDir + "shop_joker.png", ShopJoker(fonts));
    out.Add(kGuiDir + "shop_shuffle.png", ShopShuffle(fonts));
    out.Add(kGuiDir + "shop_undo.png", ShopUndo(fonts));
    out.Add(kGuiDir + "shop_slot.png", ShopSlot(fonts));
    out.Add(kGuiDir + "shop_money.png", ShopMoney(fonts, 1));
    out.Add(kGuiDir + "shop_money_2.png", ShopMoney(fonts, 2));
    out.Add(kGuiDir + "shop_money_3.png", ShopMoney(fonts, 3));
    out.Add(kGuiDir + "shop_sold_out.png", SoldOut());
    out.Add(kGuiDir + "pack_offer.png", PackOffer(fonts));
    out.Add(kGuiDir + "pack_offer_bundle.png", PackOfferBundle(fonts));
}

}  // namespace art
