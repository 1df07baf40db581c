/*
 * Keeps reported offers as a stack and hides the window after each handled click; accept takes the
 * newest offer and removes it.
 */
#include "screens/OfferwallWindow.h"

#include "app/AdManager.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/windows/WindowManager.h"

void gcWindow_Offerwall::AddOffer(int32_t network) {
    m_offers.push_back(network);
    EnableAccept(true);
}

void gcWindow_Offerwall::OnShowBegin() { EnableAccept(!m_offers.empty()); }

void gcWindow_Offerwall::OnControlClick(int32_t controlId) {
    switch (controlId) {
        case ID_CLOSE:
            break;
        case ID_OPEN_WALL:
            // Opens the wall of one fixed network, whatever offers are being kept.
            VCAdManager::Instance().ShowOfferwall(AD_NETWORK_SPONSORPAY);
            break;
        case ID_ACCEPT:
            // The button is enabled by an offer; a click without one still only hides.
            if (!m_offers.empty()) {
                VCAdManager::Instance().AcceptOffer(m_offers.back(), "");
                m_offers.pop_back();
            }
            break;
        default:
            // Other ids return before the hide, leaving the window up.
            return;
    }
    if (m_manager) m_manager->Hide(m_name, false);
}

void gcWindow_Offerwall::EnableAccept(bool enabled) {
    // Before the GUI is loaded, nothing is changed.
    if (!m_gui) return;
    if (VNT::VC_GUI_OBJECT* accept = m_gui->FindById(ID_ACCEPT)) accept->SetEnabled(enabled);
}
