#pragma once

#include <map>
#include <memory>
#include <string>

#include "gui/particles/Particles.h"

// Named particle effects, loaded from the effect list ("fx.xml") and played by name.
class VCParticleLibrary {
public:
    VCParticleLibrary() = default;
    ~VCParticleLibrary() = default;
    VCParticleLibrary(const VCParticleLibrary&) = delete;
    VCParticleLibrary& operator=(const VCParticleLibrary&) = delete;

    // False without an element. Effects that fail to load, have an unknown type or repeat a
    // name already present are dropped; the rest are kept.
    bool LoadXml(const pugi::xml_node& root);

    VCParticles* Get(const std::string& name) const;
    // The effect when it is a text effect, else null.
    VCParticlesFont* GetFont(const std::string& name) const;
    bool Has(const std::string& name) const;
    void Start(const std::string& name);
    void Stop(const std::string& name);
    void UpdateAll();
    void DrawAll();
    void RestoreAll();
    void ReleaseAll();
    size_t Size() const { return m_effects.size(); }

private:
    std::map<std::string, std::unique_ptr<VCParticles>> m_effects;
};
