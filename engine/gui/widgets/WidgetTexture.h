#pragma once
// One use of a repository texture held by a widget: taken on Restore, given back on Release.
// While nothing is held the render device's default texture stands in.

#include <string>

struct VS_TEXTUREINFO;

class VCWidgetTexture {
public:
    VCWidgetTexture() = default;
    explicit VCWidgetTexture(std::string name) : m_name(std::move(name)) {}
    ~VCWidgetTexture() { GiveBack(); }
    VCWidgetTexture(const VCWidgetTexture&) = delete;
    VCWidgetTexture& operator=(const VCWidgetTexture&) = delete;

    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetName() const { return m_name; }

    // Takes the named texture unless one is already held; returns what is bound now (the default
    // texture when the repository has none). An empty name takes nothing.
    VS_TEXTUREINFO* Take();
    // Gives the held use back.
    void GiveBack();
    // The held texture, else the default one (null without a render device).
    VS_TEXTUREINFO* Get() const;
    bool IsHeld() const { return m_held != nullptr; }

private:
    std::string m_name;
    VS_TEXTUREINFO* m_held = nullptr;
};
