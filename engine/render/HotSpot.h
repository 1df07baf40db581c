#pragma once
// Hot-spot codes 0-8: which point of a w x h box sits at the owner's position.
#include <string_view>

#include "core/ValueTypes.h"

enum VE_HOT_SPOT : int {
    HS_UL = 0,
    HS_MU,
    HS_UR,
    HS_ML,
    HS_MID,
    HS_MR,
    HS_DL,
    HS_MD,
    HS_DR,
};

// "HS_UL" ... "HS_DR" (exact case); any other name gives 4.
int ParseHotSpot(std::string_view name);
// ((code mod 3) * w/2, (code div 3) * h/2).
VS_POINTf HotSpotPoint(int code, float w, float h);
inline bool IsValidHotSpot(int code) { return code >= 0 && code <= 8; }
