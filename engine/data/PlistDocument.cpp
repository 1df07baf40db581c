/*
 * Loads a repository resource into the root property list and can copy one dictionary of the root
 * into the selection. The ResourceUse guard gives the fetched resource's use back when its block
 * ends, whether by return or by a throw from LoadFromMemory.
 */
#include "data/PlistDocument.h"

#include "core/ResourceRepository.h"

namespace {

// Gives one use of a resource back when it goes out of scope.
class ResourceUse {
public:
    ResourceUse(VCResourceRepository& repository, const char* name) : m_repository(repository), m_name(name) {}
    ~ResourceUse() { m_repository.Release(m_name); }
    ResourceUse(const ResourceUse&) = delete;
    ResourceUse& operator=(const ResourceUse&) = delete;

private:
    VCResourceRepository& m_repository;
    const char* m_name;
};

}  // namespace

bool VCPlistDocument::LoadResource(VCResourceRepository& repository, const char* name, const char* key) {
    if (!name) return false;
    std::size_t size = 0;
    const std::uint8_t* bytes = repository.GetData(name, &size);
    if (!bytes) return false;
    {
        ResourceUse use(repository, name);
        if (size == 0) return false;
        root.LoadFromMemory(bytes, size);
    }
    // The root stays loaded even when the key then fails, so false here does not mean the load
    // failed.
    if (key) return Select(key);
    return true;
}

bool VCPlistDocument::Select(const char* key) {
    if (!key || !root.Has(key) || !root.Find(key).Is<VNT::gAnyDict>()) return false;
    selected.entries = root.GetDict(key).entries;
    return true;
}
