/*
 * Adapts the gameplay model's context to the running game. The constructor copies the global
 * dispatcher, the chain mode and the edition's "bowling" switch, then binds the current player's
 * counters. Counter reads and writes look up the current player again on every call, so they
 * follow a change of player even before BindPlayer runs again. Level commands go to the owning
 * controller.
 */
#include "gameplay/GameplayContext.h"

#include <string>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PlayerSolitaire.h"
#include "gameplay/Gameplay.h"

gcGameplayContext::gcGameplayContext(gcGameplay* gameplay) : m_gameplay(gameplay) {
    // Without a global dispatcher the inherited one stays as it was.
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) dispatcher = events;
    chain = gcGameGlobals::GetChainMode() != 0;
    bowling = gcGameGlobals::GetEdition().GetBool("bowling");
    BindPlayer();
}

void gcGameplayContext::BindPlayer() {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    counters = player ? &player->GetCounters() : nullptr;
}

int32_t gcGameplayContext::GetCounter(const char* name) const {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    return player ? player->GetCounters().GetInt(name) : 0;
}

void gcGameplayContext::AddCounter(const char* name, int32_t amount) {
    if (gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer()) player->AddCounter(name, amount);
}

void gcGameplayContext::SubtractCounter(const char* name, int32_t amount) {
    if (gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer()) player->SubtractCounter(name, amount);
}

void gcGameplayContext::PlaySound(const char* name) {
    if (gcGame* game = gcGameGlobals::GetGame()) game->PlaySound(name ? name : "");
}

void gcGameplayContext::HandleCommand(const char* command) {
    // A null command, or a context built without a controller, does nothing.
    if (m_gameplay && command) m_gameplay->HandleCommand(command);
}
