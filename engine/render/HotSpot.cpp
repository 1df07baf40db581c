/*
 * Maps hot-spot names to codes 0-8, and codes to points inside a box, where the row is code div 3
 * and the column is code mod 3.
 */
#include "render/HotSpot.h"

int ParseHotSpot(std::string_view name) {
    static constexpr std::string_view kNames[] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                                  "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int i = 0; i < 9; ++i)
        if (name == kNames[i]) return i;
    return HS_MID;
}

VS_POINTf HotSpotPoint(int code, float w, float h) {
    // For example, code 5 (HS_MR) on a 100 x 40 box gives (100, 20).
    return VS_POINTf(float(code % 3) * w / 2.0f, float(code / 3) * h / 2.0f);
}
