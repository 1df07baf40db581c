#include "Chart.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "Art.h"
#include "Canvas.h"
#include "platform/Image.h"

namespace levelcheck {
namespace {

constexpr int kRowH = 150;
constexpr int kLabelW = 90;
constexpr int kBarsW = 560;  // ten levels, four bars each
constexpr int kThumbW = 96, kThumbH = 64;
constexpr float kThumbScale = 0.095f;  // board units to thumbnail pixels
constexpr int kBackFrame = 52;         // the first card back of the atlas

const art::RGBA kPairsSolvable = art::Hex(0x2E7D4F);
const art::RGBA kPairsGreedy = art::Hex(0x8FD19E);
const art::RGBA kChainSolvable = art::Hex(0x23517F);
const art::RGBA kChainGreedy = art::Hex(0x8DB6E0);

bool LoadAtlas(const std::string& dataFolder, art::Image& atlas, std::string& error) {
    const std::string path = dataFolder + "/data/share/image/cards/cards_classic.png";
    VNT::VCImage decoded;
    if (!VNT::VCImage::DecodeFile(path, decoded)) {
        error = path + ": cannot read the card atlas";
        return false;
    }
    atlas = art::Image(decoded.width, decoded.height);
    for (int y = 0; y < decoded.height; ++y) {
        for (int x = 0; x < decoded.width; ++x) {
            const uint8_t* p = &decoded.pixels[(size_t(y) * decoded.width + x) * 4];
            atlas.Set(x, y, {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f});
        }
    }
    return true;
}

// The layout as dealt: faces of the free cards, backs of the covered ones, lower layers first.
void DrawThumbnail(art::Image& img, const art::Image& atlas, const LevelReport& report, int x0, int y0) {
    const int frameW = atlas.Width() / art::kAtlasColumns, frameH = atlas.Height() / art::kAtlasRows;
    art::Fill(img, art::RoundRect(float(x0), float(y0), kThumbW, kThumbH, 4), art::Hex(0x1D6A45));
    const gcLevelData& level = report.level->data;
    std::vector<size_t> order(level.cards.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return level.cards[a].zLayer < level.cards[b].zLayer; });
    const int cw = std::max(2, int(frameW * kThumbScale)), ch = std::max(3, int(frameH * kThumbScale));
    for (size_t i : order) {
        const gcCardState& card = level.cards[i];
        const bool free = card.over.empty();
        const int value = i < report.firstDeal.values.size() ? report.firstDeal.values[i] : 0;
        const int frame = free ? std::clamp(value, 0, 51) : kBackFrame;
        const art::Image face =
            atlas.Crop((frame % art::kAtlasColumns) * frameW, (frame / art::kAtlasColumns) * frameH, frameW, frameH);
        const int cx = x0 + kThumbW / 2 + int(card.position.x * kThumbScale);
        const int cy = y0 + kThumbH / 2 + int(card.position.y * kThumbScale);
        img.DrawScaled(face, cx - cw / 2, cy - ch / 2, cw, ch);
    }
}

void DrawBars(art::Image& img, const std::vector<const LevelReport*>& pack, int x0, int y0) {
    const int h = kRowH - 30;
    art::Fill(img, art::RoundRect(float(x0), float(y0), kBarsW, float(h), 3), art::Hex(0xF4F1E8));
    // The 50 % line every level must reach.
    art::Fill(img, art::RoundRect(float(x0), float(y0 + h / 2), kBarsW, 1, 0), art::Hex(0xC81E2C, 0.6f));
    const int slot = kBarsW / 10;
    for (size_t l = 0; l < pack.size() && l < 10; ++l) {
        const LevelReport& r = *pack[l];
        const double rates[4] = {r.pairs.Solvable(), r.pairs.Greedy(), r.chain.Solvable(), r.chain.Greedy()};
        const art::RGBA colours[4] = {kPairsSolvable, kPairsGreedy, kChainSolvable, kChainGreedy};
        for (int b = 0; b < 4; ++b) {
            const float bh = float(rates[b] * (h - 4));
            const float bx = float(x0 + int(l) * slot + 6 + b * 11);
            art::Fill(img, art::RoundRect(bx, float(y0 + h - 2) - bh, 9, std::max(bh, 1.f), 1), colours[b]);
        }
    }
}

}  // namespace

bool DrawChart(const std::vector<LevelReport>& reports, const std::string& dataFolder, const std::string& fontFolder,
               const std::string& path, std::string& error) {
    art::Image atlas;
    if (!LoadAtlas(dataFolder, atlas, error)) return false;
    art::Font font;
    const bool haveFont = font.Load(fontFolder + "/DejaVuSans-Bold.ttf");
    std::map<std::string, std::vector<const LevelReport*>> packs;
    for (const LevelReport& r : reports) packs[r.level->pack].push_back(&r);
    const int width = kLabelW + kBarsW + 20 + 10 * (kThumbW + 6) + 10;
    const int height = 40 + int(packs.size()) * kRowH;
    art::Image img(width, height);
    art::Fill(img, art::RoundRect(0, 0, float(width), float(height), 0), art::Hex(0xFBF7EE));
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
            DrawThumbnail(img, atlas, *pack[l], kLabelW + kBarsW + 20 + int(l) * (kThumbW + 6), y0 + 20);
        ++row;
    }
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (!img.WritePng(path)) {
        error = path + ": cannot write the chart";
        return false;
    }
    return true;
}

}  // namespace levelcheck
