#include "screens/FinishPanel.h"

void SG_FINISH_PANEL::ShowWord(int32_t kind, int32_t number) {
    m_wordKind = kind;
    m_wordNumber = number;
}

void SG_FINISH_PANEL::SetTexts(std::u16string attemptText, std::u16string recordText) {
    m_attemptText = std::move(attemptText);
    m_recordText = std::move(recordText);
}
