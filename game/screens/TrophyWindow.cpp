/*
 * Builds the trophy book from a pages description in the window XML; the window acts as the pages'
 * listener, creating one trophy tile per element and hearing page changes, which update the arrow
 * buttons and the page dots. Each tile looks up its trophy by name and fills an image and three
 * labels, with the open or closed picture by achievement, again on every show or Refresh. Swiping
 * replaces the arrows when ads are available. The pages pass to the window's children only once
 * the description placed them.
 */
#include "screens/TrophyWindow.h"

#include "app/GameGlobals.h"
#include "app/Trophy.h"
#include "app/TrophyManager.h"
#include "core/Format.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageIndicator.h"
#include "gui/windows/WindowManager.h"
#include "screens/TrophyPicture.h"
#include "screens/WindowFactory.h"

namespace {

constexpr int32_t kTileIcon = 2;
constexpr int32_t kTileName = 3;
constexpr int32_t kTileDesc = 4;
constexpr int32_t kTileValue = 5;

constexpr int32_t kPrevious = 1;
constexpr int32_t kNext = 2;
constexpr int32_t kClose = 3;

// Null when there is no trophy manager or no trophy by that name.
const VNT::G_TROPHY* FindTrophy(const std::string& name) {
    const VCTrophyManager* trophies = gcGameGlobals::GetTrophyManager();
    return trophies ? trophies->Find(name) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- tile

gcPagesItem_Trophy::gcPagesItem_Trophy(const pugi::xml_node& element, int32_t index)
    : VCPagesItem(element, index, gcGameGlobals::GetLocalization()) {
    const pugi::xml_attribute name = element.attribute("name_tr");
    // Without name_tr the tile keeps no name, reads no size or controls, and Refresh does nothing.
    if (!name) return;
    m_trophyName = name.value();
    if (pugi::xml_attribute size = element.attribute("size")) m_tileSize.Parse(size.value());
    if (m_gui) {
        m_icon = dynamic_cast<VNT::VC_GUI_IMAGE*>(m_gui->FindById(kTileIcon));
        m_nameLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(kTileName));
        m_descLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(kTileDesc));
        m_valueLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(kTileValue));
        // The label's initial text is the bonus template, captured once before Fill overwrites it.
        if (m_valueLabel) m_valueTemplate = m_valueLabel->GetTextW();
    }
    Fill(FindTrophy(m_trophyName));
}

void gcPagesItem_Trophy::Refresh() {
    if (!m_trophyName.empty()) Fill(FindTrophy(m_trophyName));
}

void gcPagesItem_Trophy::Fill(const VNT::G_TROPHY* trophy) {
    // A missing GUI or trophy leaves the tile's previous contents.
    if (!m_gui || !trophy) return;
    const bool achieved = trophy->IsAchieved();
    ShowTrophyPicture(m_icon, achieved ? trophy->GetImageOpen() : trophy->GetImageClose());
    if (m_nameLabel) m_nameLabel->SetTextW(TrophyText(trophy->GetTitle()));
    if (m_descLabel) m_descLabel->SetTextW(TrophyText(trophy->GetDesc()));
    if (m_valueLabel) {
        std::u16string text;
        FormatWString(text, m_valueTemplate, trophy->GetBonus());
        m_valueLabel->SetTextW(text);
    }
}

// ---------------------------------------------------------------- book

gcWindow_Trophy::gcWindow_Trophy() : m_pages(new VCPages) { m_pages->SetListener(this); }

gcWindow_Trophy::~gcWindow_Trophy() {
    // Pages added as a child are not deleted here, while the indicator always is.
    if (!m_pagesAreChild) delete m_pages;
    delete m_indicator;
}

void gcWindow_Trophy::OnLoadXml(const pugi::xml_node& window) {
    const pugi::xml_node description = window.child("gPages");
    // Without a gPages child the pages stay empty and remain this window's to delete.
    if (!description) return;
    m_pages->LoadFile(description.attribute("file").value());
    m_pages->SetParentTransform(m_liveTransform);
    const pugi::xml_attribute x = description.attribute("pos_x"), y = description.attribute("pos_y");
    // Both coordinates are needed; one alone leaves the position unset.
    if (x && y) m_pages->SetPosition(float(x.as_int()), float(y.as_int()));
    AddChild(m_pages);
    m_pagesAreChild = true;
}

void gcWindow_Trophy::OnGuiLoaded(const pugi::xml_node&) {
    // With swiping on, both arrow buttons are hidden and UpdateArrows leaves them alone.
    const bool swipe = gcGameGlobals::AdsAvailable();
    m_pages->SetSwipeEnabled(swipe);
    for (int32_t id : {kNext, kPrevious}) {
        if (swipe)
            m_gui->HideButton(id);
        else
            m_gui->ShowButton(id);
    }
}

void gcWindow_Trophy::OnLoadSettings(const pugi::xml_node& settings) {
    if (pugi::xml_attribute texture = settings.attribute("page_number")) {
        // A new page_number texture replaces any earlier indicator; without one, an earlier
        // indicator is still positioned and recounted.
        delete m_indicator;
        m_indicator = new VCPageIndicator(texture.value());
    }
    if (!m_indicator) return;
    if (pugi::xml_attribute pos = settings.attribute("pos")) {
        VS_POINTf at;
        at.Parse(pos.value());
        m_indicator->SetPosition(at.x, at.y);
    }
    m_indicator->SetParentTransform(m_liveTransform);
    // Counts the pages as loaded at this point.
    m_indicator->SetCount(m_pages->GetPageCount());
}

void gcWindow_Trophy::OnShowBegin() {
    UpdateArrows();
    m_pages->RefreshItems();
}

// Closing the book in any way returns to the main menu.
void gcWindow_Trophy::OnHidden() { GoToMainMenu(nullptr); }

void gcWindow_Trophy::Refresh() { m_pages->RefreshItems(); }

// The pages are activated and deactivated with the window's children.
void gcWindow_Trophy::OnActivated() {
    if (m_indicator) m_indicator->Restore();
}

void gcWindow_Trophy::OnDeactivated() {
    if (m_indicator) m_indicator->Release();
}

void gcWindow_Trophy::Draw() {
    VCWindow::Draw();
    if (m_indicator) m_indicator->Draw();
}

void gcWindow_Trophy::OnControlClick(int32_t controlId) {
    switch (controlId) {
        case kPrevious:
            m_pages->PrevPage();
            break;
        case kNext:
            m_pages->NextPage();
            break;
        case kClose:
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        default:
            break;
    }
}

VCPagesItem* gcWindow_Trophy::CreateItem(const pugi::xml_node& element, int32_t index) {
    // Each element of the pages description becomes a trophy tile.
    return new gcPagesItem_Trophy(element, index);
}

// Called by the pages, since the window is their listener.
void gcWindow_Trophy::OnPageChanged(int32_t page) {
    UpdateArrows();
    if (m_indicator) m_indicator->SetCurrent(page);
}

void gcWindow_Trophy::UpdateArrows() {
    if (m_pages->IsSwipeEnabled()) return;
    SetArrow(kNext, m_pages->HasNextPage());
    SetArrow(kPrevious, m_pages->HasPrevPage());
}

void gcWindow_Trophy::SetArrow(int32_t id, bool enabled) {
    auto* button = dynamic_cast<VNT::VC_GUI_BUTTON5*>(m_gui->FindById(id));
    if (!button) return;
    button->SetEnabled(enabled);
    button->OnPointerMove();
}
