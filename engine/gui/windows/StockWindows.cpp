/*
 * Wires the edit-box and confirmation windows to their loaded controls and reports their outcome
 * through plain function pointers with user data. The edit box looks up its controls once the
 * description loads. On each key release it revalidates the text, toggling OK, the error label and
 * the text colour. OK or Cancel hands the text to the done callback and hides the window. The
 * confirmation maps its three buttons to answer and result codes, calls both callbacks, then hides
 * itself.
 */
#include "gui/windows/StockWindows.h"

#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/LineBox.h"
#include "gui/windows/WindowManager.h"

// ---- edit box ----

VCWindow_Editbox::~VCWindow_Editbox() = default;

// Any control may be missing from the description; a failed lookup leaves a null pointer that the
// other methods check.
void VCWindow_Editbox::OnGuiLoaded(const pugi::xml_node&) {
    m_okButton = dynamic_cast<VNT::VC_GUI_BUTTON5*>(m_gui->FindById(ID_OK));
    m_cancelButton = dynamic_cast<VNT::VC_GUI_BUTTON5*>(m_gui->FindById(ID_CANCEL));
    m_lineBox = dynamic_cast<VNT::VC_GUI_LINEBOX*>(m_gui->FindById(ID_LINEBOX));
    m_errorLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(ID_ERROR_LABEL));
    if (m_lineBox) {
        m_lineBox->SetCapturedTree(true);
        m_lineBox->SetForbiddenChars(kForbiddenChars);
    }
}

void VCWindow_Editbox::OnLoadSettings(const pugi::xml_node& settings) {
    if (pugi::xml_attribute a = settings.attribute("text_color")) m_textColor.FromHexString(a.value());
    if (pugi::xml_attribute a = settings.attribute("text_color_error")) m_errorColor.FromHexString(a.value());
}

// Hides the error label first, so it shows only for invalid non-empty text; without an OK button
// nothing changes at all.
void VCWindow_Editbox::UpdateOkState(bool valid) {
    if (!m_okButton) return;
    if (m_errorLabel) m_errorLabel->SetVisible(false);
    if (valid) {
        m_okButton->Enable();
    } else {
        m_okButton->Disable();
        if (m_errorLabel && !GetText().empty()) m_errorLabel->SetVisible(true);
    }
}

void VCWindow_Editbox::OnShowBegin() {
    if (!m_lineBox) return;
    m_lineBox->SetTextColor(m_textColor);
    m_lineBox->SetText(std::u16string());
    UpdateOkState(false);
}

void VCWindow_Editbox::OnShown() {
    if (m_lineBox) m_lineBox->SetCapturedTree(true);
}

VS_KEY_RESULT VCWindow_Editbox::OnKeyUp(uint32_t key) {
    const VS_KEY_RESULT result = VCWindow::OnKeyUp(key);
    if (!m_lineBox) return result;
    const std::u16string& text = m_lineBox->GetText();
    // Empty text always disables OK without asking the validator, and the error label stays hidden
    // because GetText is empty.
    if (text.empty()) {
        UpdateOkState(false);
        return result;
    }
    if (m_validator) {
        const bool valid = m_validator(m_validatorUser, text);
        UpdateOkState(valid);
        if (m_cancelButton) m_cancelButton->Enable();
        m_lineBox->SetTextColor(valid ? m_textColor : m_errorColor);
    } else {
        UpdateOkState(true);
        if (m_cancelButton) m_cancelButton->Enable();
    }
    return result;
}

// Clicks on any other control are ignored; the done callback runs before the window is hidden.
void VCWindow_Editbox::OnControlClick(int32_t controlId) {
    bool ok = false;
    if (controlId == ID_OK)
        ok = true;
    else if (controlId != ID_CANCEL)
        return;
    if (m_onDone) m_onDone(m_doneUser, ok, GetText());
    if (m_manager) m_manager->Hide(m_name, false);
}

int32_t VCWindow_Editbox::SetMaxLength(uint32_t count) {
    if (!m_lineBox) return 0;
    m_lineBox->SetMaxLength(count);
    return 1;
}

std::u16string VCWindow_Editbox::GetText() const { return m_lineBox ? m_lineBox->GetText() : std::u16string(); }

// ---- confirmation ----

VCWindow_Confirm::~VCWindow_Confirm() = default;

void VCWindow_Confirm::OnGuiLoaded(const pugi::xml_node&) {
    m_messageLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(ID_MESSAGE));
}

void VCWindow_Confirm::OnControlClick(int32_t controlId) {
    // Example: No gives answer 0 but result -1, so only the result callback tells No apart from
    // Close.
    int32_t answer = 0, result = 0;
    switch (controlId) {
        case ID_YES:
            answer = 1;
            result = 1;
            break;
        case ID_NO:
            answer = 0;
            result = -1;
            break;
        case ID_CLOSE:
            answer = 0;
            result = 0;
            break;
        default:
            return;
    }
    if (m_answer) m_answer(m_answerUser, answer);
    if (m_result) m_result(m_resultUser, result);
    if (m_manager) m_manager->Hide(m_name, false);
}

VCWindow* NewWindowConfirm() { return new VCWindow_Confirm(); }
