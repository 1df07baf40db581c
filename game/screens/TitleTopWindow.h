#pragma once
// "title_top": the greeting bar over the main menu. Draws the greeting with the current player's
// name at control 1, highlights it under the pointer and offers the exit confirmation.

#include <cstdint>
#include <string>

#include "core/ValueTypes.h"
#include "gui/windows/Window.h"

class VCTextMesh;

class SG_WINDOW_TITLE_TOP : public VCWindow {
public:
    void Draw() override;
    VS_GUI_EVENT* OnPointerMove() override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnFocusLost() override;
    void Refresh() override;
    void OnActivated() override;
    void OnControlClick(int32_t controlId) override;
    void CollectOwnTextures(std::vector<VS_TEXTUREINFO*>& out) const override;

    // Updates the current colour for the pointer at (px, py).
    void UpdateHighlight(int32_t px, int32_t py);

    uint32_t GetCurrentColor() const { return m_currentColor; }
    const std::u16string& GetGreeting() const { return m_greeting; }
    const std::u16string& GetPlayerName() const { return m_playerName; }
    bool HasBigFont() const { return m_bigFont != nullptr; }

private:
    uint32_t m_normalColor = 0xFFFFFFFF;
    uint32_t m_highlightColor = 0xFFFF0000;
    std::string m_bigFontName;
    std::string m_medFontName;
    VCTextMesh* m_bigFont = nullptr;
    VCTextMesh* m_medFont = nullptr;
    VS_TRANSFORM3* m_anchor = nullptr;
    std::u16string m_greeting;
    std::u16string m_playerName;
    std::u16string m_changePlayerText;
    uint32_t m_currentColor = 0xFFFFFFFF;
    float m_halfWidth = 0;
    float m_halfHeight = 0;
    int32_t m_shiftX = 0;
    int32_t m_shiftY = 0;
    // Width the greeting is fitted to; 0 leaves it as it is.
    float m_textWidth = 0;
};
