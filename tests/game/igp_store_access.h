#pragma once
// The store behind the in-app manager, for tests: the local one, the only one there is.
#include "app/IgpManager.h"

struct IgpManagerTestAccess {
    static VNT::VC_IGP_WRAPPER_TEST& Store() { return *VCIgpManager::Instance().m_wrapper; }
};
