#pragma once
// "offerwall": opens a network's offer wall and accepts the newest offer a network reported.
// No advertising service exists here, so no offer arrives and the requests change nothing.

#include <cstdint>
#include <vector>

#include "gui/windows/Window.h"

class gcWindow_Offerwall : public VCWindow {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_OFFERWALL";
    enum : int32_t { ID_CLOSE = 1, ID_OPEN_WALL = 2, ID_ACCEPT = 3 };

    // The registry's creator: a window without offers.
    static VCWindow* Create() { return new gcWindow_Offerwall; }

    // Keeps the network's offer and enables the accept button at once.
    void AddOffer(int32_t network);
    // Networks that reported an offer, oldest first.
    const std::vector<int32_t>& GetOffers() const { return m_offers; }

    // The accept button is enabled exactly while an offer waits.
    void OnShowBegin() override;
    void OnControlClick(int32_t controlId) override;

private:
    void EnableAccept(bool enabled);

    std::vector<int32_t> m_offers;
};
