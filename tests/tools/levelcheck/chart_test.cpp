// The level chart's layout thumbnails: a free card is drawn as a card (its body under its face),
// not as a face floating on the felt.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Chart.h"
#include "Checker.h"
#include "Deal.h"
#include "level_fixture.h"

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

}  // namespace
