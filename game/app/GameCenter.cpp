/*
 * Keeps one game centre for the whole process, built on first call.
 */
#include "app/GameCenter.h"

VCGameCenter& VCGameCenter::Instance() {
    static VCGameCenter instance;
    return instance;
}
