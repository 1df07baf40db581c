#pragma once
// The game's attachment to the engine: the entry fired by main, the single-instance guard, and
// the hook functions for init, frames, input, focus, close and the end of the loop.

#include <cstdint>

#include "app/InstanceLock.h"

class gcLoadingScreen;
namespace VNT {
class VC_LOADER;
}

// 0 while the loading screen runs, 1 once the game runs.
extern int32_t GameStage;
// The loading screen during stage 0; null after the switch.
extern gcLoadingScreen* LoadingScreenInstance;

// The check mode ("-check windows") found nothing wrong.
inline constexpr int32_t kExitCheckPassed = 0;

int32_t GameMain(void* argument);
int32_t GameHookInit(void* argument);
int32_t GameHookFrame(void* argument);
int32_t GameHookKeyDown(void* key);
int32_t GameHookKeyUp(void* key);
int32_t GameHookMouseMove(void* argument);
int32_t GameHookFocusLost(void* argument);
int32_t GameHookFocusGained(void* argument);
int32_t GameHookClose(void* argument);
int32_t GameHookShutdown(void* argument);
// The loading job (loader thread).
int32_t GameLoadJob(VNT::VC_LOADER* loader);
// At the switch to stage 1: the current player again and the window caption.
void GameApplyPlayerAndTitle();
// The job GameHookInit gives the loading screen; GameLoadJob unless replaced (tests).
void SetGameLoadJob(int32_t (*job)(VNT::VC_LOADER*));
// True when the last loading job failed.
bool GameLoadFailed();
