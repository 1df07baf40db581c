/*
 * Builds the help window's pages from the XML, lets prev and next step between them, and closes on
 * its close control; the credits window closes on control 1.
 */
#include "screens/HelpWindow.h"

#include "app/GameGlobals.h"
#include "core/StringUtils.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/WindowManager.h"

// The pages are owned here until OnLoadXml adds them as a child; the destructor deletes them only
// before that.
SG_WINDOW_HELP::SG_WINDOW_HELP() : m_pages(new VCPages) {}

SG_WINDOW_HELP::~SG_WINDOW_HELP() {
    if (!m_pagesAreChild) delete m_pages;
}

void SG_WINDOW_HELP::OnLoadXml(const pugi::xml_node& window) {
    const pugi::xml_node description = window.child("gPages");
    // The flag keeps a second load from adding the pages twice.
    if (!description || m_pagesAreChild) return;
    m_pages->LoadXml(description, gcGameGlobals::GetLocalization());
    m_pages->SetParentTransform(m_liveTransform);
    const pugi::xml_attribute x = description.attribute("pos_x"), y = description.attribute("pos_y");
    if (x && y) m_pages->SetPosition(float(StringToInt(x.value())), float(StringToInt(y.value())));
    if (const pugi::xml_attribute gui = description.attribute("gui")) m_pageNumberId = StringToInt(gui.value());
    AddChild(m_pages);
    m_pagesAreChild = true;
}

void SG_WINDOW_HELP::OnGuiLoaded(const pugi::xml_node&) {
    // The first page has no previous page, so prev starts hidden.
    m_gui->HideButton(ID_PREV);
    if (m_pageNumberId >= 0)
        m_pages->SetPageNumberWidget(dynamic_cast<VCGUI_PageNumber*>(m_gui->FindById(m_pageNumberId)));
}

void SG_WINDOW_HELP::OnControlClick(int32_t controlId) {
    switch (controlId) {
        case ID_CLOSE:
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case ID_PREV:
            m_pages->PrevPage();
            m_gui->HideButton(ID_PREV);
            // Each press swaps which of the two buttons shows, so only one move is offered at a
            // time.
            m_gui->ShowButton(ID_NEXT);
            break;
        case ID_NEXT:
            m_pages->NextPage();
            m_gui->ShowButton(ID_PREV);
            m_gui->HideButton(ID_NEXT);
            break;
        default:
            break;
    }
}

void SG_WINDOW_CREDITS::OnControlClick(int32_t controlId) {
    if (controlId == 1 && m_manager) m_manager->Hide(m_name, false);
}
