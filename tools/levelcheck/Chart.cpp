/*
 * Turns the check's results into a PNG chart with one row per pack, holding bars for up to ten
 * levels and a thumbnail of each level's first deal. DrawChart loads the card atlas and, if it
 * can, the label font, then groups the reports by pack name. DrawBars and Thumbnail paint each row
 * onto one canvas, and WriteChart stores the result. The atlas is a grid of equal frames addressed
 * by index: FrameOf cuts one frame out, and Thumbnail builds card bodies, faces and backs from
 * those frames.
 */
#include "Chart.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "Art.h"
#include "Canvas.h"
#include "platform/Image.h"

namespace levelcheck {
namespace {

// Height of a pack row. DrawBars uses 30 pixels less for its panel (120), and the thumbnails sit
// 20 pixels below the row's top.
constexpr int kRowH = 150;
constexpr int kLabelW = 90;
constexpr int kBarsW = 560;  // ten levels, four bars each
// Thumbnails keep this size and are placed 6 pixels apart, so ten of them take 10 × 102 = 1020
// pixels of the chart's width.
constexpr int kThumbW = 96, kThumbH = 64;
constexpr float kThumbScale = 0.095f;  // board units to thumbnail pixels
constexpr int kBackFrame = 52;         // the first card back of the atlas
// The card bodies the faces are drawn on, as the game lays them: plain and special.
constexpr int kFaceBaseFrame = 65;
constexpr int kSpecialFaceBaseFrame = 66;

// One colour per bar, in the order DrawBars reads them: pairs solvable, pairs greedy, chain
// solvable, chain greedy.
const art::RGBA kPairsSolvable = art::Hex(0x2E7D4F);
const art::RGBA kPairsGreedy = art::Hex(0x8FD19E);
const art::RGBA kChainSolvable = art::Hex(0x23517F);
const art::RGBA kChainGreedy = art::Hex(0x8DB6E0);

// Frames lie row-major in kAtlasColumns by kAtlasRows equal cells, so frame f is cut at column f %
// columns and row f / columns. Pixels left over by the integer division at the right or bottom
// edge are never part of a frame.
art::Image FrameOf(const art::Image& atlas, int frame) {
    const int frameW = atlas.Width() / art::kAtlasColumns, frameH = atlas.Height() / art::kAtlasRows;
    return atlas.Crop((frame % art::kAtlasColumns) * frameW, (frame / art::kAtlasColumns) * frameH, frameW, frameH);
}

// Only the first ten levels of a pack get a slot; further levels are left off the bars, as they
// are off the thumbnails.
void DrawBars(art::Image& img, const std::vector<const LevelReport*>& pack, int x0, int y0) {
    const int h = kRowH - 30;
    art::Fill(img, art::RoundRect(float(x0), float(y0), kBarsW, float(h), 3), art::Hex(0xF4F1E8));
    // The 50 % line every level must reach.
    art::Fill(img, art::RoundRect(float(x0), float(y0 + h / 2), kBarsW, 1, 0), art::Hex(0xC81E2C, 0.6f));
    // Each level gets a 56-pixel slot. Its four 9-pixel bars start 6 pixels in and sit 11 apart,
    // so they span pixels 6 to 48 of the slot.
    const int slot = kBarsW / 10;
    for (size_t l = 0; l < pack.size() && l < 10; ++l) {
        const LevelReport& r = *pack[l];
        const double rates[4] = {r.pairs.Solvable(), r.pairs.Greedy(), r.chain.Solvable(), r.chain.Greedy()};
        const art::RGBA colours[4] = {kPairsSolvable, kPairsGreedy, kChainSolvable, kChainGreedy};
        // A level too large to search has no solvable share to show.
        const bool shown[4] = {r.pairs.Searched(), true, r.chain.Searched(), true};
        for (int b = 0; b < 4; ++b) {
            if (!shown[b]) continue;
            // Bars grow up from y0 + 118 by rate × 116. A 0.5 rate gives 58 pixels and ends at y0
            // + 60, exactly on the 50 % line drawn at h / 2.
            const float bh = float(rates[b] * (h - 4));
            const float bx = float(x0 + int(l) * slot + 6 + b * 11);
            // A rate of zero is still drawn 1 pixel high, so a shown bar never vanishes.
            art::Fill(img, art::RoundRect(bx, float(y0 + h - 2) - bh, 9, std::max(bh, 1.f), 1), colours[b]);
        }
    }
}

// Writes the chart's PNG, making its folder first; false with the reason.
bool WriteChart(const art::Image& img, const std::string& path, std::string& error) {
    const std::string failed = path + ": cannot write the chart: ";
    std::error_code ec;
    const std::filesystem::path target(path);
    // The error_code overload means a missing file yields a not-found status instead of failing,
    // so a new chart path passes both checks below.
    const std::filesystem::file_status status = std::filesystem::status(target, ec);
    if (std::filesystem::is_directory(status)) {
        error = failed + "it is a folder";
        return false;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = failed + "it is not a regular file";
        return false;
    }
    // Folders are made only when the parent is not already a folder; a failure there ends the
    // write before any file is opened.
    if (target.has_parent_path() && !std::filesystem::is_directory(target.parent_path(), ec)) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            error = failed + "cannot make the folder " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    const std::vector<uint8_t> png = img.EncodePng();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = failed + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // errno is kept before fclose, which may overwrite it, so a short fwrite reports its own
    // cause. A failure in fclose alone reports fclose's errno.
    const int writeErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        error = failed + std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

}  // namespace

// The decoded image's pixels are read as 8-bit RGBA, four bytes per pixel in row-major order, and
// each channel is scaled to 0..1.
bool LoadCardAtlas(const std::string& dataFolder, art::Image& atlas, std::string& error) {
    const std::string path = dataFolder + "/data/share/image/cards/cards_classic.png";
    VNT::VCImage decoded;
    if (!VNT::VCImage::DecodeFile(path, decoded)) {
        error = path + ": cannot read the card atlas";
        return false;
    }
    atlas = art::Image(decoded.width, decoded.height);
    for (int y = 0; y < decoded.height; ++y) {
        for (int x = 0; x < decoded.width; ++x) {
            // Widening y to size_t before the multiply keeps the byte offset from overflowing int
            // on a large atlas.
            const uint8_t* p = &decoded.pixels[(size_t(y) * decoded.width + x) * 4];
            atlas.Set(x, y, {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f});
        }
    }
    return true;
}

art::Image Thumbnail(const LevelReport& report, const art::Image& atlas) {
    art::Image img(kThumbW, kThumbH);
    art::Fill(img, art::RoundRect(0, 0, kThumbW, kThumbH, 4), art::pal::kFelt);
    const int frameW = atlas.Width() / art::kAtlasColumns, frameH = atlas.Height() / art::kAtlasRows;
    const gcLevelData& level = report.level->data;
    // Cards are drawn in zLayer order so higher layers cover lower ones. The stable sort keeps
    // cards on the same layer in file order.
    std::vector<size_t> order(level.cards.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return level.cards[a].zLayer < level.cards[b].zLayer; });
    // Card size follows the atlas frame scaled by 0.095, floored at 2 by 3 pixels. A 200 by 300
    // frame gives 19 by 28.
    const int cw = std::max(2, int(frameW * kThumbScale)), ch = std::max(3, int(frameH * kThumbScale));
    for (size_t i : order) {
        const gcCardState& card = level.cards[i];
        // Board positions are taken relative to the thumbnail's centre (48, 32), and the card is
        // centred on its scaled position.
        const int x = kThumbW / 2 + int(card.position.x * kThumbScale) - cw / 2;
        const int y = kThumbH / 2 + int(card.position.y * kThumbScale) - ch / 2;
        if (!card.over.empty()) {
            img.DrawScaled(FrameOf(atlas, kBackFrame), x, y, cw, ch);
            continue;
        }
        // A face is drawn without its card: the body goes first, so a free card reads as a card.
        const int value = i < report.firstDeal.values.size() ? report.firstDeal.values[i] : 0;
        img.DrawScaled(FrameOf(atlas, card.isSpecial ? kSpecialFaceBaseFrame : kFaceBaseFrame), x, y, cw, ch);
        img.DrawScaled(FrameOf(atlas, std::clamp(value, 0, 51)), x, y, cw, ch);
    }
    return img;
}

bool DrawChart(const std::vector<LevelReport>& reports, const std::string& dataFolder, const std::string& fontFolder,
               const std::string& path, std::string& error) {
    art::Image atlas;
    if (!LoadCardAtlas(dataFolder, atlas, error)) return false;
    art::Font font;
    const bool haveFont = font.Load(fontFolder + "/DejaVuSans-Bold.ttf");
    // The map orders rows by pack name, and the zero-padded names make that numeric order. Within
    // a pack, levels keep the order of the reports.
    std::map<std::string, std::vector<const LevelReport*>> packs;
    for (const LevelReport& r : reports) packs[r.level->pack].push_back(&r);
    // Width = 90 label + 560 bars + 20 gap + 10 thumbnails of 102 + 10 margin = 1700 pixels.
    // Height adds 150 per pack below a 40-pixel title band.
    const int width = kLabelW + kBarsW + 20 + 10 * (kThumbW + 6) + 10;
    const int height = 40 + int(packs.size()) * kRowH;
    art::Image img(width, height);
    art::Fill(img, art::RoundRect(0, 0, float(width), float(height), 0), art::Hex(0xFBF7EE));
    // Without the font the chart is still drawn, only without the title and pack names; a missing
    // font is not an error.
    if (haveFont) {
        art::DrawMask(img, font.Render("solvable and greedy wins per level: pairs (green), chain (blue)", 16), 10, 12,
                      art::pal::kInk);
    }
    int row = 0;
    for (const auto& [name, pack] : packs) {
        const int y0 = 40 + row * kRowH;
        if (haveFont) art::DrawMask(img, font.Render(name, 18), 10, float(y0 + kRowH / 2 - 20), art::pal::kInk);
        DrawBars(img, pack, kLabelW, y0);
        for (size_t l = 0; l < pack.size() && l < 10; ++l)
            img.Draw(Thumbnail(*pack[l], atlas), kLabelW + kBarsW + 20 + int(l) * (kThumbW + 6), y0 + 20);
        ++row;
    }
    return WriteChart(img, path, error);
}

}  // namespace levelcheck
