// The level chart's layout thumbnails: a free card is drawn as a card (its body under its face),
// not as a face floating on the felt. A level too large to search has no solvable bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Chart.h"
#include "Checker.h"
#include "Deal.h"
#include "level_fixture.h"
#include "tools/png_file.h"

namespace {

using namespace levelcheck;

TEST(LevelChart, FreeCardsShowTheirCardBodies) {
    art::Image atlas;
    std::string error;
    ASSERT_TRUE(LoadCardAtlas(SOLITAIRE_RESOURCES_DIR, atlas, error)) << error;
    // Twos, a seven, a queen and aces: pips, figures and sparse faces alike.
    for (int value : {0, 5, 23, 12, 51}) {
        for (bool special : {false, true}) {
            SCOPED_TRACE("value " + std::to_string(value) + (special ? ", special" : ""));
            PackLevel level;
            level.data = MakeLevel({{1, value, special, {}}}, 0, "", 1);
            LevelReport report;
            report.level = &level;
            ASSERT_TRUE(DealLevel(level.data, false, 1, report.firstDeal, error)) << error;
            const art::Image thumb = Thumbnail(report, atlas);
            // The felt is dark green; the card's body is the only light paint there is.
            int light = 0;
            for (int y = 0; y < thumb.Height(); ++y) {
                for (int x = 0; x < thumb.Width(); ++x) {
                    const art::RGBA c = thumb.Get(x, y);
                    light += std::min({c.r, c.g, c.b}) > 0.6f && c.a == 1.f;
                }
            }
            EXPECT_GE(light, 15);
        }
    }
}

TEST(LevelChart, LevelTooLargeToSearchHasNoSolvableBar) {
    PackLevel level;
    level.pack = "Pack01";
    level.data = MakeLevel({{1, 5, true, {}}, {2, 18, true, {}}}, 0, "", 1);
    LevelReport report;
    report.level = &level;
    std::string error;
    ASSERT_TRUE(DealLevel(level.data, false, 1, report.firstDeal, error)) << error;
    report.pairs.deals = report.pairs.lost = report.chain.deals = report.chain.lost = 4;
    // The dark green of the pairs solvable bars, counted over the whole chart.
    auto darkGreen = [&](const LevelReport& r) {
        const std::string path = (std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "chart.png").string();
        EXPECT_TRUE(DrawChart({r}, SOLITAIRE_RESOURCES_DIR, "", path, error)) << error;
        PngFile png;
        EXPECT_TRUE(png.Load(path));
        int count = 0;
        for (int y = 0; y < png.h; ++y) {
            for (int x = 0; x < png.w; ++x) {
                const uint8_t* c = png.At(x, y);
                count += std::abs(c[0] - 0x2E) <= 2 && std::abs(c[1] - 0x7D) <= 2 && std::abs(c[2] - 0x4F) <= 2;
            }
        }
        return count;
    };
    // Searched and lost: the bar stands at its floor.
    const int lost = darkGreen(report);
    LevelReport unsearched = report;
    unsearched.pairs.lost = 0;
    unsearched.pairs.tooLarge = 4;
    EXPECT_LT(darkGreen(unsearched), lost);
}

}  // namespace
