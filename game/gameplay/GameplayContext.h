#pragma once
// The gameplay model's context as the game runs it: the game's dispatcher and edition switches,
// the current player's counters, the game's sounds, and "level_" commands to the controller.

#include <cstdint>

#include "model/GameContext.h"

class gcGameplay;

class gcGameplayContext : public gcGameContext {
public:
    explicit gcGameplayContext(gcGameplay* gameplay);

    // The current player's counters (none: 0, and changes are dropped).
    int32_t GetCounter(const char* name) const override;
    void AddCounter(const char* name, int32_t amount) override;
    void SubtractCounter(const char* name, int32_t amount) override;
    void PlaySound(const char* name) override;
    void HandleCommand(const char* command) override;

    // Points the counters at the current player's (at every level start).
    void BindPlayer();

private:
    gcGameplay* m_gameplay;
};
