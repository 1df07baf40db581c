#pragma once
// The check at a glance: per pack a row with the solvable and greedy win rates of its levels under
// both rule sets, beside a thumbnail of every layout as dealt, drawn with the generators' image
// code from the generated card atlas.

#include <string>
#include <vector>

#include "Checker.h"

namespace levelcheck {

// Draws the chart into a PNG file; the card atlas is read from the data folder, the labels' font
// from the font folder. False with the reason.
bool DrawChart(const std::vector<LevelReport>& reports, const std::string& dataFolder, const std::string& fontFolder,
               const std::string& path, std::string& error);

}  // namespace levelcheck
