#pragma once

#include <memory>
#include <string>

#include "core/ValueTypes.h"
#include "gui/particles/ParticleSystem.h"
#include "render/TextMesh.h"
#include "render/TexturedQuad.h"

namespace pugi {
class xml_node;
}

// One particle effect: a particle system, an optional impact acting on every particle, and a
// way of drawing each particle (textured quad or text).
class VCParticles {
public:
    VCParticles() = default;
    virtual ~VCParticles();
    VCParticles(const VCParticles&) = delete;
    VCParticles& operator=(const VCParticles&) = delete;

    virtual const char* GetTypeName() const = 0;
    virtual void SetParentTransform(VS_TRANSFORM3* parent) = 0;
    virtual VS_TRANSFORM3* GetTransform() = 0;
    virtual bool LoadTypeXml(const pugi::xml_node& effect) = 0;
    virtual bool Restore() = 0;
    virtual bool Release() = 0;

    // False without an element, or when its "system" or "emitter" cannot be read.
    bool LoadXml(const pugi::xml_node& effect);
    bool LoadSystemXml(const pugi::xml_node& system);
    bool LoadEmitterXml(const pugi::xml_node& emitter);
    void LoadImpactXml(const pugi::xml_node& impact);

    // 1 when the emission began (or stopped); 0 when it already was so.
    int32_t Start();
    int32_t Stop();
    void Update();
    void Draw();
    void SetPosition(float x, float y);
    VS_POINTf GetPosition() const;
    bool RestoreTextures();
    bool ReleaseTextures();

    VNT::VC_APARTICLE_SYSTEM* GetSystem() const { return m_system; }
    VNT::VC_APARTICLE_IMPACT* GetImpact() const { return m_impact.get(); }

protected:
    VNT::VC_APARTICLE_SYSTEM* m_system = nullptr;  // the subclass's own system
    std::unique_ptr<VNT::VC_APARTICLE_IMPACT> m_impact;
};

// Particles drawn as one textured quad each (type "sprite").
class VCParticlesSprite : public VCParticles {
public:
    VCParticlesSprite();
    ~VCParticlesSprite() override;

    const char* GetTypeName() const override { return "sprite"; }
    void SetParentTransform(VS_TRANSFORM3* parent) override;
    VS_TRANSFORM3* GetTransform() override { return m_quad.transform; }
    bool LoadTypeXml(const pugi::xml_node& effect) override;
    bool Restore() override;
    bool Release() override;

    VCTexturedQuad& GetQuad() { return m_quad; }
    const std::string& GetTextureName() const { return m_textureName; }

private:
    VCTexturedQuad m_quad;
    std::string m_textureName;
    VNT::VC_APARTICLE_SYSTEM_S m_particles;
};

// Particles drawn as one line of text each (type "font").
class VCParticlesFont : public VCParticles {
public:
    VCParticlesFont();
    ~VCParticlesFont() override;

    const char* GetTypeName() const override { return "font"; }
    void SetParentTransform(VS_TRANSFORM3* parent) override { m_text.SetParentTransform(parent); }
    VS_TRANSFORM3* GetTransform() override { return &m_text.GetTransform(); }
    bool LoadTypeXml(const pugi::xml_node& effect) override;
    bool Restore() override;
    bool Release() override;

    // The text every particle shows (UTF-8), drawn as it is.
    void SetText(const std::string& text);
    VCTextMesh& GetTextMesh() { return m_text; }
    const std::string& GetTextureName() const { return m_textureName; }

private:
    std::string m_textureName;
    VCTextMesh m_text;
    VNT::VC_APARTICLE_SYSTEM_FONT m_particles;
};

// Type factory, filled by static registration before main.
using ParticlesCreator = VCParticles* (*)();
VCParticles* CreateParticlesByType(const std::string& typeName);
bool RegisterParticlesCreator(const std::string& typeName, ParticlesCreator creator);
VCParticles* CreateParticlesSprite();
VCParticles* CreateParticlesFont();

// Reads the emitter and impact elements of particle XML.
class VCParticleXmlReader {
public:
    static VCParticleXmlReader& Instance();
    void LoadEmitterDesc(const pugi::xml_node& emitter, VS_EMITTER_DESC& desc) const;
    // A new impact (owned by the caller), or null for an unknown type.
    VNT::VC_APARTICLE_IMPACT* LoadImpact(const pugi::xml_node& impact) const;
    VNT::VC_APARTICLE_IMPACT* LoadMagnetImpact(const pugi::xml_node& impact) const;
};
