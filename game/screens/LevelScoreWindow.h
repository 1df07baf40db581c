#pragma once
// "gameplay_score": the short result word or bonus text shown inside a level. It plays its sound
// and particle effect when it starts showing, blocks the level's input while it is up and hides
// itself as soon as its show has ended.

#include <cstdint>
#include <string>

#include "gui/windows/Window.h"
#include "screens/LevelCommands.h"

class SG_WINDOW_LEVEL_SCORE : public VCWindow {
public:
    enum : int32_t { ID_TEXT = 1 };

    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnShowStarted() override;
    void OnShown() override;
    void OnHidden() override;
    void OnControlClick(int32_t) override {}

    void ShowBonus(const std::u16string& text);
    // kind 0 strike, 1 spare, 2 other (formatted with the number); any other kind empties the text.
    void ShowWord(int32_t kind, int32_t number);

    const std::u16string& GetBonusText() const { return m_bonusText; }
    int32_t GetWordKind() const { return m_wordKind; }
    int32_t GetWordNumber() const { return m_wordNumber; }
    bool IsShowingWord() const { return m_showingWord; }
    const std::string& GetSound() const { return m_sound; }
    const gcWindowParameters& GetParameters() const { return m_parameters; }

private:
    void SetText(const std::u16string& text);

    gcWindowParameters m_parameters;
    std::string m_sound;
    std::u16string m_bonusText;
    int32_t m_wordKind = -1;
    int32_t m_wordNumber = 0;
    bool m_showingWord = false;
};
