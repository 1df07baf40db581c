/*
 * Loads particle effects from XML and manages their textures. A type name goes through a registry
 * of creators to a sprite or a font effect; LoadXml then reads the system attributes, the emitter
 * description through the shared reader, an optional impact and the type-specific part, in that
 * order, and fails if a required piece fails. The sprite effect draws through its own textured
 * quad and the font effect through its own text mesh; each keeps a texture name so Release can put
 * in the render device's default texture and Restore can fetch the named one from the repository
 * again.
 */
#include "gui/particles/Particles.h"

#include <map>
#include <new>
#include <pugixml.hpp>

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "render/RenderDevice.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Null when there is no render device.
VS_TEXTUREINFO* DefaultTexture() {
    VCRenderDevice* device = VCRenderDevice::Instance();
    return device ? device->GetDefaultTextureInfo() : nullptr;
}

// Real means non-null and not the default texture, so the placeholder is never released to the
// repository.
bool IsReal(const VS_TEXTUREINFO* texture) { return texture && texture != DefaultTexture(); }

VNT::VS_COLORf ReadColor(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    // A missing attribute gives opaque white, matching the description's defaults.
    if (!attribute) return VNT::VS_COLORf(1.0f, 1.0f, 1.0f, 1.0f);
    VS_COLOR packed;
    packed.FromHexString(attribute.value());  // 0xAARRGGBB into 32 bits
    VNT::VS_COLORf color;
    color.FromARGB(packed.ToARGB());
    return color;
}

// A missing child or attribute leaves both ends at 0.
void ReadRange(const pugi::xml_node& parent, const char* name, float& min, float& max) {
    const pugi::xml_node node = parent.child(name);
    min = node.attribute("min").as_float(0.0f);
    max = node.attribute("max").as_float(0.0f);
}

// A function-local map exists before the static registrations below run, whatever order the files
// are initialized in.
std::map<std::string, ParticlesCreator>& Creators() {
    static std::map<std::string, ParticlesCreator> creators;
    return creators;
}

}  // namespace

// ---- type factory ----

bool RegisterParticlesCreator(const std::string& typeName, ParticlesCreator creator) {
    // A second registration of a name replaces the first.
    Creators()[typeName] = creator;
    return true;
}

VCParticles* CreateParticlesSprite() { return new (std::nothrow) VCParticlesSprite(); }
VCParticles* CreateParticlesFont() { return new (std::nothrow) VCParticlesFont(); }

// Registered here, beside the factory, so the registrations are linked wherever it is used.
static const bool RegisterParticlesSpriteCreator = RegisterParticlesCreator("sprite", &CreateParticlesSprite);
static const bool RegisterParticlesFontCreator = RegisterParticlesCreator("font", &CreateParticlesFont);

VCParticles* CreateParticlesByType(const std::string& typeName) {
    (void)RegisterParticlesSpriteCreator;
    (void)RegisterParticlesFontCreator;
    auto it = Creators().find(typeName);
    // Unknown names give null, and so can a creator when allocation fails.
    return it == Creators().end() ? nullptr : it->second();
}

// ---- XML reader ----

VCParticleXmlReader& VCParticleXmlReader::Instance() {
    static VCParticleXmlReader reader;
    return reader;
}

void VCParticleXmlReader::LoadEmitterDesc(const pugi::xml_node& emitter, VS_EMITTER_DESC& desc) const {
    // Resetting first leaves defaults in every field the XML omits; without an emission child only
    // the name is read.
    desc = VS_EMITTER_DESC();
    desc.name = emitter.attribute("name").as_string("");
    const pugi::xml_node emission = emitter.child("emission");
    if (!emission) return;
    desc.direction = emission.child("direction").attribute("value").as_float(0.0f);
    desc.spread = emission.child("spread").attribute("value").as_float(0.0f);
    // A missing per_second keeps one particle per second.
    desc.perSecond = emission.child("per_second").attribute("value").as_float(1.0f);

    const pugi::xml_node particle = emitter.child("particle");
    ReadRange(particle, "life_time", desc.lifeMin, desc.lifeMax);
    ReadRange(particle, "speed", desc.speedMin, desc.speedMax);
    ReadRange(particle, "acceleration", desc.accelerationMin, desc.accelerationMax);
    ReadRange(particle, "acceleration_tangential", desc.tangentialMin, desc.tangentialMax);
    // Converted here because Emit uses the tangential range as it is, while it converts angle and
    // spin itself.
    desc.tangentialMin *= kDegrees;
    desc.tangentialMax *= kDegrees;
    ReadRange(particle, "gravitation", desc.gravitationMin, desc.gravitationMax);
    const pugi::xml_node size = particle.child("size");
    // Missing size attributes default to 32.
    desc.sizeStart.Set(size.attribute("start_x").as_float(32.0f), size.attribute("start_y").as_float(32.0f));
    desc.sizeEnd.Set(size.attribute("end_x").as_float(32.0f), size.attribute("end_y").as_float(32.0f));
    desc.sizeRandom = size.attribute("random").as_float(0.0f);
    ReadRange(particle, "angle", desc.angleMin, desc.angleMax);
    ReadRange(particle, "spin", desc.spinMin, desc.spinMax);
    const pugi::xml_node color = particle.child("color");
    desc.colorStart = ReadColor(color, "start");
    desc.colorEnd = ReadColor(color, "end");
    desc.colorRandom = color.attribute("random").as_float(0.0f);
}

VNT::VC_APARTICLE_IMPACT* VCParticleXmlReader::LoadImpact(const pugi::xml_node& impact) const {
    if (!impact) return nullptr;
    // Only type 1, the magnet, is built; any other type or a null node gives no impact.
    if (impact.attribute("type").as_int(0) == 1) return LoadMagnetImpact(impact);
    return nullptr;
}

VNT::VC_APARTICLE_IMPACT* VCParticleXmlReader::LoadMagnetImpact(const pugi::xml_node& impact) const {
    auto* magnet = new (std::nothrow) VNT::VC_APARTICLE_IMPACT_MAGNET();
    if (!magnet) return nullptr;
    magnet->name = impact.attribute("name").as_string("");
    magnet->SetAttraction(impact.attribute("attraction").as_float(100.0f));
    VS_POINTf position;
    position.Parse(impact.attribute("position").as_string(""));
    magnet->SetPosition(position.x, position.y);
    return magnet;
}

// ---- VCParticles ----

VCParticles::~VCParticles() = default;

bool VCParticles::LoadXml(const pugi::xml_node& effect) {
    if (!effect) return false;
    // System and emitter are required, the system first; the emitter must be read before
    // LoadTypeXml, since the sprite sizes its atlas region from it.
    if (!LoadSystemXml(effect.child("system")) || !LoadEmitterXml(effect.child("emitter"))) return false;
    // The impact is optional and its absence does not fail the load.
    LoadImpactXml(effect.child("impact"));
    return LoadTypeXml(effect);
}

bool VCParticles::LoadSystemXml(const pugi::xml_node& system) {
    if (!system || !m_system) return false;
    m_system->SetName(system.attribute("name").as_string(""));
    m_system->SetLoop(system.attribute("loop").as_bool(false));
    VS_POINTf position;
    position.Parse(system.attribute("position").as_string(""));
    m_system->SetPosition(position);
    m_system->SetEmissionTime(system.attribute("emission_time").as_float(0.0f));
    m_system->SetEmissionDelay(system.attribute("emission_delay").as_float(0.0f));
    // Negative maxima and grids or frame counts below 1 are clamped by the setters.
    m_system->SetMaxParticles(system.attribute("count_max").as_int(0));
    m_system->SetFrameCount(system.attribute("frame_count").as_int(1));
    m_system->SetRows(system.attribute("row").as_int(1));
    m_system->SetCols(system.attribute("col").as_int(1));
    m_system->SetFramesPerSecond(system.attribute("frame_per_second").as_int(1));
    return true;
}

bool VCParticles::LoadEmitterXml(const pugi::xml_node& emitter) {
    if (!emitter || !m_system) return false;
    VS_EMITTER_DESC desc;
    VCParticleXmlReader::Instance().LoadEmitterDesc(emitter, desc);
    m_system->SetEmitterDesc(desc);
    return true;
}

void VCParticles::LoadImpactXml(const pugi::xml_node& impact) {
    // The effect owns the impact and the system only borrows its pointer, so both are updated
    // together; a missing impact clears it.
    m_impact.reset(VCParticleXmlReader::Instance().LoadImpact(impact));
    if (m_system) m_system->SetImpact(m_impact.get());
}

// 0 when there is no system.
int32_t VCParticles::Start() { return m_system ? m_system->Start() : 0; }
int32_t VCParticles::Stop() { return m_system ? m_system->Stop() : 0; }

void VCParticles::Update() {
    if (m_system) m_system->Update();
}

void VCParticles::Draw() {
    if (m_system) m_system->Draw();
}

void VCParticles::SetPosition(float x, float y) {
    if (m_system) m_system->SetPositionXY(x, y);
}

VS_POINTf VCParticles::GetPosition() const { return m_system ? m_system->GetPosition() : VS_POINTf(); }

// Restore's own result is dropped; the call reports true.
bool VCParticles::RestoreTextures() {
    Restore();
    return true;
}

bool VCParticles::ReleaseTextures() {
    Release();
    return true;
}

// ---- sprite effect ----

VCParticlesSprite::VCParticlesSprite() : m_particles(&m_quad) {
    // The base class reaches the embedded system through m_system, and that system was built on
    // the address of the embedded quad.
    m_system = &m_particles;
    // The default texture stays in place until Restore fetches the named one.
    m_quad.SetTexture(DefaultTexture(), nullptr);
}

VCParticlesSprite::~VCParticlesSprite() {
    // Only a real texture goes back to the repository.
    if (IsReal(m_quad.texture) && AppRepository) AppRepository->ReleaseTexture(m_quad.texture);
}

void VCParticlesSprite::SetParentTransform(VS_TRANSFORM3* parent) {
    // Without a transform there is nothing to attach the parent to.
    if (m_quad.transform) m_quad.transform->parent = parent;
}

bool VCParticlesSprite::LoadTypeXml(const pugi::xml_node& effect) {
    const pugi::xml_node texture = effect.child("texture");
    if (!texture) return false;
    m_textureName = texture.attribute("image").as_string("");
    // An atlas region is set only when texX1 is present; its width and height come from the
    // emitter's start size.
    if (texture.attribute("texX1")) {
        VS_ATLAS_REGION region;
        region.texture = m_quad.texture;
        region.left = texture.attribute("texX1").as_float(0.0f);
        region.top = texture.attribute("texY1").as_float(0.0f);
        region.right = texture.attribute("texX2").as_float(0.0f);
        region.bottom = texture.attribute("texY2").as_float(0.0f);
        region.rotated = texture.attribute("tex_rotate").as_bool(false) ? 1 : 0;
        const VS_EMITTER_DESC desc = m_particles.GetEmitterDesc();
        region.width = desc.sizeStart.x;
        region.height = desc.sizeStart.y;
        // The parent is read before SetRegion and written back when it returns 1, so the quad
        // keeps its parent link.
        VS_TRANSFORM3* parent = m_quad.transform ? m_quad.transform->parent : nullptr;
        if (m_quad.SetRegion(&region, nullptr) == 1 && m_quad.transform) m_quad.transform->parent = parent;
    }
    // Additive blending changes only when the attribute is present.
    if (const pugi::xml_attribute multiply = texture.attribute("multyply")) m_quad.SetAdditive(multiply.as_bool());
    // Only the filter bits of the render state are replaced.
    m_quad.state = (m_quad.state & ~RS::kFilterMask) | (3u << RS::kFilterShift);
    m_quad.SetHotSpot(4, 0.0f, 0.0f);
    return true;
}

bool VCParticlesSprite::Restore() {
    // Nothing to do when a real texture is already set.
    if (IsReal(m_quad.texture)) return true;
    if (!AppRepository || m_textureName.empty()) return false;
    VS_TEXTUREINFO* texture = AppRepository->GetTexture(m_textureName);
    if (!IsReal(texture)) return false;
    m_quad.VC_MESH::SetTexture(texture);  // the UVs stay
    return true;
}

bool VCParticlesSprite::Release() {
    if (!IsReal(m_quad.texture)) return true;
    // The default texture goes in even when no repository could take the release, and that failure
    // is returned.
    const bool released = AppRepository ? AppRepository->ReleaseTexture(m_quad.texture) : false;
    m_quad.VC_MESH::SetTexture(DefaultTexture());
    return released;
}

// ---- font effect ----

VCParticlesFont::VCParticlesFont() : m_particles(&m_text) { m_system = &m_particles; }

VCParticlesFont::~VCParticlesFont() {
    if (IsReal(m_text.GetTexture()) && AppRepository) AppRepository->ReleaseTexture(m_text.GetTexture());
}

bool VCParticlesFont::LoadTypeXml(const pugi::xml_node& effect) {
    const pugi::xml_node font = effect.child("font");
    const pugi::xml_attribute xml = font.attribute("xml");
    // The font child, its xml attribute and the repository are all required.
    if (!font || !xml || !AppRepository) return false;
    m_textureName = font.attribute("image").as_string("");
    pugi::xml_document* document = AppRepository->GetXml(xml.value());
    if (!document) return false;
    const bool loaded = m_text.Load(document, DefaultTexture(), 600);
    // The document goes back to the repository whether or not the mesh loaded.
    AppRepository->ReleaseData(document);
    return loaded;
}

bool VCParticlesFont::Restore() {
    // With a real texture already set this returns false and fetches nothing.
    if (IsReal(m_text.GetTexture())) return false;
    if (!AppRepository || m_textureName.empty()) return false;
    VS_TEXTUREINFO* texture = AppRepository->GetTexture(m_textureName);
    if (!IsReal(texture)) return false;
    m_text.SetTexture(texture);
    return true;
}

bool VCParticlesFont::Release() {
    if (IsReal(m_text.GetTexture()) && AppRepository) AppRepository->ReleaseTexture(m_text.GetTexture());
    // Always true, even with no repository.
    m_text.SetTexture(DefaultTexture());
    return true;
}

// Converted from UTF-8 to the UTF-16 that the text drawer prints.
void VCParticlesFont::SetText(const std::string& text) { m_particles.SetText(Utf8ToUtf16(text)); }
