/*
 * Puts a trophy's picture on an image control and looks up trophy texts, falling back to the raw
 * key when no localization table exists.
 */
#include "screens/TrophyPicture.h"

#include "app/GameGlobals.h"
#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
#include "gui/widgets/Image.h"
#include "render/Animation.h"

void ShowTrophyPicture(VNT::VC_GUI_IMAGE* icon, const VNT::G_ANIMATION& picture) {
    if (!icon) return;
    icon->SetFile(picture.GetFileName());
    VS_POINTf topLeft, bottomRight;
    // The texel rectangle selects the picture's part of its file.
    picture.GetTexel(topLeft, bottomRight);
    icon->GetAnimation()->SetTexel(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

std::u16string TrophyText(const std::string& key) {
    const VCLocalizationTable* table = gcGameGlobals::GetLocalization();
    return table ? table->GetWide(key) : Utf8ToUtf16(key);
}
