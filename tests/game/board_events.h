#pragma once
// What the board reports while a level runs: board clicks and selected cards, in order.

#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "model/GameEvents.h"

class gcCard;

namespace gametest {

struct BoardEvents : VNT::gListener {
    BoardEvents() {
        Listen<&BoardEvents::BoardClick>(EV_BOARD_CLICK, this);
        Listen<&BoardEvents::Selected>(EV_CARD_SELECTED, this);
    }
    void BoardClick() { seen.push_back("board"); }
    void Selected(gcCard*) { seen.push_back("select"); }
    std::vector<std::string> seen;
};

}  // namespace gametest
