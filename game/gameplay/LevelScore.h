#pragma once
// Level results as text and sums: the score text of the finish panel and the level tiles, and
// whether a bowling frame goes on after a throw.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class gLevelInfo;
struct gcLevelEntry;

// Not bowling: "<sum of throws><separator><value>". Bowling: each throw in order, a throw that
// brings the pins down to 10 as "X" (alone) or "/" (with earlier throws), else its count,
// separated by the separator; the value is not used.
std::u16string MakeScoreTextFor(bool bowling, const std::vector<int32_t>& throws, int32_t value,
                                std::u16string_view separator);

// The score text under the running edition's rules.
std::u16string MakeScoreText(const std::vector<int32_t>& throws, int32_t value, std::u16string_view separator);
// The score text of a level tile: the record's values over the level's special cards.
std::u16string MakeLevelScoreText(const gLevelInfo& record, const gcLevelEntry& entry, std::u16string_view separator);

// Sum of the values (64-bit, so long lists cannot wrap).
int64_t SumScores(const std::vector<int32_t>& values);

// Whether a bowling frame continues after its throws so far. levelIndex is zero-based; index 9
// is the tenth frame. Never outside the bowling edition.
bool FrameContinuesFor(bool bowling, const std::vector<int32_t>& throws, int32_t levelIndex);

// The level record keeps the better result: it takes this level's throws when their sum is
// higher, or equal with fewer throws. A record without values (a level not yet played) takes
// any throws, also those that removed nothing: a played level keeps its values even when they
// are 0. Throws that are none leave it. True when it changed.
bool UpdateLevelRecord(std::vector<int32_t>& record, const std::vector<int32_t>& throws);
