/*
 * Turns level throws into score text, either a plain sum with a value or a bowling sequence, and
 * applies bowling's frame rules. It also keeps the better result in a level record.
 */
#include "gameplay/LevelScore.h"

#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "core/StringUtils.h"

namespace {

std::u16string Decimal(int64_t v) { return Utf8ToUtf16(std::to_string(v)); }

}  // namespace

int64_t SumScores(const std::vector<int32_t>& values) {
    int64_t sum = 0;
    for (int32_t v : values) sum += v;
    return sum;
}

std::u16string MakeScoreTextFor(bool bowling, const std::vector<int32_t>& throws, int32_t value,
                                std::u16string_view separator) {
    // The total shown is held like every stored one.
    if (!bowling) return Decimal(ClampToInt32(SumScores(throws))) + std::u16string(separator) + Decimal(value);

    std::u16string text;
    int64_t pins = 0;
    int32_t count = 0;  // throws since the last mark
    // Trace of {3, 7, 10, 4} with ",": 3 gives "3", then 7 makes 10 on the second throw, so "/".
    // Next, 10 alone gives "X", and 4 gives "4", for "3,/,X,4".
    for (size_t i = 0; i < throws.size(); ++i) {
        const int32_t t = throws[i];
        pins += t;
        ++count;
        if (pins == 10) {
            text += count <= 1 ? u"X" : u"/";
            pins = 0;
            count = 0;
        } else {
            // A later throw that does not reach 10 shows its own count, so {3, 4} gives "3" and
            // then "4", not "7".
            if (count > 1) pins = t;
            text += Decimal(pins);
        }
        if (i + 1 < throws.size()) text += separator;
    }
    return text;
}

std::u16string MakeScoreText(const std::vector<int32_t>& throws, int32_t value, std::u16string_view separator) {
    return MakeScoreTextFor(gcGameGlobals::GetEdition().GetBool("bowling"), throws, value, separator);
}

std::u16string MakeLevelScoreText(const gLevelInfo& record, const gcLevelEntry& entry, std::u16string_view separator) {
    return MakeScoreText(record.progress, entry.GetSpecialCardCount(), separator);
}

bool FrameContinuesFor(bool bowling, const std::vector<int32_t>& throws, int32_t levelIndex) {
    if (!bowling) return false;
    const size_t n = throws.size();
    const int64_t sum = SumScores(throws);
    // Tenth frame: it ends after 3 throws, or after 2 throws that total under 10; {10, 10} goes
    // on.
    if (levelIndex == 9) return !(n >= 3 || (n == 2 && sum < 10));
    // Other frames go on only after one throw of under 10.
    return n < 2 && sum < 10;
}

bool UpdateLevelRecord(std::vector<int32_t>& record, const std::vector<int32_t>& throws) {
    if (throws.empty()) return false;
    const int64_t attempt = SumScores(throws);
    const int64_t best = SumScores(record);
    // For example, a record of {5, 5} and throws of {10} have equal sums, but the throws are
    // fewer, so they replace the record.
    if (record.empty() || best < attempt || (best == attempt && record.size() > throws.size())) {
        record = throws;
        return true;
    }
    return false;
}
