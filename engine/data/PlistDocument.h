#pragma once
// A property list loaded from a repository resource, with one selected sub-dictionary of its root.

#include "data/Plist.h"

class VCResourceRepository;

class VCPlistDocument {
public:
    VCPlistDocument() = default;

    // Loads the resource into the root (XML or binary form) and, when key is not null, selects it.
    // False when the resource is missing or empty (root unchanged) or the key is not in the root.
    // Reading errors are raised as Plist::PlistError; the root then keeps its entries. The
    // resource's use is given back on every path.
    bool LoadResource(VCResourceRepository& repository, const char* name, const char* key);

    // Replaces the selection with a copy of the dictionary stored under key in the root.
    // False, selection unchanged, when the root has no dictionary under the key.
    bool Select(const char* key);

    VNT::gPlist& Root() { return root; }
    const VNT::gPlist& Root() const { return root; }
    VNT::gPlist& Selected() { return selected; }
    const VNT::gPlist& Selected() const { return selected; }

    VNT::gPlist root;
    VNT::gPlist selected;
};
