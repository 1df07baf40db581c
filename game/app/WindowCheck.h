#pragma once
// The data check of the game binary's check mode: every description of the edition's window lists
// gives a loaded window of the class its name expects.

#include <string>
#include <vector>

class VCWindowManager;

struct gcWindowCheckFault {
    std::string file;    // the description's resource name
    std::string reason;  // what is wrong with it
};

// Walks the list's descriptions against the windows the manager loaded from it, in load order.
// hudList: every window must also be an in-level panel.
std::vector<gcWindowCheckFault> CheckWindowList(const VCWindowManager& manager, const std::string& listName,
                                                bool hudList);

// Both lists of the edition ("scenes" on the game's manager, "gameplay_windows" on the gameplay's).
std::vector<gcWindowCheckFault> CheckGameWindowLists();

// One message naming every fault, or "" for none.
std::string DescribeWindowCheckFaults(const std::vector<gcWindowCheckFault>& faults);
