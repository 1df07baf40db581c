/*
 * Desktop answers to platform queries: fixed values, except ReturnFreedMemory, which trims the
 * heap through malloc_trim.
 */
#include "platform/SystemInfo.h"

#include <malloc.h>

int GetPlatformKind() { return 0; }

bool PlatformQueryFalse() { return false; }

std::string GetSystemLanguage() { return "no locale"; }

std::string GetFileDigest(const std::string&) { return std::string(); }

void ReturnFreedMemory() { malloc_trim(0); }
