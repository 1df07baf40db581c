#include "screens/LevelScoreWindow.h"

void SG_WINDOW_LEVEL_SCORE::ShowBonus(const std::u16string& text) {
    m_bonusText = text;
    m_showingWord = false;
}

void SG_WINDOW_LEVEL_SCORE::ShowWord(int32_t kind, int32_t number) {
    m_wordKind = kind;
    m_wordNumber = number;
    m_showingWord = true;
}
