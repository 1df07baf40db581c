#pragma once
// The tutorial: a sequence of steps shown one at a time over the game. Declared here with what
// the gameplay reads of a step and asks of the runner; the tutorial itself fills them.

#include <cstdint>
#include <string>
#include <vector>

class VCTutorialStep {
public:
    int32_t GetIndex() const { return index; }
    bool IsCheckpoint() const { return checkpoint; }
    // The names the step lets through: "card_<id>", "HUD_<window>", "add_deck", "all_card".
    const std::vector<std::string>& GetEnabledElements() const { return enabled_elements; }

    std::vector<std::string> enabled_elements;
    int32_t index = 0;
    bool checkpoint = false;
};

class VCTutorial {
public:
    VCTutorialStep* GetCurrentStep() const { return nullptr; }
    void HideCurrentStep() {}
    void RestartFromCheckpoint() {}
    void Block() {}
    void Unblock() {}
};
