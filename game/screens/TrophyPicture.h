#pragma once
// What the trophy book's tiles and the trophy popup share: a trophy picture put on an image
// control, and a trophy text from the game's strings.

#include <string>

namespace VNT {
class G_ANIMATION;
class VC_GUI_IMAGE;
}  // namespace VNT

// The icon takes the picture's file and texel rectangle; nothing for a null icon.
void ShowTrophyPicture(VNT::VC_GUI_IMAGE* icon, const VNT::G_ANIMATION& picture);
// The localized text of the key (the key itself when the table lacks it).
std::u16string TrophyText(const std::string& key);
