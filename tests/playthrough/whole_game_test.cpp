// The whole game played through in each edition that plays, in both languages: two starts from the
// same user folder, every screen reached saved as a picture under build/art/playthrough/<edition>/
// (<edition>_ru/ in Russian).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "playthrough_fixture.h"
#include "whole_game.h"

namespace {

using namespace playthrough;

// Reads the file as raw bytes. If the file cannot be opened, the stream yields nothing and the
// result is an empty string, which the ASSERT_FALSE checks below then catch.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct EditionLanguage {
    const char* edition;
    const char* language;
};

// Lets gtest print a parameter as, for example, "chain ru" in failure messages instead of its raw
// bytes.
void PrintTo(const EditionLanguage& c, std::ostream* os) { *os << c.edition << " " << c.language; }

class WholeGameTest : public ::testing::TestWithParam<EditionLanguage> {};

TEST_P(WholeGameTest, PlayedThroughAndShownAgainAtTheNextStart) {
    Scratch scratch;
    const auto [edition, language] = GetParam();
    const fs::path start = MakeStartFolder(scratch.root / "start", edition, language);
    // English pictures go straight under the edition's name, and other languages get "_" and the
    // language added: "bowling" with "ru" gives art/playthrough/bowling_ru.
    const fs::path shots = fs::path(SOLITAIRE_BUILD_DIR) / "art/playthrough" /
                           (std::string(edition) + (std::string(language) == "en" ? "" : std::string("_") + language));
    const fs::path facts = scratch.root / "facts.txt";
    ASSERT_EQ(RunGame(
                  start, scratch.root, [&](GameDriver& d) { PlayFirstStart(d, facts); }, shots),
              0);

    // The profile and settings are read between the two runs, so the second start checks itself
    // against exactly what the first start left in the shared user folder.
    const std::string profile = ReadFile(UserFolder(scratch.root) / "players.xml");
    const std::string settings = ReadFile(UserFolder(scratch.root) / "game.plist");
    ASSERT_FALSE(profile.empty());
    ASSERT_FALSE(settings.empty());
    // The facts file is written by PlayFirstStart during the first run; an empty set would leave
    // the second start nothing to compare.
    const Kept kept = Kept::Read(facts);
    ASSERT_FALSE(kept.values.empty());
    // The second run uses the same start folder and scratch root, so it opens the user folder the
    // first run filled.
    EXPECT_EQ(RunGame(
                  start, scratch.root, [&](GameDriver& d) { WholeGame(d).SecondStartShows(kept, profile, settings); },
                  shots, {}, true),
              0);
}

INSTANTIATE_TEST_SUITE_P(Editions, WholeGameTest,
                         ::testing::Values(EditionLanguage{"standard", "en"}, EditionLanguage{"chain", "en"},
                                           EditionLanguage{"bowling", "en"}, EditionLanguage{"standard", "ru"},
                                           EditionLanguage{"chain", "ru"}, EditionLanguage{"bowling", "ru"}),
                         [](const auto& info) {
                             // Builds the test name from the same rule as the picture folder, so
                             // "standard" with "en" is just standard and "chain" with "ru" is
                             // chain_ru; gtest needs these six names to differ.
                             const std::string language = info.param.language;
                             return std::string(info.param.edition) + (language == "en" ? "" : "_" + language);
                         });

}  // namespace
