#pragma once
// "gameplay_finish": the end-of-level panel with the result word, the level number and the score
// texts of this attempt and of the level's record. Its buttons lead to the next level, a restart
// or the levels screen; after a pack's last level short of the pack's score to win it shows the
// missing points and the next level stays shut, as it does after a level started by its path.

#include <cstdint>
#include <optional>
#include <string>

#include "gui/windows/Window.h"
#include "screens/LevelCommands.h"

class SG_FINISH_PANEL : public VCWindow {
public:
    enum : int32_t {
        ID_NEXT = 1,
        ID_RESTART = 2,
        ID_LEVELS = 3,
        ID_WORD = 4,
        ID_LEVEL = 5,
        ID_ATTEMPT = 6,
        ID_RECORD = 7,
        ID_MISSING = 8,
    };

    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnHidden() override;
    void OnControlClick(int32_t controlId) override;

    void ShowWord(int32_t kind, int32_t number);
    // Label 5 the level's number (the current level index + 1), 6 this attempt's score text, 7
    // the level record's.
    void SetTexts(std::u16string attemptText, std::u16string recordText);
    // The same where a line may have no value (a level without a record, started by its path,
    // has no best and may carry no number): a level number of 0 or less and an absent record
    // text hide their lines.
    void SetTexts(int32_t levelNumber, std::u16string attemptText, std::optional<std::u16string> recordText);

    int32_t GetWordKind() const { return m_wordKind; }
    int32_t GetWordNumber() const { return m_wordNumber; }
    const std::u16string& GetAttemptText() const { return m_attemptText; }
    const std::u16string& GetRecordText() const { return m_recordText; }
    int32_t GetLastButton() const { return m_lastButton; }

private:
    // The label's text becomes its template (its first text, kept) formatted with the argument.
    template <class A>
    void FormatLabel(int32_t id, std::u16string& pattern, const A& argument);
    // The same for a line that shows only with a value; without one it hides, its template kept.
    template <class A>
    void ShowLine(int32_t id, std::u16string& pattern, bool shown, const A& argument);
    void ApplyNextLevelRule();

    int32_t m_lastButton = 0;
    std::u16string m_levelTemplate;
    std::u16string m_attemptTemplate;
    std::u16string m_recordTemplate;
    std::u16string m_missingTemplate;
    gcWindowParameters m_parameters;
    int32_t m_wordKind = -1;
    int32_t m_wordNumber = 0;
    std::u16string m_attemptText;
    std::u16string m_recordText;
};
