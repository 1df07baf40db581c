#pragma once
// "gameplay_score": the short result word or bonus text shown inside a level. The gameplay fills
// it through ShowBonus and ShowWord; the window keeps what it was given.

#include <cstdint>
#include <string>

#include "gui/windows/Window.h"

class SG_WINDOW_LEVEL_SCORE : public VCWindow {
public:
    void OnControlClick(int32_t) override {}

    void ShowBonus(const std::u16string& text);
    // kind 0 strike, 1 spare, 2 other (formatted with the number).
    void ShowWord(int32_t kind, int32_t number);

    const std::u16string& GetBonusText() const { return m_bonusText; }
    int32_t GetWordKind() const { return m_wordKind; }
    int32_t GetWordNumber() const { return m_wordNumber; }
    bool IsShowingWord() const { return m_showingWord; }

private:
    std::u16string m_bonusText;
    int32_t m_wordKind = -1;
    int32_t m_wordNumber = 0;
    bool m_showingWord = false;
};
