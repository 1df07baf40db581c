/*
 * Loads the font set, finds assets by path, runs every asset generator into one catalog, and lays
 * that catalog out as one contact sheet. MakeAll must fill the catalog before MakeContactSheet
 * reads it. The sheet first adds views of how things look when put together: card atlases layered
 * as in play, and nine-slice panels assembled at a set size. These views are built from catalog
 * entries found by path prefix or by name, and are placed ahead of every catalog asset, which then
 * follow in catalog order.
 */
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace art {

bool Fonts::Load(const std::string& dir) {
    // The && chain short-circuits, so loading stops at the first font that fails and the result is
    // false.
    return sans.Load(dir + "/DejaVuSans.ttf") && sansBold.Load(dir + "/DejaVuSans-Bold.ttf") &&
           serifBold.Load(dir + "/DejaVuSerif-Bold.ttf") && condensedBold.Load(dir + "/DejaVuSansCondensed-Bold.ttf");
}

// A linear search by exact path. With duplicate paths the first one added wins; null means no
// asset matched.
const Image* Catalog::Find(const std::string& path) const {
    for (const Asset& a : items_)
        if (a.path == path) return &a.image;
    return nullptr;
}

void MakeAll(const Fonts& fonts, Catalog& out) {
    MakeCards(fonts, out);
    MakeWidgets(fonts, out);
    MakeScreens(fonts, out);
    MakeIcons(fonts, out);
}

namespace {

// Cards as the game layers them: face base under each face, marks over backs and faces.
Image ComposedCards(const Image& atlas) {
    // The frame size comes from the atlas itself, so the classic and the large atlas both work.
    const int fw = atlas.Width() / kAtlasColumns, fh = atlas.Height() / kAtlasRows;
    auto frame = [&](int n) { return atlas.Crop((n % kAtlasColumns) * fw, (n / kAtlasColumns) * fh, fw, fh); };
    Image out(atlas.Width(), atlas.Height());
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, Shade(pal::kFelt, -0.1f));
    const Image base = frame(65), special = frame(66);
    // Layers are drawn in list order, each over the last, into the given cell. Cells 65 and 66 are
    // cut once and reused.
    auto put = [&](int cell, std::initializer_list<int> layers) {
        int ox = (cell % kAtlasColumns) * fw, oy = (cell / kAtlasColumns) * fh;
        for (int n : layers) out.Draw(n == 65 ? base : n == 66 ? special : frame(n), ox, oy);
    };
    for (int v = 0; v < 52; ++v) put(v, {65, v});
    for (int b = 0; b < 13; ++b) put(52 + b, {52 + b});
    put(65, {65});
    // The special base goes under face 38 (ace of hearts). Cell 68 draws the highlight first so
    // that the base and face 25 (ace of clubs) cover its middle. Cell 69 shows the special mark
    // over back design 5, and cell 71 the bonus mark over the ace of spades.
    put(66, {66, 38});
    put(67, {52, 67});
    put(68, {68, 65, 25});
    put(69, {52 + 5, 67});
    put(70, {65, 70});
    put(71, {65, 12, 71});
    return out;
}

// A nine-slice panel put together at a size of its own, edges and centre repeated.
Image AssembledPanel(const Catalog& catalog, const std::string& style, int w, int h) {
    // Pieces are named style_r_c.png, with r and c from 1 to 3. If any piece is missing, the
    // result is an empty Image.
    const Image* piece[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            piece[r][c] =
                catalog.Find(kGuiDir + style + "_" + std::to_string(r + 1) + "_" + std::to_string(c + 1) + ".png");
            if (!piece[r][c]) return {};
        }
    // Every region uses the top-left piece's size: edge pieces fill the outer pw columns and ph
    // rows, and the middle repeats with period pw and ph. Example: with w = 300 and pw = 10, x 0–9
    // uses column 0, x 290–299 column 2 at x − 290, and x 10–289 column 1 at (x − 10) % 10.
    const int pw = piece[0][0]->Width(), ph = piece[0][0]->Height();
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c = x < pw ? 0 : (x >= w - pw ? 2 : 1), r = y < ph ? 0 : (y >= h - ph ? 2 : 1);
            int px = c == 0 ? x : c == 2 ? x - (w - pw) : (x - pw) % pw;
            int py = r == 0 ? y : r == 2 ? y - (h - ph) : (y - ph) % ph;
            out.Set(x, y, piece[r][c]->Get(px, py));
        }
    return out;
}

}  // namespace

Image MakeContactSheet(const Fonts& fonts, const Catalog& catalog) {
    const int sheetW = 2200, pad = 12, labelH = 18;
    struct Cell {
        const Asset* asset;
        int x, y, w, h;  // picture rectangle
        Mask label;
    };
    std::vector<Cell> cells;
    int x = pad, y = pad, rowH = 0;
    std::vector<Asset> previews;
    // rfind(prefix, 0) == 0 tests that the path starts with kCardsDir. The width test keeps full
    // atlases and leaves out the single-frame pile images. substr drops the last four characters
    // before the suffix is added.
    for (const Asset& a : catalog.Items())
        if (a.path.rfind(kCardsDir, 0) == 0 && a.image.Width() == kAtlasColumns * kCardFrameW)
            previews.push_back({a.path.substr(0, a.path.size() - 4) + " (as drawn).png", ComposedCards(a.image)});
    for (const char* style : {"panel9_dark", "panel9_cream"}) {
        Image panel = AssembledPanel(catalog, style, 300, 180);
        if (!panel.Empty()) previews.push_back({kGuiDir + style + " (as drawn).png", std::move(panel)});
    }
    // previews is complete before pointers into it are taken, so those pointers stay valid during
    // layout.
    std::vector<const Asset*> all;
    for (const Asset& a : previews) all.push_back(&a);
    for (const Asset& a : catalog.Items()) all.push_back(&a);
    for (const Asset* ap : all) {
        const Asset& a = *ap;
        const Image& img = a.image;
        const bool preview = a.path.find("(as drawn)") != std::string::npos;
        // Large images get larger limits, and scale never exceeds 1 at this point. Example: a 1000
        // x 700 image gets limits 700 and 520, so scale is min(1, 0.7, 0.743) = 0.7, giving 700 x
        // 490.
        float limitW = img.Width() > 900 ? 700.f : 340.f, limitH = img.Height() > 600 ? 520.f : 240.f;
        float scale = std::min({1.f, limitW / img.Width(), limitH / img.Height()});
        // Tiny images (tiles, lines) are shown larger so they can be seen at all.
        if (img.Width() <= 16 && img.Height() <= 16) scale = 4.f;
        if (preview) scale = 1.f;
        int w = std::max(1, static_cast<int>(std::lround(img.Width() * scale)));
        int h = std::max(1, static_cast<int>(std::lround(img.Height() * scale)));
        std::string name = a.path.substr(a.path.find_last_of('/') + 1);
        Mask label = fonts.sans.Render(name, 12.f);
        int cellW = std::max(w, label.w) + pad;
        // A cell that would pass the right margin starts a new row. The new row begins below the
        // tallest picture of the current row plus its label band.
        if (x + cellW > sheetW - pad) {
            x = pad;
            y += rowH + labelH + pad;
            rowH = 0;
        }
        cells.push_back({&a, x, y, w, h, std::move(label)});
        // cellW already includes one pad, so neighbouring cells stand two pads apart.
        x += cellW + pad;
        rowH = std::max(rowH, h);
    }
    Image sheet(sheetW, y + rowH + labelH + 2 * pad);
    for (int j = 0; j < sheet.Height(); ++j)
        for (int i = 0; i < sheetW; ++i) sheet.Set(i, j, Hex(0x3A3F45));
    for (const Cell& c : cells) {
        // Checkerboard under each picture shows its transparency.
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i)
                sheet.Set(c.x + i, c.y + j, (((i / 8) + (j / 8)) & 1) ? Hex(0x5A6068) : Hex(0x4A5058));
        const Image& img = c.asset->image;
        // Only scales of 1 or more reach this branch. k is the whole-pixel factor (4 for tiny
        // images, 1 for previews), and sheet pixel (i, j) takes source pixel (i / k, j / k).
        if (c.w >= img.Width()) {
            // Enlarge by whole pixels.
            int k = c.w / img.Width();
            for (int j = 0; j < c.h; ++j)
                for (int i = 0; i < c.w; ++i) {
                    RGBA p = img.Get(i / k, j / k);
                    sheet.Blend(c.x + i, c.y + j, p, 1.f);
                }
        } else {
            sheet.DrawScaled(img, c.x, c.y, c.w, c.h);
        }
        // The label goes 4 px under the picture, inside the labelH band reserved below each row.
        DrawMask(sheet, c.label, static_cast<float>(c.x), static_cast<float>(c.y + c.h + 4), Hex(0xE8E8E8));
    }
    return sheet;
}

}  // namespace art
