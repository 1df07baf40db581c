#pragma once
// The check at a glance: per pack a row with the solvable and greedy win rates of its levels under
// both rule sets, beside a thumbnail of every layout as dealt, drawn with the generators' image
// code from the generated card atlas.

#include <string>
#include <vector>

#include "Canvas.h"
#include "Checker.h"

namespace levelcheck {

// Draws the chart into a PNG file; the card atlas is read from the data folder, the labels' font
// from the font folder. False with the reason.
bool DrawChart(const std::vector<LevelReport>& reports, const std::string& dataFolder, const std::string& fontFolder,
               const std::string& path, std::string& error);

// The card atlas of the data folder ("cards_classic.png"); false with the reason.
bool LoadCardAtlas(const std::string& dataFolder, art::Image& atlas, std::string& error);

// A level's layout as its first deal lies: free cards face up on their card bodies, covered
// cards face down, lower layers first, centred on the felt.
art::Image Thumbnail(const LevelReport& report, const art::Image& atlas);

}  // namespace levelcheck
