#pragma once
// Small answers about the platform the game runs on (the desktop).

#include <string>

// 0: the desktop platform.
int GetPlatformKind();
// Platform questions the desktop always answers with no.
bool PlatformQueryFalse();
// The desktop reports no locale: "no locale".
std::string GetSystemLanguage();
// File digests are not computed on the desktop: always empty.
std::string GetFileDigest(const std::string& path);
// Gives heap memory freed so far back to the system (after loading, whose scratch is freed).
void ReturnFreedMemory();
