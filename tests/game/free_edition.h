#pragma once
// The shipped "free" edition (the one with the simulated in-app store) for tests that start the
// game on it, and a count of the store's completed purchases.

#include <gtest/gtest.h>

#include "app/GameGlobals.h"
#include "app/IgpManager.h"
#include "core/EventDispatcher.h"
#include "core/ResourceRepository.h"
#include "data/Plist.h"
#include "data/PlistDocument.h"

namespace gametest {

// An edit for ShippedGameFixture::Start: the shipped "free" edition in place of the selected one.
inline void SelectFreeEdition(VCResourceRepository& repository, VNT::gPlist& edition) {
    VCPlistDocument editions;
    ASSERT_TRUE(editions.LoadResource(repository, gcGameGlobals::kEditionsName, "free"));
    edition = editions.Selected();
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
