#pragma once
// "gameplay_finish": the end-of-level panel with the result word and the score texts of this
// attempt and of the level's record. The gameplay fills it through ShowWord and SetTexts; the
// panel keeps what it was given.

#include <cstdint>
#include <string>

#include "gui/windows/Window.h"

class SG_FINISH_PANEL : public VCWindow {
public:
    void OnControlClick(int32_t) override {}

    void ShowWord(int32_t kind, int32_t number);
    void SetTexts(std::u16string attemptText, std::u16string recordText);

    int32_t GetWordKind() const { return m_wordKind; }
    int32_t GetWordNumber() const { return m_wordNumber; }
    const std::u16string& GetAttemptText() const { return m_attemptText; }
    const std::u16string& GetRecordText() const { return m_recordText; }

private:
    int32_t m_wordKind = -1;
    int32_t m_wordNumber = 0;
    std::u16string m_attemptText;
    std::u16string m_recordText;
};
