#pragma once
// The tutorial as a new player meets it: from the mode screen through every step of the edition's
// tutorial file, each step seen on screen and completed by the clicks its text asks for; the
// passed tutorial saved; and the next start that reads it back and frees the packs screen.

#include <string>

#include "game_driver.h"

namespace playthrough {

// The first start: every step of the tutorial walked to its end, a picture of each under the shot
// folder; then the level left to the title and the game quit.
void WalkTheTutorial(GameDriver& d);

// In the tutorial's level, from its first tip: every step done as its text asks up to the last
// tip, which stays on screen (the tutorial not yet passed).
void PlayToTheLastTip(GameDriver& d);

// The next start: the player still has passed the tutorial, no step comes back at the mode screen,
// and the packs screen's paging and Back button work.
void TutorialStaysPassed(GameDriver& d);

// A tip belongs to its screen or its level (the chain edition, a new player). The tutorial's level
// lost by its stock: no tip over the finish panel; its Replay deals the level again under the
// level's first tip, and its Next opens the second level without a tip. Then the title and quit.
void LoseTheTutorialsLevelAndGoOn(GameDriver& d);

// The next start, with the second level open: the levels screen's tip leaves when the second level
// opens, stays away over its pause and after the resume, and comes back with the levels screen.
void OpenAnotherLevelUnderTheLevelsTip(GameDriver& d);

}  // namespace playthrough
