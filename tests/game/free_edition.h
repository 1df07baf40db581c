#pragma once
// The shipped editions, the "free" one (with the simulated in-app store) above all, for tests that
// start the game on them, and a count of the store's completed purchases.

#include <gtest/gtest.h>

#include "app/GameGlobals.h"
#include "app/IgpManager.h"
#include "core/EventDispatcher.h"
#include "core/ResourceRepository.h"
#include "data/Plist.h"
#include "data/PlistDocument.h"

namespace gametest {

// An edit for ShippedGameFixture::Start: the shipped edition of that name in place of the selected one.
inline void SelectShippedEdition(VCResourceRepository& repository, VNT::gPlist& edition, const char* name) {
    VCPlistDocument editions;
    ASSERT_TRUE(editions.LoadResource(repository, gcGameGlobals::kEditionsName, name));
    edition = editions.Selected();
}

// The same with the "free" edition.
inline void SelectFreeEdition(VCResourceRepository& repository, VNT::gPlist& edition) {
    SelectShippedEdition(repository, edition, "free");
}

// Counts the purchase-done events of the running game from its construction.
struct PurchaseDoneCounter : VNT::gListener {
    PurchaseDoneCounter() {
        Listen<&PurchaseDoneCounter::Heard>(EV_PURCHASE_DONE, this);
        if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->AddListener(this);
    }
    void Heard() { ++count; }
    int count = 0;
};

}  // namespace gametest
