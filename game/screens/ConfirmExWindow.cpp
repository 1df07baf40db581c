/*
 * Fills the confirmation's message label, using the label's first text as the template.
 */
#include "screens/ConfirmExWindow.h"

#include "core/Format.h"
#include "gui/widgets/Label.h"

namespace {

// Longest message, in characters.
constexpr size_t kMessageCapacity = 512;

}  // namespace

SG_WINDOW_CONFIRM_EX::~SG_WINDOW_CONFIRM_EX() = default;

void SG_WINDOW_CONFIRM_EX::SetMessageArg(std::u16string text) {
    if (!m_messageLabel) return;
    // The template is captured once, so later calls format the original text, not the last result.
    if (m_template.empty()) m_template = m_messageLabel->GetTextW();
    char16_t buffer[kMessageCapacity + 1] = {};
    FormatWBuffer(buffer, kMessageCapacity + 1, m_template, text);
    m_messageLabel->SetTextW(buffer);
}
